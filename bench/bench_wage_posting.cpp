// Posting a wage list of 3,000 persons (contributions of every kind, back
// payments, hand-overs to finance, person and insurance changes) beside the
// same rows written by plain set-based SQL, one statement per table; and a
// list of 37,500 persons with 30,000 changes and 22,500 back payments.
// Run: build/bin/bench_wage_posting   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/wage_posting.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Set by measure() before prepare() runs; prepare() and done() both derive their row counts from
// it. Use a multiple of 30: with 3,010 the data would hold 300 removals, because 3,010 / 30 is cut
// to 100, while done() would expect 301.
int g_persons = 3000;
const QString kUnit = QStringLiteral("U0001");
const QString kList = QStringLiteral("G000100");

// Gives back only success or failure. An update or delete that matches no row still counts as
// success, which is why done() counts rows afterwards.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// The tables that setBased() inserts into and that unpost() empties, built once on the first call:
// three fixed ones and two for each insurance kind. A table left out here would keep its rows from
// one iteration to the next, and the exact counts in done() would no longer match.
const QStringList& tables()
{
    static const QStringList t = [] {
        QStringList out{QStringLiteral("B_ShoutPay"), QStringLiteral("B_PrsFeeInOut"), QStringLiteral("B_ContractStop")};
        for (const QString& k : InsureKinds())
            out << QStringLiteral("B_%1PrsChange").arg(k) << QStringLiteral("B_%1MonthBK").arg(k);
        return out;
    }();
    return t;
}

// The posting undone: its rows gone, the list waiting again.
bool unpost()
{
    bool ok = true;
    // The && chain stops at the first statement that fails, so a true result means that every
    // table was emptied.
    for (const QString& t : tables())
        ok = ok && run(QStringLiteral("delete from %1").arg(t));
    ok = ok && run(QStringLiteral("delete from a_autocode"));
    // setBased() marks the list only where boolJZ is '0', so without this reset a second iteration
    // would find no list to post.
    ok = ok && run(QStringLiteral("update B_WageListOrgin set boolJZ='0'"));
    return ok && run(QStringLiteral("update B_MonthUnitFee set boolJZ='0'"));
}

