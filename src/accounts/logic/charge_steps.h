#pragma once
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QString>
#include <functional>

// What the service charge work shares: the outcome of a step, statements
// run inside the caller's transaction, and the checks of typed numbers and
// months.
namespace charges {

// The outcome of a step: refused or failed with the message to show, or done.
struct Outcome {
    bool ok = false;
    QString message;
    static Outcome Done(const QString& message = QString()) { return {true, message}; }
    static Outcome Refused(const QString& message) { return {false, message}; }
};

// Runs a step's statements in one all-or-nothing transaction, and once more
// when it met another workstation's transaction crosswise (a deadlock or a
// serialisation failure). The step sets *refused for a refusal of its own.
// Done; or refused with kStepConflictMessage when the second run was given
// up too, else with the step's refusal or the failure.
Outcome RunStep(const std::function<bool(QString* error, QString* refused)>& step);

// A statement about to run; false makes it fail as the database would (the
// tests inject failures through it).
using StatementCheck = std::function<bool(const QString& sql)>;

// Runs a statement in the caller's transaction: the rows it changed, or -1
// with the failure reported (the box, the error log) and in *error.
int ChangeRows(const QString& sql, const SqlParams& params, QString* error, const StatementCheck& check = {});

// "<名称>的记录已被他人处理，本次操作未做任何修改！": a step that finds its row no
// longer in the state it started from.
QString HandledMeanwhile(const QString& name);
// "此项服务已经终止，不能继续！"
QString ServiceStoppedText();

// A typed amount, standard or count: empty text is valid and gives an
// invalid Decimal with *ok true; other text must be a number, else *message
// is "<label>必须是数字！".
Decimal ParseNumber(const QString& text, const QString& label, bool* ok, QString* message);
// A typed yyyyMM month (blank allowed): "<label>格式不正确，应为yyyyMM！" otherwise.
bool CheckMonth(const QString& text, const QString& label, QString* message);

// The operator's name and the server's date as the audit columns take them.
QString OperatorName();

}  // namespace charges
