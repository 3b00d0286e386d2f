// 全部生成 of the monthly figures of 800 clients (24,000 wage rows, six
// kinds, back payments, receipts, the agency's statistics and an earlier
// month), and the summary's 生成 with its labour-dispatch counts, each beside
// the same figures written as plain month-wide set-based SQL.
// Run: build/bin/bench_unit_month_kpi   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/logic/unit_month_kpi_summary.h"
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times two steps, the monthly figures and their summary, each once through the application logic
// and once as set-based SQL. prepare() loads one fixed set of clients and initialises the month;
// generateMeasure() and summaryMeasure() then run either variant in the timed loop and check the
// result with the clock stopped. The summary reads the monthly rows, so its setup generates the
// month first, by the application logic for both variants. The column lists and many table names
// are built from InsureKinds(), so fixture and queries follow the same list of kinds.
constexpr int kClients = 800;
constexpr int kPersons = 30;
// Months are yyyyMM text, so text order is also time order, which the search for an earlier month
// relies on. The fixture and the checks spell out 202506 and 202507 as well; they have to change
// together with this value.
const QString M = QStringLiteral("202507");

// Values fill the ? marks from left to right, so the list must follow the order of the marks in
// the SQL text, subqueries included. A failure comes back only as false, without its message.
bool run(const QString& sql, const SqlParams& params = {})
{
    QSqlQuery q(Connection());
    // PostgreSQL prepares only queries and row changes (not analyze)
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : params)
        q.addBindValue(v);
    return q.exec();
}

