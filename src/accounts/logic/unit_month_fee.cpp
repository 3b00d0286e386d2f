/*
 * Runs the monthly management fee of a client through its states in B_UnitMonthFee, one row per
 * sub-unit. Generate writes the month's rows, Compute and WriteRow change their figures, Post
 * marks them posted and books their sum in the ledger, and Reverse takes the booking back. The
 * flag boolSubmit ties these together: rows marked '1' are closed to the first three, and only
 * Reverse opens them again. Generate, Post and Reverse lock the client inside their transaction
 * and check the flag there, so that one sees the finished result of the other. Refusals and
 * failures come back as an Outcome with its message.
 */
#include "accounts/logic/unit_month_fee.h"

#include "foundation/typed_amount.h"
#include "foundation/column_checks.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/checked_lookups.h"
#include "foundation/business_records.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/step_failure.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace monthfee {

// Generate names no boolSubmit when it inserts, so the state checks read the flag through coalesce
// and count NULL as unposted. SubUnitName is stored as '' rather than NULL for persons without a
// sub-unit, because Generate's update joins on it and NULL never equals NULL.
void DeclareUnitMonthFeeTable(schema::Schema& s)
{
    DeclareTables(s, QStringLiteral("accounts"), R"(
table B_UnitMonthFee   -- the monthly management fee: one row per client, month and sub-unit
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  SubUnitName varchar(50)
  Dept_ID varchar(20)
  ChargeBy varchar(50)
  CustomType varchar(100)
  TheMonth varchar(10)
  ManageFee money
  PrsCount int
  TotalFee money
  boolSubmit flag
  ByTime date
  ByOprName varchar(20)
  WageListID varchar(20)
  index UnitID,TheMonth
)");
}

namespace {

// Holding the hook in a function-local static creates it on first use, so a caller from another
// unit's static initialisation still finds it constructed.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// The list queries add a ChargeBy condition for anyone who fails this test, so a non-administrator
// sees just the clients he is in charge of.
bool admin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

const QString kNoUnit = QStringLiteral("请先选择单位名称！");
const QString kNoRows = QStringLiteral("当前没有选择列表，不能继续！");
const QString kPosted = QStringLiteral("当前月份已经记账，不能继续！");
const QString kNotPosted = QStringLiteral("当前月份已经没有记账，不能继续！");
const QString kGenerateRefused = QStringLiteral("该月份数据已经提交，不能生成！");
// Two different bars to a reversal: this one when the month's receivable has boolPay '1', the next
// when the charge entry has boolEffect '1'.
const QString kCollected = QStringLiteral("当前月份已经费用已经收取，不能继续！");
const QString kConfirmed = QStringLiteral("当前费用已经财务确认，不能反记账！");

Outcome failed(const QString& message, bool warning = false)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    out.warning = warning;
    return out;
}

// One statement of an action's transaction: false (reported) on failure or
// when the test hook refuses it; the number of rows changed in *rows.
bool exec(const QString& sql, const SqlParams& params, int* rows = nullptr)
{
    // The hook is asked before the statement is prepared, so a refusal leaves the database
    // untouched and is reported like a real failure.
    if (hook() && !hook()(sql)) {
        ReportFailedStatement(sql, QStringLiteral("refused"));
        return false;
    }
    QSqlQuery q(Connection());
    QString err;
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    // Values are bound by position, so params must follow the order of the question marks in the
    // SQL.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    if (rows)
        *rows = q.numRowsAffected();
    return true;
}

// For a step that exec does not run itself: the caller passes a label or statement for the hook to
// refuse. Without a hook the answer is true.
bool check(const QString& sql)
{
    return !hook() || hook()(sql);
}

// *unread true when the check could not be read (the caller refuses)
bool anyPosted(const QString& unitId, const QString& month, bool* unread)
{
    // One posted row is enough to close the whole month. When the read fails the returned value
    // means nothing, so callers must test *unread as well.
    bool ok = false;
    const bool any = RecordExists(
        QStringLiteral("select 1 from B_UnitMonthFee where UnitID=? and TheMonth=? and coalesce(boolSubmit,'0')='1'"), {unitId, month},
        &ok);
    *unread = !ok;
    return any;
}

QString feeName(const QString& month) { return QStringLiteral("应收单位%1月份服务费").arg(month); }
// Post stores this text as the remark of the charge entry and Reverse finds the entry by the same
// text. For 202401 it is 收取202401月份服务费. If the wording changes, entries posted under the old
// wording are no longer matched by a reversal.
QString chargeRemark(const QString& month) { return QStringLiteral("收取%1月份服务费").arg(month); }