// One client, its list of wage rows with fees of every kind; of 3,000
// persons: 100 hand-overs, 300 removals and 300 re-additions as a whole,
// 300 additions and 300 back payments per kind (a larger list in proportion).
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("记账员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // The rows below use fixed ids such as U0001, G000100 and P000000, so rows of an earlier run
    // in the same database have to go first.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "B_WagePrsChange",
                          "B_WageBKChange"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    if (!unpost())
        return false;
    QSqlDatabase db = Connection();
    // All the rows are loaded in one transaction; otherwise each of the many thousand inserts
    // would be committed by itself.
    db.transaction();
    bool ok = run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,boolChargeWage,ChargeBy) "
                                 "values ('U0001','恒信公司','正常','1','s1')"));
    ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,boolBoon,"
                                  "boolSubmit,boolJZ,ByOprName) values ('G000100','U0001','恒信公司','202504','202505','0',"
                                  "'2','0','导入员')"));
    // Four statements prepared once and run again for each person. Values are bound by position,
    // so the order of the addBindValue() calls must follow the question marks.
    QSqlQuery p(db), w(db), c(db), b(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,PrsA01Code,"
                             "UnitA01Code,A01SubType,A01Fixed,ContractType) values (?,?,'U0001','恒信公司',?,'男','在职',?,"
                             "'DW','城镇',0,'劳动合同')"));
    // The column list and the markers grow together, four for each kind. The binding loop below
    // counts to six, so InsureKinds() has to give exactly six kinds: 7 + 6 * 4 = 31 bound values
    // for each wage row.
    QString cols = QStringLiteral("WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,PrsName,YFWage,FactWage,SDS,boolDone,"
                                  "DoneType");
    QString marks = QStringLiteral("'G000100','U0001','202504','202505','0',?,?,?,?,?,?,?");
    for (const QString& k : InsureKinds()) {
        cols += QStringLiteral(",Unit%1Fee,Prs%1Fee,%1Fee,%1Basic").arg(k);
        marks += QStringLiteral(",?,?,?,?");
    }
    w.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols, marks));
    c.prepare(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,"
                             "ChangeType,InsureType,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate) "
                             "values ('G000100','U0001','202504','202505',?,?,?,'男',?,?,3000,'城镇',16,8)"));
    b.prepare(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,"
                             "InsureType,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,InsureBKArea,InsureBKMonth) "
                             "values ('G000100','U0001','202504','202505',?,?,?,'男',?,3000,'城镇',16,8,'202501-202503',3)"));
    // The unit of all the shares below. Changes use the persons up to 25 * n, so with 3,000
    // persons those from 2,500 on have none.
    const int n = g_persons / 30;   // 100 of 3,000
    for (int i = 0; ok && i < g_persons; ++i) {
        const QString prs = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("员工%1").arg(i);
        const QString code = QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
        const bool handed = i < n;
        p.addBindValue(prs);
        p.addBindValue(name);
        p.addBindValue(code);
        // Odd persons get an A01 code and even ones NULL. This splits the additions in setBased():
        // of the 300 A01 changes 200 are additions, and the 100 of odd persons are turned from 新增
        // into 恢复.
        p.addBindValue(i % 2 ? QVariant(QStringLiteral("GR%1").arg(i)) : QVariant());
        ok = p.exec();
        w.addBindValue(prs);
        w.addBindValue(name);
        // The first n persons are the hand-overs: no wage, a negative net amount, and the marks
        // boolDone '1' and DoneType 'Single' by which setBased() picks them for B_PrsFeeInOut. The
        // others keep NULL in both marks.
        w.addBindValue(handed ? QStringLiteral("0") : QStringLiteral("5000"));
        w.addBindValue(handed ? QStringLiteral("-130") : QStringLiteral("4200"));
        w.addBindValue(handed ? QStringLiteral("0") : QStringLiteral("12.50"));
        w.addBindValue(handed ? QVariant(QStringLiteral("1")) : QVariant());
        w.addBindValue(handed ? QVariant(QStringLiteral("Single")) : QVariant());
        for (int k = 0; k < 6; ++k) {
            w.addBindValue(QStringLiteral("160"));
            w.addBindValue(QStringLiteral("80"));
            w.addBindValue(QStringLiteral("240"));
            w.addBindValue(QStringLiteral("3000"));
        }
        ok = ok && w.exec();
        // Binds the five open values of the change statement in their order; the rest of the row
        // is fixed in the SQL text.
        const auto change = [&](const QString& type, const QString& kind) {
            c.addBindValue(prs);
            c.addBindValue(name);
            c.addBindValue(code);
            c.addBindValue(type);
            c.addBindValue(kind);
            return c.exec();
        };
        // Removals take persons 100 to 399 of 3,000 and re-additions 400 to 699, so nobody is in
        // both groups.
        if (i >= n && i < 4 * n)
            ok = ok && change(QStringLiteral("减少"), QString(""));
        if (i >= 4 * n && i < 7 * n)
            ok = ok && change(QStringLiteral("增加"), QString(""));
        for (int k = 0; ok && k < 6; ++k) {
            const QString kind = InsureKinds().at(k);
            // Each kind has its own block of 3 * n persons after the whole-person changes: of
            // 3,000, k = 0 takes 700 to 999 and k = 5 takes 2,200 to 2,499. Two of three rows are
            // additions, one is a removal.
            if (i >= 7 * n + k * 3 * n && i < 10 * n + k * 3 * n)
                ok = change(i % 3 ? QStringLiteral("增加") : QStringLiteral("减少"), kind);
            // The last digit of the person's number picks the kind, so back payments are spread
            // over the whole list: 300 for each kind of 3,000 persons, and none for the digits 6
            // to 9.
            if (i % 10 == k) {
                b.addBindValue(prs);
                b.addBindValue(name);
                b.addBindValue(code);
                b.addBindValue(kind);
                ok = b.exec();
            }
        }
    }
    // the fee rows the calculation would leave, by sub-unit of 1,000 persons
    for (int s = 0; ok && s < 3; ++s) {
        // The amounts are 1,000 times those of one wage row, for example 5,000 * 1,000 = 5,000,000
        // for YFWage. There are three rows whatever the list's size. The bracket that closes the
        // columns stands at the start of the values text.
        QString fees = QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,SubUnitName,YFWage,FactWage,SDS,ManageFee,"
                                      "UBK3,PBK3");
        QString values = QStringLiteral(") values ('G000100','U0001','部门%1',5000000,4200000,12500,40000,48000,24000").arg(s);
        for (const QString& k : InsureKinds()) {
            fees += QStringLiteral(",Unit%1Fee,Prs%1Fee,UBK%1Fee,PBK%1Fee").arg(k);
            values += QStringLiteral(",160000,80000,8000,4000");
        }
        ok = run(fees + values + QStringLiteral(")"));
    }
    // The statistics are gathered after the commit, so that the planner knows the loaded tables in
    // both ways of posting.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// The same rows by plain SQL: the mark, the ledger rows, the register,
