/*
 * Takes back the booking of one wage or insurance list, in three kinds that share one path. The
 * SQL builders supply the clients, lists and detail rows to show, CheckReversal tells beforehand
 * why a reversal is refused, and Reverse carries it out in one transaction: lock, read the list,
 * mark it, check again, write, commit. A refusal or failed step rolls the mark back with the rest.
 * Settlement leaves the list booked and reopens its ledger rows, while the other two kinds delete
 * those rows. Their guards refuse settled rows, so a settled list has to go through Settlement
 * first.
 */
#include "wages/logic/list_reversal.h"

#include "insurance/logic/month_register.h"
#include "foundation/message_box.h"

#include "accounts/logic/fee_balance.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/checked_lookups.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "insurance/logic/step_runner.h"

#include <QDate>
#include <QSqlQuery>
#include <vector>

namespace listreverse {

namespace {

// One hook for the whole process, created on first use, so it does not depend on the order in
// which static objects are set up. SetStatementHook writes through this reference and Runner
// passes it on when constructed.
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

bool admin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

const QString kFailed = QStringLiteral("反记账失败，请稍候重试！");
const QString kNotBooked = QStringLiteral("该工资列表没有记账，不能继续！");
// Bound by PersonsSql and FeeRowsSql when the list id is empty, so the statement keeps its one
// parameter and the grid its columns.
const QString kNoList = QStringLiteral("111");

// ok has to be cleared here, because a default Outcome counts as a success.
Outcome refused(const QString& message, const QString& title = kHint)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    out.title = title;
    return out;
}

// The guards of a kind, in order; the first that finds a row refuses. They
// are asked in one query: the number of the first guard that finds a row.
// *ok false when the query could not be read (the caller refuses).
QString guards(Kind kind, const QString& w, bool* ok)
{
    // Only Posting and BackOffice get this far: CheckReversal answers Settlement before it would
    // call guards.
    const bool posting = kind == Kind::Posting;
    struct Guard {
        QString table, flag, message;
    };
    std::vector<Guard> list{
        {QStringLiteral("B_PrsFeeInOut"), QStringLiteral("boolEffect"),
         posting ? QStringLiteral("个人缴费到财务部份费用已经收取，不能反审核！") : QStringLiteral("个人缴费到财务部份费用已经收取，不能反记账！")},
        {QStringLiteral("B_ShoutPay"), QStringLiteral("boolPay"),
         posting ? QStringLiteral("已经形成收付帐款，不能反审核！") : QStringLiteral("已经形成收付帐款，不能反记账！")}};
    if (kind == Kind::BackOffice) {
        // the changes it deletes must still be unconfirmed
        for (const QString& k : InsureKinds())
            list.push_back({QStringLiteral("B_%1PrsChange").arg(k), QStringLiteral("boolEffect"),
                            QStringLiteral("人员变动已经被保险专员确认，不能反记账！")});
    } else {
        // %1 takes the kind's code. The loops go table by table and, within a table, kind by kind,
        // so with n kinds Posting ends up with 2 + 4n + 1 guards.
        const struct {
            const char* table;
            const char* flag;
            const char* message;
        } perKind[] = {{"B_%1PrsChange", "boolEffect", "人员变动已经被保险专员确认，不能反审核！"},
                       {"B_%1MonthBK", "boolEffect", "人员补缴已经被保险专员确认，不能反审核！"},
                       {"B_%1MonthChangeBasic", "boolEffect", "人员基数变更已经被保险专员确认，不能反审核！"},
                       {"B_%1MonthList", "boolSubmit", "保险已经审核记帐，不能反审核！"}};
        for (const auto& g : perKind)
            for (const QString& k : InsureKinds())
                list.push_back({QString::fromLatin1(g.table).arg(k), QLatin1String(g.flag), QString::fromUtf8(g.message)});
        list.push_back({QStringLiteral("B_WageListOrgin"), QStringLiteral("boolSendWage"), QStringLiteral("工资已经发放，不能反审核！")});
    }
    // A case expression yields its first true branch, so the order of the vector is the order of
    // refusal. If only the second and the fifth guard find rows, the query gives 2 and list[1]
    // supplies the message.
    QString sql = QStringLiteral("select case");
    SqlParams params;
    for (size_t i = 0; i < list.size(); ++i) {
        sql += QStringLiteral(" when exists (select 1 from %1 where WageListID=? and coalesce(%2,'0')='1') then %3")
                   .arg(list[i].table, list[i].flag)
                   .arg(i + 1);
        // Each branch has its own placeholder, so the list id is bound once per guard.
        params << w;
    }
    sql += QStringLiteral(" else 0 end");
    const int first = GetValue(sql, params, ok).toInt();
    // The branch numbers start at 1, leaving 0 for "no guard matched". An empty text means the
    // list passed only when *ok is true as well.
    return first > 0 && size_t(first) <= list.size() ? list[size_t(first) - 1].message : QString();
}

// The account entries of the list's settlement (not the management fee's
// charge, which its own reversal takes back).
const QString kEntries = QStringLiteral(
    "from B_UnitFeeInOut where (WageListID=? or WageListID in (select %1 from B_ShoutPay where WageListID=?)) and "
    "not (coalesce(FeeType,'')='ManageFee' and coalesce(FeeRemark,'') like '收取%月份服务费')");

// The fragment holds two placeholders for the same list id, so callers bind it twice. Its "or"
// stands in brackets, which lets them append further "and" conditions. The ledger row's ID is
// turned into text because linked entries keep it in WageListID, the column that otherwise holds
// list ids. The % inside the like pattern is not followed by a digit, so arg() leaves it alone.
QString entriesWhere() { return kEntries.arg(SqlIntToText(QStringLiteral("ID"))); }

struct ListRow {
    QString unitId, wageMonth, theMonth;
};

// False covers a failed query as well as a missing row; Reverse answers both with kNotBooked.
bool readList(const QString& w, ListRow* row)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select UnitID,WageMonth,TheMonth from B_WageListOrgin where WageListID=?"), {w}, nullptr, true) ||
        !q.next())
        return false;
    row->unitId = q.value(0).toString();
    row->wageMonth = q.value(1).toString();
    row->theMonth = q.value(2).toString();
    return true;
}