// the month's own receivable: written by 记账, not by an approval
const QString kOwnReceivable = QStringLiteral(
    "from B_ShoutPay where UnitID=? and lower(InOut)='in' and FeeType='ManageFee' and TheMonth=? and coalesce(WageListID,'')=''");
// Starts at "from", like the receivable's fragment, so that Reverse can put either a select or a
// delete in front and test exactly the rows it later removes. It binds client, month and remark,
// in that order.
const QString kOwnCharge =
    QStringLiteral("from B_UnitFeeInOut where UnitID=? and FeeMonth=? and FeeType='ManageFee' and FeeRemark=?");

}  // namespace

// Passing an empty function removes the hook, since exec and check test it before calling it.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// Clients in normal state, split by whether the month has fee rows. The submitted filter counts
// only together with Generated::Yes; for clients without rows it is ignored. Parameters are added
// in the order the conditions are: name, then operator if he is no administrator, then month.
SqlFragment UnitListSql(const QString& nameFilter, const QString& month, Generated generated, Submitted submitted)
{
    SqlFragment f;
    f.sql = QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitState='正常' and UnitName like ?") + LikeEscapeClause();
    f.params << LikeText(nameFilter, LikeMatch::Infix);
    if (!admin()) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    if (generated == Generated::Yes) {
        f.sql += QStringLiteral(" and UnitID in (select UnitID from B_UnitMonthFee where TheMonth=?");
        // Any other value of submitted adds no condition, so clients with posted and unposted rows
        // are both listed.
        if (submitted == Submitted::Yes)
            f.sql += QStringLiteral(" and coalesce(boolSubmit,'0')='1'");
        else if (submitted == Submitted::No)
            f.sql += QStringLiteral(" and coalesce(boolSubmit,'0')='0'");
        f.sql += QStringLiteral(")");
    } else {
        // A single NULL in the list would make "not in" true for no client at all, hence the "is
        // not null" inside the subquery.
        f.sql += QStringLiteral(" and UnitID not in (select UnitID from B_UnitMonthFee where TheMonth=? and UnitID is not null)");
    }
    f.params << month;
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

// Reads name and ChargeBy from the fee rows, which Generate copied from the client. A client
// renamed or handed to another operator since then is still found here under the old values.
SqlFragment PostedListSql(const QString& nameFilter, const QString& month)
{
    SqlFragment f;
    f.sql = QStringLiteral("select UnitID,UnitName from B_UnitMonthFee where UnitName like ?") + LikeEscapeClause() +
            QStringLiteral(" and TheMonth=? and coalesce(boolSubmit,'0')='1'");
    f.params << LikeText(nameFilter, LikeMatch::Infix) << month;
    if (!admin()) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

SqlFragment FeeRowsSql(const QString& unitId, const QString& month, bool postedOnly)
{
    SqlFragment f;
    f.sql = QStringLiteral("select * from B_UnitMonthFee where UnitID=? and TheMonth=?");
    if (postedOnly)
        f.sql += QStringLiteral(" and boolSubmit='1'");
    f.sql += QStringLiteral(" order by ID");
    f.params << unitId << month;
    return f;
}

// The condition is never true, so the result has the table's columns and no rows.
SqlFragment EmptyRowsSql() { return {QStringLiteral("select * from B_UnitMonthFee where 1=2"), {}}; }

QString MonthError(const QString& month)
{
    return IsMonthStr(month.trimmed()) ? QString() : QStringLiteral("自然月份格式不正确，应为yyyyMM！");
}

// Replaces the month's rows: the old ones are deleted, one row is inserted per sub-unit found
// among the client's persons, and the figures are then filled in. Amounts edited by hand before
// are lost. A client with no persons ends up with no rows, and the call still succeeds.
Outcome Generate(const QString& unitId, const QString& month)
{
    if (unitId.trimmed().isEmpty())
        return failed(kNoUnit);
    if (!MonthError(month).isEmpty())
        return failed(MonthError(month));
    bool unread = false;
    // An early answer that spares the transaction and the lock. The same test after LockClient is
    // the one that decides, as the state may change in between.
    if (anyPosted(unitId, month, &unread) || unread)
        return failed(unread ? QStringLiteral("生成失败，请稍候重试！") : kGenerateRefused);
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(QStringLiteral("生成失败，请稍候重试！")));
    // inside, after another workstation's 生成, 记账 or approval of the
    // client: a clerk may have posted the month meanwhile
    if (!ledger::LockClient(unitId)) {
        tx.rollback();
        return failed(QStringLiteral("生成失败，请稍候重试！"));
    }
    if (anyPosted(unitId, month, &unread) || unread) {
        tx.rollback();
        return failed(unread ? QStringLiteral("生成失败，请稍候重试！") : kGenerateRefused);
    }
    const QString fee = GetFieldValue(QStringLiteral("select ManageFee from E_UnitInfo where UnitID=?"), {unitId}, QStringLiteral("0"));
    // A missing client fee counts as 0, and one that cannot be read as a number is also bound as 0
    // in the update below.
    const Decimal perPerson = Decimal::fromString(NvlStr(fee, QStringLiteral("0")));
    const QVariant today = GetServerQDate();
    // The && chain stops at the first failure. Blank and NULL sub-units fall together under ''.
    // The update counts only persons in state PrsStateOnJob: with two of them at 50 and 60 in a
    // sub-unit, PrsCount is 2 and TotalFee 110, while ManageFee takes the client's own rate. A
    // sub-unit with nobody in that state keeps its row, but the update does not fill it.
    bool ok = exec(QStringLiteral("delete from B_UnitMonthFee where UnitID=? and TheMonth=?"), {unitId, month}) &&
              exec(QStringLiteral("insert into B_UnitMonthFee (UnitID,UnitName,SubUnitName,Dept_ID,ChargeBy,TheMonth,CustomType,"
                                  "ByTime,ByOprName) select a.UnitID,a.UnitName,b.SubUnitName,a.Dept_ID,a.ChargeBy,?,a.CustomType,?,? "
                                  "from E_UnitInfo a,(select distinct UnitID,coalesce(SubUnitName,'') as SubUnitName from "
                                  "E_UnitPerson where UnitID=?) b where a.UnitID=b.UnitID and a.UnitID=? order by b.SubUnitName"),
                   {month, today, OperatorInfo.OprName, unitId, unitId}) &&
              exec(QStringLiteral("update B_UnitMonthFee set ManageFee=?,PrsCount=b.PrsCount,TotalFee=b.TotalFee from "
                                  "(select UnitID,coalesce(SubUnitName,'') as SubUnitName,%1 as TotalFee,count(ID) as PrsCount "
                                  "from E_UnitPerson where UnitID=? and PrsState=? group by UnitID,coalesce(SubUnitName,'')) b "
                                  "where B_UnitMonthFee.UnitID=b.UnitID and B_UnitMonthFee.SubUnitName=b.SubUnitName and "
                                  "B_UnitMonthFee.UnitID=? and B_UnitMonthFee.TheMonth=?")
                       .arg(SqlMoneySum(QStringLiteral("coalesce(ManageFee,0)"))),
                   {(perPerson.isValid() ? perPerson : Decimal::fromInt(0)).toVariant(), unitId, PrsStateOnJob, unitId, month});
    // The commit is tried only when all three statements went through.
    if (!ok || !tx.commit())
        return failed(QStringLiteral("生成失败，请稍候重试！"));
    Outcome out;
    out.message = QStringLiteral("生成完毕！");
    return out;
}

// Sets TotalFee to ManageFee times PrsCount on each row of the month. This replaces the total from
// Generate, which adds up the persons' individual fees, so the two can differ.
Outcome Compute(const QString& unitId, const QString& month)
{
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(QStringLiteral("计算失败，请稍候重试！")));
    bool unread = false;
    if (anyPosted(unitId, month, &unread) || unread) {
        tx.rollback();
        return failed(unread ? QStringLiteral("计算失败，请稍候重试！") : kPosted);
    }
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select ID,ManageFee,PrsCount from B_UnitMonthFee where UnitID=? and TheMonth=?"),
                   {unitId, month})) {
        return failed(QStringLiteral("计算失败，请稍候重试！"));
    }
    // The rows are collected first and the query finished before the updates start, so no result
    // set is open on the connection while its table is being changed.
    std::vector<std::pair<qlonglong, QVariant>> rows;
    while (q.next()) {
        // an empty fee or count leaves the amount empty
        QVariant total;
        // A fee of 12.5 for 3 persons gives 37.5. If either value is NULL, total stays an invalid
        // QVariant and is bound as NULL, not as 0.
        if (!q.value(1).isNull() && !q.value(2).isNull())
            total = RoundMoney(MoneyFromVariant(q.value(1)) * Decimal::fromInt(q.value(2).toLongLong())).toVariant();
        rows.emplace_back(q.value(0).toLongLong(), total);
    }
    q.finish();
    // The flag is tested again in each update, so a row posted since the read keeps its total.
    for (const auto& r : rows)
        if (!exec(QStringLiteral("update B_UnitMonthFee set TotalFee=? where ID=? and coalesce(boolSubmit,'0')<>'1'"),
                  {r.second, r.first}))
            return failed(QStringLiteral("计算失败，请稍候重试！"));
    if (!tx.commit())
        return failed(QStringLiteral("计算失败，请稍候重试！"));
    return {};
}

