#pragma once
// The state the statement helpers and the transactions share on the
// program's connection. Only statements.cpp and transactions.cpp include it.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sqlstate {
struct SqlState {
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> cache;
    int depth = 0;
    // PostgreSQL: the statement savepoint is left standing after a statement
    // and moved before the next one in the same round trip.
    bool stmtSavepointOpen = false;
    // levels opened as all-or-nothing (no statement savepoints); after a
    // failure the rest of such a transaction is skipped
    std::vector<bool> allOrNothing;
    bool aborted = false;
    QString lastTxError;  // the system's reason of the last failed begin or commit
    bool lastTxBusy = false;  // SQLite: that begin waited in vain for another writer
    // the server connection was lost inside the open transaction: the work
    // is gone, its remaining statements are refused until it ends
    bool lost = false;
    // the failure of the current statement was already shown (the message
    // of a lost connection)
    bool failureShown = false;
    // the server is away: a reconnect failed and no connection opened since
    bool away = false;
    // the current action met the outage: its failure messages stay unshown
    bool outageQuiet = false;
    // another workstation's work made the database give up a statement (a
    // deadlock, a serialisation failure); while quietConflicts the failure
    // is left to the step that runs again
    bool conflictSeen = false;
    int quietConflicts = 0;
    struct PendingErr {
        QString oprCode, oprName, sql, err;
    };
    std::vector<PendingErr> pendingErrors;
    // SQLite: the last statement was refused for an old read state of the
    // connection (the engine's text, logged once the read is finished)
    QString staleRefusal;
};
SqlState& state();

// The engine's text of an error (the driver's when the engine gave none).
QString errorText(const QSqlError& e);
// PostgreSQL: true when a failure came from a connection the server closed.
bool connectionLost(QSqlDatabase& db, const QSqlError& e);
// The server went away or came back (told once each way).
void noteServerAway(bool away);
// The current action met the outage: quiet until it returns to the event loop.
void quietThisAction();
// Opens the lost connection again and says so once; true when it is back.
bool reconnect(QSqlDatabase& db, const QString& reason);
// Opens again a server connection a failed reconnect left closed; false with
// the reason in *err (also shown when `tell`) while the server is away.
bool reopenIfClosed(QSqlDatabase& db, QString* err, bool tell = true);
// Forgets the standing statement savepoint at a transaction boundary that
// releases or undoes it with the level's own savepoint.
void closeStatementSavepoint();
// Leaves the row of a failed statement in A_SQLErr (after the transaction
// when one is open).
void logFailedStatement(const QString& sql, const QString& err);
// Writes the A_SQLErr rows that waited for the end of the transaction.
void flushErrorRows();
// SQLite: the last statement was refused because a read of the connection,
// still stepping, holds it on an old state (SQLITE_BUSY_SNAPSHOT).
bool StaleReadRefused(const QSqlDatabase& db);
// Leaves the row of a statement refused for an old read state once no read
// of the connection steps any more (the row itself would be refused before).
void logAfterReads(const QString& sql, const QString& err);
}  // namespace sqlstate
