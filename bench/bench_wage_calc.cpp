// A normal wage list of 5,000 persons calculated by the engine (the six
// kinds, income tax, net pay, kind totals, the client's fee rows), beside
// the same items as portable set-based SQL statements in one transaction
// (a statement per item, so each row is written many times), and beside
// one pass: one UPDATE writing each computed column of a row once, plus the
// fee rows' delete and insert-select. The engine also runs on the wide
// wage and person tables without statistics (as after a restore, before
// autovacuum came by), its statistics guard and its items shown apart, beside
// the engine on analysed tables.
// Run: build/bin/bench_wage_calc   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/tax_brackets.h"
#include "wages/logic/wage_calc.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Seeds one client's wage list in a new database and times several calculations of it, repeated on
// the same rows without a reset between rounds. Each way therefore has to overwrite its own
// earlier results, and the fee rows are deleted before they are inserted again. setBased() and
// onePass() first build a list of SQL texts, both ending with feeRowStatements(), and then run
// them in one transaction, handing back the text that failed. prepare() must succeed first,
// because the later steps rely on its unit, list, limits, tax brackets and rates.
constexpr int kPersons = 5000;
// The engine gets these two ids as arguments, while the SQL texts below spell out 'U001' and
// 'G000001'. The constants and the literals have to change together.
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");

// Binds by position, so the values must stand in the order of the question marks. With no values
// it simply executes the text.
bool run(const QString& sql, const SqlParams& p = {})
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < p.size(); ++i)
        q.bindValue(i, p.at(i));
    return q.exec();
}

// the tables the list's calculation reads most, analysed at the start
const QStringList& calcTables()
{
    static const QStringList t{QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson"), QStringLiteral("B_MonthUnitFee"),
                               QStringLiteral("B_WageListOrgin")};
    return t;
}

// Fills everything the calculation reads: tax brackets, limits per kind, the client, the list
// head, then one person and one wage row per index. The values follow from the index alone, so the
// engines and the ways of calculating get identical input.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "D_GYSDS",
                          "D_InsureSubType"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update A_SysPara set SettingValue='3500' where SettingName='SDSQZ'"));
    // Each row's second figure is the first of the next, so the ranges join without a gap. The
    // last two figures agree at the joins: 1500 at 3 percent is 45, and 1500 at 10 percent less
    // 105 is 45 as well.
    const char* brackets[][4] = {{"0", "1500", "3", "0"},          {"1500", "4500", "10", "105"},
                                 {"4500", "9000", "20", "555"},    {"9000", "35000", "25", "1005"},
                                 {"35000", "55000", "30", "2755"}, {"55000", "80000", "35", "5505"},
                                 {"80000", "100000", "45", "13505"}};
    for (const auto& b : brackets)
        ok = ok && run(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (?,?,?,?)"),
                       {QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), QString::fromLatin1(b[2]), QString::fromLatin1(b[3])});
    // The sub-type name must equal the one written to the wage rows below, because the limits are
    // joined by kind and name.
    for (const QString& k : InsureKinds())
        ok = ok && run(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values (?,'市区',2500,15000)"),
                       {k});
    ok = ok && run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,FixedType,ManageType,ManageFee) values "
                                  "('U001','甲公司','劳务派遣',0,'0',40)"));
    ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                  "('G000001','U001','202601','202602','0')"));
    QSqlQuery p(db), w(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,BoolA03Pause) values (?,?,'U001',?)"));
    // Ten general columns, then five for each of the six kinds, 40 in total. The value list v is
    // built in exactly this order and bound by position, so a column added here needs its value at
    // the same place there.
    QStringList cols{"WageListID", "UnitID", "WageMonth", "TheMonth", "BoolBoon", "PrsID", "PrsName", "SubUnitName", "YFWage", "pbk1"};
    for (const QString& k : InsureKinds())
        cols << k + QStringLiteral("SubType") << k + QStringLiteral("Basic") << k + QStringLiteral("UnitRate")
             << k + QStringLiteral("PrsRate") << k + QStringLiteral("Fixed");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    w.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (int i = 0; ok && i < kPersons; ++i) {
        const QString prs = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        p.addBindValue(prs);
        p.addBindValue(QStringLiteral("员工%1").arg(i));
        // Every tenth person has A03 paused, so the statement that clears the personal share finds
        // 500 rows to change.
        p.addBindValue(i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        ok = p.exec();
        // The wage spreads from 2000 upwards and stays below 32000. For i = 1234, 1234*37 is
        // 45658, modulo 30000 that is 15658, and the wage becomes 17658.34. One row in seven also
        // gets a pbk1 of 150; the others keep null there.
        SqlParams v{L, U, QStringLiteral("202601"), QStringLiteral("202602"), QStringLiteral("0"), prs, QStringLiteral("员工%1").arg(i),
                    QStringLiteral("部门%1").arg(i % 20), QStringLiteral("%1.%2").arg(2000 + (i * 37) % 30000).arg(i % 100, 2, 10, QLatin1Char('0')),
                    i % 7 == 0 ? QVariant(150) : QVariant()};
        // The bases run from 1800.50 to at most 17799.50, wider than the limits of 2500 and 15000,
        // so some rows are raised, some capped and some left alone. The first kind has the high
        // rates, and the third alone has a Fixed amount.
        for (int k = 0; k < 6; ++k)
            v << QStringLiteral("市区") << QStringLiteral("%1.50").arg(1800 + (i * 13 + k * 101) % 16000)
              << (k == 0 ? 16 : 2) << (k == 0 ? 8 : 1) << (k == 2 ? QVariant(3) : QVariant());
        for (int c = 0; c < v.size(); ++c)
            w.bindValue(c, v.at(c));
        ok = ok && w.exec();
    }
    // PostgreSQL: analysed, as autovacuum leaves a database in use
    return db.commit() && ok && (!pg || bench::AnalyseTables(calcTables()));
}

