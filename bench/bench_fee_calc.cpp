// 费用计算 of a normal list of 5,000 persons (all six kinds; additions,
// removals, base changes and back payments recorded for the list; last
// month's changes not carried out; the deduction carried from the earlier
// list) through the workbench's logic, beside the same steps as portable
// set-based SQL statements in one transaction; and on the wide wage and
// person tables and the change tables without statistics (as after a
// restore, before autovacuum came by), its statistics guard and the
// calculation shown apart, beside the same on analysed tables.
// Run: build/bin/bench_fee_calc   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/tax_brackets.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPersons = 5000;
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");

bool run(const QString& sql, const SqlParams& p = {})
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < p.size(); ++i)
        q.bindValue(i, p.at(i));
    return q.exec();
}

QString prs(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }

// the tables 费用计算 reads most, analysed at the start
const QStringList& feeTables()
{
    static const QStringList t{QStringLiteral("B_MonthWage"),     QStringLiteral("E_UnitPerson"),   QStringLiteral("B_MonthUnitFee"),
                               QStringLiteral("B_WageListOrgin"), QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange"),
                               QStringLiteral("B_WageChangeBasic")};
    return t;
}

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "D_GYSDS",
                          "D_InsureSubType", "B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic", "B_A01PrsChange",
                          "B_A01MonthPrs", "B_A01MonthBK", "B_A04MonthChangeBasic"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update A_SysPara set SettingValue='3500' where SettingName='SDSQZ'"));
    const char* brackets[][4] = {{"0", "1500", "3", "0"},          {"1500", "4500", "10", "105"},
                                 {"4500", "9000", "20", "555"},    {"9000", "35000", "25", "1005"},
                                 {"35000", "55000", "30", "2755"}, {"55000", "80000", "35", "5505"},
                                 {"80000", "100000", "45", "13505"}};
    for (const auto& b : brackets)
        ok = ok && run(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (?,?,?,?)"),
                       {QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), QString::fromLatin1(b[2]), QString::fromLatin1(b[3])});
    for (const QString& k : InsureKinds())
        ok = ok && run(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values (?,'市区',2500,15000)"),
                       {k});
    ok = ok && run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,FixedType,ManageType,ManageFee) values "
                                  "('U001','甲公司','劳务派遣',0,'0',40)"));
    ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                  "('G000000','U001','202609','202610','0'),('G000001','U001','202610','202611','0')"));
    QSqlQuery p(db), w(db), prev(db), change(db), bk(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,BoolA03Pause) values (?,?,'U001',?)"));
    prev.prepare(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,pbk2) values "
                                "('G000000','U001','202609','202610','0',?,?)"));
    change.prepare(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,TheMonth,PrsID,InsureType,ChangeType,InsureSubType,"
                                  "InsureBasic,InsureUnitRate,InsurePrsRate) values ('G000001','U001','202611',?,?,?,'市区',4500,16,8)"));
    bk.prepare(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureSubType,InsureBasic,"
                              "InsureUnitRate,InsurePrsRate,InsureBKMonth) values ('G000001','U001','202611',?,'A01','市区',?,16,8,?)"));
    QStringList cols{"WageListID", "UnitID", "WageMonth", "TheMonth", "BoolBoon", "PrsID", "PrsName", "SubUnitName", "YFWage", "pbk1"};
    for (const QString& k : InsureKinds())
        cols << QStringLiteral("bool") + k << k + QStringLiteral("SubType") << k + QStringLiteral("Basic")
             << k + QStringLiteral("UnitRate") << k + QStringLiteral("PrsRate") << k + QStringLiteral("Fixed");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    w.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const auto exec = [](QSqlQuery& q, const SqlParams& v) {
        for (int c = 0; c < v.size(); ++c)
            q.bindValue(c, v.at(c));
        return q.exec();
    };
    for (int i = 0; ok && i < kPersons; ++i) {
        const QString id = prs(i);
        ok = exec(p, {id, QStringLiteral("员工%1").arg(i), i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("0")});
        SqlParams v{L, U, QStringLiteral("202610"), QStringLiteral("202611"), QStringLiteral("0"), id, QStringLiteral("员工%1").arg(i),
                    QStringLiteral("部门%1").arg(i % 20),
                    QStringLiteral("%1.%2").arg(2000 + (i * 37) % 30000).arg(i % 100, 2, 10, QLatin1Char('0')), QVariant()};
        for (int k = 0; k < 6; ++k)
            v << QStringLiteral("1") << QStringLiteral("市区") << QStringLiteral("%1.50").arg(1800 + (i * 13 + k * 101) % 16000)
              << (k == 0 ? 16 : 2) << (k == 0 ? 8 : 1) << (k == 2 ? QVariant(3) : QVariant());
        ok = ok && exec(w, v);
        if (i % 10 == 0)
            ok = ok && exec(prev, {id, QStringLiteral("%1.40").arg(i % 90)});
        if (i % 10 == 1)
            ok = ok && exec(change, {id, QStringLiteral("A01"), QStringLiteral("增加")});
        if (i % 30 == 2)
            ok = ok && exec(change, {id, QStringLiteral("A03"), QStringLiteral("减少")});
        if (i % 50 == 3)
            ok = ok && exec(change, {id, QStringLiteral(""), QStringLiteral("减少")});
        if (i % 10 == 4) {
            ok = ok && exec(bk, {id, QStringLiteral("2860"), 2});
            ok = ok && exec(bk, {id, QStringLiteral("7345.50"), 1});
        }
        if (i % 20 == 5)
            ok = ok && run(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureBasic) "
                                          "values ('G000001','U001','202611',?,'A04',5200)"),
                           {id});
        if (i % 40 == 6) {
            ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,AddDelType,boolDo) values "
                                          "('U001','202610',?,?,'0')"),
                           {id, i % 80 == 6 ? QStringLiteral("减少") : QStringLiteral("增加")});
            ok = ok && run(QStringLiteral("insert into B_A01MonthPrs (UnitID,TheMonth,PrsID,UnitFee,PrsFee,InsureFixed) values "
                                          "('U001','202610',?,480,240,3)"),
                           {id});
        }
        if (i % 25 == 7)
            ok = ok && run(QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,PrsID,UnitFee,PrsFee,boolSubmit) values "
                                          "('U001','202610',?,300,150,'0')"),
                           {id});
        if (i % 25 == 8)
            ok = ok && run(QStringLiteral("insert into B_A04MonthChangeBasic (UnitID,TheMonth,PrsID,InsureBasic,FromBasic,UnitRate,"
                                          "PrsRate,boolSubmit) values ('U001','202610',?,5200,4800,9,2,'0')"),
                           {id});
    }
    // PostgreSQL: analysed, as autovacuum leaves a database in use
    return db.commit() && ok && (!pg || bench::AnalyseTables(feeTables()));
}