// An answer that does not convert to a number becomes 0, and both checks that use this treat 0 as
// a failed run.
int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// Loads the same rows for every benchmark and returns true only if all inserts, the commit and the
// month's initialisation succeeded. The PostgreSQL database is made empty just once per process,
// so later benchmarks find the rows of earlier ones; that is why the tables are cleared first.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    // The same code as the ChargeBy given to every client below.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    QStringList tables{QStringLiteral("E_UnitInfo"), QStringLiteral("e_dept"), QStringLiteral("B_WageListOrgin"),
                       QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee"), QStringLiteral("B_WagePrsChange"),
                       QStringLiteral("B_PrsFeeInOut"), QStringLiteral("B_UnitMonthKPI"), QStringLiteral("B_MonthUnitChange"),
                       QStringLiteral("B_UnitMonthInsureKPI"), QStringLiteral("B_UnitCountKPI")};
    for (const QString& k : InsureKinds())
        tables << QStringLiteral("B_%1MonthBK").arg(k) << QStringLiteral("B_%1MonthStat").arg(k) << QStringLiteral("B_%1PrsChange").arg(k);
    for (const QString& t : tables)
        run(QStringLiteral("delete from ") + t);
    QSqlDatabase db = Connection();
    // One transaction around all the inserts, so that the tens of thousands of rows are not
    // committed one by one.
    db.transaction();
    bool ok = run(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name) values ('0101','一部'),('0102','二部'),('0103','三部')"));
    QSqlQuery unit(db), list(db), wage(db), fee(db), prev(db), change(db);
    unit.prepare(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,Dept_ID,CustomType,ChargeBy,boolStop) "
                                "values (?,?,?,?,?,'s1','0')"));
    list.prepare(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ) values (?,?,?,?,'0','1')"));
    QString wageCols = QStringLiteral("WageListID,UnitID,TheMonth,PrsID,boolBoon");
    QString wageMarks = QStringLiteral("?,?,?,?,'0'");
    QString feeCols = QStringLiteral("WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ,JZDate,YFWage,FactWage,SDS,ManageFee,"
                                     "TieShui,MonthFee1,Other1Fee,GBAgedFee");
    QString feeMarks = QStringLiteral("?,?,?,?,'0','1',?,150000,120000,300,1200,50,200000,30,15");
    // Columns and marks grow side by side, one step per kind. The wage values are bound later in a
    // loop over the same list, so the order of the kinds has to be the same in both places.
    for (const QString& k : InsureKinds()) {
        wageCols += QStringLiteral(",%1Fee").arg(k);
        wageMarks += QStringLiteral(",?");
        feeCols += QStringLiteral(",Unit%1Fee,Prs%1Fee,%1Fixed").arg(k);
        feeMarks += QStringLiteral(",9600,4800,24");
    }
    wage.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(wageCols, wageMarks));
    fee.prepare(QStringLiteral("insert into B_MonthUnitFee (%1) values (%2)").arg(feeCols, feeMarks));
    prev.prepare(QStringLiteral("insert into B_UnitMonthKPI (UnitID,TheMonth,EndPrsCount,A01EndPrsCount,TotalDiffA01Fee,YFWage) "
                                "values (?,'202506',28,27,12.5,140000)"));
    change.prepare(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,ChangeType) values (?,?,?,?)"));
    for (int u = 0; ok && u < kClients; ++u) {
        const QString id = QStringLiteral("U%1").arg(u, 5, 10, QLatin1Char('0'));
        const QString listId = QStringLiteral("G%1").arg(u, 6, 10, QLatin1Char('0'));
        // The statements are prepared once and executed many times. Each execution starts again at
        // the first mark, so every row has to add all its values in column order.
        unit.addBindValue(id);
        unit.addBindValue(QStringLiteral("客户%1").arg(u));
        unit.addBindValue(QStringLiteral("简%1").arg(u));
        // Five characters: the id of one of the three departments above and one more digit. Client
        // 8 gets 01031, which lies under 0103.
        unit.addBindValue(QStringLiteral("010%1%2").arg(u % 3 + 1).arg(u % 7));
        unit.addBindValue(u % 2 ? QStringLiteral("劳务派遣") : QStringLiteral("人事代理"));
        ok = unit.exec();
        list.addBindValue(listId);
        list.addBindValue(id);
        list.addBindValue(M);
        list.addBindValue(QStringLiteral("202506"));
        ok = ok && list.exec();
        for (int p = 0; ok && p < kPersons; ++p) {
            wage.addBindValue(listId);
            wage.addBindValue(id);
            wage.addBindValue(M);
            wage.addBindValue(QStringLiteral("%1-%2").arg(id).arg(p));
            // Varies the number of insured persons by kind: the fee is 0 where p is a multiple of
            // k + 2. Of 30 persons, 15 pay the first kind (k = 0) and 20 the second, which gives
            // the counts of fees above zero different results.
            for (int k = 0; k < InsureKinds().size(); ++k)
                wage.addBindValue(p % (k + 2) ? 100.0 : 0.0);
            ok = wage.exec();
        }
        fee.addBindValue(listId);
        fee.addBindValue(id);
        fee.addBindValue(M);
        fee.addBindValue(QStringLiteral("202506"));
        fee.addBindValue(QDate(2025, 7, 20));
        ok = ok && fee.exec();
        // Every fourth client gets no row for the earlier month, so 600 clients have figures to
        // carry forward and 200 have none.
        if (u % 4) {
            prev.addBindValue(id);
            ok = ok && prev.exec();
        }
        // Three different persons per client: the first leaves, the other two join, so the month
        // should show 2 new and 1 gone.
        for (int c = 0; ok && c < 3; ++c) {
            change.addBindValue(id);
            change.addBindValue(M);
            change.addBindValue(QStringLiteral("%1-%2").arg(id).arg(c));
            change.addBindValue(c ? QStringLiteral("增加") : QStringLiteral("减少"));
            ok = change.exec();
        }
        // One row per kind in each of four tables: back payment, statistics, change of persons and
        // receipt. The receipt names its kind by GetInsureName(), not by the code, so a query on
        // FeeType has to use the same name.
        for (const QString& k : InsureKinds()) {
            ok = ok && run(QStringLiteral("insert into B_%1MonthBK (UnitID,TheMonth,UnitFee,PrsFee,boolEffect) values (?,?,310,155,'1')").arg(k),
                           {id, M});
            ok = ok && run(QStringLiteral("insert into B_%1MonthStat (UnitID,TheMonth,UnitPay,PrsPay,Fixed,FirstPrsCount,NewPrsCount,"
                                          "DelPrsCount,EndPrsCount) values (?,?,9500,4750,24,28,3,1,30)")
                               .arg(k),
                           {id, M});
            ok = ok && run(QStringLiteral("insert into B_%1PrsChange (UnitID,TheMonth,PrsID,AddDelType,boolEffect) values (?,?,'X','增加','1')")
                               .arg(k),
                           {id, M});
            ok = ok && run(QStringLiteral("insert into B_PrsFeeInOut (UnitID,FeeMonth,FeeType,FeeIn,boolEffect) values (?,?,?,80,'1')"),
                           {id, M, GetInsureName(k)});
        }
        // Gives 80 of the 800 clients a change of their own in the month.
        if (u % 10 == 0)
            ok = ok && run(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,Dept_ID,CustomType,ChangeType) values "
                                          "(?,?,?,?,'增加')"),
                           {id, M, QStringLiteral("010%1").arg(u % 3 + 1), u % 2 ? QStringLiteral("劳务派遣") : QStringLiteral("人事代理")});
    }
    // The statistics are gathered after the commit, once all rows are in place, so that the
    // planner knows the real table sizes.
    ok = ok && db.commit() && run(QStringLiteral("analyze"));
    // The set-based variant only updates rows of B_UnitMonthKPI, so the month's rows have to exist
    // when this function returns.
    return ok && unitkpi::InitializeMonth(M, true).ok;
}

