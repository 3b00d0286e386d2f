// Two reads that run right after a bulk load, before the server has
// statistics of the rows just written: the send window's joined selection of
// the additions (20,000 change rows of a code, the persons, the month's
// first back payment per person; another code of the same size beside it)
// and the wage import's key read (the 30,000 persons tied to a client, among
// 60,000). Each is timed as the program runs it: its statistics guard (the
// tables whose statistics are outdated analysed), then the statement; the
// counters guard_ms and read_ms show the two apart. *GuardThenRead runs on
// tables whose statistics were removed before every iteration (PostgreSQL:
// statistics rows deleted, row counts unknown, autovacuum off: as after a
// load); *GrownGuardThenRead on tables analysed when they held an eighth of
// their rows and filled since (one iteration a repetition: the guard's
// analysis mends them); *Analysed on analysed tables, where the guard finds
// nothing to do. SQLite plans by its indexes alone; it runs the same for
// reference.
// Run: build-rel/bin/bench_plans_without_statistics   (PostgreSQL when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/table_statistics.h"
#include "insurance_month/logic/month_send.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {
constexpr int kPersons = 20000;      // per insurance code
constexpr int kTied = 30000;         // persons tied to the importing client
const QString kMonth = QStringLiteral("202504");

const QStringList& filledTables()
{
    static const QStringList t{QStringLiteral("E_UnitPerson"), QStringLiteral("E_UnitPrsRela"), QStringLiteral("B_A01PrsChange"),
                               QStringLiteral("B_A01MonthBK")};
    return t;
}

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Two codes of kPersons persons each with their additions and a quarter of
// them with a back payment; kTied further persons tied to client U9 by
// relation rows, as many more tied to other clients. With `part` > 1, a
// part of each instead.
bool fill(int part)
{
    for (const QString& t : filledTables())
        run(QStringLiteral("delete from ") + t);
    run(QStringLiteral("delete from E_UnitInfo"));
    QSqlDatabase db = Connection();
    db.transaction();
    run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U1','U1公司','正常'),('U9','U9公司','正常')"));
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,Birthday,HKKind,"
                             "UnitA01Code) values (?,?,?,'公司',?,'男','在职',?,'城镇',?)"));
    const int persons = kPersons / part, tied = kTied / part;
    const int all = 2 * persons + 2 * tied;
    for (int n = 0; n < all; ++n) {
        p.addBindValue(QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(n));
        p.addBindValue(n < 2 * persons ? QStringLiteral("U1") : QStringLiteral("U%1").arg(2 + n % 7));
        p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("19%1-0%2-1%3").arg(60 + n % 40).arg(1 + n % 9).arg(n % 10));
        p.addBindValue(n < persons ? QStringLiteral("3307") : QStringLiteral("3308"));
        if (!p.exec())
            return false;
    }
    // the tied persons: every second one of the last 2 × tied to U9, the others to other clients
    bool ok = run(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) select case when cast(substr(PrsID,2) as integer) "
                                 "% 2 = 0 then 'U9' else 'U8' end,PrsID,'在职' from E_UnitPerson where cast(substr(PrsID,2) as "
                                 "integer) >= %1")
                      .arg(2 * persons));
    const QString from = QStringLiteral(" from E_UnitPerson where UnitID='U1'");
    ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,UnitName,PrsID,PrsName,PrsCode,TheMonth,AddDelType,ChangeType,"
                                  "BoolDo,boolEffect,UnitInsureCode,InsureSubType) select UnitID,UnitName,PrsID,PrsName,PrsCode,"
                                  "'202504','增加','新增','1','0',UnitA01Code,'城镇职工'") + from);
    ok = ok && run(QStringLiteral("insert into B_A01MonthBK (Unitid,UnitName,TheMonth,PrsID,PrsName,PrsCode,UnitInsureCode,"
                                  "InsureSubType,InsureMonth,boolSubmit,boolEffect) select UnitID,UnitName,'202504',PrsID,PrsName,"
                                  "PrsCode,UnitA01Code,'城镇职工','202501-202503','1','0'") + from +
                   QStringLiteral(" and substr(PrsID,8,1) in ('0','4')"));
    return ok && db.commit();
}

bool prepare(bool pg, QTemporaryDir& dir, int part = 1)
{
    // an empty database each time: the rows of the benchmark before would
    // make the grown tables' growth since their analysis a fraction of itself
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    return fill(part);
}

