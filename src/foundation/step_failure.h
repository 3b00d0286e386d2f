#pragma once
#include "foundation/statements.h"

#include <QSqlQuery>
#include <QString>

// A step that failed in the database, told in the system's words: the
// engine's text of the failure goes to A_SQLErr with the statement (as a
// failed ExecSQLCmd leaves it), and the step's own message comes back for
// the clerk. The engine's text never reaches a message box this way.
QString StepFailed(const QString& message, const QString& engineText, const QString& sql = QString());
QString StepFailed(const QString& message, const QSqlQuery& failed);

// The message of a statement that failed, for the helpers that run a
// statement without knowing the step they serve.
inline const QString kStatementFailedText = QStringLiteral("数据库操作失败，错误已记入日志，请与系统管理员联系！");
QString StatementFailed(const QSqlQuery& failed);

// SQLite: the last BeginTrans failed because another workstation held the
// database for the whole wait; LastTransactionError is then kDatabaseBusyText.
bool LastTransactionBusy();
inline const QString kDatabaseBusyText = QStringLiteral("数据库正忙：其他操作员正在保存数据，请稍候再试！");
// A step's own failure message followed by the reason its transaction could
// not start (kDatabaseBusyText on the embedded database), when it has one.
QString WithTransactionReason(const QString& message);

// ExecQuiet for a step whose failure the clerk is told: on failure the
// engine's text goes to A_SQLErr and *error holds kStatementFailedText.
bool ExecStep(const QString& sql, const SqlParams& params, QString* error);
// The same, with the number of rows the statement changed in *rows.
bool ExecStep(const QString& sql, const SqlParams& params, QString* error, int* rows);

// A write of a row that is no longer there: another clerk deleted it, or a
// step wrote its rows again, since the window read it.
inline const QString kRowGoneText = QStringLiteral("该记录已被其他操作员删除或重新生成，请刷新后重试！");
// What a grid tells of typed cells whose rows were gone when it wrote them,
// one line "“列”：值" each after it; those cells are let go.
inline const QString kRowGoneNotStoredText = QStringLiteral("该记录已被其他操作员删除或重新生成，以下输入未保存：");
// What a grid tells of typed cells whose rows another clerk closed to edits
// (locked, booked, submitted, handled) when it wrote them: after the row
// writer's reason, and followed by one line "“列”：值" each; those cells are
// let go.
inline const QString kRowClosedNotStoredText = QStringLiteral("以下输入未保存：");
