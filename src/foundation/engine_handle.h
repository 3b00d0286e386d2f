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
