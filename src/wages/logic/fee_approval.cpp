/*
 * Approves a calculated wage list: it plans what the client owes and what is to be paid out in the
 * ledger, marks the list as booked and, for a normal list, rebuilds the client's insurance month
 * of each kind. CheckApproval runs dataCheck without locks, and ApproveList repeats it inside its
 * transaction once the locks are held and the list is marked. The booking steps share one
 * Approval, whose Runner carries the failed flag from step to step. Locks are taken in a fixed
 * order: client, ledger months, client's lists, then insurance months. FinishBooking receives the
 * runner and the transaction and decides the result.
 */
#include "wages/logic/fee_approval.h"
#include "foundation/message_box.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/checked_lookups.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "insurance/logic/month_register.h"
#include "insurance/logic/step_runner.h"
#include "wages/logic/wage_rows.h"
#include "wages/logic/list_steps.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <vector>

namespace feeapprove {

namespace {

// Holds the hook that SetStatementHook replaces and Runner hands to StepRunner. Being a
// function-local static, it is built on first use and so does not depend on the initialisation
// order of other globals.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

class Runner : public StepRunner
{
public:
    Runner() : StepRunner(hook()) {}
};

const QString kFailed = QStringLiteral("审核失败，请稍候重试！");
// Also the answer when the list cannot be read, belongs to another client or no longer waits for
// its approval, not just when it is booked.
const QString kBookedAlready = QStringLiteral("该工资列表已经记账，不能重复记账！");
const QString kBadMonth = QStringLiteral("预收月份格式不正确，应为yyyyMM-yyyyMM！");
const QString kMonthOrder = QStringLiteral("开始月份不能大于结束月份！");

Outcome refused(const QString& message, const QString& title = kHint)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    out.title = title;
    return out;
}

const Decimal kZero = Decimal::fromInt(0);
const Decimal kHundred = Decimal::fromInt(100);

// round(base × rate %, 2), half away from zero; NULL counts as 0
Decimal fee(const Decimal& base, const Decimal& ratePercent, const Decimal& months = Decimal::fromInt(1))
{
    // The months are multiplied in before the single rounding, so a span can differ from the sum
    // of rounded months: base 3333.33 at 8.5 % for 3 months is 849.99915, giving 850.00, while
    // three rounded months of 283.33 would give 849.99.
    const Decimal b = wagerows::Z(base), r = wagerows::Z(ratePercent);
    return RoundMoney((months * b * r).dividedBy(100, 8));
}

// The list's head as the approval needs it. type is boolBoon with NULL read as "0", and "0" marks
// a normal list; remark carries the pre-collection range that RangeMonths parses. byTime and
// byOprName stay QVariant so that terminations passes them on as they were read, NULL included.
struct ListRow {
    QString unitId, unitName, wageMonth, theMonth, type, remark;
    QVariant byTime, byOprName;
};

// False both when the statement fails and when the list does not exist, so a caller cannot tell
// the two apart; *row is left untouched in either case.
bool readList(const QString& listId, ListRow* row)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select UnitID,UnitName,WageMonth,TheMonth,coalesce(boolBoon,'0'),coalesce(Remark,''),ByTime,"
                                     "ByOprName from B_WageListOrgin where WageListID=?"),
                   {listId}, nullptr, true) ||
        !q.next())
        return false;
    row->unitId = q.value(0).toString();
    row->unitName = q.value(1).toString();
    row->wageMonth = q.value(2).toString();
    row->theMonth = q.value(3).toString();
    row->type = q.value(4).toString();
    row->remark = q.value(5).toString();
    row->byTime = q.value(6);
    row->byOprName = q.value(7);
    return true;
}

// The client's ledger months the approval of the list books: the months of
// its pre-collection range (its own month when there is none) and its wage
// month, in order.
QStringList ledgerMonths(const ListRow& list)
{
    // With remark "202401-202403" and wage month 202312 the result is 202312, 202401, 202402,
    // 202403. A range that does not parse falls back to the list's own month, as the refusal for
    // it comes from dataCheck. Sorting gives approvals the same locking order and lets ApproveList
    // compare two readings with a plain !=.
    QStringList months;
    QString message;
    if (!RangeMonths(list.remark, list.theMonth, &months, &message))
        months = {list.theMonth};
    months << list.wageMonth;
    months.removeDuplicates();
    months.sort();
    return months;
}