// Turns WriteRow's answer into true or false with a text. WriteRow sets no reason for a vanished
// row, so the text is supplied here. After a failed statement the result is false with an empty
// refusal, as the failure was already reported. The refusal pointer may be null.
bool SaveRow(const QString& id, const QHash<QString, QString>& fields, QString* refusal)
{
    QString reason;
    const TRowAnswer answer = WriteRow(id, fields, &reason);
    if (answer == TRowAnswer::RowGone)
        reason = kRowGoneText;
    if (refusal)
        *refusal = reason;
    return answer == TRowAnswer::Stored;
}

// Builds one update from the edited fields and runs it only if every field is valid, so a bad
// value leaves the whole row unchanged. The reason pointer must not be null. RowClosed means the
// row is posted, RowGone that it was not found.
TRowAnswer WriteRow(const QString& id, const QHash<QString, QString>& fields, QString* reason)
{
    const auto refuse = [reason](const QString& text) {
        *reason = text;
        return TRowAnswer::Refused;
    };
    QStringList sets;
    SqlParams params;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Field names match in any letter case. They only select a column from the literals below
        // and never enter the SQL themselves; an unknown name refuses the save.
        const QString f = it.key().toLower();
        const QString v = it.value().trimmed();
        QString column, caption;
        QVariant bound;
        if (f == QLatin1String("managefee") || f == QLatin1String("totalfee")) {
            column = f == QLatin1String("managefee") ? QStringLiteral("ManageFee") : QStringLiteral("TotalFee");
            caption = f == QLatin1String("managefee") ? QStringLiteral("管理费/人") : QStringLiteral("费用合计");
            // an amount in any plain form ("1000.", "+1000", ".5", "-0")
            const Decimal d = ParsePlainNumber(v);
            if (!v.isEmpty() && !d.isValid())
                return refuse(QStringLiteral("%1“%2”不是有效的数字").arg(caption, v));
            // an amount too large for the column (a pasted 18-digit number)
            // is refused by name, never bound as NULL
            QString why;
            if (!BindTypedNumber(QStringLiteral("B_UnitMonthFee"), column, caption, v, d, &bound, &why))
                return refuse(why);
        } else if (f == QLatin1String("prscount")) {
            column = QStringLiteral("PrsCount");
            caption = QStringLiteral("本月人数");
            const Decimal d = ParsePlainNumber(v);
            // A count must be whole: 3.5 differs from its rounded value and is refused. An empty
            // text passes and leaves bound null, which clears the column.
            if (!v.isEmpty() && (!d.isValid() || d.rounded(0) != d))
                return refuse(QStringLiteral("%1“%2”不是有效的整数").arg(caption, v));
            if (!v.isEmpty())
                bound = d.toString(0);
        } else {
            return refuse(QStringLiteral("保存失败，本次操作未做任何修改！"));   // no other column is edited here
        }
        QString why;
        if (!CheckColumnValue(QStringLiteral("B_UnitMonthFee"), column, bound, &why, caption))
            return refuse(why);
        sets << column + QStringLiteral("=?");
        // The count was kept as text for the column check and becomes a 64-bit integer for
        // binding, "25" turning into 25. A null count is bound as it is.
        params << (column == QLatin1String("PrsCount") && !bound.isNull() ? QVariant(bound.toString().toLongLong()) : bound);
    }
    // No fields means nothing to write, so the answer is Stored without touching the database or
    // checking that the row exists.
    if (sets.isEmpty())
        return TRowAnswer::Stored;
    // The ID belongs to the where clause, so it must be added after the values of all set columns.
    params << id.toLongLong();
    int rows = 0;
    if (!exec(QStringLiteral("update B_UnitMonthFee set %1 where ID=? and coalesce(boolSubmit,'0')<>'1'").arg(sets.join(QLatin1Char(','))),
              params, &rows))
        return refuse(QString());   // the failed statement has been reported
    // Exactly one row changed means the row existed and was unposted. Otherwise the query below
    // tells a posted row from a missing one.
    if (rows == 1)
        return TRowAnswer::Stored;
    // posted meanwhile, or deleted by a new 生成 of the month
    if (RecordExists(QStringLiteral("select ID from B_UnitMonthFee where ID=? and boolSubmit='1'"), {id.toLongLong()})) {
        *reason = kPosted;
        return TRowAnswer::RowClosed;
    }
    return TRowAnswer::RowGone;
}

