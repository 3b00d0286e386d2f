// 自动核对 of the city wage-list check (the settled fees of every wage row of
// the natural month's lists from the received rows of the send month) over
// 2,000, 20,000 and 60,000 persons, beside its floor: the same rows updated
// once from a join of each person's first received row of the month.
// 100 persons a client; each third person has two received rows of the
// month, each seventh none; everyone has a row of the month before.
// Its cost should grow with the month's rows: 60,000 persons about thirty
// times what 2,000 cost, and within twice the floor.
// Run: build-rel/bin/bench_settled_fees   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance/logic/recv_checks.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
const QString kSendMonth = QStringLiteral("202502");
const QString kTheMonth = QStringLiteral("202501");

bool run(const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

QString numbers(int last)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ").arg(last);
}

bool prepare(bool pg, QTemporaryDir& dir, int persons)
{
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    const int clients = persons / 100;
    QSqlDatabase db = Connection();
    db.transaction();
    const bool ok =
        run(numbers(clients) + QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) select 'U' || i, '单位' || i from n")) &&
        run(numbers(clients) + QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolBoon) select "
                                              "'W' || i, 'U' || i, ?, '0' from n"),
            {kTheMonth}) &&
        run(numbers(persons) + QStringLiteral("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,WageMonth,UnitA01Fee,PrsA01Fee) "
                                              "select 'W' || (1 + i % %1), 'U' || (1 + i % %1), 'P' || i, '员工' || i, ?, 100, 50 from n")
                                   .arg(clients),
            {kTheMonth}) &&
        run(numbers(persons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select 'P' || i, ?, "
                                              "i % 1000 + 0.75, 1.25 from n where i % 7 <> 0 and i % 3 = 0"),
            {kSendMonth}) &&
        run(numbers(persons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select 'P' || i, ?, "
                                              "i % 1000 + 0.25, (i % 1000) * 2 + 0.5 from n where i % 7 <> 0"),
            {kSendMonth}) &&
        run(numbers(persons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select 'P' || i, ?, "
                                              "9999, 9999 from n"),
            {kTheMonth});
    return ok && db.commit() && bench::AnalyseTables({QStringLiteral("E_UnitInfo"), QStringLiteral("B_WageListOrgin"),
                                                      QStringLiteral("B_MonthWage"), QStringLiteral("B_A01Recv")});
}

// The wage rows filled, as a check that both cases did the same.
double filledRows()
{
    return GetValue(QStringLiteral("select count(*) from B_MonthWage where chkPrsA01Fee is not null")).toDouble();
}

bool clearFees() { return run(QStringLiteral("update B_MonthWage set chkPrsA01Fee=null, chkUnitA01Fee=null")); }

void BM_FillSettledFees(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    const int persons = int(state.range(0));
    if (!prepare(pg, dir, persons)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = clearFees();
        state.ResumeTiming();
        QString error;
        if (!cleared || !recv::FillSettledFees(kSendMonth, kTheMonth, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["filled"] = filledRows();
    state.SetItemsProcessed(state.iterations() * persons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// The floor: one update of the same rows from a join of each person's
// first received row of the month.
void BM_FillSettledFeesJoinFloor(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    const int persons = int(state.range(0));
    if (!prepare(pg, dir, persons)) {
        state.SkipWithError("no database");
        return;
    }
    const QString sql = QStringLiteral(
        "update B_MonthWage set chkPrsA01Fee=f.PrsPay, chkUnitA01Fee=f.UnitPay from (select r.PrsID, r.PrsPay, r.UnitPay "
        "from B_A01Recv r join (select min(ID) as ID from B_A01Recv where PayMonth=? group by PrsID) m on m.ID=r.ID) f, "
        "B_WageListOrgin w where f.PrsID=B_MonthWage.PrsID and w.WageListID=B_MonthWage.WageListID and w.TheMonth=? "
        "and coalesce(w.boolBoon,'') in ('0','')");
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = clearFees();
        state.ResumeTiming();
        QSqlDatabase db = Connection();
        if (!cleared || !db.transaction() || !run(sql, {kSendMonth, kTheMonth}) || !db.commit()) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.counters["filled"] = filledRows();
    state.SetItemsProcessed(state.iterations() * persons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterAllSchemas();
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        const std::string engine = pg ? "/postgres" : "/sqlite";
        for (int persons : {2000, 20000, 60000}) {
            using Bench = void (*)(benchmark::State&, bool);
            const std::pair<const char*, Bench> benches[] = {{"BM_FillSettledFeesJoinFloor", BM_FillSettledFeesJoinFloor},
                                                             {"BM_FillSettledFees", BM_FillSettledFees}};
            for (const auto& [name, fn] : benches)
                bench::Register([full = std::string(name) + engine, fn = fn, pg, persons] {
                    benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                        ->ArgName("persons")
                        ->Arg(persons)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(3);
                });
        }
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