// Deletes what the posting produced. Both kinds share the first steps, then BackOffice returns
// early and Posting goes on to back-payments, base changes and the insurance month. Nothing is
// undone in here: the caller must roll back when *settledMeanwhile or run.failed is set.
void postingStatements(Runner& run, const QString& u, const QString& w, const ListRow& list, const QVariant& today,
                       const QString& opr, Kind kind, bool* settledMeanwhile)
{
    // only rows no one settled go; a row settled meanwhile keeps the list
    const QVariant rows = run.value(QStringLiteral("select count(*) from B_ShoutPay where WageListID=?"), {w});
    const int gone = run.exec(QStringLiteral("delete from B_ShoutPay where WageListID=? and coalesce(boolPay,'0')<>'1'"), {w});
    // The two counts differ when a settled row survived the delete. With 5 ledger rows of which
    // one has boolPay '1', 4 are deleted, 4 is not 5, and the whole reversal is given up.
    if (!run.failed && gone != rows.toInt()) {
        *settledMeanwhile = true;
        return;
    }
    run.exec(QStringLiteral("delete from B_PrsFeeInOut where WageListID=?"), {w});
    // Clears the mark that liststeps::FinishBooking sets on the fee rows. The date and name
    // columns then tell of the reversal instead of the booking.
    run.exec(QStringLiteral("update B_MonthUnitFee set boolJZ='0',jzdate=?,jzoprname=? where WageListID=?"), {today, opr, w});
    for (const QString& k : InsureKinds())
        run.exec(QStringLiteral("delete from B_%1PrsChange where WageListID=?").arg(k), {w});
    if (kind == Kind::BackOffice) {
        // Only stops still pending are removed; one already carried out has boolStop '1' and
        // stays.
        run.exec(QStringLiteral("delete from B_ContractStop where WageListID=? and coalesce(boolStop,'0')='0'"), {w});
        return;
    }
    for (const QString& k : InsureKinds())
        run.exec(QStringLiteral("delete from B_%1MonthBK where WageListID=?").arg(k), {w});
    for (const QString& k : InsureKinds())
        run.exec(QStringLiteral("delete from B_%1MonthChangeBasic where WageListID=?").arg(k), {w});
    // the client's month of a kind goes only when this list wrote it (the
    // header last: the others ask it)
    for (const QString& k : InsureKinds())
        for (const char* table : {"B_%1MonthPrs", "B_%1MonthTotal", "B_%1MonthTotalDetail", "B_%1MonthList"})
            run.exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=? and exists (select 1 from B_%2MonthList h where "
                                    "h.UnitID=? and h.TheMonth=? and h.WageListID=?)")
                         .arg(QString::fromLatin1(table).arg(k), k),
                     {u, list.theMonth, u, list.theMonth, w});
    run.exec(QStringLiteral("delete from B_ContractStop where WageListID=? and coalesce(boolStop,'0')='0'"), {w});
}

