// Approving a calculated list of 3,000 persons (six kinds, 250 changes,
// back payments and base changes) and taking the approval back, each beside
// the same work written as plain set-based SQL.
// Run: build/bin/bench_fee_approval   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/list_reversal.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times posting a calculated list and taking it back, once through the program's logic and once
// through hand-written SQL, on the same data. prepare() builds one client with kPersons wage rows;
// undo() empties what an approval writes, so that each iteration starts from an unposted list. The
// measure functions keep the clock on the work alone: the set-up, the checks by approved() or
// reversed() and undo() run off it. Both variants must leave rows that pass the same checks, or
// the case stops with an error. main() registers the four cases and deletes the shared DM after
// the last.
constexpr int kPersons = 3000;
// The SQL texts below repeat this client and the list ID as literals, 'U0001' and 'G000100'.
// Change them together, or the program's logic and the plain SQL would work on different rows.
const QString kUnit = QStringLiteral("U0001");
const QString kList = QStringLiteral("G000100");

// Executes the text directly, without bound values. The result says whether the statement ran, not
// whether it touched a row: an update that matches nothing still returns true, which is why the
// measures check row counts afterwards.
bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// toInt() turns a value that is not a number into 0.
int count(const QString& sql) { return GetFieldValue(sql, QString()).toInt(); }

// What an approval writes, gone again; the list waiting for its approval.
bool undo()
{
    // Whole tables are emptied, without a filter on the list, so this fits only a database given
    // over to the bench. The input tables filled by prepare() are left alone and serve every
    // iteration again.
    QStringList tables{QStringLiteral("B_ShoutPay"), QStringLiteral("B_PrsFeeInOut"), QStringLiteral("B_ContractStop"),
                       QStringLiteral("B_UnitMonthFee"), QStringLiteral("a_autocode")};
    // Seven tables per kind: with six kinds that makes 42, and 47 together with the five above.
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1PrsChange", "B_%1MonthBK", "B_%1MonthChangeBasic", "B_%1MonthList", "B_%1MonthPrs",
                              "B_%1MonthTotal", "B_%1MonthTotalDetail"})
            tables << QString::fromLatin1(t).arg(k);
    bool ok = true;
    // After the first failure ok stays false and the remaining deletes are skipped. No transaction
    // is opened here, so deletes already done stay done.
    for (const QString& t : tables)
        ok = ok && run(QStringLiteral("delete from %1").arg(t));
    // Only the mark goes back. boolSubmit keeps the '2' from prepare(), which approveSetBased()
    // asks for along with boolJZ='0'. Without this reset its first update would match nothing in
    // the second iteration.
    ok = ok && run(QStringLiteral("update B_WageListOrgin set boolJZ='0'"));
    return ok && run(QStringLiteral("update B_MonthUnitFee set boolJZ='0'"));
}