// Nulls go into the sum as 0, so a single empty value cannot blank a client's figure.
QString sum(const QString& c) { return SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(c)); }

// The month's figures by plain SQL: grouped sums joined to the rows.
bool generateSetBased()
{
    // The steps build on each other: source figures first, then the totals per kind, then the
    // differences, then the carry from the earlier month. Once a step fails, ok keeps the later
    // ones and the commit from running.
    QSqlDatabase db = Connection();
    db.transaction();
    QStringList sets, sums;
    // Each column enters both lists under its own name: the subquery sums it as, say, ManageFee
    // and the update sets ManageFee=s.ManageFee.
    for (const QString& k : InsureKinds())
        for (const QString& c : {QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("Prs%1Fee").arg(k), k + QStringLiteral("Fixed")}) {
            sets << QStringLiteral("%1=s.%1").arg(c);
            sums << sum(c) + QStringLiteral(" as ") + c;
        }
    for (const char* c : {"ManageFee", "TieShui", "YFWage", "FactWage", "SDS"}) {
        sets << QStringLiteral("%1=s.%1").arg(QLatin1String(c));
        sums << sum(QLatin1String(c)) + QStringLiteral(" as ") + QLatin1String(c);
    }
    sets << QStringLiteral("WageMonth=s.WM") << QStringLiteral("jzdate=s.JZ");
    // A client may have several fee rows in a month; the earliest wage month and the latest date
    // stand for them all.
    sums << QStringLiteral("min(WageMonth) as WM") << QStringLiteral("max(JZDate) as JZ");
    // The month is bound twice, for the fee rows inside and for the target rows outside. Without
    // the outer condition a client's row for 202506 would be overwritten with the figures of
    // 202507.
    bool ok = run(QStringLiteral("update B_UnitMonthKPI set %1 from (select UnitID,%2 from B_MonthUnitFee where TheMonth=? and "
                                 "boolJZ='1' group by UnitID) s where B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                      .arg(sets.join(QLatin1Char(',')), sums.join(QLatin1Char(','))),
                  {M, M});
    // Kept apart from the statement above because these four sums take all fee rows of the month,
    // not just those with boolJZ='1'.
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set BoonFee=s.B,BoonFeeTieShui=s.T,GBFee=s.G,TotalFee=s.F from (select UnitID,"
                                  "%1 as B,%2 as T,%3 as G,%4 as F from B_MonthUnitFee where TheMonth=? group by UnitID) s where "
                                  "B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                       .arg(sum(QStringLiteral("Other1Fee")), sum(QStringLiteral("Other1TieshuiFee")),
                            sum(QStringLiteral("GBAgedFee")), sum(QStringLiteral("MonthFee1"))),
                   {M, M});
    // The kind is part of the table and column names, which cannot be bound as values, so each
    // kind needs its own four statements. With the fixture a client gets 310 and 155 as back
    // payments, 80 as receipt and 1 new person per kind.
    for (const QString& k : InsureKinds()) {
        ok = ok && run(QStringLiteral("update B_UnitMonthKPI set UBK%1Fee=s.U,PBK%1Fee=s.P from (select UnitID,%2 as U,%3 as P from "
                                      "B_%1MonthBK where TheMonth=? and boolEffect='1' group by UnitID) s where "
                                      "B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                           .arg(k, sum(QStringLiteral("UnitFee")), sum(QStringLiteral("PrsFee"))),
                       {M, M});
        ok = ok && run(QStringLiteral("update B_UnitMonthKPI set CW%1Fee=s.F from (select UnitID,%2 as F from B_PrsFeeInOut where "
                                      "FeeMonth=? and FeeType=? and boolEffect='1' group by UnitID) s where "
                                      "B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                           .arg(k, sum(QStringLiteral("FeeIn"))),
                       {M, GetInsureName(k), M});
        // Counts change rows, not distinct persons, unlike the client's own new and leaving
        // persons further down.
        ok = ok && run(QStringLiteral("update B_UnitMonthKPI set %1NewPrsCount=s.N from (select UnitID,count(ID) as N from "
                                      "B_%1PrsChange where TheMonth=? and AddDelType='增加' and boolEffect='1' group by UnitID) s "
                                      "where B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                           .arg(k),
                       {M, M});
        // Joined without grouping, so it relies on one statistics row per client and month, which
        // is what the fixture inserts. The month is bound once, since the join already ties both
        // sides to it.
        ok = ok && run(QStringLiteral("update B_UnitMonthKPI set Fact%1Fixed=s.Fixed,FactUnit%1Fee=s.UnitPay,FactPrs%1Fee=s.PrsPay,"
                                      "Fact%1EndPrsCount=s.EndPrsCount from B_%1MonthStat s where s.UnitID=B_UnitMonthKPI.UnitID and "
                                      "s.TheMonth=B_UnitMonthKPI.TheMonth and B_UnitMonthKPI.TheMonth=?")
                           .arg(k),
                       {M});
    }
    // EndPrsCount counts distinct persons, while the counts per kind add 1 for each wage row with
    // a fee above 0. A person on two lists of a client would count once in the first and twice in
    // the second. With one list per client the fixture gives 30 persons, 15 of them in the first
    // kind.
    QStringList counts{QStringLiteral("count(distinct w.PrsID) as E")};
    QStringList countSets{QStringLiteral("EndPrsCount=s.E")};
    for (const QString& k : InsureKinds()) {
        counts << QStringLiteral("sum(case when w.%1Fee>0 then 1 else 0 end) as %1E").arg(k);
        countSets << QStringLiteral("%1EndPrsCount=s.%1E").arg(k);
    }
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set %1 from (select l.UnitID,%2 from B_MonthWage w,B_WageListOrgin l where "
                                  "w.WageListID=l.WageListID and l.TheMonth=? and l.boolBoon='0' group by l.UnitID) s where "
                                  "B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?")
                       .arg(countSets.join(QLatin1Char(',')), counts.join(QLatin1Char(','))),
                   {M, M});
    // A case without else gives null for the other type, and count skips nulls, so one pass over
    // the table yields both numbers.
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set NewPrsCount=s.N,DelPrsCount=s.D from (select UnitID,"
                                  "count(distinct case when ChangeType='增加' then PrsID end) as N,count(distinct case when "
                                  "ChangeType='减少' then PrsID end) as D from B_WagePrsChange where TheMonth=? group by UnitID) s "
                                  "where B_UnitMonthKPI.UnitID=s.UnitID and B_UnitMonthKPI.TheMonth=?"),
                   {M, M});
    // Reads the columns filled above, with a missing part as 0. In the fixture a kind comes to 24
    // + 9600 + 4800 + 80 = 14504, against 24 + 9500 + 4750 = 14274 in the statistics.
    QStringList totals;
    for (const QString& k : InsureKinds())
        totals << QStringLiteral("%1Fee=round(coalesce(%1Fixed,0)+coalesce(Unit%1Fee,0)+coalesce(Prs%1Fee,0)+coalesce(CW%1Fee,0),2),"
                                 "Fact%1Fee=round(coalesce(Fact%1Fixed,0)+coalesce(FactUnit%1Fee,0)+coalesce(FactPrs%1Fee,0),2)")
                      .arg(k);
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set %1 where TheMonth=?").arg(totals.join(QLatin1Char(','))), {M});
    // Needs a statement of its own: an update computes its right-hand sides from the row as it was
    // before, so within the previous statement the totals would still be the old ones. Here the
    // difference is 14504 - 14274 = 230.
    QStringList diffs;
    for (const QString& k : InsureKinds())
        diffs << QStringLiteral("Diff%1Fee=round(%1Fee-Fact%1Fee,2)").arg(k);
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set %1 where TheMonth=?").arg(diffs.join(QLatin1Char(','))), {M});
    // Runs last because the new running difference adds this month's Diff column. Subquery p finds
    // each client's latest month before this one and b is that month's row. With 12.5 carried for
    // A01 and 230 now, the total becomes 242.5. A client without an earlier row finds no partner
    // in the join and keeps these columns as they were.
    QStringList carry{QStringLiteral("FirstPrsCount=b.EndPrsCount"), QStringLiteral("LastYFWage=b.YFWage")};
    for (const QString& k : InsureKinds())
        carry << QStringLiteral("%1FirstPrsCount=b.%1EndPrsCount,LastTotalDiff%1Fee=b.TotalDiff%1Fee,TotalDiff%1Fee=round(coalesce("
                                "b.TotalDiff%1Fee,0)+coalesce(B_UnitMonthKPI.Diff%1Fee,0),2)")
                     .arg(k);
    ok = ok && run(QStringLiteral("update B_UnitMonthKPI set %1 from (select UnitID,max(TheMonth) as PM from B_UnitMonthKPI where "
                                  "TheMonth<? group by UnitID) p,B_UnitMonthKPI b where p.UnitID=B_UnitMonthKPI.UnitID and "
                                  "b.UnitID=p.UnitID and b.TheMonth=p.PM and B_UnitMonthKPI.TheMonth=?")
                       .arg(carry.join(QLatin1Char(','))),
                   {M, M});
    return ok && db.commit();
}

// The summary and its counts by plain SQL: one grouped insert and the updates.
bool summarySetBased()
{
    QSqlDatabase db = Connection();
    db.transaction();
    QStringList cols, sums;
    for (const QString& c : WageSumColumns()) {
        // The two UnitCount columns are counted by the update below rather than summed from the
        // clients' rows, so such names are left out of the insert.
        if (c.startsWith(QLatin1String("BK")) || c.endsWith(QLatin1String("UnitCount")))
            continue;
        cols << c;
        // Numbers of persons are added as plain integers; all other columns are amounts and go
        // through the money sum.
        sums << (c.endsWith(QLatin1String("Count")) ? QStringLiteral("sum(coalesce(%1,0))").arg(c) : sum(c));
    }
    // Both tables are cleared for the month before they are filled, so a repeated run replaces its
    // rows instead of adding a second set. The order is fixed: B_UnitCountKPI copies last month's
    // and this month's wages from the summary rows, and ReNewYFWage is then the difference of the
    // two copies. A client that had 140000 and now has 150000 adds 10000 to it. In the insert the
    // first month is a selected value, the second the filter.
    bool ok = run(QStringLiteral("delete from B_UnitMonthInsureKPI where TheMonth=?"), {M}) &&
              run(QStringLiteral("insert into B_UnitMonthInsureKPI (Dept_id,CustomType,TheMonth,%1) select Dept_id,CustomType,?,%2 from "
                                 "B_UnitMonthKPI where TheMonth=? group by Dept_id,CustomType")
                      .arg(cols.join(QLatin1Char(',')), sums.join(QLatin1Char(','))),
                  {M, M}) &&
              run(QStringLiteral("update B_UnitMonthInsureKPI set NewUnitCount=(select count(*) from B_MonthUnitChange c where "
                                 "c.TheMonth=? and c.Dept_ID=B_UnitMonthInsureKPI.Dept_id and c.CustomType=B_UnitMonthInsureKPI.CustomType),"
                                 "EndUnitCount=(select count(*) from B_UnitMonthKPI k where k.TheMonth=? and "
                                 "k.Dept_id=B_UnitMonthInsureKPI.Dept_id and k.CustomType=B_UnitMonthInsureKPI.CustomType) where TheMonth=?"),
                  {M, M, M}) &&
              run(QStringLiteral("delete from B_UnitCountKPI where TheMonth=?"), {M}) &&
              run(QStringLiteral("insert into B_UnitCountKPI (TheMonth,Dept_id,CustomType,FirstYFWage,EndYFWage,FirstLWFee,EndLWFee) "
                                 "select TheMonth,Dept_id,CustomType,LastYFWage,YFWage,LastTotalFee,TotalFee from B_UnitMonthInsureKPI "
                                 "where TheMonth=?"),
                  {M}) &&
              run(QStringLiteral("update B_UnitCountKPI set NewYFWage=(select %1 from B_UnitMonthKPI k where k.Dept_id=B_UnitCountKPI.Dept_id "
                                 "and k.TheMonth=? and k.UnitID in (select c.UnitID from B_MonthUnitChange c where c.Dept_ID=k.Dept_id "
                                 "and c.TheMonth=?)) where TheMonth=?")
                      .arg(sum(QStringLiteral("k.YFWage"))),
                  {M, M, M}) &&
              run(QStringLiteral("update B_UnitCountKPI set ReNewYFWage=coalesce(EndYFWage,0)-coalesce(FirstYFWage,0) where TheMonth=?"), {M});
    return ok && db.commit();
}

// Holds only if each of the 800 clients has a positive A01Fee, so a run that covers part of them
// fails.
bool generated() { return count(QStringLiteral("select count(*) from B_UnitMonthKPI where TheMonth='202507' and A01Fee>0")) == kClients; }

// Shared by both variants, so fixture, check and reset are the same and only the timed call
// differs. The clock stops right after that call and starts again at the end of the loop body.
void generateMeasure(benchmark::State& state, bool pg, bool viaWindowLogic)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    unitkpi::MonthFilter all;
    all.month = M;
    for (auto _ : state) {
        const bool ok = viaWindowLogic ? unitkpi::GenerateMonth(all).ok : generateSetBased();
        state.PauseTiming();
        if (!ok || !generated()) {
            state.SkipWithError("not generated");
            break;
        }
        // Clears the column that generated() looks at; otherwise the result of this pass would let
        // the next one succeed without having written anything.
        run(QStringLiteral("update B_UnitMonthKPI set A01Fee=null where TheMonth=?"), {M});
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kClients);
    DM->Disconnect();
}