// The tables' statistics removed, or the tables analysed.
bool setStatistics(bool analysed)
{
    return analysed ? bench::AnalyseTables(filledTables()) : bench::RemoveStatistics(filledTables());
}

int readAll(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, sql, params, nullptr, true))
        return -1;
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

enum class Statistics { None, Analysed, Grown };

// The program's read: its guard, then the statement to its last row, each
// on a clock of its own beside the benchmark's. Without statistics, they
// are removed again before every iteration (the clock stands meanwhile);
// grown, the tables are analysed with an eighth of their rows, then filled.
void timeRead(benchmark::State& state, bool pg, Statistics statistics, const std::function<void()>& guard,
              const QString& sql, const SqlParams& params, int expected)
{
    QTemporaryDir dir;
    const bool grown = statistics == Statistics::Grown;
    if (!prepare(pg, dir, grown ? 8 : 1) ||
        (grown && (!setStatistics(false) || !setStatistics(true) || !fill(1))) ||
        (!grown && !setStatistics(statistics == Statistics::Analysed))) {
        state.SkipWithError("no database");
        return;
    }
    std::function<bool()> removeStatistics;
    if (statistics == Statistics::None)
        removeStatistics = [] { return setStatistics(false); };
    bench::TimeGuardThenStep(
        state, removeStatistics, guard,
        [&](QString* error) {
            const int rows = readAll(sql, params);
            state.counters["rows"] = rows;
            if (rows != expected)
                *error = QStringLiteral("wrong rows");
            return rows == expected;
        },
        "read_ms");
    // autovacuum given back to the tables whose statistics were removed
    bench::LeaveClean(state);
    DM->Disconnect();
}

void sendAdditions(benchmark::State& state, bool pg, Statistics statistics)
{
    monthsend::SendFilter f;
    f.kind = QStringLiteral("A01");
    f.month = kMonth;
    f.code = QStringLiteral("3307");
    SqlParams params;
    const QString sql = monthsend::JoinedGridSql(f, monthsend::PersonSet::Add, &params);
    timeRead(state, pg, statistics, [] { monthsend::PrepareSendStatistics(QStringLiteral("A01")); }, sql, params, kPersons);
}

// The wage import's key read of a client whose persons are tied to it, with
// the import's guard.
const QString kKeyRead =
    QStringLiteral("select a.PrsCode from E_UnitPrsRela r join E_UnitPerson a on a.PrsID=r.PrsID where r.UnitID=?");
void keyRead(benchmark::State& state, bool pg, Statistics statistics)
{
    timeRead(
        state, pg, statistics,
        [] { AnalyseOutdated({QStringLiteral("E_UnitPrsRela"), QStringLiteral("E_UnitPerson")}); }, kKeyRead,
        {QStringLiteral("U9")}, kTied);
}

void BM_SendAdditionsGuardThenRead(benchmark::State& state, bool pg) { sendAdditions(state, pg, Statistics::None); }
void BM_SendAdditionsGrownGuardThenRead(benchmark::State& state, bool pg) { sendAdditions(state, pg, Statistics::Grown); }
void BM_SendAdditionsAnalysed(benchmark::State& state, bool pg) { sendAdditions(state, pg, Statistics::Analysed); }
void BM_KeyReadGuardThenRead(benchmark::State& state, bool pg) { keyRead(state, pg, Statistics::None); }
void BM_KeyReadGrownGuardThenRead(benchmark::State& state, bool pg) { keyRead(state, pg, Statistics::Grown); }
void BM_KeyReadAnalysed(benchmark::State& state, bool pg) { keyRead(state, pg, Statistics::Analysed); }
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SendAdditionsGuardThenRead", BM_SendAdditionsGuardThenRead, 3);
    bench::RegisterPerEngine("BM_SendAdditionsGrownGuardThenRead", BM_SendAdditionsGrownGuardThenRead, 1);
    bench::RegisterPerEngine("BM_SendAdditionsAnalysed", BM_SendAdditionsAnalysed, 3);
    bench::RegisterPerEngine("BM_KeyReadGuardThenRead", BM_KeyReadGuardThenRead, 3);
    bench::RegisterPerEngine("BM_KeyReadGrownGuardThenRead", BM_KeyReadGrownGuardThenRead, 1);
    bench::RegisterPerEngine("BM_KeyReadAnalysed", BM_KeyReadAnalysed, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    return 0;
}
