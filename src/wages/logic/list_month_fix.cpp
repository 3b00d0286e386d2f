/*
 * Moves a list to another wage month or natural month, for administrators only. The rights and
 * month checks come before the transaction; inside it the list is held, its own row updated, the
 * refusals tested, and SetWageListField called last. A refusal found after the update returns
 * without reaching commit().
 */
#include "wages/logic/list_month_fix.h"

#include "wages/logic/list_lock.h"
#include "foundation/step_failure.h"

#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_queries.h"

namespace listmonthfix {

namespace {
Outcome failed(const QString& detail) { return {false, kFailed, detail}; }
}  // namespace

Outcome MoveList(const QString& wageListId, const QString& month, Field field)
{
    if (!IsAdministrator())
        return {false, kNoRight, {}};
    const QString m = month.trimmed();
    if (m.isEmpty() || wageListId.trimmed().isEmpty())
        return {};
    if (!wagequeries::IsQueryMonth(m))
        return {false, field == Field::WageMonth ? wagequeries::kBadWageMonth : wagequeries::kBadTheMonth, {}};
    // The column name goes into the SQL text, so it comes from these two literals only; month and
    // list id are bound.
    const QString column = field == Field::WageMonth ? QStringLiteral("WageMonth") : QStringLiteral("TheMonth");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(LastTransactionError());
    QString error;
    // Exists lets submitted and booked lists through as well.
    const listlock::Held held = listlock::HoldList(wageListId, {}, listlock::Exists);
    if (held.failed())
        return failed(held.error);
    // the list row first: it holds the list against a posting or reversal meanwhile
    if (!ExecStep(QStringLiteral("update B_WageListOrgin set %1=? where WageListID=?").arg(column), {m, wageListId}, &error))
        return failed(error);
    bool ok = false;
    // An update that matches no row is no SQL error, so the count is what detects a missing list.
    const QVariant exists = GetValue(QStringLiteral("select count(*) from B_WageListOrgin where WageListID=?"), {wageListId}, &ok);
    if (!ok)
        return failed(QStringLiteral("select from B_WageListOrgin"));
    if (exists.toInt() == 0)
        return {false, kListGone, {}};
    if (field == Field::TheMonth) {
        // Rows for 202401 and 202402 count 2 and refuse the move; one month or none passes, and
        // NULLs are not counted.
        const QVariant months = GetValue(
            QStringLiteral("select count(distinct TheMonth) from B_ShoutPay where WageListID=?"), {wageListId}, &ok);
        if (!ok)
            return failed(QStringLiteral("select from B_ShoutPay"));
        if (months.toInt() > 1)
            return {false, kPreCollected, {}};
    }
    if (!wagecalc::SetWageListField(wageListId, m, column, &error))
        return failed(error);
    if (!guard.commit())
        return failed(LastTransactionError());
    return {true, kDone, {}};
}

}  // namespace listmonthfix
