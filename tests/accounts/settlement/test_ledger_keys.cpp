// The ledger's module keys open their windows: the key's class is registered
// and the window holds what the key writes and calls (the books' side, pages,
// amount columns and labels).
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

using namespace modkeys;

class TestLedgerKeys : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { RegisterAllModuleWindows(); }
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void keysOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* k : {"FrmShoutPay", "FrmShoutPayDiff", "frmUnitFeeInOut", "frmUnitZWWL8", "frmUnitZWWL9",
                              "frmUnitZWWL8Search", "frmUnitZWWL9Search", "frmUnitZWWLTotal", "frmUnitFeeInOutEffect",
                              "frmUnitShoutPayNoPayList", "frmUnitInOutBalance", "frmUnitInOutInCome", "frmNShutPaySearch",
                              "frmYShutPaySearch", "frmUnitFuliFeeOut", "frmFuliSearch"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void keysOpenTheirWindows()
    {
        QFETCH(QString, key);
        const ModuleKey* m = FindModuleKey(key);
        QVERIFY(m);
        const ModuleWindowClass* cls = ModuleWindows().find(m->windowClass);
        QVERIFY2(cls, qPrintable(m->windowClass));
        std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
        form->Create();
        QCOMPARE(MissingWindowContract(form.get(), *m), QStringList());
    }
};

CORVANE_TEST_MAIN(TestLedgerKeys)
#include "test_ledger_keys.moc"