// Returns the first refusal that applies, or empty when posting may go on. It judges the flag the
// caller holds, which may be out of date; Post tests the stored rows again under the lock.
QString CheckPost(const QString& unitId, bool hasRows, const QString& boolSubmit)
{
    if (unitId.trimmed().isEmpty())
        return kNoUnit;
    if (!hasRows)
        return kNoRows;
    if (boolSubmit == QLatin1String("1"))
        return kPosted;
    return {};
}

// The mirror of CheckPost: any flag other than '1', including an empty one, counts as not posted.
QString CheckReverse(const QString& unitId, bool hasRows, const QString& boolSubmit)
{
    if (unitId.trimmed().isEmpty())
        return kNoUnit;
    if (!hasRows)
        return kNoRows;
    if (boolSubmit != QLatin1String("1"))
        return kNotPosted;
    return {};
}

// Marks all rows of the client's month, not just the one passed in, and books their sum as one
// receivable and one charge entry. Marks and bookings share one transaction, so a month is never
// left posted without its entries.
Outcome Post(const FeeRow& row)
{
    const QString refusal = CheckPost(row.unitId, !row.unitId.isEmpty() && !row.month.isEmpty(), row.boolSubmit);
    if (!refusal.isEmpty())
        return failed(refusal);
    const QString kFailed = QStringLiteral("记账失败，请稍候重试！");
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(kFailed));
    // after another workstation's 生成 of the month (which deletes and
    // writes its rows again): every row of the month goes from unposted to
    // posted, or none
    if (!ledger::LockClient(row.unitId)) {
        tx.rollback();
        return failed(kFailed);
    }
    bool counted = false;
    // Counted before the update, so that the number of rows marked can be compared with the number
    // the month has.
    const int rowsOfMonth =
        GetValue(QStringLiteral("select count(*) from B_UnitMonthFee where UnitID=? and TheMonth=?"), {row.unitId, row.month}, &counted)
            .toInt();
    if (!counted) {
        tx.rollback();
        return failed(kFailed);
    }
    int marked = 0;
    if (!exec(QStringLiteral("update B_UnitMonthFee set boolSubmit='1' where UnitID=? and TheMonth=? and "
                             "coalesce(boolSubmit,'0')<>'1'"),
              {row.unitId, row.month}, &marked))
        return failed(kFailed);
    // All rows must have changed. With 3 rows of which one was already posted, marked is 2, and
    // the update is rolled back with the posted message. A month with no rows gives 0 and 0 and
    // the message for an empty list.
    if (marked == 0 || marked != rowsOfMonth) {
        tx.rollback();
        return failed(rowsOfMonth == 0 ? kNoRows : kPosted);
    }
    bool ok = true;
    const QVariant sum = GetValue(QStringLiteral("select %1 from B_UnitMonthFee where UnitID=? and TheMonth=?")
                                      .arg(SqlMoneySum(QStringLiteral("coalesce(TotalFee,0)"))),
                                  {row.unitId, row.month}, &ok);
    // A NULL sum is taken as 0 and follows the branch without a ledger row.
    const Decimal total = sum.isNull() ? Decimal::fromInt(0) : MoneyFromVariant(sum);
    if (!ok) {
        tx.rollback();
        return failed(kFailed);
    }
    if (total.isZero()) {
        // the counter moves on even when nothing is billed
        if (!check(QStringLiteral("ZWWL8")) || GetBillCode(QStringLiteral("ZWWL8")).isEmpty()) {
            tx.rollback();
            return failed(kFailed);
        }
    } else {
        // Fee type and month are what Reverse searches for, so they must stay in step with
        // kOwnReceivable.
        ledger::LedgerRow r;
        r.receivable = true;
        r.unitId = row.unitId;
        r.unitName = row.unitName;
        r.feeType = QStringLiteral("ManageFee");
        r.feeName = feeName(row.month);
        r.payMonth = row.month;
        r.theMonth = row.month;
        r.prsNum = row.prsCount.isNull() ? 0 : row.prsCount.toInt();
        r.totalPay = total;
        // Carries the same total as the receivable. Its remark is the third key in kOwnCharge,
        // besides client and month.
        ledger::FeeOutEntry e;
        e.wageListId = row.wageListId;
        e.unitId = row.unitId;
        e.feeMonth = row.month;
        e.feeType = QStringLiteral("ManageFee");
        e.feeRemark = chargeRemark(row.month);
        e.feeOut = total;
        // Both writers get the test hook, so their statements can be refused like those run by
        // exec. If either fails, the marks set above are rolled back too.
        if (!ledger::WriteLedgerRow(r, hook()) || !ledger::WriteFeeOutEntry(e, hook())) {
            tx.rollback();
            return failed(kFailed);
        }
    }
    if (!tx.commit())
        return failed(kFailed);
    Outcome out;
    out.message = QStringLiteral("记账成功！");
    return out;
}