// One client, its list of 3,000 wage rows insured in every kind, 50
// removals as a whole, 25 additions per kind, 25 back payments and 25
// base changes.
bool prepare(bool pg, QTemporaryDir& dir)
{
    // The SQLite file lies in the caller's temporary directory, so the caller has to keep dir
    // alive until the connection is closed.
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    // The operator is the one the client names in ChargeBy ('s1'), and the name is the one
    // approveSetBased() writes into its rows.
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("审核员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // Rows of an earlier run on the same database would collide with the fixed IDs or spoil the
    // whole-table counts in approved() and reversed(), so the input tables are emptied before
    // filling.
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "B_WagePrsChange",
                          "B_WageBKChange", "B_WageChangeBasic"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    if (!undo())
        return false;
    QSqlDatabase db = Connection();
    // One transaction around some 6,250 inserts; committing them one by one would make the set-up
    // far slower, above all on a SQLite file.
    db.transaction();
    bool ok = run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,boolChargeWage,ChargeBy,ManageFee,"
                                 "FixedType) values ('U0001','恒信公司','正常','劳务派遣','1','s1',40,0)"));
    ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,boolBoon,"
                                  "boolSubmit,boolJZ,ByOprName,Remark) values ('G000100','U0001','恒信公司','202504','202505','0',"
                                  "'2','0','导入员','202505-202507')"));
    QSqlQuery p(db), w(db), c(db), b(db), s(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsCode,Sex,PrsState,PrsA01Code,"
                             "UnitA01Code,A01SubType,A01Fixed,ContractType) values (?,?,'U0001','恒信公司',?,'男','在职',?,"
                             "'DW','城镇',0,'劳动合同')"));
    QString cols = QStringLiteral("WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,PrsName,PrsCode,YFWage,FactWage,SDS");
    QString marks = QStringLiteral("'G000100','U0001','202504','202505','0',?,?,?,5000,4200,12.50");
    // Each kind adds six columns and six constants, in the same order. The fees agree with base
    // and rates: 3000 at 16 percent is 480, at 8 percent 240.
    for (const QString& k : InsureKinds()) {
        cols += QStringLiteral(",bool%1,%1Basic,%1UnitRate,%1PrsRate,Unit%1Fee,Prs%1Fee").arg(k);
        marks += QStringLiteral(",'1',3000,16,8,480,240");
    }
    w.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols, marks));
    c.prepare(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,"
                             "ChangeType,InsureType,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate) "
                             "values ('G000100','U0001','202504','202505',?,?,?,'男',?,?,3300,'城镇',16,8)"));
    b.prepare(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,"
                             "InsureType,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,InsureBKArea,InsureBKMonth) "
                             "values ('G000100','U0001','202504','202505',?,?,?,'男',?,3000,'城镇',16,8,'202501-202503',3)"));
    s.prepare(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,Sex,"
                             "InsureType,FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate) "
                             "values ('G000100','U0001','202504','202505',?,?,?,'男',?,3000,3600,16,8)"));
    // Wage rows go in for all persons, but changes only for separate index ranges: 0-49 removed,
    // 100-249 added, 300-324 back payments, 400-424 base changes, 250 rows in all. Nobody falls
    // into two ranges, so the updates from the change tables in approveSetBased() find at most one
    // row per person and kind.
    for (int i = 0; ok && i < kPersons; ++i) {
        const QString prs = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("员工%1").arg(i);
        // Ten fixed digits and the index padded to eight give 18 characters: person 7 gets
        // 110101199000000007.
        const QString code = QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0'));
        p.addBindValue(prs);
        p.addBindValue(name);
        p.addBindValue(code);
        // Odd persons get a code and even ones NULL, so copying codes from E_UnitPerson meets both
        // cases.
        p.addBindValue(i % 2 ? QVariant(QStringLiteral("GR%1").arg(i)) : QVariant());
        ok = p.exec();
        w.addBindValue(prs);
        w.addBindValue(name);
        w.addBindValue(code);
        ok = ok && w.exec();
        // Binds by position, so the order must be that of the question marks. It suits b and s; c
        // has ChangeType ahead of the kind and is bound by hand.
        const auto bind = [&](QSqlQuery& q, const QString& kind) {
            q.addBindValue(prs);
            q.addBindValue(name);
            q.addBindValue(code);
            q.addBindValue(kind);
        };
        if (i < 50) {
            c.addBindValue(prs);
            c.addBindValue(name);
            c.addBindValue(code);
            c.addBindValue(QStringLiteral("减少"));
            c.addBindValue(QString(""));
            ok = ok && c.exec();
        }
        // Runs through the kinds in turn and needs InsureKinds() to hold at least six. The 150
        // consecutive persons from 100 to 249 therefore give exactly 25 additions per kind, the
        // number approved() expects for A01.
        const int k = i % 6;
        const QString kind = InsureKinds().at(k);
        if (i >= 100 && i < 250) {
            c.addBindValue(prs);
            c.addBindValue(name);
            c.addBindValue(code);
            c.addBindValue(QStringLiteral("增加"));
            c.addBindValue(kind);
            ok = ok && c.exec();
        }
        // 25 rows over all kinds, not per kind: the first kind gets five (300, 306, 312, 318,
        // 324), the others four.
        if (i >= 300 && i < 325) {
            bind(b, kind);
            ok = ok && b.exec();
        }
        if (i >= 400 && i < 425) {
            bind(s, kind);
            ok = ok && s.exec();
        }
    }
    // Three departments of 1,000 persons stand for the 3,000 wage rows, and their sums match:
    // 1,000 times 5000 is the YFWage of 5,000,000, and 1,000 times 480 the unit fee of 480,000.
    for (int n = 0; ok && n < 3; ++n) {
        QString fees = QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,SubUnitName,YFWage,FactWage,SDS,ManageFee,"
                                      "PrsCount,GHFee");
        QString values = QStringLiteral(") values ('G000100','U0001','部门%1',5000000,4200000,12500,40000,1000,2000").arg(n);
        for (const QString& k : InsureKinds()) {
            fees += QStringLiteral(",Unit%1Fee,Prs%1Fee").arg(k);
            values += QStringLiteral(",480000,240000");
        }
        ok = run(fees + values + QStringLiteral(")"));
    }
    // The statistics are taken after the commit, over the complete rows, so that the planner knows
    // the table sizes before the first timed iteration.
    return ok && db.commit() && run(QStringLiteral("analyze"));
}

