// On the embedded database a step whose transaction cannot start because
// another workstation holds the write lock for the whole wait tells the
// clerk so, in one sentence made where the start fails, after the step's own
// message where it has one; nothing is stored.
#include "clients/logic/client_records.h"
#include "clients/logic/import_map.h"
#include "clients/logic/person_entry.h"
#include "clients/logic/person_import.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "insurance_month/logic/month_stat.h"
#include "test_support.h"
#include "wages/logic/unit_wage_params.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString kUnit = QStringLiteral("U00001");
const QString kClerk = QStringLiteral("clerk");
const QString kBusy = QStringLiteral("数据库正忙：其他操作员正在保存数据，请稍候再试！");

int count(const QString& sql) { return GetValue(sql).toInt(); }
}  // namespace

class TestBusySteps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Another workstation's write transaction, held while the step runs; this
    // workstation waits for it a short while, not the connection's seconds.
    void holdWriteLock(const std::function<void()>& step)
    {
        const QString name = QStringLiteral("other_workstation");
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(Connection(), name);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY2(q.exec(QStringLiteral("begin immediate")), qPrintable(q.lastError().text()));
            QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("pragma busy_timeout=200")));
            step();
            q.exec(QStringLiteral("rollback"));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
        QVERIFY(QSqlQuery(Connection()).exec(QStringLiteral("pragma busy_timeout=10000")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (TestDatabase::postgresRequested())
            QSKIP("the write lock of the whole database is the embedded database's");
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"),
                           {kUnit, QStringLiteral("甲公司")}));
    }
    void cleanup() { db.reset(); }

    void personEntryAdd()
    {
        records::TPersonInfo p;
        p.PrsName = QStringLiteral("陈晓雯");
        p.PrsCode = QStringLiteral("320102198001011234");
        p.UnitID = kUnit;
        p.UnitName = QStringLiteral("甲公司");
        p.PrsIntState = QStringLiteral("2");
        holdWriteLock([&] {
            QString error;
            QCOMPARE(int(prsentry::AddPerson(p, p.PrsCode, &error)), int(records::TNewPersonSave::Failed));
            QCOMPARE(error, kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void personImport()
    {
        QVERIFY(dataimport::CopyImportTemplate(kClerk));
        const QList<QStringList> rows = {{"", "", "", "", "", "", "", "", "", "姓名", "身份证号"},
                                         {"", "", "", "", "", "", "", "", "", "王五", "11010519850307771X"}};
        prsimport::ImportSheet sheet;
        sheet.usedRows = int(rows.size());
        sheet.filledRows = {0, 1};
        sheet.text = [rows](int r, int c) { return r < rows.size() && c < rows[r].size() ? rows[r][c] : QString(); };
        prsimport::PersonImportOptions o;
        o.unitId = kUnit;
        o.unitName = QStringLiteral("甲公司");
        o.mode = QStringLiteral("0");
        o.startRow = QStringLiteral("2");
        o.oprCode = kClerk;
        o.oprName = QStringLiteral("张三");
        holdWriteLock([&] {
            const prsimport::PersonImportResult r = prsimport::RunPersonImport(sheet, o);
            QCOMPARE(r.outcome, prsimport::PersonImportResult::Failed);
            QCOMPARE(r.message, QStringLiteral("导入失败，没有保存任何数据：") + kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson")), 0);
    }

    void monthStatisticsLock()
    {
        holdWriteLock([&] {
            const monthstat::Outcome r = monthstat::Lock(QStringLiteral("A01"), QStringLiteral("202503"));
            QVERIFY(!r.ok);
            QCOMPARE(r.message, QStringLiteral("操作失败，本次操作未做任何修改！\n") + kBusy);
        });
    }

    void unitFiguresInitialise()
    {
        holdWriteLock([&] {
            QString error;
            QCOMPARE(int(wageparams::InitWageItems(kUnit, &error)), int(wageparams::InitResult::Failed));
            QCOMPARE(error, kBusy);
        });
        QCOMPARE(count(QStringLiteral("select count(*) from D_WageItem")), 0);
    }
};

CORVANE_TEST_MAIN(TestBusySteps)
#include "test_busy_steps.moc"
