// The monthly statement (汇总对帐) of a client with 3,000 persons ever
// (1,000 on its regular wage list and in the month lists of all six kinds,
// 300 effective back payments, ten sub-units), among three such clients,
// beside raw set-based SQL that writes the same rows in one transaction:
// the check columns per kind, the client row, the sub-unit rows and the
// person rows each inserted with their figures joined in.
// Run: build/bin/bench_statement   (offscreen; PostgreSQL too when CORVANE_TEST_PG is set)
#include "accounts/logic/unit_month_dzd.h"
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Compares two ways of writing one client's monthly statement: dzd::Build and a hand-written set
// of SQL statements. prepare empties and refills the source tables with three equal clients, and
// statementRaw and statementBuild then time their own way on client BU00 for month 202508,
// reporting how many person rows stand at the end. rawStatement first fills the check columns of
// the wage rows, then deletes and inserts the client, sub-unit and person rows, so it can be
// repeated on the same data. The global DM connection is shared by both benchmarks, one after the
// other.
constexpr int kClients = 3;
constexpr int kPersons = 3000;
constexpr int kListed = 1000;
constexpr int kBackPays = 300;
const QString kMonth = QStringLiteral("202508");
const QString kUnit = QStringLiteral("BU00");
const QString kList = QStringLiteral("G900000");

// Values are bound by position, so params must follow the order of the question marks in the text.
// False comes back from a failed prepare as well as a failed execution, which lets callers chain
// steps with ok.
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

// Replaces each "A0k" in the text, inside longer names too: for kind A01, "B_A0kMonthTotal tA0k"
// becomes "B_A01MonthTotal tA01". That also gives each kind its own table alias, so joins for
// several kinds can stand in one statement.
QString kindText(const char* text, const QString& kind) { return QString::fromLatin1(text).replace(QStringLiteral("A0k"), kind); }

bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    // The clients inserted below carry the same code in ChargeBy.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // Clears rows left by an earlier run, as a PostgreSQL database keeps them between benchmarks.
    // The results are not checked.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_UnitMonthFee", "B_MonthUnitFee",
                          "B_UnitMonthKPI", "B_UnitMonthKPI_SubUnit", "B_UnitMonthKPI_Detail"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1MonthPrs", "B_%1MonthBK", "B_%1MonthTotal", "B_%1MonthTotalDetail"})
            run(QStringLiteral("delete from ") + QString::fromLatin1(t).arg(k));
    QSqlDatabase db = Connection();
    // One transaction covers the whole filling, down to the commit in the return statement, which
    // spares a commit per row.
    db.transaction();
    bool ok = true;
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,SubUnitName,PrsState,ManageFee,A01SubType) "
                             "values (?,?,?,?,?,?,65,'城镇职工')"));
    QSqlQuery w(db);
    // Seven values are bound per person and the rest is fixed, with fee totals that add up: A01 is
    // 800+400+15=1215, A02 is 100+50=150 and A06 is 300+150=450.
    w.prepare(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,PrsName,SubUnitName,YFWage,"
                             "FactWage,SDS,UnitA01Fee,PrsA01Fee,A01Fixed,A01Fee,UnitA02Fee,PrsA02Fee,A02Fee,UnitA03Fee,A03Fee,"
                             "UnitA04Fee,A04Fee,UnitA05Fee,A05Fee,UnitA06Fee,PrsA06Fee,A06Fee) values "
                             "(?,'0',?,?,?,?,?,?,5000,4300,12,800,400,15,1215,100,50,150,30,30,20,20,10,10,300,150,450)"));
    for (int c = 0; c < kClients && ok; ++c) {
        // Pads to two digits, so client 0 is BU00, the one kUnit names; its list id below becomes
        // G900000.
        const QString unit = QStringLiteral("BU%1").arg(c, 2, 10, QLatin1Char('0'));
        const QString list = QStringLiteral("G9%1").arg(c, 5, 10, QLatin1Char('0'));
        ok = run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,CWCode,UnitState,Dept_ID,ChargeBy,CustomType) "
                                "values (?,?,'简称','CW','正常','01020304','s1','劳务派遣')"),
                 {unit, unit + QStringLiteral("公司")}) &&
             run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon) values (?,?,?,?,'0')"),
                 {list, unit, kMonth, kMonth});
        for (int n = 0; n < kPersons && ok; ++n) {
            // The id is P, the client digit and five digits for the person: client 0, person 42
            // gives P000042. The back payment filter below relies on these positions.
            const QString prs = QStringLiteral("P%1%2").arg(c).arg(n, 5, 10, QLatin1Char('0'));
            // Ten sub-units by the last digit, each with 300 persons, of whom 100 are on the wage
            // list.
            const QString sub = QStringLiteral("分厂%1").arg(n % 10);
            p.addBindValue(prs);
            p.addBindValue(QStringLiteral("员工%1").arg(n));
            p.addBindValue(unit);
            p.addBindValue(unit + QStringLiteral("公司"));
            p.addBindValue(sub);
            p.addBindValue(n < kListed ? QStringLiteral("在职") : QStringLiteral("离职"));
            ok = p.exec();
            // Only the first 1,000 persons get a wage row. The month lists below select from the
            // wage rows, so the other 2,000 appear in E_UnitPerson alone.
            if (ok && n < kListed) {
                for (const QVariant& v : QVariantList{list, unit, kMonth, kMonth, prs, QStringLiteral("员工%1").arg(n), sub})
                    w.addBindValue(v);
                ok = w.exec();
            }
        }
        for (const QString& k : InsureKinds()) {
            ok = ok &&
                 run(kindText("insert into B_A0kMonthPrs (UnitID,TheMonth,PrsID,PrsName,SubUnitName,boolInsure,InsureBasic,"
                              "InsureUnitRate,InsurePrsRate,InsureSubType,UnitFee,PrsFee,InsureFixed) select UnitID,TheMonth,PrsID,"
                              "PrsName,SubUnitName,'1',5000,16,8,'城镇职工',800,400,15 from B_MonthWage where WageListID=?",
                              k),
                     {list});
            // Characters 4 to 6 of the id are the person's number divided by 10, as three digits.
            // The bound limit is 300/6/10=5, written "005", so persons 0 to 49 match: 50 back
            // payments per kind, 300 over six kinds. Comparing as text works because both sides
            // are zero-padded to three digits.
            ok = ok && run(kindText("insert into B_A0kMonthBK (UnitID,TheMonth,PrsID,PrsName,boolEffect,boolSubmit,InsureBasic,UnitRate,"
                                    "PrsRate,InsureSubType,UnitFee,PrsFee,InsureFixed) select UnitID,TheMonth,PrsID,PrsName,'1','1',"
                                    "5000,16,8,'补缴',160,80,0 from B_MonthWage where WageListID=? and substr(PrsID,4,3)<?",
                                    k),
                           {list, QStringLiteral("%1").arg(kBackPays / 6 / 10 + 0, 3, 10, QLatin1Char('0'))});
            // Fixed totals that match the rows above: 1000×800, 1000×400, 50×160, 50×80 and
            // 1000×15 add up to 1,227,000. A change to the counts or fees has to be carried over
            // here by hand.
            ok = ok && run(kindText("insert into B_A0kMonthTotal (UnitID,TheMonth,UnitFee,PrsFee,UBKFee,PBKFee,InsureFixed,FeeTotal,"
                                    "EndPrsCount) values (?,?,800000,400000,8000,4000,15000,1227000,1000)",
                                    k),
                           {unit, kMonth});
            // Summed from the month list alone, so a sub-unit of 100 persons gets
            // 80,000+40,000=120,000, without fixed amounts or back payments.
            ok = ok && run(kindText("insert into B_A0kMonthTotalDetail (UnitID,TheMonth,SubUnitName,UnitFee,PrsFee,FeeTotal,EndPrsCount) "
                                    "select UnitID,TheMonth,SubUnitName,sum(UnitFee),sum(PrsFee),sum(UnitFee+PrsFee),count(*) from "
                                    "B_A0kMonthPrs where UnitID=? group by UnitID,TheMonth,SubUnitName",
                                    k),
                           {unit});
        }
        // One row per sub-unit, counting only the persons in state 在职: 100 persons at 65 make
        // 6,500.
        ok = ok && run(QStringLiteral("insert into B_UnitMonthFee (UnitID,UnitName,SubUnitName,TheMonth,ManageFee,PrsCount,TotalFee) "
                                      "select UnitID,UnitName,SubUnitName,?,65,count(*),65*count(*) from E_UnitPerson where UnitID=? "
                                      "and PrsState='在职' group by UnitID,UnitName,SubUnitName"),
                       {kMonth, unit});
        ok = ok && run(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,SubUnitName,boolBoon,FactWage,SDS) "
                                      "select WageListID,UnitID,TheMonth,WageMonth,SubUnitName,'0',sum(FactWage),sum(SDS) from "
                                      "B_MonthWage where WageListID=? group by WageListID,UnitID,TheMonth,WageMonth,SubUnitName"),
                       {list});
    }
    // Counts one kind and multiplies by six: 50×6=300. The check below asks for at least 150, so a
    // filter that matched too few persons makes the preparation fail.
    const int backPays = GetValue(QStringLiteral("select count(*) from B_A01MonthBK where UnitID=?"), {kUnit}).toInt() * 6;
    // analyze comes after the commit so that the planner has statistics on the new rows before
    // anything is timed.
    return ok && db.commit() && run(QStringLiteral("analyze")) && backPays >= kBackPays / 2;
}