// ---- the same steps as set-based statements --------------------------------------------

QStringList prepareStatements()
{
    QStringList s;
    s << QStringLiteral("update B_MonthWage set pbk1=coalesce(b.pbk2,0) from B_MonthWage b where b.PrsID=B_MonthWage.PrsID and "
                        "B_MonthWage.WageListID='G000001' and b.WageListID='G000000'");
    for (const QString& k : InsureKinds())
        s << QStringLiteral("update B_MonthWage set %1Basic=0,%1Fixed=0 where WageListID='G000001' and coalesce(bool%1,'0')='0'").arg(k);
    for (const QString& k : InsureKinds())
        s << QStringLiteral("update B_MonthWage set %1SubType=c.InsureSubType,%1Basic=c.InsureBasic,%1UnitRate=c.InsureUnitRate,"
                            "%1PrsRate=c.InsurePrsRate from B_WagePrsChange c where c.PrsID=B_MonthWage.PrsID and "
                            "c.WageListID=B_MonthWage.WageListID and B_MonthWage.WageListID='G000001' and c.InsureType='%1' and "
                            "c.ChangeType='增加'")
                 .arg(k);
    s << QStringLiteral("update B_MonthWage set A01Basic=0,A02Basic=0,A03Basic=0,A04Basic=0,A05Basic=0,A06Basic=0,ManageFee=0 "
                        "where WageListID='G000001' and PrsID in (select PrsID from B_WagePrsChange where WageListID='G000001' "
                        "and coalesce(InsureType,'')='' and ChangeType='减少')");
    for (const QString& k : InsureKinds())
        s << QStringLiteral("update B_MonthWage set %1Basic=0,%1Fixed=0 where WageListID='G000001' and PrsID in (select PrsID from "
                            "B_WagePrsChange where WageListID='G000001' and InsureType='%1' and ChangeType='减少')")
                 .arg(k);
    QStringList clear;
    for (const QString& k : InsureKinds())
        clear << QStringLiteral("UBK%1Fee=0,PBK%1Fee=0").arg(k);
    s << QStringLiteral("update B_MonthWage set %1 where WageListID='G000001'").arg(clear.join(QLatin1Char(',')));
    for (const QString& k : InsureKinds()) {
        const QString held = QStringLiteral("(case when a.InsureBasic>coalesce(b.TopBasic,999999) then coalesce(b.TopBasic,999999) "
                                            "when a.InsureBasic<coalesce(b.LowBasic,0) then coalesce(b.LowBasic,0) else a.InsureBasic end)");
        s << QStringLiteral("update B_MonthWage set UBK%1Fee=t.u,PBK%1Fee=t.p from (select a.PrsID,sum(round(%2*a.InsureUnitRate*0.01,2)"
                            "*a.InsureBKMonth) as u,sum(round(%2*a.InsurePrsRate*0.01,2)*a.InsureBKMonth) as p from B_WageBKChange a,"
                            "D_InsureSubType b where a.InsureSubType=b.InsureSubName and b.InsureID='%1' and a.WageListID='G000001' "
                            "and a.InsureType='%1' group by a.PrsID) t where B_MonthWage.PrsID=t.PrsID and "
                            "B_MonthWage.WageListID='G000001'")
                 .arg(k, held);
    }
    for (const QString& k : InsureKinds())
        s << QStringLiteral("update B_MonthWage set %1Basic=c.InsureBasic from B_WageChangeBasic c where c.PrsID=B_MonthWage.PrsID and "
                            "c.WageListID=B_MonthWage.WageListID and B_MonthWage.WageListID='G000001' and c.InsureType='%1'")
                 .arg(k);
    s << QStringLiteral("update B_MonthWage set UnitOtherFee10=0,PrsOtherFee10=0 where WageListID='G000001'");
    for (const QString& k : InsureKinds()) {
        const QString month = QStringLiteral("from B_%1MonthPrs where UnitID='U001' and TheMonth='202610' and PrsID in (select PrsID "
                                             "from B_%1PrsChange where TheMonth='202610' and AddDelType='%2' and boolDo='0') group by PrsID")
                                  .arg(k);
        s << QStringLiteral("select count(ID) from B_MonthWage where WageListID='G000001' and PrsID in (select PrsID from "
                            "B_%1PrsChange where UnitID='U001' and TheMonth='202610' and AddDelType='减少' and boolDo='0')")
                 .arg(k);
        s << QStringLiteral("update B_MonthWage set PrsOtherFee10=PrsOtherFee10+t.f from (select PrsID,sum(coalesce(UnitFee,0)+"
                            "coalesce(PrsFee,0)+coalesce(InsureFixed,0)) as f %1) t where B_MonthWage.PrsID=t.PrsID and "
                            "B_MonthWage.WageListID='G000001'")
                 .arg(month.arg(QStringLiteral("减少")));
        s << QStringLiteral("update B_MonthWage set UnitOtherFee10=UnitOtherFee10-t.u,PrsOtherFee10=PrsOtherFee10-t.p from (select "
                            "PrsID,sum(coalesce(UnitFee,0)) as u,sum(coalesce(PrsFee,0)+coalesce(InsureFixed,0)) as p %1) t where "
                            "B_MonthWage.PrsID=t.PrsID and B_MonthWage.WageListID='G000001'")
                 .arg(month.arg(QStringLiteral("增加")));
        s << QStringLiteral("update B_MonthWage set UnitOtherFee10=UnitOtherFee10-UBK%1Fee,PrsOtherFee10=PrsOtherFee10-PBK%1Fee where "
                            "WageListID='G000001' and PrsID in (select PrsID from B_%1MonthBK where UnitID='U001' and "
                            "TheMonth='202610' and boolSubmit='0')")
                 .arg(k);
        s << QStringLiteral("update B_MonthWage set UnitOtherFee10=UnitOtherFee10-t.u,PrsOtherFee10=PrsOtherFee10-t.p from (select "
                            "PrsID,sum(round((coalesce(InsureBasic,0)-coalesce(FromBasic,0))*coalesce(UnitRate,0)*0.01,2)) as u,"
                            "sum(round((coalesce(InsureBasic,0)-coalesce(FromBasic,0))*coalesce(PrsRate,0)*0.01,2)) as p from "
                            "B_%1MonthChangeBasic where UnitID='U001' and TheMonth='202610' and boolSubmit='0' group by PrsID) t "
                            "where B_MonthWage.PrsID=t.PrsID and B_MonthWage.WageListID='G000001'")
                 .arg(k);
    }
    return s;
}