// The first person of the list's changes of a kind insured under a client
// code the insurance specialist has locked.
QString lockedPerson(const QString& table, const QString& listId, const QString& kind, bool* ok)
{
    // kind is spliced into a column name as well as bound, so it has to be one of InsureKinds()
    // and never entered text. An empty name means that nobody is locked only if *ok is true.
    return GetValue(QStringLiteral("select a.PrsName from %1 a,E_UnitPerson b where a.PrsID=b.PrsID and a.WageListID=? and "
                                   "a.InsureType=? and b.Unit%2Code in (select UnitInsureCode from D_InsureTypeCode where "
                                   "InsureID=? and coalesce(boolLock,'0')='1') order by a.ID limit 1")
                        .arg(table, kind),
                    {listId, kind, kind}, ok)
        .toString();
}

// A guard that cannot be read refuses with the approval's failure.
Refusal unreadable()
{
    return {kFailed, kWarn, true};
}

// Returns the first reason against the approval, or a Refusal with an empty message when there is
// none. It only reads, so it can run before the transaction and again inside it; it does not look
// at boolJZ, so the mark ApproveList has just set does not make the second run refuse.
Refusal dataCheck(const QString& listId)
{
    for (const QString& k : InsureKinds()) {
        // Each table of the list's changes with the words that name it in the refusal. All of them
        // must have the PrsID, PrsName, WageListID, InsureType and ID columns that lockedPerson
        // uses.
        const struct {
            const char* table;
            const char* what;
        } checks[] = {{"B_WagePrsChange", "人员增减变动中"}, {"B_WageBKChange", "人员补缴中"}, {"B_WageChangeBasic", "人员基数变更中"}};
        for (const auto& c : checks) {
            bool read = false;
            const QString name = lockedPerson(QLatin1String(c.table), listId, k, &read);
            // Tested before the name, because a failed read also yields an empty name and would
            // otherwise pass as nobody locked.
            if (!read)
                return unreadable();
            if (!name.isEmpty())
                return {QStringLiteral("当前%1%2所在的单位保险号已经被专员锁定，不能审核！").arg(QString::fromUtf8(c.what), name),
                        kWarn, false};
        }
    }
    bool read = false;
    // A list counts as calculated once it has rows in B_MonthUnitFee, the table the approval later
    // takes its sums from.
    const bool calculated = RecordExists(QStringLiteral("select 1 from B_MonthUnitFee where WageListID=?"), {listId}, &read);
    if (!read)
        return unreadable();
    if (!calculated)
        return {QStringLiteral("当前没有计算，不能审核！"), kHint, true};
    // A negative wage blocks only until its row has boolDone '1'; a NULL wage counts as 0 and does
    // not block.
    const bool negative = RecordExists(QStringLiteral("select 1 from B_MonthWage where WageListID=? and coalesce(FactWage,0)<0 and "
                                                      "coalesce(boolDone,'0')<>'1'"),
                                       {listId}, &read);
    if (!read)
        return unreadable();
    if (negative)
        return {QStringLiteral("存在负数工资没有处理，不能审核！"), kHint, true};
    ListRow list;
    if (!readList(listId, &list))
        return unreadable();
    QStringList months;
    QString message;
    // A malformed range is refused here, which is why ApproveList can later call RangeMonths
    // without testing its result.
    if (!RangeMonths(list.remark, list.theMonth, &months, &message))
        return {message, kHint, true};
    // Only a normal list goes on to kindMonth, which deletes and rebuilds the month's insurance
    // rows. A month already submitted for a kind must therefore stop the approval, while a bonus
    // list does not touch those rows and needs no such test.
    if (list.type == QLatin1String("0"))
        for (const QString& k : InsureKinds()) {
            const bool booked = RecordExists(
                QStringLiteral("select 1 from B_%1MonthList where UnitID=? and TheMonth=? and boolSubmit='1'").arg(k),
                {list.unitId, list.theMonth}, &read);
            if (!read)
                return unreadable();
            if (booked)
                return {GetInsureName(k) + QStringLiteral("：") + monthreg::MonthBookedMessage(), kHint, true};
        }
    return {};
}

using Summary = liststeps::FeeSummary;

// What the booking steps share. run is a reference, so a failure in one step is seen by the next.
// unitId and list.unitId are the same client, since ApproveList refuses when they differ. prsNum
// stays 0 until the second check has passed and must be set before the first ledger row is
// written.
struct Approval {
    Runner& run;
    QString unitId, unitName, listId;
    ListRow list;
    QDate today;
    QString oprName;
    int prsNum = 0;
};