// the terminations and the per-kind changes and back payments.
bool setBased()
{
    // One transaction around all the statements, so the measured time holds a single commit.
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update B_WageListOrgin set boolJZ='1',jzdate='2025-05-10',jzoprname='记账员' "
                                 "where WageListID='G000100' and boolSubmit='2' and boolJZ='0'"));
    // Sixteen ledger rows with fixed amounts, also for the large list; only the bill code differs,
    // from 202500000 to 202500015.
    for (int i = 0; ok && i < 16; ++i)
        ok = run(QStringLiteral("insert into B_ShoutPay (UnitID,unitname,WageListID,InOut,FeeType,FeeName,PayMonth,PrsNum,"
                                "UnitPay,PrsPay,TotalPay,TheMonth,ByTime,ByOprName,RegType,CateName,billcode,BillDate,yfje) "
                                "values ('U0001','恒信公司','G000100','Out','A01','应上缴',"
                                "'202504',2900,1,1,2,'202505','2025-05-10','记账员','9','应付帐款','2025%1','2025-05-10',2)")
                     .arg(i, 5, 10, QLatin1Char('0')));
    // One statement for each kind takes the hand-overs with a fee above zero: 100 persons and six
    // kinds give 600 rows of 80 each.
    for (const QString& k : InsureKinds())
        ok = ok && run(QStringLiteral("insert into B_PrsFeeInOut (UnitID,PrsID,PrsName,FeeDate,TheMonth,FeeMonth,FeeIn,FeeType,"
                                      "FeeRemark,WageListID,boolSubmit,ByTime,ByPrsName,Remark) select 'U0001',PrsID,PrsName,"
                                      "'2025-05-10','202505',TheMonth,Prs%1Fee,'保险',TheMonth||'个人保险费',WageListID,'1',"
                                      "'2025-05-10','记账员','' from B_MonthWage where WageListID='G000100' and boolDone='1' "
                                      "and DoneType='Single' and Prs%1Fee>0")
                           .arg(k));
    // Matches nothing with this data, because unpost() has emptied the table; it is here for the
    // cost of the statement. It has to stay before the insert of the new terminations.
    ok = ok && run(QStringLiteral("delete from B_ContractStop where boolStop='0' and PrsID in (select PrsID from B_WagePrsChange "
                                  "where UnitID='U0001' and WageMonth='202504' and ChangeType='增加' and InsureType='')"));
    ok = ok && run(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,PrsName,WageMonth,TheMonth,Sex,ByOprName) "
                                  "select WageListID,UnitID,PrsID,PrsName,WageMonth,TheMonth,Sex,'导入员' from B_WagePrsChange "
                                  "where UnitID='U0001' and WageMonth='202504' and ChangeType='减少' and InsureType=''"));
    // Client name and contract type are not in the change rows, so they are filled in from the
    // person once the terminations exist.
    ok = ok && run(QStringLiteral("update B_ContractStop set UnitName=b.UnitName,ContractType=b.ContractType from E_UnitPerson b "
                                  "where b.PrsID=B_ContractStop.PrsID and B_ContractStop.UnitID='U0001'"));
    for (const QString& k : InsureKinds()) {
        // AddDelType keeps the type as the change row has it, while ChangeType gets the register's
        // own word: 增加 becomes 新增, anything else 中断.
        ok = ok && run(QStringLiteral("insert into B_%1PrsChange (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,"
                                      "WageBasic,InsureSubType,UnitRate,PrsRate,Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                                      "select '0',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,InsureBasic,"
                                      "InsureSubType,InsureUnitRate,InsurePrsRate,Sex,ChangeType,case ChangeType when '增加' "
                                      "then '新增' else '中断' end,'2025-05-10','记账员' from B_WagePrsChange "
                                      "where WageListID='G000100' and InsureType='%1'")
                           .arg(k));
        ok = ok && run(QStringLiteral("insert into B_%1MonthBK (WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,"
                                      "InsureSubType,UnitRate,PrsRate,InsureMonth,MonthCounts,Sex) select WageListID,UnitID,PrsID,"
                                      "PrsCode,PrsName,TheMonth,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,"
                                      "InsureBKArea,InsureBKMonth,Sex from B_WageBKChange where WageListID='G000100' and "
                                      "InsureType='%1'")
                           .arg(k));
        // Fills the insurance codes from the person. The last update in this loop tests
        // PrsInsureCode, so it has to come after this one.
        ok = ok && run(QStringLiteral("update B_%1PrsChange set UnitName=b.UnitName,UnitInsureCode=b.Unit%1Code,"
                                      "PrsInsureCode=b.Prs%1Code,InsureSubName=b.%1SubType,PrsOtherPay=b.%1Fixed from "
                                      "E_UnitPerson b where b.PrsID=B_%1PrsChange.PrsID and B_%1PrsChange.WageListID='G000100'")
                           .arg(k));
        ok = ok && run(QStringLiteral("update B_%1MonthBK set UnitName=b.UnitName,UnitInsureCode=b.Unit%1Code,"
                                      "PrsInsureCode=b.Prs%1Code,InsureFixed=b.%1Fixed from E_UnitPerson b "
                                      "where b.PrsID=B_%1MonthBK.PrsID and B_%1MonthBK.WageListID='G000100'")
                           .arg(k));
        ok = ok && run(QStringLiteral("update B_%1PrsChange set ChangeType='恢复' where WageListID='G000100' and "
                                      "ChangeType='新增' and PrsInsureCode<>''")
                           .arg(k));
    }
    ok = ok && run(QStringLiteral("update B_MonthUnitFee set boolJZ='1',jzdate='2025-05-10',jzoprname='记账员' "
                                  "where WageListID='G000100'"));
    return ok && db.commit();
}