// Undoes Post for the whole month: clears the flags, then deletes the receivable and the charge
// entry. It refuses once the receivable is collected or the charge confirmed, and the rollback
// then restores the flags.
Outcome Reverse(const FeeRow& row)
{
    const QString refusal = CheckReverse(row.unitId, !row.unitId.isEmpty() && !row.month.isEmpty(), row.boolSubmit);
    if (!refusal.isEmpty())
        return failed(refusal);
    const QString kFailed = QStringLiteral("反记账失败，请稍候重试！");
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(kFailed));
    // the client's row first, as the month's 生成 and 记账 and the approval
    // of a list hold it over the month's rows, then the client's ledger
    // month against a collection of the receivable
    if (!ledger::LockClient(row.unitId) || !ledger::LockClientMonth(row.unitId, row.month)) {
        tx.rollback();
        return failed(kFailed);
    }
    // Clearing the flags comes first and also serves as the check of the stored state: if no row
    // was posted, there is nothing to reverse.
    int marked = 0;
    if (!exec(QStringLiteral("update B_UnitMonthFee set boolSubmit='0' where UnitID=? and TheMonth=? and "
                             "coalesce(boolSubmit,'0')='1'"),
              {row.unitId, row.month}, &marked))
        return failed(kFailed);
    if (marked == 0) {
        tx.rollback();
        return failed(kNotPosted);
    }
    // a guard that cannot be read refuses
    bool read = false;
    const bool collected = RecordExists(QStringLiteral("select 1 ") + kOwnReceivable + QStringLiteral(" and coalesce(boolPay,'0')='1'"),
                                        {row.unitId, row.month}, &read);
    if (!read || collected) {
        tx.rollback();
        return failed(read ? kCollected : kFailed);
    }
    // No collected receivable was found just above, so this is the number of open ones that the
    // delete is expected to remove.
    const int open =
        GetValue(QStringLiteral("select count(*) ") + kOwnReceivable, {row.unitId, row.month}, &read).toInt();
    if (!read) {
        tx.rollback();
        return failed(kFailed);
    }
    const bool confirmed = RecordExists(QStringLiteral("select 1 ") + kOwnCharge + QStringLiteral(" and coalesce(boolEffect,'0')='1'"),
                                        {row.unitId, row.month, chargeRemark(row.month)}, &read);
    if (!read || confirmed) {
        tx.rollback();
        return failed(read ? kConfirmed : kFailed);
    }
    // only open receivables go; one collected meanwhile refuses the reversal
    int removed = 0;
    if (!exec(QStringLiteral("delete ") + kOwnReceivable + QStringLiteral(" and coalesce(boolPay,'0')<>'1'"), {row.unitId, row.month},
              &removed)) {
        tx.rollback();
        return failed(kFailed);
    }
    // If one receivable was open and was collected before the delete, removed is 0 against 1 and
    // the reversal is refused. A month posted with a zero total has no receivable: 0 against 0
    // passes.
    if (removed < open) {
        tx.rollback();
        return failed(kCollected);
    }
    // Deleting no charge entry is not an error, since a month with a zero total never had one. The
    // commit is reached only if the delete succeeded.
    if (!exec(QStringLiteral("delete ") + kOwnCharge, {row.unitId, row.month, chargeRemark(row.month)}) || !tx.commit()) {
        tx.rollback();
        return failed(kFailed);
    }
    Outcome out;
    out.message = QStringLiteral("反记账成功！");
    return out;
}

}  // namespace monthfee
