// The insurance month: 调入台帐 + 汇总计算 of one client with 50,000 persons,
// and 全部计算 of 500 clients with 100 persons each, beside the same rows
// written by plain set-based SQL (one statement per table).
// Run: build/bin/bench_insurance_month   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance_month/logic/month_list.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// setBased() and done() spell this month out as '202503' in their SQL text, so a change here has
// to be made there too; otherwise the checks count rows of a different month than the logic wrote.
const QString kMonth = QStringLiteral("202503");
// Refilled by prepare() and then left alone until the next prepare(), so a reference into it stays
// valid while a benchmark runs.
std::vector<monthlist::Client> g_clients;

// Runs one statement on the shared connection and reports failure just as false; the error text is
// dropped. prepare() ignores that result for its deletes, while setBased() chains it.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// The field comes back as text, and text that is no number turns into 0, which then fails the
// comparison in done().
int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// clients × persons insured in A01, in three sub-units
bool prepare(bool pg, QTemporaryDir& dir, int clients, int persons)
{
    // The path lies in the caller's temporary directory, which is removed when dir is destroyed.
    // The caller therefore keeps dir alive while it works and disconnects before returning from a
    // finished run.
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // A database may still hold rows of an earlier run, and done() compares exact counts, so the
    // tables are emptied before loading.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "D_InsureSubType", "B_A01MonthList", "B_A01MonthPrs", "B_A01MonthTotal",
                          "B_A01MonthTotalDetail"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    // One transaction around all the inserts spares a commit for every one of the 50,000 persons.
    db.transaction();
    // The limits 3000 and 15000 are chosen against the basics loaded below, so that both ends of
    // the limiting get work.
    run(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values ('A01','城镇职工',3000,15000)"));
    QSqlQuery u(db), p(db);
    u.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,UnitIntState,boolA01,ChargeBy,CustomType) "
                             "values (?,?,'正常',2,'1','s1','派遣')"));
    // The rates 16 and 8 are percentages; the fee statement in setBased() multiplies by 0.01. The
    // fixed amount of 12.50 goes into the totals unchanged.
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,SubUnitName,boolA01,"
                             "A01Basic,A01UnitRate,A01PrsRate,A01SubType,A01Fixed,UnitA01Code,PrsA01Code) "
                             "values (?,?,?,?,?,'男','在职',?,'1',?,16,8,'城镇职工',12.50,'DW','GR')"));
    g_clients.clear();
    // done() expects three detail rows a client, so the number of entries here and the factor 3
    // there must change together.
    const QString subUnits[] = {QString(""), QStringLiteral("装配部"), QStringLiteral("包装部")};
    for (int c = 0; c < clients; ++c) {
        const QString unit = QStringLiteral("U%1").arg(c, 5, 10, QLatin1Char('0'));
        // The id and name are kept exactly as inserted, because the benchmarks hand them to the
        // logic instead of reading them back.
        g_clients.push_back({unit, unit + QStringLiteral("公司")});
        u.addBindValue(unit);
        u.addBindValue(unit + QStringLiteral("公司"));
        if (!u.exec())
            return false;
        for (int i = 0; i < persons; ++i) {
            // Numbering runs on across clients, which keeps person ids unique. With 100 persons a
            // client, c=2 and i=5 give 205 and the id P0000205.
            const int n = c * persons + i;
            const QString prs = QStringLiteral("P%1").arg(n, 7, 10, QLatin1Char('0'));
            p.addBindValue(prs);
            p.addBindValue(QStringLiteral("员工%1").arg(n));
            p.addBindValue(unit);
            p.addBindValue(unit + QStringLiteral("公司"));
            p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
            // Consecutive numbers rotate through the sub-units, so a client with at least three
            // persons has people in all three.
            p.addBindValue(subUnits[n % 3]);
            // Basics run from 2500 to 17400 plus cents: n=205 gives 2500+55*100 and cents 05, so
            // 8000.05. Of every 150 numbers in a row, 5 fall below the lower limit, 25 lie above
            // the upper one and 120 stay between.
            p.addBindValue(QStringLiteral("%1.%2").arg(2500 + (n % 150) * 100).arg(n % 100, 2, 10, QLatin1Char('0')));
            if (!p.exec())
                return false;
        }
    }
    // The statistics are gathered after the commit, so the planner of either engine sees the
    // loaded row counts before timing starts.
    return db.commit() && run(QStringLiteral("analyze"));
}

