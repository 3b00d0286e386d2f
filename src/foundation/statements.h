#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Values bound to the "?" placeholders of a statement, in order.
using SqlParams = QVariantList;

// Runs a statement that returns no rows. On failure: "<error>:<statement>"
// under "错误！", a row in A_SQLErr, and false.
bool ExecSQLCmd(const QString& sql);
bool ExecSQLCmd(const QString& sql, const SqlParams& params);
// The number of rows a query returns; on failure the error box and 0.
int GetRecordCount(const QString& sql, const SqlParams& params = {});
// The first column of the first row as text, or the default (also for NULL
// or an empty value, and silently on error).
QString GetFieldValue(const QString& sql, const QString& def);
QString GetFieldValue(const QString& sql, const SqlParams& params, const QString& def);
// The first column of the first row as a value; an invalid QVariant when
// there is no row; *ok false on error (silently).
QVariant GetValue(const QString& sql, const SqlParams& params = {}, bool* ok = nullptr);
// True when the query returns at least one row; false (silently) on error.
bool RecordExists(const QString& sql, const SqlParams& params = {});
// Runs a statement that returns no rows, quietly (no box, no A_SQLErr row):
// false with the database's error text in *error. Like ExecSQLCmd it reuses
// the statement prepared for the same text on the connection.
bool ExecQuiet(const QString& sql, const SqlParams& params, QString* error);
// Opens a query for reading rows. On failure shows the error box (unless
// quiet) and returns false with the message in *error.
bool OpenQuery(QSqlQuery& query, const QString& sql, const SqlParams& params = {}, QString* error = nullptr,
               bool quiet = false);

// For writers beside these helpers (the bulk path): reports a failed
// statement as ExecSQLCmd does (the box, a row in A_SQLErr) and, inside an
// all-or-nothing transaction, makes its commit fail.
void ReportFailedStatement(const QString& sql, const QString& error);

// The default text form of a field value: dates yyyy-MM-dd (with the time
// when it is not midnight), numbers without exponent.
QString VariantToText(const QVariant& v);

// The program's connection and its engine.
QSqlDatabase Connection();
bool IsPostgres();

// Drops the prepared statements kept for the connection and closes the
// connection the lists read through (on reconnect).
void ResetStatementCache();
// Something else that holds state on the connection (the lists' reading
// connection) asks to be reset with the statements.
void AddStatementCacheResetHook(void (*hook)());