// Writes one ledger row and returns false once the run has failed, so callers may chain calls
// without testing each one. The client's and the person's shares are stored only with parts set;
// otherwise they stay default Decimals, which keeps "not split" apart from a share of zero.
bool writeRow(Approval& a, bool receivable, const QString& type, const QString& name, const Decimal& total,
              const QString& payMonth, const QString& theMonth, bool parts = false, const Decimal& unitPay = {},
              const Decimal& prsPay = {})
{
    if (a.run.failed)
        return false;
    ledger::LedgerRow row;
    row.receivable = receivable;
    row.unitId = a.unitId;
    row.unitName = a.unitName;
    row.wageListId = a.listId;
    row.feeType = type;
    row.feeName = name;
    row.payMonth = payMonth;
    row.theMonth = theMonth;
    row.prsNum = a.prsNum;
    row.totalPay = total;
    row.unitPay = parts ? unitPay : Decimal();
    row.prsPay = parts ? prsPay : Decimal();
    row.date = a.today;
    if (!ledger::WriteLedgerRow(row, a.run.check()))
        a.run.failed = true;
    return !a.run.failed;
}

// Whether a planned receivable of the client, month and fee type stands.
// The client fee of a normal list is tested against the normal lists' own
// (a bonus list's does not stand for the month), that of another list by
// the list itself; the service fee by the month.
bool receivableStands(Approval& a, const QString& feeType, const QString& month)
{
    // Example: a bonus list for 202401 ignores the client fee a normal list planned for that month
    // and looks only for its own row, whereas its service fee is left out as soon as any list has
    // planned one for the month.
    QString sql = QStringLiteral("select 1 from B_ShoutPay s where s.UnitID=? and s.TheMonth=? and s.FeeType=?");
    SqlParams params{a.unitId, month, feeType};
    if (feeType == QLatin1String("UnitFee")) {
        if (a.list.type == QLatin1String("0"))
            sql += QStringLiteral(" and exists (select 1 from B_WageListOrgin l where l.WageListID=s.WageListID and "
                                  "coalesce(l.boolBoon,'0')='0')");
        else {
            sql += QStringLiteral(" and s.WageListID=?");
            params << a.listId;
        }
    }
    QSqlQuery q(Connection());
    // A failed read answers "stands", so the caller does not write a receivable it could not rule
    // out as a duplicate.
    if (!a.run.open(q, sql + QStringLiteral(" limit 1"), params))
        return true;
    return q.next();
}

// Plans the full client fee and the full service fee for each month, not a share of them: a client
// fee of 10000 with the range 202401-202403 gives three rows of 10000. Months that already have
// their receivable are passed over one by one, so overlapping ranges of two normal lists do not
// bill a month twice.
void receivables(Approval& a, const Summary& s, const QStringList& months)
{
    const Decimal unitFee = s.unitFee(), manageFee = s[QStringLiteral("ManageFee")];
    for (const QString& m : months) {
        if (!unitFee.isZero() && !receivableStands(a, QStringLiteral("UnitFee"), m) && !a.run.failed)
            writeRow(a, true, QStringLiteral("UnitFee"), QStringLiteral("计划应收单位%1费用").arg(m), unitFee, m, m);
        if (!manageFee.isZero() && !receivableStands(a, QStringLiteral("ManageFee"), m) && !a.run.failed)
            writeRow(a, true, QStringLiteral("ManageFee"), QStringLiteral("计划应收单位%1服务费用").arg(m), manageFee, m, m);
        if (a.run.failed)
            return;
    }
}

