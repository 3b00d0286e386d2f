// 全部生成 of the two monthly archive KPIs for 800 clients (30 persons each,
// 24,000 wage rows, every archive register with rows in the month and an
// earlier month), each beside the same figures written by one set-based
// UPDATE … FROM (… GROUP BY UnitID) per figure in one transaction.
// Run: build/bin/bench_arch_kpi   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "archives/logic/arch_kpi.h"
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The generated check expects one finished row per client, so this number also decides whether an
// iteration counts as done.
constexpr int kClients = 800;
constexpr int kPersons = 30;
// The month that is generated. The SQL of setBased also has its date limits written out as
// 2026-11-01 and 2026-12-01, which must move with it.
const QString M = QStringLiteral("202611");
// The month before, which supplies the opening figures. Its register rows must stay out of the
// counts for M.
const QString E = QStringLiteral("202610");

// Without parameters the text is executed directly; with them it is prepared and the values are
// bound in order of the markers.
bool run(const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q(Connection());
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}

QString unit(int i) { return QStringLiteral("U%1").arg(i, 5, 10, QLatin1Char('0')); }
// Client and person are padded, so person 3 of client 7 is P0000703. Two digits keep the IDs
// distinct for up to 100 persons per client.
QString person(int i, int p) { return QStringLiteral("P%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(p, 2, 10, QLatin1Char('0')); }

// Fills the database so that the expected figures are the same for each client, then opens the
// month to be generated. The inserts share one transaction; InitializeMonth is called after the
// commit.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_WorkConfirm", "B_ArchZR", "B_ArchTemp",
                          "B_PrsArchTempToNormal", "B_PrsArchOut", "B_PrsArchFlow", "B_PrsArch", "B_UnitMonthArchKPI",
                          "B_UnitMonthArchedKPI"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = true;
    QSqlQuery u(db), p(db), w(db), reg(db), flow(db), mat(db);
    u.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_ID,CustomType,ChargeBy,UnitA01Code,A01ChargeBy) "
                             "values (?,?,'简称','0101','劳务派遣','王专员','S1','甲')"));
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,PrsState,boolArch) values (?,'某人',?,'在职',?)"));
    w.prepare(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,TheMonth,PrsID,A01Basic,A06Basic) values (?,?,?,?,?,3000)"));
    flow.prepare(QStringLiteral("insert into B_PrsArchFlow (UnitID,ToUnitID,PrsID,archtype,boolArchEffect,ArchEffectByDate,TheMonth) "
                                "values (?,?,?,?,'1',?,?)"));
    mat.prepare(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,boolRecv,RecvByDate) values (?,'01','1',?)"));
    // Gathers success in ok, so callers need not test each insert. After the first failure it
    // still binds but executes nothing more.
    const auto bindRun = [&](QSqlQuery& q, const SqlParams& values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    };
    for (int i = 0; i < kClients && ok; ++i) {
        const QString id = unit(i);
        bindRun(u, {id, QStringLiteral("单位") + id});
        for (const QString& month : {M, E})
            ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth) values (?,?,?)"),
                           {QStringLiteral("W") + month + id, id, month});
        for (int k = 0; k < kPersons; ++k) {
            const QString prs = person(i, k);
            // Persons 0, 10 and 20 of a client are marked as without an archive, which leaves 27
            // of 30 with one. The register rows below use persons 1 to 4, so the archived
            // condition keeps them.
            bindRun(p, {prs, id, k % 10 == 0 ? QStringLiteral("0") : QStringLiteral("1")});
            // Persons 0 to 24 have a base above zero, so 25 of 30 count as insured. The A06 base
            // is 3000 for everyone but is not among the columns that InsurePrsCount tests.
            bindRun(w, {QStringLiteral("W") + M + id, id, M, prs, k < 25 ? 3000 : 0});
            // Odd numbers are received in November and even ones in October, so 15 of a client's
            // 30 persons fall into the month. The remainder by 28 keeps the day between 1 and 28,
            // valid in both months.
            bindRun(mat, {prs, QDateTime(QDate(2026, k % 2 ? 11 : 10, 1 + k % 28), QTime(9, 0))});
        }
        // The same register rows are written for both months, so a count that ignored the month
        // would come out twice as large.
        for (const QString& month : {M, E}) {
            for (const char* t : {"B_WorkConfirm", "B_ArchZR", "B_ArchTemp"})
                for (int k = 0; k < 2; ++k)
                    ok = ok && run(QStringLiteral("insert into %1 (UnitID,PrsID,theMonth) values (?,?,?)").arg(QLatin1String(t)),
                                   {id, person(i, k + 1), month});
            ok = ok && run(QStringLiteral("insert into B_PrsArchTempToNormal (UnitID,PrsID,ArchType,theMonth,boolEffect) values "
                                          "(?,?,'临时',?,'1')"),
                           {id, person(i, 3), month}) &&
                 run(QStringLiteral("insert into B_PrsArchOut (UnitID,PrsID,ArchType,TheMonth,boolEffect) values (?,?,'正规',?,'1')"),
                     {id, person(i, 4), month});
            const QDate day = QDate::fromString(month + QStringLiteral("15"), QStringLiteral("yyyyMMdd"));
            // Clients form a ring: each receives a 正规 archive from the next one and sends it a 临时
            // one. The remainder closes the ring, so client 799 trades with client 0 and nobody
            // lacks a flow.
            bindRun(flow, {unit((i + 1) % kClients), id, person((i + 1) % kClients, 5), QStringLiteral("正规"), QDateTime(day, QTime(10, 0)),
                           month});
            bindRun(flow, {id, unit((i + 1) % kClients), person(i, 6), QStringLiteral("临时"), QDateTime(day, QTime(11, 0)), month});
        }
        // The closing figures of the earlier month, 4 temporary and 20 normal, become the opening
        // figures of M.
        for (const char* t : {"B_UnitMonthArchKPI", "B_UnitMonthArchedKPI"})
            ok = ok && run(QStringLiteral("insert into %1 (UnitID,UnitName,TheMonth,EndTempArchCount,EndNormalArchCount) values "
                                          "(?,?,?,4,20)")
                               .arg(QLatin1String(t)),
                           {id, id, E});
    }
    ok = ok && db.commit();
    // Updates change just the rows that exist, so the rows of M have to be there before either way
    // is timed. That is why both tables are initialized here.
    for (archkpi::Kind kind : {archkpi::Kind::Arch, archkpi::Kind::Arched})
        ok = ok && archkpi::InitializeMonth(kind, M, true).ok;
    // Gives the planner current statistics after the bulk fill, so the timings do not depend on
    // when they would have been gathered otherwise.
    for (const char* t : {"E_UnitPerson", "B_MonthWage", "B_PrsArchFlow", "B_PrsArch", "B_UnitMonthArchKPI", "B_UnitMonthArchedKPI"})
        run(QStringLiteral("analyze ") + QLatin1String(t));
    return ok;
}