QString z(const QString& c) { return QStringLiteral("coalesce(%1,0)").arg(c); }

QStringList engineStatements()
{
    QStringList stmts;
    for (const QString& k : InsureKinds()) {
        stmts << QStringLiteral("update B_MonthWage set Unit%1Fee=0,Prs%1Fee=0 where WageListID='G000001'").arg(k);
        const QString held = QStringLiteral("(case when %1Basic>coalesce(s.TopBasic,999999) then coalesce(s.TopBasic,999999) "
                                            "when %1Basic<coalesce(s.LowBasic,0) then coalesce(s.LowBasic,0) else %1Basic end)")
                                 .arg(k);
        stmts << QStringLiteral("update B_MonthWage set Unit%1Fee=round(%2*%1UnitRate*0.01,2),Prs%1Fee=round(%2*%1PrsRate*0.01,2) "
                                "from D_InsureSubType s where s.InsureID='%1' and s.InsureSubName=B_MonthWage.%1SubType and "
                                "B_MonthWage.WageListID='G000001' and coalesce(B_MonthWage.%1Basic,0)>0")
                     .arg(k, held);
        stmts << QStringLiteral("update B_MonthWage set Prs%1Fee=0 where WageListID='G000001' and exists (select 1 from "
                                "E_UnitPerson p where p.PrsID=B_MonthWage.PrsID and p.Bool%1Pause='1')")
                     .arg(k);
    }
    QString x = QStringLiteral("YFWage");
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04")})
        x += QStringLiteral("-%1-%2-%3").arg(z(QStringLiteral("Prs%1Fee").arg(k)), z(QStringLiteral("PBK%1Fee").arg(k)),
                                             z(k + QStringLiteral("Fixed")));
    stmts << QStringLiteral("update B_MonthWage set SDS=%1 where WageListID='G000001'").arg(taxbrackets::BuildMonthTaxExpr(x));
    QStringList pbk, ubk, prs, fixed, kindTotals;
    for (const QString& k : InsureKinds()) {
        pbk << z(QStringLiteral("PBK%1Fee").arg(k));
        ubk << z(QStringLiteral("UBK%1Fee").arg(k));
        prs << z(QStringLiteral("Prs%1Fee").arg(k));
        fixed << z(k + QStringLiteral("Fixed"));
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
    stmts << QStringLiteral("update B_MonthWage set pbk3=%1,UBK3=%2,UnitGBTotalFee=%3,GBTotalFee=%4 where WageListID='G000001'")
                 .arg(pbk.join(QLatin1Char('+')), ubk.join(QLatin1Char('+')),
                      QStringList{z("UnitGBFee"), z("UnitZGFee"), z("UnitContractFee")}.join(QLatin1Char('+')) + QLatin1Char('+') +
                          unitOther.join(QLatin1Char('+')),
                      QStringList{z("ZGFee"), z("ContractFee"), z("GBAgedFee"), z("GBMediFee"), z("GHFee")}.join(QLatin1Char('+')) +
                          QLatin1Char('+') + prsOther.join(QLatin1Char('+')));
    stmts << QStringLiteral("update B_MonthWage set FactWage=YFWage-%1-%2-%3-%4-%5-%6-%7-%8-%9 where WageListID='G000001'")
                 .arg(prs.join(QLatin1Char('-')), fixed.join(QLatin1Char('-')), z("SDS"), z("pbk3"), z("pbk1"), z("ZGFee"), z("GHFee"),
                      z("ContractFee"), prsOther.join(QLatin1Char('-')) + QLatin1Char('-') + z("GBAgedFee") + QLatin1Char('-') + z("GBMediFee"));
    stmts << QStringLiteral("update B_MonthWage set ManageFee=40 where WageListID='G000001' and ManageFee is null");
    stmts << QStringLiteral("update B_MonthWage set %1 where WageListID='G000001'").arg(kindTotals.join(QLatin1Char(',')));
    stmts << QStringLiteral("delete from B_MonthUnitFee where WageListID='G000001'");
    QStringList sums;
    for (const QString& c : {QStringLiteral("YFWage"), QStringLiteral("SDS"), QStringLiteral("pbk1"), QStringLiteral("UBK3"),
                             QStringLiteral("pbk3"), QStringLiteral("ManageFee"), QStringLiteral("UnitGBTotalFee")})
        sums << QStringLiteral("sum(%1)").arg(z(QStringLiteral("a.") + c));
    QStringList unitFees, prsFees;
    for (const QString& k : InsureKinds()) {
        unitFees << QStringLiteral("sum(%1)").arg(z(QStringLiteral("a.Unit%1Fee").arg(k)));
        prsFees << QStringLiteral("sum(case when coalesce(a.FactWage,0)>=0 then %1 else 0 end)").arg(z(QStringLiteral("a.Prs%1Fee").arg(k)));
    }
    stmts << QStringLiteral("insert into B_MonthUnitFee (UnitID,WageListID,boolBoon,TheMonth,WageMonth,SubUnitName,YFWage,SDS,PBK1,UBK3,"
                            "PBK3,ManageFee,UnitGBTotalFee,UnitA01Fee,UnitA02Fee,UnitA03Fee,UnitA04Fee,UnitA05Fee,UnitA06Fee,"
                            "PrsA01Fee,PrsA02Fee,PrsA03Fee,PrsA04Fee,PrsA05Fee,PrsA06Fee,FactWage,PrsCount,boolinvoice,boolDZ) "
                            "select 'U001','G000001','0','202611','202610',coalesce(a.SubUnitName,''),%1,%2,%3,"
                            "sum(case when coalesce(a.FactWage,0)>=0 then coalesce(a.FactWage,0) else 0 end),count(a.ID),'0','0' "
                            "from B_MonthWage a where a.WageListID='G000001' group by coalesce(a.SubUnitName,'')")
                 .arg(sums.join(QLatin1Char(',')), unitFees.join(QLatin1Char(',')), prsFees.join(QLatin1Char(',')));
    QStringList v;
    for (const QString& k : InsureKinds())
        v << z(QStringLiteral("Unit%1Fee").arg(k));
    v << z("UBK1") << z("UBK3") << z("UnitGBTotalFee");
    const QString base = QStringLiteral("(case when YFWage>0 then YFWage else %1 end)+%2")
                             .arg(prs.join(QLatin1Char('+')), v.join(QLatin1Char('+')));
    stmts << QStringLiteral("update B_MonthUnitFee set TieShui=round((%1)*1.00*0.05,2) where WageListID='G000001'").arg(base);
    stmts << QStringLiteral("update B_MonthUnitFee set MonthFee1=round(%1+%2+%3,2) where WageListID='G000001'")
                 .arg(base, z("ManageFee"), z("TieShui"));
    return stmts;
}


bool setBased(QString* failed)
{
    QStringList stmts = prepareStatements() + engineStatements();
    stmts << QStringLiteral("update B_WageListOrgin set TotalFee=(select sum(coalesce(MonthFee1,0)) from B_MonthUnitFee where "
                            "WageListID='G000001') where WageListID='G000001'");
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

void BM_FeeCalculation(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    feecalc::CalcOptions o;
    o.rate = QStringLiteral("5");
    for (auto _ : state) {
        const feecalc::Outcome r = feecalc::CalculateList(U, L, o);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message.left(200)));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// 费用计算 on the wide wage and person tables and the change tables
// without statistics: its statistics guard and the calculation shown apart.
void BM_FeeCalculationNoStatistics(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    feecalc::CalcOptions o;
    o.rate = QStringLiteral("5");
    bench::TimeWithoutStatistics(
        state,
        {QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson"), QStringLiteral("B_WagePrsChange"),
         QStringLiteral("B_WageBKChange"), QStringLiteral("B_WageChangeBasic")},
        [] { feecalc::PrepareFeeStatistics(); },
        [&o](QString* error) {
            const feecalc::Outcome r = feecalc::CalculateList(U, L, o);
            *error = r.message;
            return r.ok;
        });
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// A database holding 14 lists of the client (13 older ones copied from the
// list, analysed as autovacuum leaves a database in use), then the newest
// list made from the one before (as 来自上月 makes it: its persons, changes,
// back payments and base changes copied) and calculated; with `analysed`
// the tables are analysed after the copy, without it the statistics are as
// the program leaves them (the guard finds the tables grown by a fourteenth,
// not outdated).
bool addLists(bool pg, bool analysed)
{
    QStringList wageCols{"UnitID", "BoolBoon", "PrsID", "PrsName", "SubUnitName", "YFWage", "pbk1"};
    for (const QString& k : InsureKinds())
        wageCols << QStringLiteral("bool") + k << k + QStringLiteral("SubType") << k + QStringLiteral("Basic")
                 << k + QStringLiteral("UnitRate") << k + QStringLiteral("PrsRate") << k + QStringLiteral("Fixed");
    const QString copies[][2] = {
        {QStringLiteral("B_MonthWage"), wageCols.join(QLatin1Char(','))},
        {QStringLiteral("B_WagePrsChange"), QStringLiteral("UnitID,PrsID,InsureType,ChangeType,InsureSubType,InsureBasic,"
                                                           "InsureUnitRate,InsurePrsRate")},
        {QStringLiteral("B_WageBKChange"), QStringLiteral("UnitID,PrsID,InsureType,InsureSubType,InsureBasic,InsureUnitRate,"
                                                          "InsurePrsRate,InsureBKMonth")},
        {QStringLiteral("B_WageChangeBasic"), QStringLiteral("UnitID,PrsID,InsureType,InsureBasic")}};
    // each list of a wage month of its own
    const auto copyList = [&](const QString& to, const QDate& wageMonth) {
        const QString wm = wageMonth.toString(QStringLiteral("yyyyMM")), tm = wageMonth.addMonths(1).toString(QStringLiteral("yyyyMM"));
        bool ok = run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                     "(?,'U001',?,?,'0')"),
                      {to, wm, tm});
        ok = ok && run(QStringLiteral("insert into B_MonthWage (WageListID,WageMonth,TheMonth,%1) select ?,?,?,%1 from B_MonthWage "
                                      "where WageListID='G000001'")
                           .arg(copies[0][1]),
                       {to, wm, tm});
        for (int c = 1; c < 4; ++c)
            ok = ok && run(QStringLiteral("insert into %1 (WageListID,TheMonth,%2) select ?,?,%2 from %1 where WageListID='G000001'")
                               .arg(copies[c][0], copies[c][1]),
                           {to, tm});
        return ok;
    };
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = true;
    for (int n = 2; ok && n <= 14; ++n)
        ok = copyList(QStringLiteral("G1%1").arg(n, 5, 10, QLatin1Char('0')), QDate(2025, 1, 1).addMonths(n - 2));
    ok = db.commit() && ok && (!pg || bench::AnalyseTables(feeTables()));
    db.transaction();
    ok = ok && copyList(QStringLiteral("G200000"), QDate(2026, 11, 1));
    ok = db.commit() && ok;
    return ok && (!analysed || bench::AnalyseTables(feeTables()));
}

void BM_FeeCalculationNewList(benchmark::State& state, bool pg, bool analysed)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !addLists(pg, analysed)) {
        state.SkipWithError("no database");
        return;
    }
    feecalc::CalcOptions o;
    o.rate = QStringLiteral("5");
    for (auto _ : state) {
        const feecalc::Outcome r = feecalc::CalculateList(U, QStringLiteral("G200000"), o);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message.left(200)));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

void BM_FeeCalculationNewListAsLeft(benchmark::State& state, bool pg) { BM_FeeCalculationNewList(state, pg, false); }
void BM_FeeCalculationNewListAnalysed(benchmark::State& state, bool pg) { BM_FeeCalculationNewList(state, pg, true); }

void BM_SetBasedFeeCalculation(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        QString failed;
        if (!setBased(&failed))
            state.SkipWithError(qPrintable(failed.left(200)));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_SetBasedFeeCalculation", BM_SetBasedFeeCalculation, 3);
    bench::RegisterPerEngine("BM_FeeCalculation", BM_FeeCalculation, 3);
    bench::RegisterPerEngine("BM_FeeCalculationNoStatistics", BM_FeeCalculationNoStatistics, 1);
    bench::RegisterPerEngine("BM_FeeCalculationNewListAnalysed", BM_FeeCalculationNewListAnalysed, 1);
    bench::RegisterPerEngine("BM_FeeCalculationNewListAsLeft", BM_FeeCalculationNewListAsLeft, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
