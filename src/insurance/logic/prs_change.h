#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <QStringList>
#include <functional>

// The person insurance change rows of one kind (B_A01PrsChange ..
// B_A06PrsChange) and the steps that move them: submit, withdraw, return to
// open, confirm, reject and reverse. A kind is taken only from the fixed list
// A01..A06; it gives every table and column name spliced into a statement.
//
// Each step works on the rows given by their IDs, requires in its WHERE the
// flags of the state it leaves, and runs as one transaction over every row it
// touches (inside the caller's transaction, when there is one): a row changed
// meanwhile by someone else, or a statement that fails, undoes the whole step
// and names the person.
namespace prschange {

// "B_<kind>PrsChange"; empty when the kind is not one of A01..A06.
QString ChangeTable(const QString& kind);
// Months between the natural month and the insurance month: 2 for A04 and
// A05, else 1.
int InsureMonthShift(const QString& kind);
// The insurance month of a natural yyyyMM month; empty when it is none.
QString InsureMonth(const QString& kind, const QString& theMonth);
// The SQL expression of the insurance month over a column of the change table.
QString InsureMonthExpr(const QString& kind, const QString& column = QStringLiteral("TheMonth"));
// The SQL expression of the browser's state name: 未成功 (open, withdrawn or
// rejected), 成功 (confirmed), 未处理 (submitted).
QString StateNameExpr();

// The rows a change window lists.
enum class ListState { Open, Submitted, Confirmed, Any };

// Filters of the change windows; each applies only when filled.
struct ChangeFilter {
    QString unitId;
    QString unitInsureCode;
    bool unitCodeOfKind = false;   // compare Unit<kind>Code instead of UnitInsureCode
    QString month;                 // TheMonth
    QString subType;               // InsureSubType
    QString addDelType;            // 增加 / 减少; empty or 全部: both
    QString changeType;            // empty or 全部: all
    QString prsCodePrefix;         // identity number, from its start
    QString kindChargeBy;          // the kind's specialist of the client
    QString chargeByPrefix;        // the client's specialist (administrators)
    bool onlySucceeded = false;
    bool operatorScope = true;     // limit to the operator's clients (non-administrators)
};

// The list statement of a change window: every column of the change table,
// the insurance month as InsureMonth and (with stateName) StateName, in the
// order TheMonth, ID.
SqlFragment ChangeListSql(const QString& kind, ListState state, const ChangeFilter& filter, bool stateName = false);

// Escapes a text for "like ? escape '\'" (% _ and \ match themselves).
QString LikeEscaped(const QString& text);

struct ChangeOutcome {
    bool ok = true;
    int rows = 0;      // change rows moved
    QString message;   // why nothing was changed
};

// Open -> submitted (申请提交, 审核保存): BoolDo, DoDate, DoOprName.
ChangeOutcome SubmitChanges(const QString& kind, const QStringList& ids);
// Open -> withdrawn (撤销申请 of the application windows).
ChangeOutcome WithdrawChanges(const QString& kind, const QStringList& ids);
// 撤销申请 of the review window: BoolDo '0' on open rows (they stay open).
ChangeOutcome ReturnChangesToOpen(const QString& kind, const QStringList& ids);
// Submitted -> confirmed (变动确认): the person, the month-list and the
// back-payment rows take the change; every unconfirmed row of the person is
// marked confirmed and succeeded.
ChangeOutcome ConfirmChanges(const QString& kind, const QStringList& ids);
// Submitted -> open (不成功) with the row's stored Reason; a removal's
// month-list row is restored from the person and its fees computed again.
ChangeOutcome RejectChanges(const QString& kind, const QStringList& ids);
// Confirmed -> submitted (撤销变动确认): the rows of the person and month
// lose boolEffect; the person's flag follows the latest confirmed row left.
// Refused for a client month whose list is booked.
ChangeOutcome ReverseChanges(const QString& kind, const QStringList& ids);

// The A04 windows' steps, where the coupled second contribution (A05)
// follows the kind: confirming writes the person's A05 flag, code, state,
// base, sub-type and the row's coupled rates (CreateUnitRate/CreatePrsRate,
// also onto the month-list row) and leaves the back payments alone;
// returning sends the rows back to the clerk with their reason and nothing
// else; reversing sets the A05 flag as the kind's.
ChangeOutcome ConfirmCoupledChanges(const QString& kind, const QStringList& ids);
ChangeOutcome ReturnCoupledChanges(const QString& kind, const QStringList& ids);
ChangeOutcome ReverseCoupledChanges(const QString& kind, const QStringList& ids);

// Test seam: called before every statement of a step; false makes that
// statement fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace prschange