// ---- the same items as set-based statements --------------------------------------------

QString z(const QString& c) { return QStringLiteral("coalesce(%1,0)").arg(c); }

QStringList feeRowStatements();

// Order matters here: shares per kind, pauses, tax, sums, net pay, management fee, kind totals and
// last the fee rows, since later statements read columns that earlier ones wrote.
bool setBased(QString* failed)
{
    QStringList stmts;
    for (const QString& k : InsureKinds()) {
        // The next update skips rows with no base or no matching sub-type. Without this reset they
        // would keep null or an old amount instead of 0.
        stmts << QStringLiteral("update B_MonthWage set Unit%1Fee=0,Prs%1Fee=0 where WageListID='G000001'").arg(k);
        // Holds the base between the sub-type's limits. A missing upper limit counts as 999999 and
        // a missing lower one as 0, so a null limit does not turn the comparison into null.
        const QString held = QStringLiteral("(case when %1Basic>coalesce(s.TopBasic,999999) then coalesce(s.TopBasic,999999) "
                                            "when %1Basic<coalesce(s.LowBasic,0) then coalesce(s.LowBasic,0) else %1Basic end)")
                                 .arg(k);
        // Person 0 has a base of 1800.50 for the first kind. It is raised to 2500, so the unit
        // pays 2500*16*0.01 = 400 and the person 200. Person 1100 has 16100.50, which is capped at
        // 15000 and gives 2400 and 1200.
        stmts << QStringLiteral("update B_MonthWage set Unit%1Fee=round(%2*%1UnitRate*0.01,2),Prs%1Fee=round(%2*%1PrsRate*0.01,2) "
                                "from D_InsureSubType s where s.InsureID='%1' and s.InsureSubName=B_MonthWage.%1SubType and "
                                "B_MonthWage.WageListID='G000001' and coalesce(B_MonthWage.%1Basic,0)>0")
                     .arg(k, held);
        // Clears the personal share alone; the unit's share stays. It must follow the update
        // above, which would otherwise write the amount back.
        stmts << QStringLiteral("update B_MonthWage set Prs%1Fee=0 where WageListID='G000001' and exists (select 1 from "
                                "E_UnitPerson p where p.PrsID=B_MonthWage.PrsID and p.Bool%1Pause='1')")
                     .arg(k);
    }
    // The taxable amount: the wage less personal share, back payment column and Fixed amount of
    // the first four kinds. The other two kinds do not lower it, although they do lower the net
    // pay. The coalesce in z() matters, as one null term would make the whole difference null.
    QString x = QStringLiteral("YFWage");
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")})
        x += QStringLiteral("-%1-%2-%3").arg(z(QStringLiteral("Prs%1Fee").arg(k)), z(QStringLiteral("PBK%1Fee").arg(k)),
                                             z(k + QStringLiteral("Fixed")));
    // Runs after the pause statements, so a paused person is taxed without the A03 deduction.
    stmts << QStringLiteral("update B_MonthWage set SDS=%1 where WageListID='G000001'").arg(taxbrackets::BuildMonthTaxExpr(x));
    QStringList pbk, ubk, prs, fixed, kindTotals;
    for (const QString& k : InsureKinds()) {
        pbk << z(QStringLiteral("PBK%1Fee").arg(k));
        ubk << z(QStringLiteral("UBK%1Fee").arg(k));
        prs << z(QStringLiteral("Prs%1Fee").arg(k));
        fixed << z(k + QStringLiteral("Fixed"));
        // One assignment per kind; together they go into a single update further down.
        kindTotals << QStringLiteral("%1Fee=%2+%3+%4+%5+%6")
                          .arg(k, z(QStringLiteral("Unit%1Fee").arg(k)), z(QStringLiteral("Prs%1Fee").arg(k)),
                               z(QStringLiteral("UBK%1Fee").arg(k)), z(QStringLiteral("PBK%1Fee").arg(k)), z(k + QStringLiteral("Fixed")));
    }
    QStringList prsOther, unitOther;
    for (int i = 1; i <= 10; ++i) {
        prsOther << z(QStringLiteral("PrsOtherFee%1").arg(i));
        unitOther << z(QStringLiteral("UnitOtherFee%1").arg(i));
    }
    stmts << QStringLiteral("update B_MonthWage set boolDone=null,DoneType=null,pbk2=null where WageListID='G000001'");
    // Writes pbk3 before the net pay statement, which subtracts that column.
    stmts << QStringLiteral("update B_MonthWage set pbk3=%1,UBK3=%2,UnitGBTotalFee=%3,GBTotalFee=%4 where WageListID='G000001'")
                 .arg(pbk.join(QLatin1Char('+')), ubk.join(QLatin1Char('+')),
                      QStringList{z("UnitGBFee"), z("UnitZGFee"), z("UnitContractFee")}.join(QLatin1Char('+')) + QLatin1Char('+') +
                          unitOther.join(QLatin1Char('+')),
                      QStringList{z("ZGFee"), z("ContractFee"), z("GBAgedFee"), z("GBMediFee"), z("GHFee")}.join(QLatin1Char('+')) +
                          QLatin1Char('+') + prsOther.join(QLatin1Char('+')));
    // The lists are joined with minus signs because they follow a minus themselves; a plus would
    // add the second and later terms back to the wage. The last argument bundles three groups,
    // which keeps the template within the place markers %1 to %9.
    stmts << QStringLiteral("update B_MonthWage set FactWage=YFWage-%1-%2-%3-%4-%5-%6-%7-%8-%9 where WageListID='G000001'")
                 .arg(prs.join(QLatin1Char('-')), fixed.join(QLatin1Char('-')), z("SDS"), z("pbk3"), z("pbk1"), z("ZGFee"), z("GHFee"),
                      z("ContractFee"), prsOther.join(QLatin1Char('-')) + QLatin1Char('-') + z("GBAgedFee") + QLatin1Char('-') + z("GBMediFee"));
    // Fills empty fees with the 40 that prepare() gave the client. After the first round no row is
    // null any more, so later rounds change nothing here.
    stmts << QStringLiteral("update B_MonthWage set ManageFee=40 where WageListID='G000001' and ManageFee is null");
    stmts << QStringLiteral("update B_MonthWage set %1 where WageListID='G000001'").arg(kindTotals.join(QLatin1Char(',')));
    stmts << feeRowStatements();
    QSqlDatabase db = Connection();
    db.transaction();
    // The first failure ends the run: its text goes to the caller and the rollback undoes the
    // statements before it.
    for (const QString& s : stmts)
        if (!run(s)) {
            *failed = s;
            db.rollback();
            return false;
        }
    return db.commit();
}