// The approval's work by plain SQL: the mark, the ledger rows, the stops,
// per kind the month rebuilt and the changes filed, the fee rows, the marks.
bool approveSetBased()
{
    // Everything up to the commit is one transaction, so the time includes a single commit. The
    // steps are chained by ok, and the first failure skips the rest.
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update B_WageListOrgin set boolJZ='1',jzdate='2025-05-10',jzoprname='审核员' "
                                 "where WageListID='G000100' and boolSubmit='2' and boolJZ='0'"));
    // Nine ledger rows with constant amounts; only billcode differs, running from 202500000 to
    // 202500008. PrsNum 2950 is the 3,000 persons less the 50 removed. The codes repeat in every
    // iteration, which works because undo() empties B_ShoutPay in between.
    for (int i = 0; ok && i < 9; ++i)
        ok = run(QStringLiteral("insert into B_ShoutPay (UnitID,unitname,WageListID,InOut,FeeType,FeeName,PayMonth,PrsNum,"
                                "TotalPay,TheMonth,ByTime,ByOprName,RegType,CateName,billcode,BillDate,ysje) "
                                "values ('U0001','恒信公司','G000100','In','UnitFee','计划应收','202505',2950,2,'202505',"
                                "'2025-05-10','审核员','8','应收帐款','2025%1','2025-05-10',2)")
                     .arg(i, 5, 10, QLatin1Char('0')));
    ok = ok && run(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,PrsName,WageMonth,TheMonth,Sex,ByOprName,"
                                  "boolStop) select WageListID,UnitID,PrsID,PrsName,WageMonth,TheMonth,Sex,'导入员','1' from "
                                  "B_WagePrsChange where UnitID='U0001' and WageMonth='202504' and ChangeType='减少' and "
                                  "InsureType=''"));
    for (const QString& k : InsureKinds()) {
        // A0k stands for the kind wherever it occurs: for A01, B_A0kMonthPrs becomes
        // B_A01MonthPrs, UnitA0kFee becomes UnitA01Fee, and the InsureType filter changes with
        // them. The placeholder must not turn up in a text for any other purpose.
        const auto sql = [&k](const char* text) { return run(QString::fromUtf8(text).replace(QStringLiteral("A0k"), k)); };
        // The order matters. The month's old rows go before the new ones are inserted, and the
        // updates need the rows just copied from B_MonthWage. An addition lifts its month row to
        // 3300, fees 528 and 264. A back payment is filed at 3 months times 3000, fees 1440 and
        // 720. A base change is filed at 3600, fees 576 and 288, while the last update sets the
        // month row to FromBasic 3000, fees 480 and 240.
        ok = ok && sql("delete from B_A0kMonthList where UnitID='U0001' and TheMonth='202505'") &&
             sql("delete from B_A0kMonthPrs where UnitID='U0001' and TheMonth='202505'") &&
             sql("insert into B_A0kMonthList (UnitID,UnitName,TheMonth,CustomType,ByTime,ByOprName,WageListID) select UnitID,"
                 "UnitName,'202505',CustomType,'2025-05-10','审核员','G000100' from E_UnitInfo where UnitID='U0001'") &&
             sql("insert into B_A0kMonthPrs (TheMonth,UnitID,PrsID,PrsName,PrsCode,UnitName,SubUnitName,Sex,InsureFixed,"
                 "InsureUnitRate,InsurePrsRate,boolInsure,InsureBasic,UnitFee,PrsFee) select TheMonth,UnitID,PrsID,PrsName,PrsCode,"
                 "'恒信公司','',Sex,A0kFixed,A0kUnitRate,A0kPrsRate,boolA0k,A0kBasic,UnitA0kFee,PrsA0kFee from B_MonthWage where "
                 "UnitID='U0001' and TheMonth='202505'") &&
             sql("update B_A0kMonthPrs set UnitInsureCode=b.UnitA0kCode,PrsInsureCode=b.PrsA0kCode,InsureSubType=b.A0kSubType "
                 "from E_UnitPerson b where b.PrsID=B_A0kMonthPrs.PrsID and B_A0kMonthPrs.UnitID='U0001'") &&
             sql("insert into B_A0kPrsChange (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,WageBasic,"
                 "InsureSubType,UnitRate,PrsRate,Sex,AddDelType,ChangeType,ByTime,ByOprName) select '1',WageListID,UnitID,PrsID,"
                 "PrsCode,PrsName,WageMonth,TheMonth,InsureBasic,InsureSubType,InsureUnitRate,InsurePrsRate,Sex,ChangeType,'新增',"
                 "'2025-05-10','审核员' from B_WagePrsChange where WageListID='G000100' and InsureType='A0k'") &&
             sql("update B_A0kMonthPrs set InsureBasic=b.InsureBasic,UnitFee=round(b.InsureBasic*b.InsureUnitRate/100,2),"
                 "PrsFee=round(b.InsureBasic*b.InsurePrsRate/100,2) from B_WagePrsChange b where b.PrsID=B_A0kMonthPrs.PrsID and "
                 "b.WageListID='G000100' and b.InsureType='A0k' and B_A0kMonthPrs.UnitID='U0001'") &&
             sql("update B_A0kPrsChange set UnitName=b.UnitName,UnitInsureCode=b.UnitA0kCode,PrsInsureCode=b.PrsA0kCode from "
                 "E_UnitPerson b where b.PrsID=B_A0kPrsChange.PrsID and B_A0kPrsChange.WageListID='G000100'") &&
             sql("insert into B_A0kMonthBK (boolSubmit,WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,UnitRate,"
                 "PrsRate,UnitFee,PrsFee,InsureMonth,MonthCounts,Sex) select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,TheMonth,"
                 "InsureBasic,InsureUnitRate,InsurePrsRate,round(InsureBKMonth*InsureBasic*InsureUnitRate/100,2),"
                 "round(InsureBKMonth*InsureBasic*InsurePrsRate/100,2),InsureBKArea,InsureBKMonth,Sex from B_WageBKChange where "
                 "WageListID='G000100' and InsureType='A0k'") &&
             sql("insert into B_A0kMonthChangeBasic (boolSubmit,WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,FromBasic,"
                 "InsureBasic,UnitRate,PrsRate,UnitFee,PrsFee,Sex) select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,TheMonth,"
                 "FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate,round(InsureBasic*InsureUnitRate/100,2),"
                 "round(InsureBasic*InsurePrsRate/100,2),Sex from B_WageChangeBasic where WageListID='G000100' and "
                 "InsureType='A0k'") &&
             sql("update B_A0kMonthPrs set InsureBasic=b.FromBasic,UnitFee=round(b.FromBasic*b.InsureUnitRate/100,2),"
                 "PrsFee=round(b.FromBasic*b.InsurePrsRate/100,2) from B_WageChangeBasic b where b.PrsID=B_A0kMonthPrs.PrsID "
                 "and b.WageListID='G000100' and b.InsureType='A0k' and B_A0kMonthPrs.UnitID='U0001'");
    }
    // One row per department. TotalFee takes the department's ManageFee, 40,000, which is the 40
    // per person written beside it times a PrsCount of 1,000.
    ok = ok && run(QStringLiteral("insert into B_UnitMonthFee (boolSubmit,WageListID,UnitID,UnitName,SubUnitName,ManageFee,PrsCount,"
                                  "TotalFee,TheMonth,ByTime,ByOprName) select '0',WageListID,UnitID,'恒信公司',SubUnitName,40,"
                                  "PrsCount,ManageFee,'202505','2025-05-10','审核员' from B_MonthUnitFee where "
                                  "WageListID='G000100'"));
    ok = ok && run(QStringLiteral("update B_MonthUnitFee set boolJZ='1',jzdate='2025-05-10',jzoprname='审核员' "
                                  "where WageListID='G000100'"));
    return ok && db.commit();
}

