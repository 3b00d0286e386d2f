#pragma once
// The statements of the administrator's SQL console and the stored
// statements of D_SQLInterface. Qt Core/Sql only.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A text whose first six characters (trimmed, upper-cased) read "SELECT".
bool IsConsoleQuery(const QString& text);
// The statements of a batch: the text cut at every ";" outside quotes
// ('...', "...", E'...' with its backslash escapes, $tag$...$tag$) and
// comments, blank pieces left out, each piece unchanged.
QStringList SplitConsoleStatements(const QString& text);
// A statement that would begin, end or break the batch's transaction.
bool IsTransactionControl(const QString& statement);

struct ConsoleOutcome {
    bool ok = false;
    QString error;              // the database's message
    QString failedStatement;    // the statement it refused (batch)
    QStringList columns;        // query: the result's fields in order
    QVector<QVector<QVariant>> rows;
};
// Runs a query read-only (a read-only transaction on PostgreSQL, query_only
// on SQLite) and reads every row.
ConsoleOutcome RunConsoleQuery(const QString& text);
// Runs the statements in one transaction, each piece as one statement (a
// piece that holds several is refused by the engine): the first failure
// rolls all of them back. A statement of transaction control is refused
// before any runs, and a piece after which the transaction is no longer
// open fails the batch.
// After a commit the batch goes into the operation log.
ConsoleOutcome RunConsoleBatch(const QStringList& statements);

// ---- stored statements ----------------------------------------------------------------------

enum class StoredSqlSaveResult { Saved, MissingName, MissingSql, Failed };
// Adds (empty id) or changes one stored statement; texts are stored as typed.
StoredSqlSaveResult SaveStoredSql(const QString& id, const QString& name, const QString& sql, const QString& remark);