// The raw floor: the same rows, written by hand-made set-based statements.
bool rawStatement()
{
    QSqlDatabase db = Connection();
    if (!db.transaction())
        return false;
    const QString& u = kUnit;
    const QString& m = kMonth;
    // Looks up the client's regular list for the month; for the prepared data it is G900000.
    const QString wl = GetValue(QStringLiteral("select min(WageListID) from B_WageListOrgin where UnitID=? and TheMonth=? and "
                                               "boolBoon='0'"),
                                {u, m})
                           .toString();
    bool ok = true;
    // Both lists gather assignments for all kinds, so that clearing and totalling take one update
    // each rather than one per kind.
    QStringList cleared, totals;
    for (const QString& k : InsureKinds()) {
        for (const char* c : {"chkA0kBasic", "chkUnitA0kFee", "chkPrsA0kFee", "chkA0kFixed", "chkA0kUnitRate", "chkA0kPrsRate",
                              "chkUBKA0kFee", "chkPBKA0kFee", "chkA0kBKFixed"})
            cleared << kindText(c, k) + QStringLiteral("=null");
        // A null in a sum makes the whole sum null, hence the coalesce on each part. A person with
        // a back payment gets 800+400+15+160+80+0=1455, one without gets 1215.
        totals << kindText("chkA0kFee=coalesce(chkUnitA0kFee,0)+coalesce(chkPrsA0kFee,0)+coalesce(chkA0kFixed,0)+"
                           "coalesce(chkUBKA0kFee,0)+coalesce(chkPBKA0kFee,0)+coalesce(chkA0kBKFixed,0)",
                           k);
    }
    // Clearing comes first because the updates below touch only persons with a matching row;
    // others would keep the figures of an earlier round.
    ok = ok && run(QStringLiteral("update B_MonthWage set %1 where WageListID=?").arg(cleared.join(QLatin1Char(','))), {wl});
    for (const QString& k : InsureKinds()) {
        ok = ok && run(kindText("update B_MonthWage set chkA0kBasic=p.InsureBasic,chkUnitA0kFee=p.UnitFee,chkPrsA0kFee=p.PrsFee,"
                                "chkA0kFixed=p.InsureFixed,chkA0kUnitRate=p.InsureUnitRate,chkA0kPrsRate=p.InsurePrsRate from "
                                "B_A0kMonthPrs p where p.UnitID=? and p.TheMonth=? and p.boolInsure='1' and p.PrsID=B_MonthWage.PrsID "
                                "and B_MonthWage.WageListID=?",
                                k),
                       {u, m, wl});
        // Back payments are summed per person before the join, since an update that finds several
        // source rows for one target takes only one of them.
        ok = ok && run(kindText("update B_MonthWage set chkUBKA0kFee=b.U,chkPBKA0kFee=b.P,chkA0kBKFixed=b.F from (select PrsID,"
                                "sum(UnitFee) as U,sum(PrsFee) as P,sum(InsureFixed) as F from B_A0kMonthBK where UnitID=? and "
                                "TheMonth=? and boolEffect='1' group by PrsID) b where b.PrsID=B_MonthWage.PrsID and "
                                "B_MonthWage.WageListID=?",
                                k),
                       {u, m, wl});
    }
    // Has to follow the loop, as it adds up the columns that the loop fills.
    ok = ok && run(QStringLiteral("update B_MonthWage set %1 where WageListID=?").arg(totals.join(QLatin1Char(','))), {wl});

    // the client row with its figures
    QStringList cols{QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("TheMonth"), QStringLiteral("ManageFee"),
                     QStringLiteral("EndPrsCount"), QStringLiteral("FactWage"), QStringLiteral("SDS")};
    // Must stay in step with cols, position by position. The fee tables hold a row per sub-unit,
    // so the figures are summed in subqueries; joining those tables would multiply the client row.
    QStringList vals{QStringLiteral("i.UnitID"), QStringLiteral("i.UnitName"), QStringLiteral("?"),
                     QStringLiteral("(select sum(TotalFee) from B_UnitMonthFee where UnitID=i.UnitID and TheMonth=?)"),
                     QStringLiteral("(select sum(PrsCount) from B_UnitMonthFee where UnitID=i.UnitID and TheMonth=?)"),
                     QStringLiteral("(select sum(FactWage) from B_MonthUnitFee where UnitID=i.UnitID and TheMonth=? and boolBoon='0')"),
                     QStringLiteral("(select sum(SDS) from B_MonthUnitFee where UnitID=i.UnitID and TheMonth=? and boolBoon='0')")};
    QString joins;
    for (const QString& k : InsureKinds()) {
        cols << kindText("UnitA0kFee", k) << kindText("PrsA0kFee", k) << kindText("A0kFee", k);
        vals << kindText("tA0k.UnitFee", k) << kindText("tA0k.PrsFee", k) << kindText("tA0k.FeeTotal", k);
        // A left join, so the client row is written even when a kind has no totals for the month.
        // The month sits in the join condition for the same reason.
        joins += kindText(" left join B_A0kMonthTotal tA0k on tA0k.UnitID=i.UnitID and tA0k.TheMonth=?", k);
    }
    ok = ok && run(QStringLiteral("delete from B_UnitMonthKPI where UnitID=? and TheMonth=?"), {u, m});
    // Follows the order of the question marks: the month column and four subqueries take five
    // months, then each kind's join takes one, and the closing condition takes the client, 12
    // values with six kinds.
    SqlParams clientParams{m, m, m, m, m};
    for (const QString& k : InsureKinds()) {
        Q_UNUSED(k);
        clientParams << m;
    }
    clientParams << u;
    // The three parts go into one arg call, which fills the markers in a single pass and does not
    // search the inserted text again.
    ok = ok && run(QStringLiteral("insert into B_UnitMonthKPI (%1) select %2 from E_UnitInfo i%3 where i.UnitID=?")
                       .arg(cols.join(QLatin1Char(',')), vals.join(QLatin1Char(',')), joins),
                   clientParams);

    // the sub-unit rows with their figures
    ok = ok && run(QStringLiteral("delete from B_UnitMonthKPI_SubUnit where UnitID=? and TheMonth=?"), {u, m});
    QStringList scols{QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("TheMonth"), QStringLiteral("SubUnitName"),
                      QStringLiteral("ManageFee"), QStringLiteral("FactWage")};
    // A missing sub-unit name is turned into an empty one on both sides of the comparison, because
    // null never equals null in SQL.
    QStringList svals{QStringLiteral("i.UnitID"), QStringLiteral("i.UnitName"), QStringLiteral("?"), QStringLiteral("s.Sub"),
                      QStringLiteral("(select sum(TotalFee) from B_UnitMonthFee f where f.UnitID=i.UnitID and f.TheMonth=? and "
                                     "coalesce(f.SubUnitName,'')=s.Sub)"),
                      QStringLiteral("(select sum(FactWage) from B_MonthUnitFee f where f.UnitID=i.UnitID and f.TheMonth=? and "
                                     "coalesce(f.SubUnitName,'')=s.Sub and f.boolBoon='0')")};
    SqlParams sparams{m, m, m};
    for (const QString& k : InsureKinds()) {
        scols << kindText("UnitA0kFee", k) << kindText("A0kFee", k);
        svals << kindText("(select sum(UnitFee) from B_A0kMonthTotalDetail d where d.UnitID=i.UnitID and d.TheMonth=? and "
                          "coalesce(d.SubUnitName,'')=s.Sub)",
                          k)
              << kindText("(select sum(FeeTotal) from B_A0kMonthTotalDetail d where d.UnitID=i.UnitID and d.TheMonth=? and "
                          "coalesce(d.SubUnitName,'')=s.Sub)",
                          k);
        // Two months per kind, one for each of the two subqueries just added.
        sparams << m << m;
    }
    // The client is bound twice: first inside the derived table of sub-units, then in the outer
    // condition.
    sparams << u << u;
    // The single client row is crossed with its distinct sub-units, which gives ten rows here.
    // They come from all persons, so a sub-unit whose persons have all left still gets its row.
    ok = ok && run(QStringLiteral("insert into B_UnitMonthKPI_SubUnit (%1) select %2 from E_UnitInfo i,(select distinct "
                                  "coalesce(SubUnitName,'') as Sub from E_UnitPerson where UnitID=?) s where i.UnitID=?")
                       .arg(scols.join(QLatin1Char(',')), svals.join(QLatin1Char(','))),
                   sparams);

    // the person rows with their figures
    ok = ok && run(QStringLiteral("delete from B_UnitMonthKPI_Detail where UnitID=? and TheMonth=?"), {u, m});
    QStringList pcols{QStringLiteral("PrsID"), QStringLiteral("UnitID"), QStringLiteral("UnitName"), QStringLiteral("TheMonth"),
                      QStringLiteral("ManageFee"), QStringLiteral("PrsName"), QStringLiteral("YFWage"), QStringLiteral("FactWage"),
                      QStringLiteral("SDS")};
    QStringList pvals{QStringLiteral("p.PrsID"), QStringLiteral("p.UnitID"), QStringLiteral("p.UnitName"), QStringLiteral("?"),
                      QStringLiteral("p.ManageFee"), QStringLiteral("p.PrsName"), QStringLiteral("w.YFWage"), QStringLiteral("w.FactWage"),
                      QStringLiteral("w.SDS")};
    // The list id belongs in the join condition: in the where clause it would drop the 2,000
    // persons who have no wage row.
    QString pjoins = QStringLiteral(" left join B_MonthWage w on w.PrsID=p.PrsID and w.WageListID=?");
    SqlParams pparams{m, wl};
    for (const QString& k : InsureKinds()) {
        // These twelve names pair by position with the twelve values appended below; a change to
        // one list needs the same change in the other.
        for (const char* c : {"A0kBasic", "UnitA0kFee", "PrsA0kFee", "A0kFixed", "A0kUnitRate", "A0kPrsRate", "A0kSubType",
                              "BKA0kBasic", "UBKA0kFee", "PBKA0kFee", "A0kBKFixed", "A0kFee"})
            pcols << kindText(c, k);
        // Rates and subtype come from the back payment when there is one, otherwise from the month
        // list. The last value is the person's total for the kind, 1455 with a back payment and
        // 1215 without.
        pvals << kindText("mA0k.InsureBasic", k) << kindText("mA0k.UnitFee", k) << kindText("mA0k.PrsFee", k)
              << kindText("mA0k.InsureFixed", k) << kindText("coalesce(bA0k.UnitRate,mA0k.InsureUnitRate)", k)
              << kindText("coalesce(bA0k.PrsRate,mA0k.InsurePrsRate)", k)
              << kindText("coalesce(bA0k.InsureSubType,mA0k.InsureSubType)", k) << kindText("bA0k.InsureBasic", k)
              << kindText("bA0k.U", k) << kindText("bA0k.P", k) << kindText("bA0k.F", k)
              << kindText("coalesce(mA0k.UnitFee,0)+coalesce(mA0k.PrsFee,0)+coalesce(bA0k.U,0)+coalesce(bA0k.P,0)+"
                          "coalesce(mA0k.InsureFixed,0)",
                          k);
        // Grouping by PrsID leaves at most one back payment row per person, so the join cannot
        // duplicate a person row.
        pjoins += kindText(" left join B_A0kMonthPrs mA0k on mA0k.PrsID=p.PrsID and mA0k.UnitID=? and mA0k.TheMonth=? and "
                           "mA0k.boolInsure='1' left join (select PrsID,min(InsureBasic) as InsureBasic,min(UnitRate) as UnitRate,"
                           "min(PrsRate) as PrsRate,min(InsureSubType) as InsureSubType,sum(UnitFee) as U,sum(PrsFee) as P,"
                           "sum(InsureFixed) as F from B_A0kMonthBK where UnitID=? and TheMonth=? and boolEffect='1' group by PrsID) "
                           "bA0k on bA0k.PrsID=p.PrsID",
                           k);
        // Client and month twice: once for the month list, once for the back payments inside the
        // derived table.
        pparams << u << m << u << m;
    }
    pparams << u;
    // Driven by E_UnitPerson, so all 3,000 persons ever with the client get a row, those not on
    // the list with null wages and zero kind totals.
    ok = ok && run(QStringLiteral("insert into B_UnitMonthKPI_Detail (%1) select %2 from E_UnitPerson p%3 where p.UnitID=?")
                       .arg(pcols.join(QLatin1Char(',')), pvals.join(QLatin1Char(',')), pjoins),
                   pparams);
    return ok && db.commit();
}