// The figures by plain SQL: one grouped UPDATE … FROM per figure.
bool setBased(archkpi::Kind kind)
{
    const QString K = archkpi::TableOf(kind);
    const bool arched = kind == archkpi::Kind::Arched;
    // Narrows a count to persons with an archive, where a null boolArch counts as having one. The
    // text refers to the alias x, so a source it is appended to must name its register x.
    const QString archived = arched ? QStringLiteral(" and exists (select 1 from E_UnitPerson p where p.PrsID=x.PrsID and "
                                                     "coalesce(p.boolArch,'1')='1')")
                                    : QString();
    // A half-open range: from is included, to is not. A confirmation on 30 November at 23:59 still
    // counts, which a limit of 30 November at midnight would lose.
    const QVariant from = QDate(2026, 11, 1), to = QDate(2026, 12, 1);
    QSqlDatabase db = Connection();
    db.transaction();
    // Sets one column to the number of source rows per client. The month is appended last because
    // its marker follows those of the source. A client without source rows is not touched, so the
    // column keeps what it held.
    const auto grouped = [&](const QString& column, const QString& source, const SqlParams& params) {
        SqlParams all = params;
        all << M;
        return run(QStringLiteral("update %1 set %2=s.n from (select x.UnitID,count(*) as n %3 group by x.UnitID) s where "
                                  "%1.UnitID=s.UnitID and %1.TheMonth=?")
                       .arg(K, column, source),
                   all);
    };
    bool ok = true;
    // The insured and active counts belong to the Arch table alone. The second source has no
    // marker of its own, so it passes no parameters and just the month is bound.
    if (!arched)
        ok = grouped(QStringLiteral("InsurePrsCount"),
                     QStringLiteral("from B_MonthWage x where x.TheMonth=? and (x.A01Basic>0 or x.A02Basic>0 or x.A03Basic>0 or "
                                    "x.A04Basic>0 or x.A05Basic>0)"),
                     {M}) &&
             grouped(QStringLiteral("SendPrsCount"), QStringLiteral("from E_UnitPerson x where x.PrsState='在职'"), {});
    // Finds each client's latest month before M and copies its closing figures, so a client that
    // skipped a month would still get its opening. Months are yyyyMM text, which sorts by time.
    // Here 202610 is found, giving 4 and 20.
    ok = ok && run(QStringLiteral("update %1 set FirstTempArchCount=b.EndTempArchCount,FirstNormalArchCount=b.EndNormalArchCount from "
                                  "(select UnitID,max(TheMonth) as PM from %1 where TheMonth<? group by UnitID) p,%1 b where "
                                  "p.UnitID=%1.UnitID and b.UnitID=p.UnitID and b.TheMonth=p.PM and %1.TheMonth=?")
                       .arg(K),
                   {M, M});
    // These statements assign their columns, so they must run before the flow updates, which add
    // to two of them. In the other order the flows would be overwritten.
    ok = ok && grouped(QStringLiteral("NewArchXJCount"), QStringLiteral("from B_WorkConfirm x where x.theMonth=?") + archived, {M}) &&
         grouped(QStringLiteral("NewArchZRCount"), QStringLiteral("from B_ArchZR x where x.theMonth=?") + archived, {M}) &&
         grouped(QStringLiteral("TempToNormalCount"),
                 QStringLiteral("from B_PrsArchTempToNormal x where x.theMonth=? and x.ArchType='临时' and x.boolEffect='1'") + archived, {M}) &&
         grouped(QStringLiteral("NewTempArchCount"), QStringLiteral("from B_ArchTemp x where x.theMonth=?") + archived, {M}) &&
         grouped(QStringLiteral("DelArchZCCount"), QStringLiteral("from B_PrsArchOut x where x.TheMonth=? and x.boolEffect='1'") + archived,
                 {M}) &&
         grouped(QStringLiteral("DelNormalArchZCCount"),
                 QStringLiteral("from B_PrsArchOut x where x.TheMonth=? and x.boolEffect='1' and x.ArchType='正规'") + archived, {M}) &&
         grouped(QStringLiteral("DelTempArchZCCount"),
                 QStringLiteral("from B_PrsArchOut x where x.TheMonth=? and x.boolEffect='1' and x.ArchType='临时'") + archived, {M});
    // the flows, into and out of the client by the confirmation date
    for (const auto& [column, side, type] : {std::tuple{"NewNormalArchCount", "ToUnitID", "正规"}, std::tuple{"NewTempArchCount", "ToUnitID", "临时"},
                                             std::tuple{"DelArchZCCount", "UnitID", ""}}) {
        QString source = QStringLiteral("from B_PrsArchFlow f where f.boolArchEffect='1' and f.ArchEffectByDate>=? and f.ArchEffectByDate<?");
        if (*type)
            source += QStringLiteral(" and f.archtype='%1'").arg(QString::fromUtf8(type));
        // Adds to the figure already there instead of replacing it. For NewTempArchCount the
        // register gave 2 and the one incoming 临时 flow makes it 3. The named side decides the
        // client: ToUnitID for arrivals, UnitID for departures.
        ok = ok && run(QStringLiteral("update %1 set %2=coalesce(%2,0)+s.n from (select f.%3 as UnitID,count(*) as n %4 group by f.%3) s "
                                      "where %1.UnitID=s.UnitID and %1.TheMonth=?")
                           .arg(K, QLatin1String(column), QLatin1String(side), source),
                       {from, to, M});
    }
    // The received material carries no client of its own, so the client comes from the person.
    // With the fixture this gives 15 for each client.
    if (arched)
        ok = ok && run(QStringLiteral("update %1 set RecvCLCount=s.n from (select p.UnitID,count(*) as n from B_PrsArch a,E_UnitPerson p "
                                      "where p.PrsID=a.PrsID and a.boolRecv='1' and a.RecvByDate>=? and a.RecvByDate<? group by p.UnitID) s "
                                      "where %1.UnitID=s.UnitID and %1.TheMonth=?")
                           .arg(K),
                       {from, to, M});
    // Must come last, as it reckons with the columns written above. Null counts as zero, because a
    // register without rows leaves its column alone: the fixture has no outgoing 临时 row in
    // B_PrsArchOut, for example.
    ok = ok && run(QStringLiteral("update %1 set EndTempArchCount=coalesce(FirstTempArchCount,0)+coalesce(NewTempArchCount,0)-"
                                  "coalesce(DelTempArchZCCount,0)-coalesce(TempToNormalCount,0),EndNormalArchCount=coalesce("
                                  "FirstNormalArchCount,0)+coalesce(NewNormalArchCount,0)-coalesce(DelNormalArchZCCount,0) where TheMonth=?")
                       .arg(K),
                   {M});
    return ok && db.commit();
}