// What the list's settlements and handled differences moved in the client's
// balance goes back; then its entries go and its rows open again.
void settlementStatements(Runner& run, const QString& u, const QString& w)
{
    // The amounts must be read before the update further down sets PayFee, DiffFee and their flags
    // to null, or there would be nothing left to give back.
    QSqlQuery q(Connection());
    if (!run.open(q,
                  QStringLiteral("select InOut,FeeType,PayFee,coalesce(boolPay,'0'),DiffFee,coalesce(BoolDiffDo,'0') from "
                                 "B_ShoutPay where WageListID=? order by ID"),
                  {w}))
        return;
    // a settlement moved it by its actual amount (not for every fee type),
    // a handled difference by the difference
    Decimal back = Decimal::fromInt(0);
    while (q.next()) {
        const bool receivable = q.value(0).toString().compare(QLatin1String("in"), Qt::CaseInsensitive) == 0;
        // A row can count twice, once for its settlement and once for its handled difference, each
        // subtracted from back. If SignedAmount gives 500 for the first and -20 for the second,
        // back ends at -480. Null amounts are passed over.
        if (q.value(3).toString() == QLatin1String("1") && !q.value(2).isNull() &&
            feebalance::SettlementMovesBalance(q.value(1).toString()))
            back = back - feebalance::SignedAmount(receivable, MoneyFromVariant(q.value(2)));
        if (q.value(5).toString() == QLatin1String("1") && !q.value(4).isNull())
            back = back - feebalance::SignedAmount(receivable, MoneyFromVariant(q.value(4)));
    }
    // Ends the read before further statements run on the same connection.
    q.finish();
    // All rows are netted into one movement, and a net of zero moves nothing. An invalid result
    // means the balance was not moved, so it is turned into run.failed and the caller rolls back.
    if (!back.isZero() && !run.failed && !feebalance::MoveBalance(u, back, QDate(), run.check()).isValid())
        run.failed = true;
    // Linked entries are found through the IDs in B_ShoutPay, which works here because this
    // reversal keeps those rows and only clears their settlement columns.
    run.exec(QStringLiteral("delete ") + entriesWhere(), {w, w});
    // Null in boolPay and BoolDiffDo reads as '0' in the coalesce tests, so the rows count as
    // unsettled again and no longer trip the B_ShoutPay guard of the other two kinds.
    run.exec(QStringLiteral("update B_ShoutPay set boolPay=null,PayFee=null,PayDate=null,PayOprName=null,DiffFee=null,"
                            "DiffReason=null,BoolDiffDo=null,DiffDoResult=null,DiffDoDate=null where WageListID=?"),
             {w});
    run.exec(QStringLiteral("update B_PrsFeeInOut set boolEffect=null,EffectByDate=null,EffectByOprName=null where WageListID=?"),
             {w});
    run.exec(QStringLiteral("update B_MonthUnitFee set boolDZ='0',DZFee=null where WageListID=?"), {w});
}

}  // namespace

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// Values are bound in the order their placeholders appear: the name filter first, then the
// operator code when that condition is added. The distinct is needed because a client with several
// booked lists would otherwise show up once for each.
SqlFragment UnitListSql(Kind kind, const QString& nameFilter)
{
    SqlFragment f;
    f.sql = QStringLiteral("select distinct a.UnitID,b.UnitName from B_WageListOrgin a,E_UnitInfo b where a.UnitID=b.UnitID and %1"
                           "coalesce(a.boolSendWage,'0')='0' and coalesce(a.boolJZ,'0')='1' and b.UnitName like ?")
                .arg(kind == Kind::BackOffice ? QStringLiteral("coalesce(b.boolChargeWage,'0')='0' and ") : QString()) +
            LikeEscapeClause();
    f.params << LikeText(nameFilter, LikeMatch::Infix);
    if (!admin()) {
        f.sql += QStringLiteral(" and b.ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by b.UnitName");
    return f;
}

SqlFragment WageListsSql(Kind kind, const QString& unitId)
{
    SqlFragment f;
    switch (kind) {
    case Kind::Posting:
        f.sql = QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolJZ,'0')='1' order by WageMonth desc");
        f.params << unitId;
        break;
    case Kind::BackOffice:
        // The null test in the subselect matters: a single null WageListID would make "not in"
        // unknown for every list it does not match, and the window would offer none of them.
        f.sql = QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolJZ,'0')='1' and WageListID not in "
                               "(select WageListID from B_ShoutPay where UnitID=? and boolPay='1' and WageListID is not null) "
                               "order by WageMonth desc");
        f.params << unitId << unitId;
        break;
    case Kind::Settlement:
        // The opposite choice to BackOffice: at least one ledger row of the list must be settled.
        // Lists whose wages are paid out are left out, the same condition Reverse puts on its
        // mark.
        f.sql = QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolSendWage,'0')='0' and "
                               "coalesce(boolJZ,'0')='1' and WageListID in (select WageListID from B_ShoutPay where UnitID=? "
                               "and boolPay='1') order by WageMonth desc");
        f.params << unitId << unitId;
        break;
    }
    return f;
}

