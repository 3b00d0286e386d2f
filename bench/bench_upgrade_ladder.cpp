// The upgrade ladder from version 1.54 to 2.00 over a database with 50,000
// persons in 500 companies and no index on E_UnitPerson.ID, beside one
// set-based update of the same persons (their 18-digit identity number
// taken over from the one they have). Each round starts from a fresh
// database (SQLite: a new file; PostgreSQL: a new database). The argument
// is the number of persons added to the fixture's three.
// Run: build-rel/bin/bench_upgrade_ladder   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_support.h"
#include "fixture_script.h"
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "shell/schema_registry.h"
#include "shell/schema_upgrade.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kCompanies = 500;
const char* const kAdmin = "bench_admin";
const QString kPgDatabase = QStringLiteral("corvane_bench_ladder");

bool adminExec(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(kAdmin), false));
    return q.exec(sql);
}

void closeProgramConnection()
{
    ResetStatementCache();
    {
        QSqlDatabase db = Connection();
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(TDM::ConnectionName));
    DBConnected = false;
}

// A fresh, empty database as the program's connection, without the
// program's schema.
bool openFresh(bool pg, const QTemporaryDir& dir, int round)
{
    ConnectionSpec s;
    if (pg) {
        ConnectionSpec admin = ConnectionSpec::fromString(bench::ConnectionString(true, QString()));
        QString err;
        if (!QSqlDatabase::contains(QLatin1String(kAdmin)) && !OpenConnection(QLatin1String(kAdmin), admin.toString(), 10, &err))
            return false;
        adminExec(QStringLiteral("drop database if exists ") + kPgDatabase);
        if (!adminExec(QStringLiteral("create database ") + kPgDatabase))
            return false;
        s = admin;
        s.database = kPgDatabase;
    } else {
        s.driver = QStringLiteral("QSQLITE");
        s.database = dir.filePath(QStringLiteral("old%1.db").arg(round));
    }
    QString err;
    if (!OpenConnection(QLatin1String(TDM::ConnectionName), s.toString(), 10, &err))
        return false;
    DBConnected = true;
    return true;
}

// The version 1.54 fixture of the ladder's tests (a statement naming A0k
// runs once per kind), then the persons and their companies.
bool loadFixture(int personRows)
{
    if (!RunFixtureScript(QStringLiteral(CORVANE_SCHEMA_FIXTURES "/ladder_154.sql")))
        return false;
    BulkInsert companies(QStringLiteral("E_UnitInfo"), {QStringLiteral("ID"), QStringLiteral("UnitID"), QStringLiteral("UnitName"),
                                                        QStringLiteral("UnitState"), QStringLiteral("ManageFee")});
    for (int c = 0; c < kCompanies; ++c)
        companies.addRow({100 + c, QStringLiteral("U%1").arg(100 + c, 5, 10, QLatin1Char('0')), QStringLiteral("公司%1").arg(c),
                          c % 10 ? QStringLiteral("正常") : QStringLiteral("终止"), QStringLiteral("%1.00").arg(20 + c % 40)});
    BulkInsert persons(QStringLiteral("E_UnitPerson"),
                       {QStringLiteral("ID"), QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"),
                        QStringLiteral("UnitID"), QStringLiteral("PrsState"), QStringLiteral("DeptName"),
                        QStringLiteral("ContractBeginDate"), QStringLiteral("ManageFee")});
    for (int i = 0; i < personRows; ++i) {
        const int id = 100 + i;
        // half with the old 15-digit number, half with an 18-digit one
        const QString seq = QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        const QString code = i % 2 ? QStringLiteral("110105%1").arg(600101 + i % 28) + seq
                                   : QStringLiteral("110105%1").arg(19600101 + i % 28) + seq + QLatin1Char('x');
        persons.addRow({id, QStringLiteral("P%1").arg(id, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i), code,
                        QStringLiteral("U%1").arg(100 + i % kCompanies, 5, 10, QLatin1Char('0')),
                        i % 5 ? QStringLiteral("在职") : QStringLiteral("离职"), QStringLiteral("一部"), QDate(2008, 5, 6),
                        i % 3 ? QVariant() : QVariant(QStringLiteral("25.00"))});
    }
    return companies.write() && persons.write();
}

int personCount() { return GetValue(QStringLiteral("select count(*) from E_UnitPerson")).toInt(); }

template <typename S, typename F>
void rounds(benchmark::State& state, bool pg, S setup, F timed)
{
    QTemporaryDir dir;
    const int persons = int(state.range(0));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DBVersion.clear();
        if (!openFresh(pg, dir, ++round) || !loadFixture(persons) || personCount() != persons + 3 || !setup()) {
            state.SkipWithError("fixture not built");
            break;
        }
        state.ResumeTiming();
        const bool ok = timed(persons);
        state.PauseTiming();
        closeProgramConnection();
        if (!ok) {
            state.SkipWithError("the run failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = bench::PeakRssMB();
    if (pg) {
        adminExec(QStringLiteral("drop database if exists ") + kPgDatabase);
        QSqlDatabase::removeDatabase(QLatin1String(kAdmin));
    }
}

// The whole ladder, 1.54 to 2.00.
void BM_Ladder(benchmark::State& state, bool pg)
{
    rounds(state, pg, [] { return true; }, [](int persons) {
        if (!IsOldDataBaseVersion())
            return false;
        const UpgradeOutcome out = RunSchemaUpgrade();
        return out.reached &&
               GetValue(QStringLiteral("select count(*) from E_UnitPerson where coalesce(PrsCode18,'')<>''")).toInt() == persons + 2;
    });
}

// The floor: one update of every person, in one transaction.
void BM_OneSetBasedUpdate(benchmark::State& state, bool pg)
{
    rounds(
        state, pg, [] { return ExecSQLCmd(QStringLiteral("alter table E_UnitPerson add PrsCode18 varchar(20)")); },
        [](int) {
        TransactionGuard guard(TransactionGuard::AllOrNothing);
        const bool ok = ExecSQLCmd(QStringLiteral("update E_UnitPerson set PrsCode18=upper(PrsCode) where PrsCode is not null"));
        return guard.commit() && ok;
    });
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterAllSchemas();
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("系统管理员");
    const bool pg = !qEnvironmentVariable("CORVANE_TEST_PG").isEmpty();
    for (bool onPg : {false, true}) {
        if (onPg && !pg)
            continue;
        const std::string engine = onPg ? "/postgres" : "/sqlite";
        bench::Register([=] {
            benchmark::RegisterBenchmark(("BM_OneSetBasedUpdate" + engine).c_str(), BM_OneSetBasedUpdate, onPg)
                ->Arg(50000)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        });
        // without persons: what the ladder's other work costs
        bench::Register([=] {
            benchmark::RegisterBenchmark(("BM_Ladder" + engine).c_str(), BM_Ladder, onPg)
                ->Arg(0)
                ->Arg(50000)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        });
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
