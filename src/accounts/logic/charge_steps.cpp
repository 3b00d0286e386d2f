/*
 * Runs the statements of the charge work and checks what was typed for it. RunStep wraps a step in
 * a transaction and may call it a second time, so a step must be repeatable and keep no results
 * from a run that was given up. ChangeRows runs one statement inside that transaction and passes
 * failures back as text for the step to return.
 */
#include "accounts/logic/charge_steps.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/record_writer.h"

#include "foundation/column_checks.h"
#include "foundation/typed_amount.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"

#include <QSqlError>
#include <QSqlQuery>

namespace charges {

int ChangeRows(const QString& sql, const SqlParams& params, QString* error, const StatementCheck& check)
{
    if (check && !check(sql)) {
        *error = QStringLiteral("injected failure");
        ReportFailedStatement(sql, *error);
        return -1;
    }
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        // given up over another workstation's work on the same rows: told in
        // the system's words (and run again by a step that retries), never
        // as the engine's text
        const QSqlError failed = q.lastError();
        const QString code = failed.nativeErrorCode();
        // 40P01 and 40001 are PostgreSQL's codes for a deadlock and a serialisation failure. They
        // leave before ReportFailedStatement, since the step may be run again and succeed.
        if (NoteConflict(failed) || code == QLatin1String("40P01") || code == QLatin1String("40001")) {
            *error = StepFailed(kStepConflictMessage, failed.text(), sql);
            return -1;
        }
        ReportFailedStatement(sql, failed.text());
        *error = kStatementFailedText;
        return -1;
    }
    // 0 is no failure: the condition matched no row, and the caller decides what that means.
    return q.numRowsAffected();
}

QString HandledMeanwhile(const QString& name)
{
    return name + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！");
}

QString ServiceStoppedText() { return QStringLiteral("此项服务已经终止，不能继续！"); }

Decimal ParseNumber(const QString& text, const QString& label, bool* ok, QString* message)
{
    const QString t = text.trimmed();
    *ok = true;
    // Callers must test the result for validity as well as *ok, because blank text passes with an
    // invalid Decimal.
    if (t.isEmpty())
        return Decimal();
    const Decimal d = ParseTypedAmount(t, true);
    QVariant bound;
    if (!d.isValid()) {
        *ok = false;
        *message = label + QStringLiteral("必须是数字！");
    } else if (!BindTypedNumber(QString(), QString(), label, t, d, &bound, message)) {
        *ok = false;   // too large for the amounts it makes, named
    }
    return d;
}

bool CheckMonth(const QString& text, const QString& label, QString* message)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || (t.size() == 6 && IsMonthStr(t)))
        return true;
    *message = label + QStringLiteral("格式不正确，应为yyyyMM！");
    return false;
}

QString OperatorName() { return OperatorInfo.OprName; }

Outcome RunStep(const std::function<bool(QString* error, QString* refused)>& step)
{
    QString refused, error;
    bool done = false;
    const StepRun ran = RunRetryingConflicts([&] {
        // Cleared for each run, so a refusal from a run that was given up can't appear as the
        // result of the next.
        refused.clear();
        error.clear();
        done = RunInTransaction([&](QString* e) { return step(e, &refused); }, &error, TransactionGuard::AllOrNothing);
        return done;
    });
    if (ran == StepRun::Conflict)
        return Outcome::Refused(kStepConflictMessage);
    // The step's own refusal explains more than the general error and goes first.
    if (!done)
        return Outcome::Refused(refused.isEmpty() ? error : refused);
    return Outcome::Done();
}

}  // namespace charges
