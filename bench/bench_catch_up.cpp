// 全部计算 of the yearly catch-up for 200 clients with 10,000 persons insured
// 12 months each, beside the same rows written by plain set-based SQL
// (one INSERT … SELECT … GROUP BY per table).
// Run: build-rel/bin/bench_catch_up   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "insurance/logic/year_catch_up.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Times the yearly catch-up computation against a hand-written set of SQL statements that fill the
// same three result tables. Each case calls prepare for its own data: 200 clients with 50 persons
// each, hence 10,000 persons and 120,000 month rows. After each round computedAll compares the row
// counts with the clock stopped. Results are not cleared between rounds, so a round has to replace
// the rows of the one before for the counts to hold.
constexpr int kClients = 200;
constexpr int kPersonsPerClient = 50;
constexpr int kMonths = 12;
// Filled by prepare with the unit ids and handed to ComputeCatchUp as the clients to compute.
QStringList g_units;

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

int count(const char* table) { return GetFieldValue(QStringLiteral("select count(*) from ") + QLatin1String(table), QString()).toInt(); }

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    QSqlDatabase db = Connection();
    // The same code s1 is stored as ChargeBy of the clients below, so the operator is the one in
    // charge of them.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("专员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // The three result tables are emptied as well, since computedAll counts them without a filter.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_A05MonthPrs", "B_A05YearZJList", "B_A05YearZJPrs", "B_A05YearZJTotal"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    db.transaction();
    QSqlQuery u(db), p(db), m(db);
    u.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,boolA05,ChargeBy,CustomType) "
                             "values (?,?,'正常','1','s1','派遣')"));
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,UnitA05Code,PrsA05Code,"
                             "A05SubType) values (?,?,?,?,?,'男','DW','GR','城镇')"));
    m.prepare(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,InsureBasic,InsureUnitRate,"
                             "InsurePrsRate) values (?,?,?,?,'1',?,?,8)"));
    // prepare runs once per case, so without this the ids of an earlier case would stay in the
    // list a second time.
    g_units.clear();
    for (int c = 0; c < kClients; ++c) {
        const QString unit = QStringLiteral("U%1").arg(c, 5, 10, QLatin1Char('0'));
        g_units << unit;
        u.addBindValue(unit);
        u.addBindValue(unit + QStringLiteral("公司"));
        if (!u.exec())
            return false;
        for (int i = 0; i < kPersonsPerClient; ++i) {
            // Numbers persons across clients: client 3, person 7 gives 157, so ids stay unique.
            const int n = c * kPersonsPerClient + i;
            const QString prs = QStringLiteral("P%1").arg(n, 6, 10, QLatin1Char('0'));
            p.addBindValue(prs);
            p.addBindValue(QStringLiteral("员工%1").arg(n));
            p.addBindValue(unit);
            p.addBindValue(unit + QStringLiteral("公司"));
            p.addBindValue(QStringLiteral("1101011990%1").arg(n, 8, 10, QLatin1Char('0')));
            if (!p.exec())
                return false;
            for (int k = 1; k <= kMonths; ++k) {
                m.addBindValue(unit);
                m.addBindValue(QStringLiteral("2024%1").arg(k, 2, 10, QLatin1Char('0')));
                m.addBindValue(prs);
                m.addBindValue(QStringLiteral("员工%1").arg(n));
                // The bases run from 3900.0 to 4500.9, below the new base of 4800, so each month
                // has a positive difference. Person 157 gets 4200.7: 157 % 7 is 3, and the last
                // digit is 7.
                m.addBindValue(QStringLiteral("%1.%2").arg(3900 + (n % 7) * 100).arg(n % 10));
                // The unit rate is 15 in months 3, 6, 9 and 12 and 16 in the other eight, so a
                // year's rates add up to 188 and the average is not a whole number.
                m.addBindValue(k % 3 == 0 ? 15 : 16);
                if (!m.exec())
                    return false;
            }
        }
    }
    // the planner sees the filled tables, as on a database in use
    return db.commit() && run(QStringLiteral("analyze"));
}

// One person row for each insured person, one total and one list row for each client. Only the
// counts are compared, not the amounts.
bool computedAll()
{
    return count("B_A05YearZJPrs") == kClients * kPersonsPerClient && count("B_A05YearZJTotal") == kClients &&
           count("B_A05YearZJList") == kClients;
}

