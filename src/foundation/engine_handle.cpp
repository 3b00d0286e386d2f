/*
 * Reaches through a Qt connection to the libpq or SQLite handle beneath it, and uses that to run a
 * single statement and to ask about the transaction state. Both of those try PgHandle first, and a
 * null result sends them on to the SQLite way.
 */
#include "foundation/engine_handle.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>
#include <sqlite3.h>

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so constData() points to a pointer. The handle still
    // belongs to the Qt driver: callers must not close it or keep it past the connection.
    return *static_cast<sqlite3* const*>(h.constData());
}

pg_conn* PgHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // Qt 6 names the type after the struct behind the typedef
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

bool ExecOneStatement(const QSqlDatabase& db, const QString& sql, QString* error)
{
    if (PGconn* conn = PgHandle(db)) {
        PGresult* r = PQexecParams(conn, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        // A statement that returns rows also counts as success; its rows are dropped.
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // Without a result object the reason is held by the connection. The message must be copied
        // before PQclear frees it.
        if (!ok && error)
            *error = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
        PQclear(r);
        return ok;
    }
    // Qt prepares the text on SQLite and refuses a tail of further statements
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool EngineTransactionOpen(const QSqlDatabase& db)
{
    // A transaction block that has failed reports another status, so it gives false.
    if (PGconn* conn = PgHandle(db))
        return PQtransactionStatus(conn) == PQTRANS_INTRANS;
    if (sqlite3* h = SqliteHandle(db))
        return sqlite3_get_autocommit(h) == 0;
    return false;
}