// Books the remaining sums once each, under the list's own wage month and month, whatever the
// range; n is the number of months in the range and affects only the wage and the tax. Sums of
// zero get no row.
void furtherRows(Approval& a, const Summary& s, int n)
{
    const QString& pm = a.list.wageMonth;
    const QString& tm = a.list.theMonth;
    for (int i = 1; i <= 3; ++i) {
        const Decimal v = s[QStringLiteral("Other%1Fee").arg(i)];
        if (!v.isZero())
            writeRow(a, true, QStringLiteral("FuLi"), QStringLiteral("计划应收单位福利费%1").arg(i), v, pm, tm);
    }
    for (int i = 1; i <= 3; ++i) {
        const Decimal v = s[QStringLiteral("Other%1TieshuiFee").arg(i)];
        if (!v.isZero())
            writeRow(a, true, QStringLiteral("FuLiTieShui"), QStringLiteral("计划应收单位福利费%1贴税").arg(i), v, pm, tm);
    }
    // the wage and the tax are paid out for every month collected in advance
    const Decimal times = Decimal::fromInt(n);
    // The row is written with the amount of one month, then its yfje alone is set to the amount
    // for all n months: a wage of 8000 with n = 3 keeps 8000 as the total and gets 24000 in yfje.
    // The update finds the row by list, fee type and name, so the name must match the one just
    // written.
    const auto timesN = [&](const QString& type, const QString& name, const Decimal& v) {
        if (v.isZero() || !writeRow(a, false, type, name, v, pm, tm))
            return;
        a.run.exec(QStringLiteral("update B_ShoutPay set yfje=? where WageListID=? and FeeType=? and FeeName=? and "
                                  "lower(InOut)='out'"),
                   {RoundMoney(v * times).toVariant(), a.listId, type, name});
    };
    timesN(QStringLiteral("Wage"), QStringLiteral("计划应发单位工资"), s[QStringLiteral("FactWage")]);
    timesN(QStringLiteral("Sds"), QStringLiteral("计划应上缴个人所得税"), s[QStringLiteral("SDS")]);
    // Both shares go into one row whose total is their sum; one of them being non-zero is enough
    // to write it.
    const Decimal gbU = s[QStringLiteral("UnitGBTotalFee")], gbP = s[QStringLiteral("GBTotalFee")];
    if (!gbU.isZero() || !gbP.isZero())
        writeRow(a, false, QStringLiteral("GB"), QStringLiteral("计划应上缴工本费"), gbU + gbP, pm, tm, true, gbU, gbP);
    // These two are borne by the person alone, so the client's share is given as an explicit zero
    // and the whole amount as the person's.
    const Decimal gh = s[QStringLiteral("GHFee")], other = s[QStringLiteral("PrsOtherFee1")];
    if (!gh.isZero())
        writeRow(a, false, QStringLiteral("GH"), QStringLiteral("计划应上缴工会费"), gh, pm, tm, true, kZero, gh);
    if (!other.isZero())
        writeRow(a, false, QStringLiteral("Other1"), QStringLiteral("计划应上缴其他费用"), other, pm, tm, true, kZero, other);
}

void feeRegister(Approval& a)
{
    liststeps::HandedOverFees(a.run, InsureKinds(), [](const QString& k) { return GetInsureName(k); }, a.list.unitId,
                              a.list.theMonth, a.listId, a.today, a.oprName);
}

// The stops of the persons the list removes are carried out at once.
void terminations(Approval& a)
{
    // The stops go by the wage month, not by the month of the fees, and carry the time and
    // operator stored with the list rather than those of the approval.
    liststeps::ContractStops(a.run, a.list.unitId, a.list.wageMonth, a.list.byTime, a.list.byOprName, true);
}

// Fees of rows computed exactly: `select` yields a key, a base, the two
// rates and a month count; `update` binds the base, the two fees, the key
// and `after`.
void feesByRows(Approval& a, const QString& select, const SqlParams& params, const QString& update,
                const SqlParams& after = {})
{
    // The result columns are read by position: 0 the key, 1 the base, 2 the client's rate, 3 the
    // person's rate, 4 the month count. A select without a month count must still yield null
    // there. The placeholders of update must follow the order base, client fee, person fee, key,
    // then after.
    if (a.run.failed)
        return;
    QSqlQuery q(Connection());
    if (!a.run.open(q, select, params))
        return;
    const int keyColumns = 1;
    struct Row {
        SqlParams key;
        Decimal base, unitFee, prsFee;
    };
    // All rows are collected and the query finished before the first update, because some callers
    // update the very table they select from.
    std::vector<Row> rows;
    while (q.next()) {
        Row r;
        for (int i = 0; i < keyColumns; ++i)
            r.key << q.value(i);
        const Decimal base = wagerows::Num(q.value(keyColumns));
        // A NULL count means one month; a stored 0 stays 0 and makes both fees 0.
        const Decimal months = q.value(keyColumns + 3).isNull() ? Decimal::fromInt(1) : wagerows::Num(q.value(keyColumns + 3), 0);
        r.base = base;
        r.unitFee = fee(base, wagerows::Num(q.value(keyColumns + 1), 4), months);
        r.prsFee = fee(base, wagerows::Num(q.value(keyColumns + 2), 4), months);
        rows.push_back(r);
    }
    q.finish();
    for (const Row& r : rows) {
        // A base that is NULL is written back as NULL, while the fees computed from it are 0.
        SqlParams p{r.base.isValid() ? r.base.toVariant() : QVariant(), r.unitFee.toVariant(), r.prsFee.toVariant()};
        p << r.key << after;
        // Only a negative result is a failure. An update that matches no row is accepted, as a
        // changed person need not have a row in the month. When a key comes twice, the later row
        // overwrites the earlier, hence the order by ID in the selects keyed by person.
        if (a.run.exec(update, p) < 0)
            return;
    }
}