// The month's rows by plain SQL: header, persons with their fees, the
// client totals and the totals per sub-unit, for every client at once.
bool setBased(bool generate)
{
    QSqlDatabase db = Connection();
    // All statements of the month share one transaction. After a failure the ok chain skips the
    // remaining statements and the commit.
    db.transaction();
    bool ok = true;
    // Without generate the persons' rows of the month must exist already, as generateAll() leaves
    // them; the fees and totals are then computed anew over them.
    if (generate) {
        // The benchmark repeats the month on the same database, so the rows of the previous
        // iteration go first or the person count would double.
        ok = ok && run(QStringLiteral("delete from B_A01MonthPrs where TheMonth='202503'"));
        ok = ok && run(QStringLiteral("delete from B_A01MonthList where TheMonth='202503'"));
        ok = ok && run(QStringLiteral("insert into B_A01MonthList (UnitID,UnitName,TheMonth,CustomType,ByOprName) "
                                      "select UnitID,UnitName,'202503',CustomType,'专员' from E_UnitInfo"));
        ok = ok && run(QStringLiteral("insert into B_A01MonthPrs (TheMonth,UnitID,PrsID,PrsName,PrsCode,UnitName,SubUnitName,Sex,"
                                      "InsureSubType,InsureFixed,UnitInsureCode,PrsInsureCode,InsureUnitRate,InsurePrsRate,"
                                      "boolInsure,InsureBasic) select '202503',UnitID,PrsID,PrsName,PrsCode,UnitName,"
                                      "coalesce(SubUnitName,''),Sex,A01SubType,A01Fixed,UnitA01Code,PrsA01Code,A01UnitRate,"
                                      "A01PrsRate,boolA01,A01Basic from E_UnitPerson where boolA01='1' and PrsState='在职'"));
    }
    // Limits the basic to the range of its sub-type: 2500.00 becomes 3000 and 17400.49 becomes
    // 15000, while 8000.05 stays.
    const QString held = QStringLiteral("case when B_A01MonthPrs.InsureBasic>b.TopBasic then b.TopBasic when "
                                        "B_A01MonthPrs.InsureBasic<b.LowBasic then b.LowBasic else B_A01MonthPrs.InsureBasic end");
    // The text of held replaces both places marked %1, so the two fees rest on the same limited
    // basic. For 2500.00 that is 3000*16*0.01=480.00 for the unit and 240.00 for the person. A
    // person whose sub-type has no match is not updated.
    ok = ok && run(QStringLiteral("update B_A01MonthPrs set UnitFee=round((%1)*B_A01MonthPrs.InsureUnitRate*0.01,2),"
                                  "PrsFee=round((%1)*B_A01MonthPrs.InsurePrsRate*0.01,2) from D_InsureSubType b "
                                  "where b.InsureID='A01' and b.InsureSubName=B_A01MonthPrs.InsureSubType and "
                                  "B_A01MonthPrs.TheMonth='202503' and B_A01MonthPrs.InsureBasic>0")
                       .arg(held));
    ok = ok && run(QStringLiteral("delete from B_A01MonthTotal where TheMonth='202503'"));
    // Grouping is by UnitID alone, hence max() around the name. The person with 480.00 and 240.00
    // adds 732.50 to FeeTotal once the fixed 12.50 is counted. The fees must be written before
    // this statement reads them.
    ok = ok && run(QStringLiteral("insert into B_A01MonthTotal (UnitID,UnitName,TheMonth,InsureBasic,UnitFee,PrsFee,InsureFixed,"
                                  "EndPrsCount,FeeTotal) select UnitID,max(UnitName),'202503',sum(InsureBasic),sum(UnitFee),"
                                  "sum(PrsFee),sum(InsureFixed),count(ID),sum(UnitFee)+sum(PrsFee)+sum(InsureFixed) "
                                  "from B_A01MonthPrs where TheMonth='202503' and boolInsure='1' group by UnitID"));
    ok = ok && run(QStringLiteral("delete from B_A01MonthTotalDetail where TheMonth='202503'"));
    // The same sums split further by sub-unit, so 500 clients give 1,500 rows here against 500 in
    // the table above.
    ok = ok && run(QStringLiteral("insert into B_A01MonthTotalDetail (UnitID,UnitName,TheMonth,SubUnitName,InsureBasic,UnitFee,"
                                  "PrsFee,InsureFixed,EndPrsCount,FeeTotal) select UnitID,max(UnitName),'202503',SubUnitName,"
                                  "sum(InsureBasic),sum(UnitFee),sum(PrsFee),sum(InsureFixed),count(ID),"
                                  "sum(UnitFee)+sum(PrsFee)+sum(InsureFixed) from B_A01MonthPrs where TheMonth='202503' "
                                  "and boolInsure='1' group by UnitID,SubUnitName"));
    return ok && db.commit();
}

