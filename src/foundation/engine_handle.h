#pragma once
#include <QSqlDatabase>

struct sqlite3;
struct pg_conn;

// The engine's own handle behind a Qt connection, for the few paths that
// speak to the engine directly (bulk writes, streamed reads, the list
// cursors, the read-only console). Null when the connection is closed or of
// the other engine.
sqlite3* SqliteHandle(const QSqlDatabase& db);
pg_conn* PgHandle(const QSqlDatabase& db);

// Runs one statement of text as typed, with no values bound and no
// placeholders read into it: a text that holds several statements is
// refused by the engine itself (PostgreSQL's extended protocol, SQLite's
// prepare), so that nothing of it runs. False with the engine's reason in
// *error.
bool ExecOneStatement(const QSqlDatabase& db, const QString& sql, QString* error);

// Whether the engine reports an open transaction on the connection (one
// that a statement has not ended or broken).
bool EngineTransactionOpen(const QSqlDatabase& db);