// Confirms that each client's row for M has a positive closing figure. It does not compare the
// figures of the two ways with each other.
bool generated(archkpi::Kind kind)
{
    return GetFieldValue(QStringLiteral("select count(*) from %1 where TheMonth=? and EndNormalArchCount>0").arg(archkpi::TableOf(kind)),
                         {M}, QString())
               .toInt() == kClients;
}

void measure(benchmark::State& state, bool pg, archkpi::Kind kind, bool viaLogic)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Just the month is set, so the filter names no client and the other fields keep their
    // defaults.
    archkpi::MonthFilter all;
    all.month = M;
    for (auto _ : state) {
        const bool ok = viaLogic ? archkpi::GenerateMonth(kind, all).ok : setBased(kind);
        state.PauseTiming();
        if (!ok || !generated(kind)) {
            state.SkipWithError("not generated");
            break;
        }
        // Empties the column that generated tests. Without this the check could pass on the
        // figures of the iteration before.
        run(QStringLiteral("update %1 set EndNormalArchCount=null where TheMonth=?").arg(archkpi::TableOf(kind)), {M});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients);
    DM->Disconnect();
}

// The wrappers fix the kind and the way, as a registered benchmark receives nothing but the state
// and the engine.
void BM_ArchKpi(benchmark::State& state, bool pg) { measure(state, pg, archkpi::Kind::Arch, true); }
void BM_ArchKpiSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, archkpi::Kind::Arch, false); }
void BM_ArchedKpi(benchmark::State& state, bool pg) { measure(state, pg, archkpi::Kind::Arched, true); }
void BM_ArchedKpiSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, archkpi::Kind::Arched, false); }

}  // namespace

// Each set-based reference is registered directly before the logic it is compared with, so the
// pairs stand together in the output. Every benchmark prepares its own database and needs no other
// to have run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_ArchKpiSetBasedSql", BM_ArchKpiSetBasedSql, 3);
    bench::RegisterPerEngine("BM_ArchKpi", BM_ArchKpi, 3);
    bench::RegisterPerEngine("BM_ArchedKpiSetBasedSql", BM_ArchedKpiSetBasedSql, 3);
    bench::RegisterPerEngine("BM_ArchedKpi", BM_ArchedKpi, 3);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