// The client's insurance month of one kind, rebuilt from the month's wage
// rows of the normal lists, with the list's changes filed as submitted.
void kindMonth(Approval& a, const QString& k)
{
    // k becomes part of table and column names, so it must come from InsureKinds(). The order of
    // the steps matters: month rows are built first, then corrected by the changes, and each
    // change table is filled before the updates that complete it.
    const QString& u = a.list.unitId;
    const QString& t = a.list.theMonth;
    const QString& w = a.listId;
    const QString prs = QStringLiteral("B_%1MonthPrs").arg(k);
    const QString changes = QStringLiteral("B_%1PrsChange").arg(k);
    const QString bk = QStringLiteral("B_%1MonthBK").arg(k);
    const QString basic = QStringLiteral("B_%1MonthChangeBasic").arg(k);
    // Deletes by client and month, so rows built by an earlier list of the same month go too; the
    // insert into the month's person table brings their persons back. The change, back payment and
    // base change tables are not cleared, since their rows belong to single lists.
    for (const char* table : {"B_%1MonthList", "B_%1MonthPrs", "B_%1MonthTotal", "B_%1MonthTotalDetail"})
        a.run.exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=?").arg(QString::fromLatin1(table).arg(k)), {u, t});
    a.run.exec(QStringLiteral("insert into B_%1MonthList (UnitID,UnitName,TheMonth,CustomType,ByTime,ByOprName,WageListID) "
                              "select UnitID,UnitName,?,CustomType,?,?,? from E_UnitInfo where UnitID=?")
                   .arg(k),
               {t, a.today, a.oprName, w, u});
    // Takes the wage rows of all the client's normal lists of the month, not just this one.
    // Restricting it to the current list would drop the persons of the others, whose rows were
    // deleted above.
    a.run.exec(QStringLiteral("insert into %1 (TheMonth,UnitID,PrsID,PrsName,PrsCode,UnitName,SubUnitName,Sex,InsureFixed,"
                              "InsureUnitRate,InsurePrsRate,boolInsure,InsureBasic,UnitFee,PrsFee) "
                              "select ?,UnitID,PrsID,PrsName,PrsCode,?,coalesce(SubUnitName,''),Sex,%2Fixed,%2UnitRate,%2PrsRate,"
                              "bool%2,%2Basic,Unit%2Fee,Prs%2Fee from B_MonthWage where UnitID=? and TheMonth=? and WageListID in "
                              "(select WageListID from B_WageListOrgin where UnitID=? and coalesce(boolBoon,'0')='0')")
                   .arg(prs, k),
               {t, a.unitName, u, t, u});
    // Insurance codes, sub-type and state are not among the columns copied from the wage rows;
    // they come from the person's record as it stands at the approval.
    a.run.exec(QStringLiteral("update %1 set UnitInsureCode=b.Unit%2Code,PrsInsureCode=b.Prs%2Code,InsureSubType=b.%2SubType,"
                              "PrsInsureState=b.Prs%2State,PrsInsureRemark=b.Prs%2Remark from E_UnitPerson b "
                              "where b.PrsID=%1.PrsID and %1.UnitID=? and %1.TheMonth=?")
                   .arg(prs, k),
               {u, t});
    // additions and removals, submitted
    a.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,WageBasic,"
                              "InsureSubType,UnitRate,PrsRate,Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                              "select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,TheMonth,InsureBasic,"
                              "InsureSubType,InsureUnitRate,InsurePrsRate,Sex,ChangeType,"
                              "case ChangeType when '增加' then '新增' when '减少' then '中断' end,?,? "
                              "from B_WagePrsChange where WageListID=? and ChangeType='增加' and coalesce(InsureType,'')=?")
                   .arg(changes),
               {a.today, a.oprName, w, k});
    // Removals are filed as '中断', while AddDelType keeps the list's own word, as it does for
    // additions.
    a.run.exec(QStringLiteral("insert into %1 (BoolDo,WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,WageBasic,"
                              "InsureSubType,UnitRate,PrsRate,TheMonth,Sex,AddDelType,ChangeType,ByTime,ByOprName) "
                              "select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,WageMonth,InsureBasic,InsureSubType,"
                              "InsureUnitRate,InsurePrsRate,TheMonth,Sex,ChangeType,'中断',?,? "
                              "from B_WagePrsChange where WageListID=? and ChangeType='减少' and coalesce(InsureType,'')=?")
                   .arg(changes),
               {a.today, a.oprName, w, k});
    // the changed persons' month rows take the change's base
    feesByRows(a,
               QStringLiteral("select PrsID,InsureBasic,InsureUnitRate,InsurePrsRate,null from B_WagePrsChange where WageListID=? "
                              "and coalesce(InsureType,'')=? order by ID"),
               {w, k},
               QStringLiteral("update %1 set InsureBasic=?,UnitFee=?,PrsFee=? where PrsID=? and UnitID=? and TheMonth=?").arg(prs),
               {u, t});
    // The sub-type named in the change wins, and the person's own fills in only when that is NULL
    // or empty. %1 is the table and %2 the kind; both are filled in before the text goes into an
    // update as its %3.
    const QString subType = QStringLiteral("case when coalesce(%1.InsureSubType,'')='' then b.%2SubType else %1.InsureSubType end");
    a.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,SubUnitName=b.SubUnitName,UnitInsureCode=b.Unit%2Code,"
                              "PrsInsureCode=b.Prs%2Code,InsureSubType=%3,PrsOtherPay=b.%2Fixed from E_UnitPerson b "
                              "where b.PrsID=%1.PrsID and %1.UnitID=? and %1.WageListID=?")
                   .arg(changes, k, subType.arg(changes, k)),
               {u, w});
    // An addition of a person who already has a personal insurance code of this kind is a
    // resumption, not a new entry. It depends on the update just before, which fills PrsInsureCode
    // from the person's record; run earlier, it could not see that code.
    a.run.exec(QStringLiteral("update %1 set ChangeType='恢复' where UnitID=? and WageListID=? and ChangeType='新增' and "
                              "coalesce(PrsInsureCode,'')<>''")
                   .arg(changes),
               {u, w});
    // back payments, submitted, with the list's own figures where it has them
    a.run.exec(QStringLiteral("insert into %1 (boolSubmit,WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,"
                              "InsureSubType,UnitRate,PrsRate,InsureMonth,MonthCounts,Sex) "
                              "select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,TheMonth,InsureBasic,InsureSubType,"
                              "InsureUnitRate,InsurePrsRate,InsureBKArea,InsureBKMonth,Sex "
                              "from B_WageBKChange where WageListID=? and coalesce(InsureType,'')=?")
                   .arg(bk),
               {w, k});
    // First computes fees for every back payment of the list: base 4000 at 16 % and 8 % for 3
    // months gives 1920 and 960. The next update replaces them with the wage row's own figures, so
    // the computed ones remain only for persons without a wage row in the list.
    feesByRows(a,
               QStringLiteral("select Id,InsureBasic,UnitRate,PrsRate,coalesce(MonthCounts,1) from %1 where WageListID=?").arg(bk),
               {w}, QStringLiteral("update %1 set InsureBasic=?,UnitFee=?,PrsFee=? where Id=?").arg(bk));
    a.run.exec(QStringLiteral("update %1 set UnitFee=b.UBK%2Fee,PrsFee=b.PBK%2Fee from B_MonthWage b "
                              "where b.PrsID=%1.PrsID and b.WageListID=%1.WageListID and %1.WageListID=?")
                   .arg(bk, k),
               {w});
    a.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,SubUnitName=b.SubUnitName,UnitInsureCode=b.Unit%2Code,"
                              "PrsInsureCode=b.Prs%2Code,InsureSubType=%3,InsureFixed=b.%2Fixed from E_UnitPerson b "
                              "where b.PrsID=%1.PrsID and %1.Unitid=? and %1.WageListID=?")
                   .arg(bk, k, subType.arg(bk, k)),
               {u, w});
    // base changes, submitted; the month rows keep the old base this month
    a.run.exec(QStringLiteral("insert into %1 (boolSubmit,WageListID,Unitid,PrsID,PrsCode,PrsName,TheMonth,FromBasic,InsureBasic,"
                              "InsureSubType,UnitRate,PrsRate,Sex) "
                              "select '1',WageListID,UnitID,PrsID,PrsCode,PrsName,TheMonth,FromBasic,InsureBasic,InsureSubType,"
                              "InsureUnitRate,InsurePrsRate,Sex from B_WageChangeBasic where WageListID=? and "
                              "coalesce(InsureType,'')=?")
                   .arg(basic),
               {w, k});
    // The base change row itself carries fees on the new base, unlike the month row set next: for
    // a change from 4000 to 5000 at 16 % the client fee is 800 here and 640 there.
    feesByRows(a,
               QStringLiteral("select Id,InsureBasic,UnitRate,PrsRate,null from %1 where WageListID=?").arg(basic), {w},
               QStringLiteral("update %1 set InsureBasic=?,UnitFee=?,PrsFee=? where Id=?").arg(basic));
    // Uses FromBasic with the rates of the change. It runs after the additions and removals have
    // set their bases, so for a person in both tables the old base of the base change is what
    // remains.
    feesByRows(a,
               QStringLiteral("select PrsID,FromBasic,InsureUnitRate,InsurePrsRate,null from B_WageChangeBasic where WageListID=? "
                              "and coalesce(InsureType,'')=? order by ID"),
               {w, k},
               QStringLiteral("update %1 set InsureBasic=?,UnitFee=?,PrsFee=? where PrsID=? and UnitID=? and TheMonth=?").arg(prs),
               {u, t});
    a.run.exec(QStringLiteral("update %1 set UnitName=b.UnitName,SubUnitName=b.SubUnitName,UnitInsureCode=b.Unit%2Code,"
                              "PrsInsureCode=b.Prs%2Code,InsureSubType=%3,InsureFixed=b.%2Fixed from E_UnitPerson b "
                              "where b.PrsID=%1.PrsID and %1.Unitid=? and %1.WageListID=?")
                   .arg(basic, k, subType.arg(basic, k)),
               {u, w});
}

