// Two reads that run right after a bulk load, before the server has
// statistics of the rows just written: the send window's joined selection of
// the additions (20,000 change rows of a code, the persons, the month's
// first back payment per person; another code of the same size beside it)
// and the wage import's key read (the 30,000 persons tied to a client, among
// 60,000). Each is timed as the program runs it (its guard, which analyses
// the tables the server never analysed, then the statement) on tables whose
// statistics were removed before every iteration (PostgreSQL: statistics
// rows deleted, row counts unknown, autovacuum off: as after a load) beside
// the same on analysed tables. SQLite plans by its indexes alone; it runs the
// same pair for reference.
// Run: build-rel/bin/bench_plans_without_statistics   (PostgreSQL when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/table_statistics.h"
#include "insurance_month/logic/month_send.h"

#include <QCoreApplication>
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
// relation rows, as many more tied to other clients.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    for (const QString& t : filledTables())
        run(QStringLiteral("delete from ") + t);
    run(QStringLiteral("delete from E_UnitInfo"));
    QSqlDatabase db = Connection();
    db.transaction();
    run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U1','U1公司','正常'),('U9','U9公司','正常')"));
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,Birthday,HKKind,"
                             "UnitA01Code) values (?,?,?,'公司',?,'男','在职',?,'城镇',?)"));
    const int all = 2 * kPersons + 2 * kTied;
    for (int n = 0; n < all; ++n) {
        p.addBindValue(QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(n));
        p.addBindValue(n < 2 * kPersons ? QStringLiteral("U1") : QStringLiteral("U%1").arg(2 + n % 7));
        p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("19%1-0%2-1%3").arg(60 + n % 40).arg(1 + n % 9).arg(n % 10));
        p.addBindValue(n < kPersons ? QStringLiteral("3307") : QStringLiteral("3308"));
        if (!p.exec())
            return false;
    }
    // the tied persons: every second one of the last 2 × kTied to U9, the others to other clients
    bool ok = run(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) select case when cast(substr(PrsID,2) as integer) "
                                 "% 2 = 0 then 'U9' else 'U8' end,PrsID,'在职' from E_UnitPerson where cast(substr(PrsID,2) as "
                                 "integer) >= %1")
                      .arg(2 * kPersons));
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

// PostgreSQL: the tables' statistics removed and autovacuum kept off them,
// or the tables analysed. SQLite: analysed or not (sqlite_stat1).
bool setStatistics(bool pg, bool analysed)
{
    QStringList names;
    for (const QString& t : filledTables())
        names << QLatin1Char('\'') + t.toLower() + QLatin1Char('\'');
    const QString list = names.join(QLatin1Char(','));
    if (!pg) {
        if (analysed)
            return run(QStringLiteral("analyze"));
        run(QStringLiteral("delete from sqlite_stat1"));   // none there when never analysed
        return true;
    }
    if (analysed) {
        for (const QString& t : filledTables())
            if (!run(QStringLiteral("analyze ") + t))
                return false;
        return true;
    }
    bool ok = true;
    for (const QString& t : filledTables())
        ok = ok && run(QStringLiteral("alter table %1 set (autovacuum_enabled=false)").arg(t));
    const QString rels = QStringLiteral("select oid from pg_class where relname in (%1) and relnamespace=current_schema()::regnamespace "
                                        "union select i.indexrelid from pg_index i join pg_class c on c.oid=i.indrelid "
                                        "where c.relname in (%1) and c.relnamespace=current_schema()::regnamespace")
                             .arg(list);
    ok = ok && run(QStringLiteral("delete from pg_statistic where starelid in (%1)").arg(rels));
    ok = ok && run(QStringLiteral("update pg_class set reltuples=-1,relpages=0 where oid in (%1)").arg(rels));
    return ok;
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

// The program's read: its guard (the never-analysed tables analysed first),
// then the statement to its last row. Without statistics, they are removed
// again before every iteration (the clock stands meanwhile).
void timeRead(benchmark::State& state, bool pg, bool analysed, const std::function<void()>& guard, const QString& sql,
              const SqlParams& params, int expected)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !setStatistics(pg, analysed)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        if (!analysed) {
            state.PauseTiming();
            const bool removed = setStatistics(pg, false);
            state.ResumeTiming();
            if (!removed) {
                state.SkipWithError("statistics not removed");
                break;
            }
        }
        guard();
        const int rows = readAll(sql, params);
        if (rows != expected) {
            state.SkipWithError("wrong rows");
            break;
        }
        state.counters["rows"] = rows;
    }
    DM->Disconnect();
}

void sendAdditions(benchmark::State& state, bool pg, bool analysed)
{
    monthsend::SendFilter f;
    f.kind = QStringLiteral("A01");
    f.month = kMonth;
    f.code = QStringLiteral("3307");
    SqlParams params;
    const QString sql = monthsend::JoinedGridSql(f, monthsend::PersonSet::Add, &params);
    timeRead(state, pg, analysed, [] { monthsend::PrepareSendStatistics(QStringLiteral("A01")); }, sql, params, kPersons);
}

// The wage import's key read of a client whose persons are tied to it, with
// the import's guard.
const QString kKeyRead =
    QStringLiteral("select a.PrsCode from E_UnitPrsRela r join E_UnitPerson a on a.PrsID=r.PrsID where r.UnitID=?");
void keyRead(benchmark::State& state, bool pg, bool analysed)
{
    timeRead(
        state, pg, analysed,
        [] { AnalyseNeverAnalysed({QStringLiteral("E_UnitPrsRela"), QStringLiteral("E_UnitPerson")}); }, kKeyRead,
        {QStringLiteral("U9")}, kTied);
}

void BM_SendAdditionsNoStatistics(benchmark::State& state, bool pg) { sendAdditions(state, pg, false); }
void BM_SendAdditionsAnalysed(benchmark::State& state, bool pg) { sendAdditions(state, pg, true); }
void BM_KeyReadNoStatistics(benchmark::State& state, bool pg) { keyRead(state, pg, false); }
void BM_KeyReadAnalysed(benchmark::State& state, bool pg) { keyRead(state, pg, true); }
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SendAdditionsNoStatistics", BM_SendAdditionsNoStatistics, 3);
    bench::RegisterPerEngine("BM_SendAdditionsAnalysed", BM_SendAdditionsAnalysed, 3);
    bench::RegisterPerEngine("BM_KeyReadNoStatistics", BM_KeyReadNoStatistics, 3);
    bench::RegisterPerEngine("BM_KeyReadAnalysed", BM_KeyReadAnalysed, 3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    return 0;
}