// The client's fee rows: one insert-select per sub-unit group, then the
// gross-up and the amount to charge.
QStringList feeRowStatements()
{
    QStringList prs;
    for (const QString& k : InsureKinds())
        prs << z(QStringLiteral("Prs%1Fee").arg(k));
    // Without the delete, each round would add another set of rows for the same list.
    QStringList stmts{QStringLiteral("delete from B_MonthUnitFee where WageListID='G000001'")};
    // These seven sums are matched to the insert's columns YFWage to UnitGBTotalFee by position
    // alone, so their order must not change by itself.
    QStringList sums;
    for (const QString& c : {QStringLiteral("YFWage"), QStringLiteral("SDS"), QStringLiteral("pbk1"), QStringLiteral("UBK3"),
                             QStringLiteral("pbk3"), QStringLiteral("ManageFee"), QStringLiteral("UnitGBTotalFee")})
        sums << QStringLiteral("sum(%1)").arg(z(QStringLiteral("a.") + c));
    QStringList unitFees, prsFees;
    for (const QString& k : InsureKinds()) {
        unitFees << QStringLiteral("sum(%1)").arg(z(QStringLiteral("a.Unit%1Fee").arg(k)));
        // A person whose net pay is below zero adds nothing to the group's personal shares, while
        // the unit's shares are summed regardless. A null net pay is read as 0 and so is included.
        prsFees << QStringLiteral("sum(case when coalesce(a.FactWage,0)>=0 then %1 else 0 end)").arg(z(QStringLiteral("a.Prs%1Fee").arg(k)));
    }
    // Null and empty sub-unit names fall into one group. The seeded list has 20 names, giving 20
    // rows of 250 persons each. The net pay leaves out negative amounts like the personal shares
    // do, but the head count includes those persons too.
    stmts << QStringLiteral("insert into B_MonthUnitFee (UnitID,WageListID,boolBoon,TheMonth,WageMonth,SubUnitName,YFWage,SDS,PBK1,UBK3,"
                            "PBK3,ManageFee,UnitGBTotalFee,UnitA01Fee,UnitA02Fee,UnitA03Fee,UnitA04Fee,UnitA05Fee,UnitA06Fee,"
                            "PrsA01Fee,PrsA02Fee,PrsA03Fee,PrsA04Fee,PrsA05Fee,PrsA06Fee,FactWage,PrsCount,boolinvoice,boolDZ) "
                            "select 'U001','G000001','0','202602','202601',coalesce(a.SubUnitName,''),%1,%2,%3,"
                            "sum(case when coalesce(a.FactWage,0)>=0 then coalesce(a.FactWage,0) else 0 end),count(a.ID),'0','0' "
                            "from B_MonthWage a where a.WageListID='G000001' group by coalesce(a.SubUnitName,'')")
                 .arg(sums.join(QLatin1Char(',')), unitFees.join(QLatin1Char(',')), prsFees.join(QLatin1Char(',')));
    // What the client owes on top of wages. UBK1 is not among the inserted columns, so it relies
    // on z() to count as 0 when it is null.
    QStringList v;
    for (const QString& k : InsureKinds())
        v << z(QStringLiteral("Unit%1Fee").arg(k));
    v << z("UBK1") << z("UBK3") << z("UnitGBTotalFee");
    // If a group has no positive wage, the personal shares take its place, so the client is still
    // charged for them. The parentheses around the case keep the additions out of its else branch.
    const QString base = QStringLiteral("(case when YFWage>0 then YFWage else %1 end)+%2")
                             .arg(prs.join(QLatin1Char('+')), v.join(QLatin1Char('+')));
    // The base is a sum, so it needs the parentheses before the multiplication. A base of 200000
    // gives 10000.
    stmts << QStringLiteral("update B_MonthUnitFee set TieShui=round((%1)*1.00*0.05,2) where WageListID='G000001'").arg(base);
    // Has to be a statement of its own after the previous one, because an update would read
    // TieShui as it was before. With a base of 200000, management fees of 10000 and TieShui of
    // 10000, the result is 220000.
    stmts << QStringLiteral("update B_MonthUnitFee set MonthFee1=round(%1+%2+%3,2) where WageListID='G000001'")
                 .arg(base, z("ManageFee"), z("TieShui"));
    return stmts;
}