// The month's management-fee rows: once per client and month.
void monthFee(Approval& a)
{
    // Here ManageFee is the client's setting and TotalFee the amount calculated for the list. The
    // not exists test sees the table as it was before the statement, so all sub-unit rows of the
    // list go in together, while a later list of the same client and month adds none.
    a.run.exec(QStringLiteral("insert into B_UnitMonthFee (boolSubmit,WageListID,UnitID,UnitName,SubUnitName,ManageFee,PrsCount,"
                              "TotalFee,TheMonth,ByTime,ByOprName) "
                              "select '0',f.WageListID,f.UnitID,?,coalesce(f.SubUnitName,''),coalesce(u.ManageFee,0),f.PrsCount,"
                              "f.ManageFee,?,?,? from B_MonthUnitFee f left join E_UnitInfo u on u.UnitID=f.UnitID "
                              "where f.WageListID=? and not exists (select 1 from B_UnitMonthFee m where m.UnitID=? and "
                              "m.TheMonth=?) order by f.ID"),
               {a.list.unitName, a.list.theMonth, a.today, a.oprName, a.listId, a.list.unitId, a.list.theMonth});
}

}  // namespace

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// An empty range stands for theMonth alone; otherwise theMonth is not used. "202311-202402" gives
// 202311, 202312, 202401, 202402. On false *months is empty and *message holds the reason; on true
// *message is not touched.
bool RangeMonths(const QString& remark, const QString& theMonth, QStringList* months, QString* message)
{
    months->clear();
    const QString range = remark.trimmed();
    if (range.isEmpty()) {
        *months << theMonth;
        return true;
    }
    const QStringList ends = range.split(QLatin1Char('-'));
    if (ends.size() != 2 || !IsMonthStr(ends[0].trimmed()) || !IsMonthStr(ends[1].trimmed())) {
        *message = kBadMonth;
        return false;
    }
    const QString first = ends[0].trimmed(), last = ends[1].trimmed();
    // Comparing as text is enough, because yyyyMM strings of equal length sort in time order.
    // Equal ends are allowed and give one month.
    if (first > last) {
        *message = kMonthOrder;
        return false;
    }
    // The size limit ends the loop after 1200 months, a hundred years, however far apart the two
    // ends are.
    for (QString m = first; m <= last && months->size() < 1200; m = IncMonthStr(m, 1))
        *months << m;
    return true;
}

