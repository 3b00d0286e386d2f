#include "wages/logic/list_rows.h"

#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "foundation/typed_row.h"
#include "wages/logic/wage_changes.h"

namespace listrows {

namespace {

// The columns that place a row on its list and its client: never typed.
const QStringList kFixed{QStringLiteral("ID"), QStringLiteral("WageListID"), QStringLiteral("UnitID"),
                         QStringLiteral("TheMonth"), QStringLiteral("WageMonth"), QStringLiteral("BoolBoon")};

using Hold = listlock::Held (*)(qlonglong, const listlock::OpenTest&);

QString saveRow(const QString& table, Hold hold, qlonglong id, const QHash<QString, QString>& fields,
                const listlock::OpenTest& isOpen, bool monthChanges = false)
{
    if (fields.isEmpty())
        return {};
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return LastTransactionError();
    const listlock::Held held = hold(id, isOpen);
    if (held.failed())
        return held.error;
    if (!held.open()) {
        // the list is there in another state, or the row (or its list) is
        // gone; a read that failed says neither (nothing is let go on it)
        bool read = false;
        const QVariant list = GetValue(QStringLiteral("select WageListID from %1 where ID=?").arg(table), {id}, &read);
        if (!read)
            return kStatementFailedText;
        if (VariantToText(list).isEmpty())
            return kRowGone;
        const listlock::ListState state = listlock::ReadList(VariantToText(list));
        if (!state.read)
            return kStatementFailedText;
        return state.found ? listlock::kListNotOpen : kRowGone;
    }
    QString error;
    // a change row is also one of the month's rows the archive refresh writes
    if (monthChanges && !wagechanges::LockMonthChanges(
                            GetFieldValue(QStringLiteral("select WageMonth from %1 where ID=?").arg(table), {id}, QString()), &error))
        return error;
    const QString refused =
        typedrow::UpdateRow(table, fields, kFixed, QStringLiteral("ID=? and WageListID=?"), {id, held.list.wageListId});
    if (!refused.isEmpty())
        return refused;
    if (!guard.commit())
        return LastTransactionError();
    return {};
}

}  // namespace

QString SaveWageRow(qlonglong rowId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen)
{
    return saveRow(QStringLiteral("B_MonthWage"), &listlock::HoldListOfWageRow, rowId, fields, isOpen);
}

QString SaveFeeRow(qlonglong feeRowId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen)
{
    return saveRow(QStringLiteral("B_MonthUnitFee"), &listlock::HoldListOfFeeRow, feeRowId, fields, isOpen);
}

QString SaveChangeRow(qlonglong changeId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen)
{
    return saveRow(QStringLiteral("B_WagePrsChange"), &listlock::HoldListOfChangeRow, changeId, fields, isOpen, true);
}

}  // namespace listrows
