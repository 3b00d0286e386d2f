// Every module key of the monthly insurance cycle, the wages and the fees
// and accounts opens its window: the key's class is registered and the
// window holds what the key writes and calls.
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

using namespace modkeys;

class TestMoneyCoreKeys : public QObject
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
        int keys = 0;
        for (const ModuleKey& m : ModuleKeyTable()) {
            if (m.area != Area::InsuranceMonth && m.area != Area::Wages && m.area != Area::Accounts)
                continue;
            if (m.opening != Opening::Mdi && m.opening != Opening::Modal)
                continue;
            QTest::newRow(m.key.toUtf8().constData()) << m.key;
            ++keys;
        }
        QVERIFY(keys > 0);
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

CORVANE_TEST_MAIN(TestMoneyCoreKeys)
#include "test_money_core_keys.moc"
