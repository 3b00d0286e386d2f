// 缴费确认 of 5,000 ticked applicant fees beside one set-based UPDATE over
// their IDs.
// Run: build/bin/bench_applicant_fees   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/applicant_fees.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Prepare, the check after each confirmation and the item count rest on this number.
constexpr int kFees = 5000;

// For statements without bound values. It reports failure through its result alone, so callers
// that need the step must look at it.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// 5,000 registered fees, none collected.
bool prepare(bool pg, QTemporaryDir& dir, std::vector<appfees::TFeeTick>* ticks)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    // The operator in whose name the fees are collected. The set-based statement writes the same
    // name as a literal.
    OperatorInfo.OprName = QStringLiteral("收费员");
    run(QStringLiteral("delete from B_AppJobFee"));
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,PrsCode,FeeType,FeeNum,ByTime,ByOprName) "
                             "values ('J0001',?,?,'130102197609051529','报名费',150,'2026-12-01','登记员')"));
    bool ok = true;
    for (int i = 0; ok && i < kFees; ++i) {
        // Padded to six digits, so fee 42 belongs to JA000042.
        q.addBindValue(QStringLiteral("JA%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("应聘者%1").arg(i));
        ok = q.exec();
    }
    if (!ok || !db.commit())
        return false;
    // The database assigns the IDs, so the ticks are read back after the commit rather than worked
    // out. The name goes along with the ID, as a tick carries both.
    QSqlQuery ids(db);
    if (!ids.exec(QStringLiteral("select ID,PrsName from B_AppJobFee order by ID")))
        return false;
    while (ids.next())
        ticks->push_back({ids.value(0).toLongLong(), ids.value(1).toString()});
    return int(ticks->size()) == kFees;
}

// Clears the three columns a confirmation fills. Both ways can then start again from uncollected
// fees, since setBased reads a null BoolFactRecv as '0'.
bool undo() { return run(QStringLiteral("update B_AppJobFee set BoolFactRecv=null,FactRecvDate=null,FactRecvByOprName=null")); }

// Puts the IDs into one statement as plain numbers, which need no quoting. Building that list is
// part of the measured time.
bool setBased(const std::vector<appfees::TFeeTick>& ticks)
{
    QStringList ids;
    ids.reserve(int(ticks.size()));
    for (const appfees::TFeeTick& t : ticks)
        ids << QString::number(t.id);
    QSqlDatabase db = Connection();
    db.transaction();
    return run(QStringLiteral("update B_AppJobFee set BoolFactRecv='1',FactRecvDate='2026-12-15',FactRecvByOprName='收费员' "
                              "where coalesce(BoolFactRecv,'0')='0' and ID in (")
               + ids.join(QLatin1Char(',')) + QLatin1Char(')'))
           && db.commit();
}

// Times one of the two ways over the same ticks. The check and the undo run with the clock
// stopped.
void measure(benchmark::State& state, bool pg, bool viaWindowLogic)
{
    QTemporaryDir dir;
    std::vector<appfees::TFeeTick> ticks;
    if (!prepare(pg, dir, &ticks)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const bool ok = viaWindowLogic ? appfees::ConfirmFees(appfees::TFeeTab::Collect, ticks).ok : setBased(ticks);
        state.PauseTiming();
        // Counts the collected fees in the table instead of relying on ok. This proves something
        // because undo left none collected after the iteration before.
        if (!ok || count(QStringLiteral("select count(*) from B_AppJobFee where BoolFactRecv='1'")) != kFees) {
            state.SkipWithError("not confirmed");
            break;
        }
        if (!undo()) {
            state.SkipWithError("not undone");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFees);
    DM->Disconnect();
}

void BM_ConfirmFeesSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, false); }
void BM_ConfirmFees(benchmark::State& state, bool pg) { measure(state, pg, true); }

}  // namespace

// The set-based reference is registered first, so its time stands above that of the logic in the
// output.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_ConfirmFeesSetBasedSql", BM_ConfirmFeesSetBasedSql, 5);
    bench::RegisterPerEngine("BM_ConfirmFees", BM_ConfirmFees, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
