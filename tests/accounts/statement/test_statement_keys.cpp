// The statement and client fee query keys open their windows.
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

using namespace modkeys;

// Takes each key through the whole path from key table to window registry to created form, then
// checks the form's caption and its window contract. A key that resolves to the wrong window class
// shows up as a wrong caption.
class TestStatementKeys : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Runs once, before the first row, because the lookup by window class reads this registry; the
    // database is made anew for each row.
    void initTestCase() { RegisterAllModuleWindows(); }
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void keysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("frmUnitMonthDZD") << "frmUnitMonthDZD" << "每月单位保险费用对帐";
        QTest::newRow("frmUnitMonthDZDSearch") << "frmUnitMonthDZDSearch" << "每月单位对帐单查询";
        QTest::newRow("frmUnitFeeSearch") << "frmUnitFeeSearch" << "单位费用查询";
        QTest::newRow("frmUnitInsureSearch") << "frmUnitInsureSearch" << "单位保险费用统计";
        QTest::newRow("frmUnitFeeSortSearch") << "frmUnitFeeSortSearch" << "单位保险费用查询";
        QTest::newRow("frmUnitChangeSearch") << "frmUnitChangeSearch" << "单位增减变化查询";
    }
    // Runs once per data row. The pointer checks return early, so a missing key or class fails
    // that row, naming the class in the latter case, instead of dereferencing null.
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        QFETCH(QString, caption);
        const ModuleKey* m = FindModuleKey(key);
        QVERIFY(m);
        const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
        QVERIFY2(cls, qPrintable(m->windowClass));
        std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
        form->Create();
        QCOMPARE(form->Caption(), caption);
        QCOMPARE(MissingWindowContract(form.get(), *m), QStringList());
    }
};

CORVANE_TEST_MAIN(TestStatementKeys)
#include "test_statement_keys.moc"
