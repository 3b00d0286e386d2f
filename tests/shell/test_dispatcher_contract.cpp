// The contract between the module key table and the windows it opens: every
// field a key writes and every set-up method it calls exists on the window
// its class creates (the dispatcher itself only warns at run time), and the
// key table holds exactly the keys of the design's list.
#include "forms/base/base_form.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "test_support.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

using namespace modkeys;

namespace {
// A per-kind window as the insurance area builds them: the kind field, the
// chooser panel with its six radio buttons, and the set-up method.
class TfrmKindWindow : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmKindWindow(const QString& kindField, QWidget* parent = nullptr) : TfrmBaseForm(parent)
    {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kindField);
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("pnlInsureTypeSel"));
        for (int k = 1; k <= 6; ++k)
            (new QRadioButton(panel))->setObjectName(QStringLiteral("rbType%1").arg(k));
    }
    Q_INVOKABLE void InitInsureType() {}
};

// What the window lacks of the key's contract, as one text.
QString lacks(QWidget* window, const char* key)
{
    const ModuleKey* m = FindModuleKey(QLatin1String(key));
    return m ? MissingWindowContract(window, *m).join(QStringLiteral(", ")) : QStringLiteral("no key ") + QLatin1String(key);
}
}  // namespace

class TestDispatcherContract : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { RegisterAllModuleWindows(); }
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void everyRegisteredWindowHoldsWhatItsKeysWriteAndCall()
    {
        int checked = 0;
        for (const ModuleKey& m : ModuleKeyTable()) {
            if (m.opening != Opening::Mdi && m.opening != Opening::Modal)
                continue;
            const ModuleWindowClass* cls = ModuleWindows().find(m.windowClass);
            if (!cls)
                continue;   // its area is still being built
            std::unique_ptr<TfrmBaseForm> form(cls->create(nullptr));
            form->Create();
            const QStringList missing = MissingWindowContract(form.get(), m);
            QVERIFY2(missing.isEmpty(), qPrintable(m.key + QStringLiteral(" (") + m.windowClass +
                                                   QStringLiteral("): no ") + missing.join(QStringLiteral(", "))));
            ++checked;
        }
        QVERIFY(checked > 0);
    }

    // The check itself, on a window of the kind families: a written field
    // the window lacks, a missing chooser part and a missing set-up method
    // are each named.
    void aFieldOrMethodTheWindowLacksIsNamed()
    {
        TfrmKindWindow good(QStringLiteral("edtInsureType"));
        QCOMPARE(lacks(&good, "frmA01NewPrsApp"), QString());
        QCOMPARE(lacks(&good, "frmA00NewPrsApp"), QString());

        TfrmKindWindow renamed(QStringLiteral("edtInsureKind"));
        QCOMPARE(lacks(&renamed, "frmA01NewPrsApp"), QStringLiteral("edtInsureType.text"));
        QCOMPARE(lacks(&renamed, "frmA00NewPrsApp"), QStringLiteral("edtInsureType"));

        TfrmBaseForm bare;
        QVERIFY2(lacks(&bare, "frmA01NewPrsApp").contains(QStringLiteral("InitInsureType()")),
                 qPrintable(lacks(&bare, "frmA01NewPrsApp")));
    }

    void theKeyTableHoldsExactlyTheDesignedKeys()
    {
        QFile f(TestDataPath(QStringLiteral("module_keys.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringList designed = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(designed.size(), 438);
        QStringList table;
        for (const ModuleKey& m : ModuleKeyTable())
            table << m.key;
        designed.sort();
        table.sort();
        for (const QString& k : designed)
            QVERIFY2(table.contains(k), qPrintable(QStringLiteral("missing key ") + k));
        for (const QString& k : table)
            QVERIFY2(designed.contains(k), qPrintable(QStringLiteral("key not in the design ") + k));
        QCOMPARE(table, designed);
    }
};

CORVANE_TEST_MAIN(TestDispatcherContract)
#include "test_dispatcher_contract.moc"