// Checks row counts, not amounts. For 500 clients of 100 persons it wants 50,000 persons with a
// unit fee, 500 totals and 1,500 detail rows.
bool done(int clients, int persons)
{
    return count(QStringLiteral("select count(*) from B_A01MonthPrs where TheMonth='202503' and UnitFee is not null")) ==
               clients * persons &&
           count(QStringLiteral("select count(*) from B_A01MonthTotal where TheMonth='202503'")) == clients &&
           count(QStringLiteral("select count(*) from B_A01MonthTotalDetail where TheMonth='202503'")) == clients * 3;
}

// Equals kClients * kPersons, so both pairs of benchmarks handle the same number of persons and
// differ in how these are spread over clients.
constexpr int kBigClient = 50000;
constexpr int kClients = 500;
constexpr int kPersons = 100;

void BM_GenerateAndCompute(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    // Loading happens once, before the loop; later iterations generate a month that already has
    // rows.
    if (!prepare(pg, dir, 1, kBigClient)) {
        state.SkipWithError("no database");
        return;
    }
    const monthlist::Client& c = g_clients.front();
    for (auto _ : state) {
        // The computation works on the rows just generated, so it is skipped when Generate reports
        // a failure.
        const bool ok = monthlist::Generate({QStringLiteral("A01"), c.unitId, c.unitName, kMonth, monthlist::Source::Persons}).ok &&
                        monthlist::ComputeUnit(QStringLiteral("A01"), c.unitId, kMonth, true).ok;
        // The counting queries of done() would otherwise be part of the measured time.
        state.PauseTiming();
        if (!ok || !done(1, kBigClient)) {
            state.SkipWithError("not computed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBigClient);
    // Closes the connection while dir still exists, since the directory goes away when the
    // function returns.
    DM->Disconnect();
}

void BM_GenerateAndComputeSetBasedSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir, 1, kBigClient)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        // Generates as well as computes, to cover the same steps as the logic's Generate and
        // ComputeUnit.
        const bool ok = setBased(true);
        state.PauseTiming();
        if (!ok || !done(1, kBigClient)) {
            state.SkipWithError("not computed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBigClient);
    DM->Disconnect();
}

// Setup for the two benchmarks that time the computation alone. It goes client by client and stops
// at the first failure.
bool generateAll()
{
    for (const monthlist::Client& c : g_clients)
        if (!monthlist::Generate({QStringLiteral("A01"), c.unitId, c.unitName, kMonth, monthlist::Source::Persons}).ok)
            return false;
    return true;
}

void BM_ComputeAll(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    // The skip text also stands for a failed load or a failed generation.
    if (!prepare(pg, dir, kClients, kPersons) || !generateAll()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        // Iterations recompute the same generated rows. The totals of the previous iteration have
        // to be replaced, not added to, or done() finds too many.
        const bool ok = monthlist::ComputeAll(QStringLiteral("A01"), kMonth, g_clients).ok;
        state.PauseTiming();
        if (!ok || !done(kClients, kPersons)) {
            state.SkipWithError("not computed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients * kPersons);
    DM->Disconnect();
}

void BM_ComputeAllSetBasedSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir, kClients, kPersons) || !generateAll()) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        // Passing false leaves the generated rows in place, matching ComputeAll, which is timed
        // without generation as well.
        const bool ok = setBased(false);
        state.PauseTiming();
        if (!ok || !done(kClients, kPersons)) {
            state.SkipWithError("not computed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients * kPersons);
    DM->Disconnect();
}
}  // namespace

// The application object comes first because Qt loads its SQL drivers as plugins. DM is deleted by
// hand while that object still exists.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_GenerateAndComputeSetBasedSql", BM_GenerateAndComputeSetBasedSql, 3);
    bench::RegisterPerEngine("BM_GenerateAndCompute", BM_GenerateAndCompute, 3);
    bench::RegisterPerEngine("BM_ComputeAllSetBasedSql", BM_ComputeAllSetBasedSql, 3);
    bench::RegisterPerEngine("BM_ComputeAll", BM_ComputeAll, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