void BM_ComputeAll(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    catchup::CatchUpInput in;
    // Turns the texts into the input structure: new base 4800 for 2024, January to December.
    // BM_SetBasedSql writes the same values into its SQL, so both have to change together.
    catchup::CheckCatchUpInput(QStringLiteral("4800"), QStringLiteral("2024"), QStringLiteral("202401"), QStringLiteral("202412"), &in);
    for (auto _ : state) {
        if (!catchup::ComputeCatchUp(QStringLiteral("A05"), in, g_units, true).ok) {
            state.SkipWithError("not computed");
            break;
        }
        // The counting queries are not part of the computation and stay out of its time.
        state.PauseTiming();
        if (!computedAll()) {
            state.SkipWithError("not every client was computed");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients * kPersonsPerClient);
    DM->Disconnect();
}

void BM_SetBasedSql(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Shared source of the person sums, put in for %1 below. Comparing months as text works
    // because they are all six digits, year first.
    const QString months = QStringLiteral("from B_A05MonthPrs m where m.TheMonth>='202401' and m.TheMonth<='202412' and m.boolInsure='1'");
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        db.transaction();
        // The coalesce makes a null boolSubmit count as not submitted; rows marked '1' are kept.
        // From here on each step runs only if the ones before it succeeded.
        bool ok = run(QStringLiteral("delete from B_A05YearZJList where TheYear='2024' and coalesce(boolSubmit,'0')<>'1'"));
        ok = ok && run(QStringLiteral("delete from B_A05YearZJPrs where TheYear='2024'"));
        ok = ok && run(QStringLiteral("delete from B_A05YearZJTotal where TheYear='2024'"));
        // Grouping by client gives one row each. Name and type are the same throughout a group,
        // and max() merely picks that value without adding them to the group by.
        ok = ok && run(QStringLiteral("insert into B_A05YearZJList (Unitid,UnitName,CustomType,TheYear,BeginMonth,EndMonth,NewBasic,"
                                      "ByTime,ByOprName) select m.UnitID,max(u.UnitName),max(u.CustomType),'2024','202401','202412',"
                                      "4800,'2024-05-01','s1' from B_A05MonthPrs m join E_UnitInfo u on u.UnitID=m.UnitID "
                                      "where m.TheMonth>='202401' and m.TheMonth<='202412' and m.boolInsure='1' group by m.UnitID"));
        // The inner query takes the new base for the counted months minus the bases already used;
        // the fee is that difference at the average rate, sum of rates / months. Person 157:
        // 4800*12 - 4200.7*12 = 7191.6; the unit pays 7191.6*188/1200 = 1126.68 and the person
        // 7191.6*96/1200 = 575.33. The left join keeps a person who has no master row.
        ok = ok && run(QStringLiteral("insert into B_A05YearZJPrs (UnitID,TheYear,PrsID,PrsName,Sex,PrsCode,UnitName,UnitInsureCode,"
                                      "PrsInsureCode,InsureSubType,InsureBasic,UnitFee,PrsFee,MonthCount) "
                                      "select g.UnitID,'2024',g.PrsID,p.PrsName,p.Sex,p.PrsCode,p.UnitName,p.UnitA05Code,p.PrsA05Code,"
                                      "p.A05SubType,g.Diff,round(g.Diff*g.UnitRates/(g.Months*100),2),"
                                      "round(g.Diff*g.PrsRates/(g.Months*100),2),g.Months from "
                                      "(select m.UnitID,m.PrsID,m.PrsName,count(*) as Months,4800*count(*)-sum(m.InsureBasic) as Diff,"
                                      "sum(m.InsureUnitRate) as UnitRates,sum(m.InsurePrsRate) as PrsRates %1 "
                                      "group by m.UnitID,m.PrsID,m.PrsName) g left join E_UnitPerson p on p.PrsID=g.PrsID")
                                .arg(months));
        // Has to follow the person insert, whose fees it sums. Starting from E_UnitInfo with a
        // left join gives each client a row, with null fees where no person was computed.
        ok = ok && run(QStringLiteral("insert into B_A05YearZJTotal (UnitID,TheYear,UnitName,ChargeBy,CustomType,UnitFee,PrsFee,"
                                      "Other1Fee,FeeTotal) select u.UnitID,'2024',u.UnitName,u.ChargeBy,u.CustomType,s.UnitFee,s.PrsFee,"
                                      "0,s.UnitFee+s.PrsFee from E_UnitInfo u left join (select UnitID,sum(UnitFee) as UnitFee,"
                                      "sum(PrsFee) as PrsFee from B_A05YearZJPrs where TheYear='2024' group by UnitID) s "
                                      "on s.UnitID=u.UnitID"));
        // The commit is inside the measured time, as part of the cost of writing the rows.
        ok = ok && db.commit();
        state.PauseTiming();
        if (!ok || !computedAll()) {
            state.SkipWithError("not every client was computed");
            break;
        }
        state.ResumeTiming();
    }
    // Counts persons, as BM_ComputeAll does, so the two rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * kClients * kPersonsPerClient);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SetBasedSql", BM_SetBasedSql, 5);
    bench::RegisterPerEngine("BM_ComputeAll", BM_ComputeAll, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, as both cases end with DM->Disconnect().
    delete DM;
    return 0;
}
