#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <QStringList>
#include <functional>

// The month registers of one kind: base-change applications
// (B_<kind>MonthChangeBasic), pauses (B_<kind>MonthPause) and back payments
// (B_<kind>MonthBK). A kind is taken
// only from the fixed list A01..A06; it gives every table and column name
// spliced into a statement.
//
// Each step works on the rows given by their IDs, requires in its WHERE the
// flags of the state it leaves and runs as one transaction: a row changed
// meanwhile by someone else, or a statement that fails, undoes the whole step
// and says so.
namespace monthreg {

// "B_<kind>MonthChangeBasic" / "B_<kind>MonthPause"; empty for a wrong kind.
QString BaseChangeTable(const QString& kind);
QString PauseTable(const QString& kind);
QString BackPayTable(const QString& kind);

struct StepOutcome {
    bool ok = true;
    int rows = 0;      // rows moved
    QString message;   // why nothing was changed
};

// 计算: the row's unit and personal fee from its new base and rates, by the
// shared fee rule (the sub-type's floor and ceiling).
StepOutcome ComputeBaseChangeFees(const QString& kind, const QStringList& ids);
// 提交: entered -> submitted.
StepOutcome SubmitBaseChanges(const QString& kind, const QStringList& ids);
// 撤销: deletes entered rows.
StepOutcome DeleteBaseChanges(const QString& kind, const QStringList& ids);
// 确认: submitted -> confirmed; the person and the person's month row take
// the new base (the former one when the new base is blank). A row with both
// bases blank refuses the step, naming the person.
StepOutcome ConfirmBaseChanges(const QString& kind, const QStringList& ids);
// 不成功: submitted -> entered, keeping the row's stored reason.
StepOutcome RefuseBaseChanges(const QString& kind, const QStringList& ids);
// 反确认: confirmed -> submitted; the person and the month row get the
// former base back (0 when blank). Refused while the client's month list of
// that month is submitted.
StepOutcome ReverseBaseChange(const QString& kind, const QString& id);

// The A04 windows' confirmation and reversal: the person's base of the
// coupled second contribution (A05Basic) follows the kind's.
StepOutcome ConfirmCoupledBaseChanges(const QString& kind, const QStringList& ids);
StepOutcome ReverseCoupledBaseChange(const QString& kind, const QString& id);

// 确定: registered pauses come into force and flag their persons.
StepOutcome ConfirmPauses(const QString& kind, const QStringList& ids);
// 撤销: deletes registered pauses.
StepOutcome DeletePauses(const QString& kind, const QStringList& ids);
// 解除: deletes a pause in force; the person's flag is cleared only when no
// other pause of the person in the kind stays in force. Refused while the
// client's month list of that month is submitted.
StepOutcome ReleasePause(const QString& kind, const QString& id);

// 提交 of back payments: applied -> submitted.
StepOutcome SubmitBackPays(const QString& kind, const QStringList& ids);
// 撤销: deletes applied back payments.
StepOutcome DeleteBackPays(const QString& kind, const QStringList& ids);
// 确认: submitted -> confirmed (they count in the month's fees), with the
// server's date, read once, and the operator.
StepOutcome ConfirmBackPays(const QString& kind, const QStringList& ids);
// 不成功 / 撤销申请: submitted -> applied, keeping the row's stored reason.
StepOutcome RefuseBackPays(const QString& kind, const QStringList& ids);
// 反确认: confirmed -> submitted. Refused while the client's month list of
// that month is submitted.
StepOutcome ReverseBackPay(const QString& kind, const QString& id);

// The message of a booked month list.
QString MonthBookedMessage();

// Inside the caller's transaction: holds a client's insurance month of a
// kind against every other step that builds, computes, books or reverses it
// (调入, 计算, 记帐, the approval of a wage list) until the transaction ends.
// False with the reason in *error.
bool LockInsuranceMonth(const QString& kind, const QString& unitId, const QString& month, QString* error = nullptr);
// The key of that lock (for steps that take several in one statement).
QString InsuranceMonthLockKey(const QString& kind, const QString& unitId, const QString& month);

// ---- the lists of the month-register windows ----

enum class Register { BaseChange, Pause, BackPay };
// The register's table of the kind; empty for a wrong kind.
QString RegisterTable(Register reg, const QString& kind);

// The rows a window lists: entered (registered), submitted, confirmed (in
// force) or all.
enum class ListState { Entered, Submitted, Confirmed, Any };

// Filters of the month-register windows; each applies only when filled.
struct RegisterFilter {
    QString month;              // TheMonth; with monthTo the lower bound
    QString monthTo;            // the query window's upper bound
    bool monthRange = false;    // month .. monthTo instead of one month
    QString kindChargeBy;       // clients whose <kind>ChargeBy begins with it
    QString unitId;
    QString deptId;             // clients whose Dept_ID begins with it
    QString customType;         // the client's CustomType; empty: all
    QString chargeBy;           // clients whose ChargeBy begins with it
    QString prsCode, prsName, prsInsureCode;   // contained
    bool operatorScope = true;  // the operator's clients (non-administrators)
};

// Every column of the register, the insurance month as TheInsureMonth and
// the browse window's state text as StateName, in the order TheMonth, Id.
SqlFragment RegisterListSql(Register reg, const QString& kind, ListState state, const RegisterFilter& filter);

// ---- 新加人员 and 导入 ----

struct AddOutcome {
    bool ok = true;
    int rows = 0;            // rows added
    QStringList booked;      // persons skipped: their client's month is submitted
    QStringList unmatched;   // identity numbers that match no person
    QString message;         // why nothing was added
};

// One row per person for the month, copied from the person's settings of
// the kind (a base change starts with the former base as the new base; a
// back payment takes the client's insurance code of the kind, one month
// and no fees, and with `coupled` the person's A05 rates as the coupled
// contribution's rates). A
// person already listed is added again. Persons whose client's month list
// of the month is submitted are skipped and named. One transaction.
AddOutcome AddPersons(Register reg, const QString& kind, const QString& month, const QStringList& prsIds,
                      bool coupled = false);
// As AddPersons, for every person carrying each identity number; numbers
// that match no person are named. Blank numbers are passed over.
AddOutcome ImportPersons(Register reg, const QString& kind, const QString& month, const QStringList& prsCodes,
                         bool coupled = false);
// The message of a person skipped for a submitted month.
QString AddBookedMessage();

// Test seam: called before every statement of a step; false makes that
// statement fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace monthreg