SqlFragment PersonsSql(Kind kind, const QString& wageListId)
{
    const QString w = wageListId.isEmpty() ? kNoList : wageListId;
    if (kind == Kind::BackOffice)
        return {QStringLiteral("select * from B_MonthWage where WageListID=? order by ID"), {w}};
    // Each of the six columns is coalesced on its own because one null would make the whole sum
    // null: 100, null and 50 add up to 150.
    return {QStringLiteral("select *,coalesce(UnitA01Fee,0)+coalesce(UnitA02Fee,0)+coalesce(UnitA03Fee,0)+coalesce(UnitA04Fee,0)+"
                           "coalesce(UnitA05Fee,0)+coalesce(UnitA06Fee,0) as UnitInsureFee,coalesce(PrsA01Fee,0)+"
                           "coalesce(PrsA02Fee,0)+coalesce(PrsA03Fee,0)+coalesce(PrsA04Fee,0)+coalesce(PrsA05Fee,0)+"
                           "coalesce(PrsA06Fee,0) as PrsInsureFee from B_MonthWage where WageListID=? order by ID"),
            {w}};
}

SqlFragment FeeRowsSql(const QString& wageListId)
{
    return {QStringLiteral("select * from B_MonthUnitFee where WageListID=? order by ID"),
            {wageListId.isEmpty() ? kNoList : wageListId}};
}

SqlFragment EntriesSql(const QString& wageListId)
{
    // Returns the table's columns without rows and needs no parameters, unlike the regular
    // statement with its two.
    if (wageListId.isEmpty())
        return {QStringLiteral("select * from B_UnitFeeInOut where 1=2"), {}};
    return {QStringLiteral("select * ") + entriesWhere() + QStringLiteral(" order by ID"), {wageListId, wageListId}};
}

QString Question(Kind kind)
{
    switch (kind) {
    case Kind::Posting:
        return QStringLiteral("确定要反审核吗？");
    case Kind::BackOffice:
        return QStringLiteral("反记账将引起应收应付的变化，是否继续？");
    case Kind::Settlement:
        return QStringLiteral("财务反记账将引起实收实付的变化，是否继续？");
    }
    return {};
}

// Runs twice for a reversal: before the question, and again inside Reverse once the locks are
// held. It only reads, so calling it at any time changes nothing. The empty-id tests come first
// and return before the database is asked.
Refusal CheckReversal(Kind kind, const QString& unitId, const QString& wageListId, bool entriesShown)
{
    if (unitId.trimmed().isEmpty())
        return {QStringLiteral("请先选择单位名称！"), kHint};
    if (wageListId.trimmed().isEmpty())
        return {QStringLiteral("当前没有选择工资列表，不能继续！"), kHint};
    if (kind == Kind::Settlement) {
        if (!entriesShown)
            return {QStringLiteral("当前工资没有形成实收实付，不能继续！"), kHint};
        bool read = false;
        // Settlement has a guard of its own: one entry already confirmed (boolEffect '1') is
        // enough to refuse.
        const bool confirmed = RecordExists(QStringLiteral("select 1 ") + entriesWhere() + QStringLiteral(" and coalesce(boolEffect,'0')='1'"),
                                            {wageListId, wageListId}, &read);
        // a guard that cannot be read refuses
        if (!read)
            return {kFailed, kWarn};
        if (confirmed)
            return {QStringLiteral("当前费用已经财务确认，不能反记账！"), kWarn};
        return {};
    }
    bool read = false;
    const QString g = guards(kind, wageListId, &read);
    if (!read)
        return {kFailed, kWarn};
    if (!g.isEmpty())
        return {g, kWarn};
    return {};
}