void summaryMeasure(benchmark::State& state, bool pg, bool viaWindowLogic)
{
    QTemporaryDir dir;
    unitkpi::MonthFilter all;
    all.month = M;
    // The monthly figures are made here, outside the loop, so that both variants sum up the same
    // rows and their creation is not timed.
    if (!prepare(pg, dir) || !unitkpi::GenerateMonth(all).ok) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        const bool ok = viaWindowLogic ? kpisummary::GenerateSummary(M, true).ok : summarySetBased();
        state.PauseTiming();
        if (!ok || count(QStringLiteral("select count(*) from B_UnitCountKPI where TheMonth='202507'")) == 0) {
            state.SkipWithError("not summed");
            break;
        }
        state.ResumeTiming();
    }
    // The rate is in clients here too, although the summary writes one row per department and
    // type, which keeps it comparable with the monthly run.
    state.SetItemsProcessed(state.iterations() * kClients);
    DM->Disconnect();
}

void BM_GenerateMonth(benchmark::State& state, bool pg) { generateMeasure(state, pg, true); }
void BM_GenerateMonthSetBasedSql(benchmark::State& state, bool pg) { generateMeasure(state, pg, false); }
void BM_GenerateSummary(benchmark::State& state, bool pg) { summaryMeasure(state, pg, true); }
void BM_GenerateSummarySetBasedSql(benchmark::State& state, bool pg) { summaryMeasure(state, pg, false); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each call registers the function once per reachable engine with 5 fixed iterations, the
    // plain SQL ahead of the logic it is compared with.
    bench::RegisterPerEngine("BM_GenerateMonthSetBasedSql", BM_GenerateMonthSetBasedSql, 5);
    bench::RegisterPerEngine("BM_GenerateMonth", BM_GenerateMonth, 5);
    bench::RegisterPerEngine("BM_GenerateSummarySetBasedSql", BM_GenerateSummarySetBasedSql, 5);
    bench::RegisterPerEngine("BM_GenerateSummary", BM_GenerateSummary, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deleted after the last benchmark, since the connection object is shared by all of them, and
    // before app is destroyed.
    delete DM;
    return 0;
}
