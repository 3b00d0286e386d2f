/*
 * Moves a fee in B_AppJobFee from registration through collection to refund. The checks made
 * before the clerk is asked work on typed or displayed values that may be out of date, so the
 * writing functions test the state again in the database. Updates carry the expected state in
 * their where clause, and the number of changed rows shows whether someone else acted first.
 * ConfirmFees runs WriteFeeTick for each ticked row inside one transaction, and both the list of
 * waiting fees and the write take their condition from startState.
 */
#include "recruitment/logic/applicant_fees.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/column_checks.h"
#include "foundation/typed_amount.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace appfees {

namespace {


// Runs an update and gives the rows it changed.
bool runFeeUpdate(const QString& sql, const SqlParams& params, int* rows, QString* error)
{
    // *rows is set only on success and *error only on failure, so a caller reads the one that
    // matches the result.
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return false;
    }
    // Placeholders are filled by position, so the parameters must be listed in the order of the
    // question marks in the statement.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = StatementFailed(q);
        return false;
    }
    *rows = q.numRowsAffected();
    return true;
}

QString goneMessage(const QString& name) { return name + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！"); }

QString duplicateMessage(const QString& type)
{
    return QStringLiteral("当前人员费用类型为：'%1'的费用已经收取，不能重复收取！").arg(type);
}

// The type is matched as given. Both callers trim it first, so a type typed with spaces around it
// still finds the stored one.
bool feeOfTypeExists(const TFeeApplication& app, const QString& type)
{
    return RecordExists(QStringLiteral("select id from B_AppJobFee where PrsID=? and FeeType=? and JobID=?"),
                        {app.prsId, type, app.jobId});
}

TFeeOutcome feeOutcome(bool ok, const QString& message, const QString& caption)
{
    TFeeOutcome o;
    o.ok = ok;
    o.message = message;
    o.caption = caption;
    return o;
}

// The state a confirmation starts from, and what it sets.
QString startState(TFeeTab tab)
{
    // A null flag counts as '0', so a fee whose flags were never set is waiting for collection.
    // The refund condition leaves out BoolFactRecv because RegisterRefund sets BoolBack only on a
    // collected fee. Neither text contains "or", so it can follow "and" without brackets.
    return tab == TFeeTab::Collect ? QStringLiteral("coalesce(BoolFactRecv,'0')='0'")
                                   : QStringLiteral("coalesce(BoolBack,'0')='1' and coalesce(BoolFactBack,'0')='0'");
}

}  // namespace

SqlFragment FeesOfApplicationSql(const QString& jobId, const QString& prsId)
{
    // The values follow the question marks, person before job, which is the reverse of the
    // function's arguments.
    return {QStringLiteral("select * from B_AppJobFee where PrsID=? and JobID=? order by ID"), {prsId, jobId}};
}

bool HasApplicantFees(const QString& jobId, const QString& prsId, bool* ok)
{
    bool read = false;
    const QVariant v =
        GetValue(QStringLiteral("select count(*) from B_AppJobFee where JobID=? and PrsID=?"), {jobId, prsId}, &read);
    if (ok)
        *ok = read;
    // A failed read also gives false, the same as no fees. Only *ok tells the two apart, so a
    // caller about to delete something must pass it.
    return read && v.toLongLong() > 0;
}

// ---- 收费登记 -----------------------------------------------------------------------------------

QString CheckFeeRegistration(const TFeeApplication& app, const QString& feeType, const QString& amountText, Decimal* amount)
{
    if (app.prsId.trimmed().isEmpty())
        return QStringLiteral("请选择要收费的人员！");
    if (feeType.trimmed().isEmpty())
        return QStringLiteral("请选择收费类型！");
    const QString text = amountText.trimmed();
    const Decimal value = ParseTypedAmount(text);
    // "0.00" is valid but zero and asks for an amount like an empty box does, while "abc" is
    // invalid and falls through to the not-a-number message below.
    if (text.isEmpty() || (value.isValid() && value.isZero()))
        return QStringLiteral("请输入收费金额！");
    QVariant bound;
    QString tooLarge;
    // Called only for its refusal text; the bound value is dropped. It comes before the money test
    // so that its own message is the one shown.
    if (value.isValid() && !BindTypedNumber(QString(), QString(), QStringLiteral("收费金额"), text, value, &bound, &tooLarge))
        return tooLarge;
    if (!value.isValid() || !IsMoneyAmount(value))
        return QStringLiteral("收费金额必须是数字！");
    if (feeOfTypeExists(app, feeType.trimmed()))
        return duplicateMessage(feeType.trimmed());
    // Written only when every check has passed. RegisterFee stores the amount it is given without
    // rounding, so the rounding is done here.
    if (amount)
        *amount = RoundMoney(value);
    return QString();
}