// Counts the list's wage rows less those of persons removed altogether, that is with a removal
// that names no insurance kind; leaving a single kind does not lower the count. The "PrsID is not
// null" is essential: one NULL inside NOT IN would make the condition unknown for the remaining
// rows and drop them from the count.
int PersonCount(const QString& wageListId)
{
    return GetValue(QStringLiteral("select count(*) from B_MonthWage where WageListID=? and PrsID not in (select PrsID from "
                                   "B_WagePrsChange where WageListID=? and coalesce(InsureType,'')='' and ChangeType='减少' and "
                                   "PrsID is not null)"),
                    {wageListId, wageListId})
        .toInt();
}

// Meant for use before ApproveList: it takes no locks and changes nothing, so a pass can be out of
// date by the time the approval runs.
Refusal CheckApproval(const ApproveInput& in)
{
    if (in.unitId.trimmed().isEmpty())
        return {QStringLiteral("请先选择单位名称！"), kHint, false};
    if (in.wageListId.trimmed().isEmpty())
        return {QStringLiteral("当前没有选择数据列表，不能继续！"), kHint, false};
    return dataCheck(in.wageListId);
}

// Does the whole approval in one transaction. Until FinishBooking, each refusal after the start
// rolls back first, which also takes back the mark on the list. The caller gets ok false with a
// message and title, or the success message.
Outcome ApproveList(const ApproveInput& in)
{
    // CheckApproval is called just for its wording: with one of the ids empty it returns before
    // reading anything.
    if (in.unitId.trimmed().isEmpty() || in.wageListId.trimmed().isEmpty())
        return refused(CheckApproval(in).message);
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(kFailed));
    // approvals of one client run one after the other: what one bills for
    // the month the next one sees
    if (!ledger::LockClient(in.unitId)) {
        tx.rollback();
        return refused(kFailed);
    }
    // then the client's ledger months the approval reads and books (named
    // by the list, read here and again under the keys), then the client's
    // lists, before the list is read: a workbench's step on the list, a
    // reversal of the month's own fee, wait or are waited for
    ListRow named;
    // A list that cannot be read yields no months here and is refused at the second reading, once
    // the locks are held.
    const QStringList ledgerHeld = readList(in.wageListId, &named) ? ledgerMonths(named) : QStringList();
    if (!ledger::LockClientMonths(in.unitId, ledgerHeld) || !ledger::LockClientLists(in.unitId)) {
        tx.rollback();
        return refused(kFailed);
    }
    Runner run;
    Approval a{run, in.unitId, in.unitName, in.wageListId, {}, GetServerQDate(), OperatorInfo.OprName, 0};
    // Reading again under the locks gives the values the booking uses. The client is compared
    // because the locks were taken for in.unitId, while several steps work on list.unitId.
    if (!readList(in.wageListId, &a.list) || a.list.unitId != in.unitId) {
        tx.rollback();
        return refused(kBookedAlready);
    }
    // If the range or a month was edited between the two readings, the months locked are no longer
    // those to be booked. The approval gives up rather than take further locks out of order.
    if (ledgerMonths(a.list) != ledgerHeld) {
        tx.rollback();
        return refused(kFailed);
    }
    // the mark first: it holds only while the list waits for its approval
    const int marked = run.exec(QStringLiteral("update B_WageListOrgin set boolJZ='1',jzdate=?,jzoprname=? where WageListID=? "
                                               "and UnitID=? and coalesce(boolSubmit,'0')='2' and coalesce(boolJZ,'0')<>'1'"),
                                {a.today, a.oprName, in.wageListId, in.unitId});
    // Exactly one row must change. Negative means the statement failed; 0 means the list is not in
    // boolSubmit '2' or already has boolJZ '1', which is what a second approval of the same list
    // meets.
    if (marked != 1) {
        tx.rollback();
        return refused(marked < 0 ? kFailed : kBookedAlready);
    }
    // a normal list rebuilds the client's insurance month of every kind:
    // held against 调入 and the month's other steps
    if (a.list.type == QLatin1String("0"))
        for (const QString& k : InsureKinds())
            if (!monthreg::LockInsuranceMonth(k, a.list.unitId, a.list.theMonth)) {
                tx.rollback();
                return refused(kFailed);
            }
    // what was checked may have changed meanwhile
    const Refusal again = dataCheck(in.wageListId);
    if (!again.message.isEmpty()) {
        tx.rollback();
        return refused(again.message, again.title);
    }
    QStringList months;
    QString message;
    RangeMonths(a.list.remark, a.list.theMonth, &months, &message);
    a.prsNum = PersonCount(in.wageListId);
    const bool fixedByClient =
        GetValue(QStringLiteral("select coalesce(FixedType,0) from E_UnitInfo where UnitID=?"), {a.list.unitId}).toInt() == 1;
    Summary summary;
    QString err;
    // A failed read is recorded on the runner instead of returned here; the steps below test its
    // failed flag, and the result is settled at FinishBooking.
    if (!summary.read(in.wageListId, true, fixedByClient, &err))
        run.fail(QStringLiteral("select from B_MonthUnitFee"), err);
    receivables(a, summary, months);
    furtherRows(a, summary, int(months.size()));
    feeRegister(a);
    // For a bonus list only the ledger rows and the fee register are written; contract stops,
    // insurance months and the management fee rows belong to normal lists.
    if (a.list.type == QLatin1String("0")) {
        terminations(a);
        for (const QString& k : InsureKinds())
            kindMonth(a, k);
        monthFee(a);
    }
    // Hands over the transaction together with the runner, so neither a commit nor a rollback
    // follows here; new booking steps have to come before this call.
    if (!liststeps::FinishBooking(run, tx, a.today, a.oprName, in.unitId, in.wageListId))
        return refused(kFailed);
    Outcome out;
    out.message = QStringLiteral("审核成功！");
    return out;
}

}  // namespace feeapprove