// One UPDATE that writes every column the engine writes on a wage row, each
// once, by plain arithmetic on the row itself (no sub-type limits, no
// paused persons; the expressions read the row as it was): the cost of
// writing each row once, not the figures. Then the fee rows as above.
bool onePass(QString* failed)
{
    // All assignments end up in one SET list whose right-hand sides see the old row, so their
    // order has no effect, unlike the statements in setBased().
    QStringList sets, pbk, ubk, prs, fixed, prsOther, unitOther;
    for (const QString& k : InsureKinds()) {
        sets << QStringLiteral("Unit%1Fee=round(coalesce(%1Basic,0)*%1UnitRate*0.01,2)").arg(k);
        sets << QStringLiteral("Prs%1Fee=round(coalesce(%1Basic,0)*%1PrsRate*0.01,2)").arg(k);
        // Adds the shares stored by the round before, or 0 in the first round, not the ones
        // assigned just above.
        sets << QStringLiteral("%1Fee=%2+%3+%4+%5+%6")
                    .arg(k, z(QStringLiteral("Unit%1Fee").arg(k)), z(QStringLiteral("Prs%1Fee").arg(k)),
                         z(QStringLiteral("UBK%1Fee").arg(k)), z(QStringLiteral("PBK%1Fee").arg(k)), z(k + QStringLiteral("Fixed")));
        pbk << z(QStringLiteral("PBK%1Fee").arg(k));
        ubk << z(QStringLiteral("UBK%1Fee").arg(k));
        prs << z(QStringLiteral("Prs%1Fee").arg(k));
        fixed << z(k + QStringLiteral("Fixed"));
    }
    for (int i = 1; i <= 10; ++i) {
        prsOther << z(QStringLiteral("PrsOtherFee%1").arg(i));
        unitOther << z(QStringLiteral("UnitOtherFee%1").arg(i));
    }
    QString x = QStringLiteral("YFWage");
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")})
        x += QStringLiteral("-%1-%2-%3").arg(z(QStringLiteral("Prs%1Fee").arg(k)), z(QStringLiteral("PBK%1Fee").arg(k)),
                                             z(k + QStringLiteral("Fixed")));
    sets << QStringLiteral("SDS=%1").arg(taxbrackets::BuildMonthTaxExpr(x));
    sets << QStringLiteral("boolDone=null") << QStringLiteral("DoneType=null") << QStringLiteral("pbk2=null");
    // Both sums are spelled out from the single columns, which this update does not change.
    sets << QStringLiteral("pbk3=%1").arg(pbk.join(QLatin1Char('+'))) << QStringLiteral("UBK3=%1").arg(ubk.join(QLatin1Char('+')));
    sets << QStringLiteral("UnitGBTotalFee=%1+%2+%3+%4").arg(z("UnitGBFee"), z("UnitZGFee"), z("UnitContractFee"), unitOther.join(QLatin1Char('+')));
    sets << QStringLiteral("GBTotalFee=%1+%2").arg(QStringList{z("ZGFee"), z("ContractFee"), z("GBAgedFee"), z("GBMediFee"), z("GHFee")}.join(QLatin1Char('+')),
                                                   prsOther.join(QLatin1Char('+')));
    // Subtracts the PBK columns one by one where setBased() uses pbk3, since the new pbk3 is not
    // visible within the same update.
    sets << QStringLiteral("FactWage=YFWage-%1-%2-%3-%4-%5-%6-%7-%8-%9")
                .arg(prs.join(QLatin1Char('-')), fixed.join(QLatin1Char('-')), z("SDS"), pbk.join(QLatin1Char('-')), z("pbk1"), z("ZGFee"),
                     z("GHFee"), z("ContractFee"), prsOther.join(QLatin1Char('-')) + QLatin1Char('-') + z("GBAgedFee") + QLatin1Char('-') + z("GBMediFee"));
    // The coalesce does the work of the separate "is null" statement without a second write of the
    // row.
    sets << QStringLiteral("ManageFee=coalesce(ManageFee,40)");
    // The fee rows come afterwards as statements of their own, so they do read the values just
    // written.
    QStringList stmts{QStringLiteral("update B_MonthWage set %1 where WageListID='G000001'").arg(sets.join(QLatin1Char(',')))};
    stmts << feeRowStatements();
    QSqlDatabase db = Connection();
    db.transaction();
    for (const QString& s : stmts)
        if (!run(s)) {
            *failed = s;
            db.rollback();
            return false;
        }
    return db.commit();
}

