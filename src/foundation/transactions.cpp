#include "foundation/transactions.h"

#include "foundation/engine_handle.h"
#include "foundation/row_owners.h"
#include "foundation/statement_state.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"

#include <sqlite3.h>

using namespace sqlstate;

// The reason of a failed begin or commit in the system's words; the
// engine's text goes to A_SQLErr with the statement.
static void transactionFailed(const QString& message, const QString& statement, const QSqlError& e, bool log = true)
{
    SqlState& s = state();
    const QString engine = errorText(e);
    s.lastTxError = message;
    if (log)
        logFailedStatement(statement, engine.isEmpty() ? message : engine);
}

static bool beginLevel(bool allOrNothing)
{
    QSqlDatabase db = Connection();
    SqlState& s = state();
    s.lastTxBusy = false;
    if (s.depth == 0) {
        s.failureShown = false;
        QString closed;
        if (!reopenIfClosed(db, &closed, false)) {
            s.lastTxError = closed;
            return false;
        }
    } else if (!db.isOpen()) {
        return false;
    }
    if (s.depth == 0) {
        // SQLite: a transaction that may write takes the write lock at its
        // start, so that under contention it waits up to the busy time-out;
        // a deferred one that read first would fail at once when it writes.
        const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
        const QString begin = sqlite ? QStringLiteral("begin immediate") : QStringLiteral("begin");
        s.failureShown = false;
        QSqlQuery q(db);
        bool begun = q.exec(begin);
        // a lost connection shows itself on the first statement of an action
        if (!begun && connectionLost(db, q.lastError()) && reconnect(db, errorText(q.lastError()))) {
            q = QSqlQuery(db);
            begun = q.exec(begin);
        }
        // SQLITE_BUSY_SNAPSHOT: a read of this connection, left stepping,
        // holds it on a state another workstation has written over since.
        // No other operator is saving: it is this program's fault, told so
        // and logged once the read is finished.
        const bool staleRead = !begun && sqlite && StaleReadRefused(db);
        if (staleRead) {
            const QString engine = errorText(q.lastError());
            qWarning("begin immediate refused: a read of the connection holds an old state of the database (%s)",
                     qPrintable(engine));
            s.lastTxError = kStatementFailedText;
            logAfterReads(begin, engine);
            return false;
        }
        if (!begun) {
            const QString engine = errorText(q.lastError());
            const QString code = q.lastError().nativeErrorCode();
            s.lastTxBusy = sqlite &&
                           (code == QLatin1String("5") || code == QLatin1String("6") ||
                            engine.contains(QLatin1String("locked")) || engine.contains(QLatin1String("busy")));
            // SQLite refuses a begin only while another workstation writes:
            // a log row would wait for the same lock, so the message stays
            // alone, and it tells the clerk why
            transactionFailed(s.lastTxBusy ? kDatabaseBusyText : QStringLiteral("无法开始事务"), begin, q.lastError(),
                              !sqlite);
            return false;
        }
        s.aborted = false;
        s.lost = false;
    } else {
        // the standing statement savepoint goes in the same round trip
        const QString level = QStringLiteral("savepoint corvane_tx%1").arg(s.depth);
        QSqlQuery q(db);
        const bool released = s.stmtSavepointOpen;
        s.stmtSavepointOpen = false;
        if (!q.exec(released ? QStringLiteral("release savepoint corvane_stmt; ") + level : level)) {
            transactionFailed(QStringLiteral("无法开始事务"), level, q.lastError());
            return false;
        }
    }
    ++s.depth;
    s.allOrNothing.push_back(allOrNothing);
    if (rowowners::levelHook)
        rowowners::levelHook(rowowners::LevelEvent::Begun, s.depth);
    return true;
}

static void endLevel(bool released)
{
    SqlState& s = state();
    const int ended = s.depth;
    --s.depth;
    if (!s.allOrNothing.empty())
        s.allOrNothing.pop_back();
    if (s.depth == 0) {
        s.aborted = false;
        s.lost = false;
        flushErrorRows();
    }
    if (rowowners::levelHook)
        rowowners::levelHook(released ? rowowners::LevelEvent::Released : rowowners::LevelEvent::Undone, ended);
}

bool BeginTrans() { return beginLevel(false); }

bool CommitTrans()
{
    QSqlDatabase db = Connection();
    SqlState& s = state();
    if (s.depth <= 0)
        return false;
    bool ok;
    if (s.depth == 1) {
        s.stmtSavepointOpen = false;
        if (s.lost) {
            ok = false;  // lastTxError names the lost connection
        } else if (s.aborted) {
            ok = false;
            s.lastTxError = QStringLiteral("事务已因前面的错误中止");
        } else {
            // the driver's commit also notices a transaction the server
            // turned into a rollback
            ok = db.commit();
            if (!ok) {
                const QSqlError e = db.lastError();
                transactionFailed(errorText(e).isEmpty() ? QStringLiteral("数据库撤销了事务") : QStringLiteral("提交事务失败"),
                                  QStringLiteral("commit"), e);
            }
        }
        if (!ok && !s.lost)
            db.rollback();
    } else {
        closeStatementSavepoint();  // released with the level's savepoint
        QSqlQuery q(db);
        ok = !s.aborted && !s.lost && q.exec(QStringLiteral("release savepoint corvane_tx%1").arg(s.depth - 1));
        if (!ok && !s.lost) {
            if (s.aborted)
                s.lastTxError = QStringLiteral("事务已因前面的错误中止");
            else
                transactionFailed(QStringLiteral("提交事务失败"), q.lastQuery(), q.lastError());
        }
    }
    endLevel(ok);
    return ok;
}

bool RollbackTrans()
{
    QSqlDatabase db = Connection();
    SqlState& s = state();
    if (s.depth <= 0)
        return false;
    bool ok;
    if (s.depth == 1) {
        s.stmtSavepointOpen = false;
        ok = s.lost || db.rollback();  // a lost connection took the transaction with it
    } else {
        closeStatementSavepoint();  // undone with the level's savepoint
        const QString rollback = QStringLiteral("rollback to savepoint corvane_tx%1").arg(s.depth - 1);
        const QString release = QStringLiteral("release savepoint corvane_tx%1").arg(s.depth - 1);
        QSqlQuery q(db);
        if (db.driverName() == QLatin1String("QPSQL")) {
            ok = q.exec(rollback + QStringLiteral("; ") + release);   // one round trip
        } else {
            ok = q.exec(rollback);   // SQLite runs one statement per call
            QSqlQuery r(db);
            r.exec(release);
        }
        if (s.allOrNothing.back())
            s.aborted = false;  // the failed part is undone
    }
    endLevel(false);
    return ok;
}

bool InTransaction() { return state().depth > 0; }
QString LastTransactionError() { return state().lastTxError; }
bool LastTransactionBusy() { return state().lastTxBusy; }

QString WithTransactionReason(const QString& message)
{
    return LastTransactionBusy() ? message + QLatin1Char('\n') + kDatabaseBusyText : message;
}
int TransactionDepth() { return state().depth; }

TransactionGuard::TransactionGuard(Mode mode) { m_started = beginLevel(mode == AllOrNothing); }

TransactionGuard::~TransactionGuard()
{
    if (m_started && !m_done)
        RollbackTrans();
}

bool TransactionGuard::commit()
{
    if (!m_started || m_done)
        return false;
    m_done = true;
    return CommitTrans();
}

void TransactionGuard::rollback()
{
    if (!m_started || m_done)
        return;
    m_done = true;
    RollbackTrans();
}