TFeeOutcome RegisterFee(const TFeeApplication& app, const QString& feeType, const Decimal& amount)
{
    const QString type = feeType.trimmed();
    bool duplicate = false;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // Repeated inside the transaction because time passes between the first check and the
            // clerk's answer. The flag separates this refusal from a failed insert, as both return
            // false.
            if (feeOfTypeExists(app, type)) {
                duplicate = true;
                return false;
            }
            return RunStatement(QStringLiteral("insert into B_AppJobFee (JobID,PrsID,PrsName,PrsCode,FeeType,FeeNum,ByTime,"
                                               "ByOprName) values (?,?,?,?,?,?,?,?)"),
                                {app.jobId, app.prsId, app.prsName, app.prsCode, type, amount.toVariant(), GetServerDate(),
                                 OperatorInfo.OprName},
                                err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (done)
        return feeOutcome(true, QStringLiteral("收费登记完成！"), kHint);
    // the unique key refuses a fee another clerk registered meanwhile
    if (duplicate || feeOfTypeExists(app, type))
        return feeOutcome(false, duplicateMessage(type), kWarn);
    return feeOutcome(false, QStringLiteral("收费登记失败，本次操作未做任何修改！"), kWarn);
}

// ---- 退费登记 ---------------------------------------------------------------------------------

QString RefundRefusal(const TFeeRow& row)
{
    // The text stops inside the quotation; each message below begins with the closing quote.
    const QString head = QStringLiteral("当前人员费用类型为：'") + row.feeType;
    // Anything but "1" is off, including an empty cell, in line with the coalesce in the SQL.
    auto on = [](const QString& flag) { return flag.trimmed() == QLatin1String("1"); };
    // The first match decides the message: a fee with both BoolBack and BoolFactBack at "1" is
    // reported as already registered for refund.
    if (!on(row.boolFactRecv))
        return head + QStringLiteral("'的费用还没有做实际收费，不能做此登记！");
    if (on(row.boolBack))
        return head + QStringLiteral("'的费用已经做过退费登记，不能重复操作！");
    if (on(row.boolFactBack))
        return head + QStringLiteral("'的费用已经退费，不能做此操作！");
    if (on(row.boolToCW))
        return head + QStringLiteral("'的费用已经上缴至财务，不能做此登记！");
    return QString();
}

QString RefundQuestion(const TFeeRow& row)
{
    // Both values go into one arg call, so a "%2" inside a name is not replaced by the fee type.
    return QStringLiteral("确定要要对'%1'的'%2'进行退费登记吗？").arg(row.prsName, row.feeType);
}

TFeeOutcome RegisterRefund(const TFeeRow& row)
{
    int rows = 0;
    QString error;
    // The where clause repeats the four tests of RefundRefusal. Test and change are one statement,
    // so no separate transaction is opened.
    if (!runFeeUpdate(QStringLiteral("update B_AppJobFee set BoolBack='1',BackByTime=?,BackByOprName=? where ID=? "
                                     "and coalesce(BoolFactRecv,'0')='1' and coalesce(BoolBack,'0')='0' "
                                     "and coalesce(BoolFactBack,'0')='0' and coalesce(BoolToCW,'0')='0'"),
                      {GetServerDate(), OperatorInfo.OprName, row.id}, &rows, &error)) {
        ReportFailedStatement(QStringLiteral("update B_AppJobFee set BoolBack='1'"), error);
        return feeOutcome(false, QStringLiteral("退费登记失败，本次操作未做任何修改！"), kWarn);
    }
    // No changed row means the fee left its starting state or was deleted; both get the same
    // message.
    if (rows < 1)
        return feeOutcome(false, goneMessage(row.prsName), kWarn);
    return feeOutcome(true, QStringLiteral("退费登记完成！"), kHint);
}

// ---- confirmations ----------------------------------------------------------------------------

SqlFragment FeeInOutSql(TFeeTab tab)
{
    return {QStringLiteral("select * from B_AppJobFee where ") + startState(tab) + QStringLiteral(" order by ID"), {}};
}

TFeeOutcome ConfirmFees(TFeeTab tab, const std::vector<TFeeTick>& ticks)
{
    const bool collect = tab == TFeeTab::Collect;
    const QString done = collect ? QStringLiteral("收费完成！") : QStringLiteral("退费完成！");
    // With nothing ticked the result is success and no transaction is opened.
    if (ticks.empty())
        return feeOutcome(true, done, kHint);
    const QString flag = collect ? QStringLiteral("BoolFactRecv") : QStringLiteral("BoolFactBack");
    QString handled, error;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            // Reset at the start of the body so that the name always belongs to the current run.
            handled.clear();
            for (const TFeeTick& t : ticks) {
                // Only the flag is passed, since WriteFeeTick fills in the date and operator
                // itself. If the second of three ticks is refused, returning false also undoes the
                // first and the third is not tried.
                switch (WriteFeeTick(tab, t.id, {{flag, QStringLiteral("1")}}, err)) {
                case TTickAnswer::Stored:
                    continue;
                case TTickAnswer::Handled:
                case TTickAnswer::RowGone:
                    handled = t.prsName;   // the first row another clerk handled
                    return false;
                case TTickAnswer::Failed:
                    return false;
                }
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    if (ok)
        return feeOutcome(true, done, kHint);
    // Tested before the error text because WriteFeeTick fills the reason for a handled row too,
    // and that is not a failure to report.
    if (!handled.isEmpty())
        return feeOutcome(false, goneMessage(handled), kWarn);
    ReportSaveFailure(error.isEmpty() ? LastTransactionError() : error);
    return feeOutcome(false, (collect ? QStringLiteral("收费") : QStringLiteral("退费")) + QStringLiteral("失败，本次操作未做任何修改！"),
                      kWarn);
}

QString HandledText(const QString& prsName) { return goneMessage(prsName); }

// Must run inside the caller's transaction, and reason must point to a string.
TTickAnswer WriteFeeTick(TFeeTab tab, const QVariant& id, const QHash<QString, QString>& fields, QString* reason)
{
    const bool collect = tab == TFeeTab::Collect;
    const QString flag = collect ? QStringLiteral("BoolFactRecv") : QStringLiteral("BoolFactBack");
    QString typed;
    bool ticked = false;
    // Column names are compared without regard to case, and fields other than the tab's flag are
    // ignored.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key().compare(flag, Qt::CaseInsensitive) == 0) {
            typed = it.value().trimmed();
            ticked = true;
        }
    if (!ticked)
        return TTickAnswer::Stored;   // only the window's date and operator: nothing of the clerk's
    // Any value but "1" writes '0' and clears the date and operator, so the three columns stay
    // consistent.
    const bool on = typed == QLatin1String("1");
    const QString set = collect ? QStringLiteral("BoolFactRecv=?,FactRecvDate=?,FactRecvByOprName=?")
                                : QStringLiteral("BoolFactBack=?,FactBackDate=?,FactBackByOprName=?");
    int rows = 0;
    // Collecting a fee whose BoolFactRecv is already '1' changes 0 rows and leads to the lookup
    // below.
    if (!runFeeUpdate(QStringLiteral("update B_AppJobFee set ") + set + QStringLiteral(" where ID=? and ") + startState(tab),
                      {on ? QStringLiteral("1") : QStringLiteral("0"), on ? QVariant(GetServerDate()) : QVariant(),
                       on ? QVariant(OperatorInfo.OprName) : QVariant(), id},
                      &rows, reason))
        return TTickAnswer::Failed;
    if (rows == 1)
        return TTickAnswer::Stored;
    bool read = false;
    // The coalesce turns a null name into empty text, so a row without a name is not taken for a
    // deleted one.
    const QVariant name = GetValue(QStringLiteral("select coalesce(PrsName,'') from B_AppJobFee where ID=?"), {id}, &read);
    if (!read)
        return (*reason = kStatementFailedText, TTickAnswer::Failed);
    // *reason is left untouched here because there is no row to take a name from; ConfirmFees uses
    // the name held in the tick.
    if (!name.isValid())
        return TTickAnswer::RowGone;
    *reason = goneMessage(name.toString());
    return TTickAnswer::Handled;
}

}  // namespace appfees