void statementRaw(benchmark::State& state, bool pg)
{
    // The filling happens before the loop and so stays out of the measured time. The directory has
    // to outlive the connection, which is closed at the end of the function.
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Each round replaces the rows of the previous one, so the table does not grow and rounds stay
    // comparable.
    for (auto _ : state)
        if (!rawStatement())
            state.SkipWithError("failed");
    state.counters["person_rows"] =
        GetValue(QStringLiteral("select count(*) from B_UnitMonthKPI_Detail where UnitID=?"), {kUnit}).toDouble();
    DM->Disconnect();
}

void statementBuild(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // Works on the same prepared data, client and month as the raw variant. The person_rows
    // counter read afterwards lets the two be checked for writing the same number of person rows.
    for (auto _ : state)
        if (!dzd::Build(kUnit, kMonth).ok)
            state.SkipWithError("failed");
    state.counters["person_rows"] =
        GetValue(QStringLiteral("select count(*) from B_UnitMonthKPI_Detail where UnitID=?"), {kUnit}).toDouble();
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_StatementRawSql", statementRaw, 10);
    bench::RegisterPerEngine("BM_StatementBuild", statementBuild, 10);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the last benchmark, since both statement functions still use DM for their
    // closing count and disconnect.
    delete DM;
    DM = nullptr;
    return 0;
}
