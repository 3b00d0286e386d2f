#pragma once
#include "foundation/typed_row.h"
#include "wages/logic/list_lock.h"

#include <QHash>
#include <QString>

// The typed cells of one row of a wage list, as the workbenches' grids hold
// them (by field name): a wage row (B_MonthWage), a fee row
// (B_MonthUnitFee) or a change row (B_WagePrsChange), written under the
// list's guard (listlock): the key of the row's own list taken, the list's
// state read again under it and tested as the window's own steps test it
// (by default an open list). Each is one transaction (inside the caller's
// when there is one). The refusal or failure text, or empty when stored:
// listlock::kListNotOpen for a list no longer in that state, kRowGone for a
// row that is no longer there; nothing is written then.
namespace listrows {

inline const QString& kRowGone = typedrow::kRowGone;

QString SaveWageRow(qlonglong rowId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen = {});
QString SaveFeeRow(qlonglong feeRowId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen = {});
QString SaveChangeRow(qlonglong changeId, const QHash<QString, QString>& fields, const listlock::OpenTest& isOpen = {});

}  // namespace listrows