// The reversal's work by plain SQL.
bool reverseSetBased()
{
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update B_WageListOrgin set boolJZ='0' where WageListID='G000100' and boolJZ='1'")) &&
              run(QStringLiteral("delete from B_ShoutPay where WageListID='G000100'")) &&
              run(QStringLiteral("delete from B_PrsFeeInOut where WageListID='G000100'")) &&
              run(QStringLiteral("update B_MonthUnitFee set boolJZ='0' where WageListID='G000100'"));
    // Change, back payment and base change rows carry the list's ID and are deleted by it.
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1PrsChange", "B_%1MonthBK", "B_%1MonthChangeBasic"})
            ok = ok && run(QStringLiteral("delete from %1 where WageListID='G000100'").arg(QString::fromLatin1(t).arg(k)));
    // The month tables go by client and month instead, the same key approveSetBased() clears them
    // by; its B_A0kMonthPrs rows are written without a WageListID.
    for (const QString& k : InsureKinds())
        for (const char* t : {"B_%1MonthList", "B_%1MonthPrs", "B_%1MonthTotal", "B_%1MonthTotalDetail"})
            ok = ok && run(QStringLiteral("delete from %1 where UnitID='U0001' and TheMonth='202505'").arg(QString::fromLatin1(t).arg(k)));
    // Only stops with boolStop='0' are deleted. reversed() does not count this table, and the
    // undo() before the next approval empties it whatever is left.
    ok = ok && run(QStringLiteral("delete from B_ContractStop where WageListID='G000100' and boolStop='0'"));
    return ok && db.commit();
}