Outcome Reverse(Kind kind, const QString& unitId, const QString& wageListId)
{
    // With either id empty, CheckReversal returns at its first two tests, so this borrows its
    // wording without a query or a transaction.
    if (unitId.trimmed().isEmpty() || wageListId.trimmed().isEmpty()) {
        const Refusal first = CheckReversal(kind, unitId, wageListId);
        return refused(first.message, first.title);
    }
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(kFailed));
    // the client's ledger months of the list's rows (read to name their
    // keys, and again under them), then the client's lists: a settlement of
    // one of the list's rows, a reversal of the month's own fee and every
    // other step on the list wait or are waited for
    const QStringList months = ledger::ListLedgerMonths(wageListId);
    if (!ledger::LockClientMonths(unitId, months) || !ledger::LockClientLists(unitId)) {
        tx.rollback();
        return refused(kFailed);
    }
    Runner run;
    const QVariant today = GetServerQDate();
    const QString opr = OperatorInfo.OprName;
    ListRow list;
    // The list has to belong to the given client, since the locks, the balance movement and the
    // insurance month deletes all go by unitId.
    if (!readList(wageListId, &list) || list.unitId != unitId) {
        tx.rollback();
        return refused(kNotBooked);
    }
    // The months were first read without a lock. If they differ now, the locks taken do not match
    // the list's ledger rows, so the step gives up and the user can try again.
    if (ledger::ListLedgerMonths(wageListId) != months) {
        tx.rollback();
        return refused(kFailed);
    }
    // 费用反审核 removes the client's insurance month of every kind that the
    // approval wrote: held against 调入 and the month's other steps
    if (kind == Kind::Posting)
        for (const QString& k : InsureKinds())
            if (!monthreg::LockInsuranceMonth(k, unitId, list.theMonth)) {
                tx.rollback();
                return refused(kFailed);
            }
    // the mark first, only from the booked state
    const int marked =
        kind == Kind::Settlement
            ? run.exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=? and UnitID=? and "
                                      "coalesce(boolJZ,'0')='1' and coalesce(boolSendWage,'0')='0'"),
                       {wageListId, unitId})
            : run.exec(QStringLiteral("update B_WageListOrgin set boolJZ='0',jzdate=?,jzoprname=? where WageListID=? and "
                                      "UnitID=? and coalesce(boolJZ,'0')='1'"),
                       {today, opr, wageListId, unitId});
    // The row count is the test: 1 means the list was in the expected state, 0 that it was not,
    // and a negative number that the statement failed. Settlement writes '1' over '1' just to get
    // this count, as its list stays booked.
    if (marked != 1) {
        tx.rollback();
        if (marked < 0)
            return refused(kFailed);
        // a list paid out meanwhile is booked still; say why it stays
        if (kind == Kind::Settlement &&
            RecordExists(QStringLiteral("select 1 from B_WageListOrgin where WageListID=? and coalesce(boolSendWage,'0')='1'"),
                         {wageListId}))
            return refused(QStringLiteral("工资已经发放，不能反审核！"), kWarn);
        return refused(kNotBooked);
    }
    // what was checked may have changed meanwhile
    const Refusal again = CheckReversal(kind, unitId, wageListId,
                                        kind != Kind::Settlement ||
                                            RecordExists(QStringLiteral("select 1 ") + entriesWhere(), {wageListId, wageListId}) ||
                                            RecordExists(QStringLiteral("select 1 from B_ShoutPay where WageListID=? and boolPay='1'"),
                                                         {wageListId}));
    // The mark is already written at this point, so a refusal has to roll back before it returns.
    if (!again.message.isEmpty()) {
        tx.rollback();
        return refused(again.message, again.title);
    }
    bool settledMeanwhile = false;
    if (kind == Kind::Settlement)
        settlementStatements(run, unitId, wageListId);
    else
        postingStatements(run, unitId, wageListId, list, today, opr, kind, &settledMeanwhile);
    if (settledMeanwhile) {
        tx.rollback();
        return refused(kind == Kind::Posting ? QStringLiteral("已经形成收付帐款，不能反审核！")
                                             : QStringLiteral("已经形成收付帐款，不能反记账！"),
                       kWarn);
    }
    // The statement functions do not report each failure themselves; it stays in run.failed and is
    // looked at once here, before anything can be committed.
    if (run.failed) {
        tx.rollback();
        return refused(kFailed);
    }
    if (!tx.commit())
        return refused(kFailed);
    // ok and title keep their defaults, true and "提示"; only the text depends on the kind.
    Outcome out;
    out.message = kind == Kind::Posting ? QStringLiteral("反审核成功！") : QStringLiteral("反记账成功！");
    return out;
}

}  // namespace listreverse