// Checks both ways of posting by row counts. With 3,000 persons it expects 300 terminations, 300
// A01 changes, 300 A06 back payments and one marked list. The fee rows need only reach 100 * 6 =
// 600, so a posting may write more of them.
bool done()
{
    const int n = g_persons / 10;
    return count(QStringLiteral("select count(*) from B_ContractStop")) == n &&
           count(QStringLiteral("select count(*) from B_A01PrsChange")) == n &&
           count(QStringLiteral("select count(*) from B_A06MonthBK")) == n &&
           count(QStringLiteral("select count(*) from B_PrsFeeInOut")) >= g_persons / 30 * 6 &&
           count(QStringLiteral("select count(*) from B_WageListOrgin where boolJZ='1'")) == 1;
}

// Loads the data once, then posts, checks and undoes in each iteration. Every iteration therefore
// starts from the same unposted list.
void measure(benchmark::State& state, bool pg, bool viaPosting, int persons = 3000)
{
    g_persons = persons;
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    wagepost::PostInput in;
    in.unitId = kUnit;
    in.unitName = QStringLiteral("恒信公司");
    in.wageListId = kList;
    for (auto _ : state) {
        const bool ok = viaPosting ? wagepost::PostWageList(in).ok : setBased();
        // Only the posting itself is timed; counting the rows and undoing them happen while the
        // clock stands still.
        state.PauseTiming();
        if (!ok || !done()) {
            state.SkipWithError("not posted");
            break;
        }
        if (!unpost()) {
            state.SkipWithError("not undone");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * persons);
    // Closes the database before the temporary directory, which holds the bench.db file, is
    // removed at the end of the function.
    DM->Disconnect();
}

void BM_PostWageList(benchmark::State& state, bool pg) { measure(state, pg, true); }
void BM_PostWageListSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, false); }
// Here n is 1,250: 24 * n gives the 30,000 changes, and six kinds of 3,750 give 22,500 back
// payments.
constexpr int kLargeList = 37500;   // 30,000 changes
void BM_PostLargeWageList(benchmark::State& state, bool pg) { measure(state, pg, true, kLargeList); }
void BM_PostLargeWageListSetBasedSql(benchmark::State& state, bool pg) { measure(state, pg, false, kLargeList); }

}  // namespace

int main(int argc, char** argv)
{
    // The application object comes first because Qt needs it to load its database drivers. DM is
    // deleted at the end of main() while it still exists.
    QCoreApplication app(argc, argv);
    bench::RegisterPerEngine("BM_PostWageListSetBasedSql", BM_PostWageListSetBasedSql, 10);
    bench::RegisterPerEngine("BM_PostWageList", BM_PostWageList, 10);
    bench::RegisterPerEngine("BM_PostLargeWageListSetBasedSql", BM_PostLargeWageListSetBasedSql, 2);
    bench::RegisterPerEngine("BM_PostLargeWageList", BM_PostLargeWageList, 2);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