// Exact counts over whole tables, with A01 standing in for the six kinds: a month row for each
// person (the removed ones keep theirs), the 25 additions of that kind, the 50 removals as stops,
// and the one list marked.
bool approved()
{
    return count(QStringLiteral("select count(*) from B_A01MonthPrs")) == kPersons &&
           count(QStringLiteral("select count(*) from B_A01PrsChange")) == 25 &&
           count(QStringLiteral("select count(*) from B_ContractStop")) == 50 &&
           count(QStringLiteral("select count(*) from B_WageListOrgin where boolJZ='1'")) == 1;
}

// The last condition asks for the list to be there and unmarked, so a reversal that deleted the
// list row would not pass.
bool reversed()
{
    return count(QStringLiteral("select count(*) from B_A01MonthPrs")) == 0 &&
           count(QStringLiteral("select count(*) from B_ShoutPay")) == 0 &&
           count(QStringLiteral("select count(*) from B_WageListOrgin where boolJZ='0'")) == 1;
}

// Names the same client and list as the plain SQL; the remaining fields keep their defaults.
feeapprove::ApproveInput input()
{
    feeapprove::ApproveInput in;
    in.unitId = kUnit;
    in.unitName = QStringLiteral("恒信公司");
    in.wageListId = kList;
    return in;
}

void approveMeasure(benchmark::State& state, bool pg, bool viaApproval)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The timed part is the approval alone. SkipWithError() does not leave a range-for loop by
    // itself, hence the break after each one.
    for (auto _ : state) {
        const bool ok = viaApproval ? feeapprove::ApproveList(input()).ok : approveSetBased();
        state.PauseTiming();
        if (!ok || !approved()) {
            state.SkipWithError("not approved");
            break;
        }
        // Needed before the next iteration: the list must be unposted again and the written tables
        // empty, or the counts in approved() would add up over the iterations.
        if (!undo()) {
            state.SkipWithError("not undone");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    // Closes the connection while dir still exists; the temporary directory, and the SQLite file
    // in it, is removed when the function returns. DM itself stays for the next case, which
    // connects it again.
    DM->Disconnect();
}

void reverseMeasure(benchmark::State& state, bool pg, bool viaReversal)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Both variants start from an approval made by the program's logic, so they take back the
        // same rows. undo() comes first and clears whatever the previous reversal left.
        if (!undo() || !feeapprove::ApproveList(input()).ok) {
            state.SkipWithError("not approved");
            break;
        }
        state.ResumeTiming();
        const bool ok = viaReversal ? listreverse::Reverse(listreverse::Kind::Posting, kUnit, kList).ok : reverseSetBased();
        state.PauseTiming();
        if (!ok || !reversed()) {
            state.SkipWithError("not reversed");
            break;
        }
        // The clock has to run again at the end of the iteration, because the next one begins with
        // PauseTiming().
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    DM->Disconnect();
}

// The flag picks the program's logic (true) or the plain SQL (false). These wrappers give the four
// cases the signature of state and engine that they are registered with.
void BM_ApproveList(benchmark::State& state, bool pg) { approveMeasure(state, pg, true); }
void BM_ApproveListSetBasedSql(benchmark::State& state, bool pg) { approveMeasure(state, pg, false); }
void BM_ReverseApproval(benchmark::State& state, bool pg) { reverseMeasure(state, pg, true); }
void BM_ReverseApprovalSetBasedSql(benchmark::State& state, bool pg) { reverseMeasure(state, pg, false); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Each plain SQL case is registered just ahead of the program's case it is compared with.
    bench::RegisterPerEngine("BM_ApproveListSetBasedSql", BM_ApproveListSetBasedSql, 5);
    bench::RegisterPerEngine("BM_ApproveList", BM_ApproveList, 5);
    bench::RegisterPerEngine("BM_ReverseApprovalSetBasedSql", BM_ReverseApprovalSetBasedSql, 5);
    bench::RegisterPerEngine("BM_ReverseApproval", BM_ReverseApproval, 5);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The cases only disconnect DM, so the object made by the first OpenDatabase() is freed here,
    // while the application object is still alive.
    delete DM;
    return 0;
}