// Hands the statistics guard and the calculation over as two separate callbacks, so that the
// helper can time them apart. The calculation is the same call as in BM_EngineNormalList, which
// makes the figures comparable.
void BM_EngineNormalListNoStatistics(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    bench::TimeWithoutStatistics(
        state, {QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson")}, [] { wagecalc::PrepareCalcStatistics(); },
        [](QString* error) { return wagecalc::CalcWageListItems(U, L, wagecalc::NormalListItems(), QStringLiteral("5"), error); });
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

void BM_EngineNormalList(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The list is not reset between rounds, so from the second round on the engine recalculates
    // rows that already hold results, as the SQL variants do.
    for (auto _ : state) {
        QString error;
        if (!wagecalc::CalcWageListItems(U, L, wagecalc::NormalListItems(), QStringLiteral("5"), &error))
            state.SkipWithError(qPrintable(error));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// Frame for the two SQL variants: same seeding, item count and ending as the engine's benchmark,
// with the way of calculating passed as a function pointer.
void runFloor(benchmark::State& state, bool pg, bool (*floor)(QString*))
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QString failed;
        // The generated statements can run to thousands of characters, so the message carries just
        // the first 200, enough to recognise which one failed.
        if (!floor(&failed))
            state.SkipWithError(qPrintable(failed.left(200)));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

void BM_SetBasedNormalList(benchmark::State& state, bool pg) { runFloor(state, pg, setBased); }
void BM_OnePassNormalList(benchmark::State& state, bool pg) { runFloor(state, pg, onePass); }
}  // namespace

int main(int argc, char** argv)
{
    // Created first and destroyed last, so the Qt application object outlives the database module
    // deleted at the end.
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SetBasedNormalList", BM_SetBasedNormalList, 3);
    bench::RegisterPerEngine("BM_OnePassNormalList", BM_OnePassNormalList, 3);
    bench::RegisterPerEngine("BM_EngineNormalList", BM_EngineNormalList, 3);
    bench::RegisterPerEngine("BM_EngineNormalListNoStatistics", BM_EngineNormalListNoStatistics, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
