#include "foundation/statements.h"
#include "foundation/engine_handle.h"
#include "foundation/outage.h"
#include "foundation/checked_lookups.h"
#include "foundation/statement_log.h"
#include "foundation/step_lock.h"

#include "foundation/connection_name.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/row_owners.h"
#include "foundation/statement_state.h"
#include "foundation/step_failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>
#include <sqlite3.h>

namespace sqlstate {
SqlState& state()
{
    static SqlState s;
    return s;
}

OutageNotice& outageNotice()
{
    static OutageNotice n;
    return n;
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}
}  // namespace sqlstate

using namespace sqlstate;

QSqlDatabase Connection() { return QSqlDatabase::database(QLatin1String(kConnectionName), false); }

bool IsPostgres() { return Connection().driverName() == QLatin1String("QPSQL"); }

bool ServerAway() { return sqlstate::state().away; }
bool OutageQuiet() { return sqlstate::state().away && sqlstate::state().outageQuiet; }
void SetOutageNotice(OutageNotice notice) { sqlstate::outageNotice() = std::move(notice); }

namespace {
std::vector<void (*)()>& resetHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}
}  // namespace

void AddStatementCacheResetHook(void (*hook)())
{
    for (auto h : resetHooks())
        if (h == hook)
            return;
    resetHooks().push_back(hook);
}

void ResetStatementCache()
{
    for (auto hook : resetHooks())
        hook();
    SqlState& s = state();
    s.cache.clear();
    s.depth = 0;
    s.pendingErrors.clear();
    s.stmtSavepointOpen = false;
    s.allOrNothing.clear();
    s.aborted = false;
    s.lost = false;
}

// Inside a transaction on PostgreSQL a failed statement aborts the whole
// transaction; each statement therefore runs after a savepoint there, and a
// failure rolls back to it, so the caller's transaction goes on.
namespace sqlstate {
bool inAllOrNothing()
{
    for (bool b : state().allOrNothing)
        if (b)
            return true;
    return false;
}

struct StatementSavepoint {
    QSqlDatabase db;
    bool active = false;
    explicit StatementSavepoint(const QSqlDatabase& d) : db(d)
    {
        SqlState& s = state();
        if (s.depth > 0 && !inAllOrNothing() && db.driverName() == QLatin1String("QPSQL")) {
            QSqlQuery q(db);
            active = q.exec(s.stmtSavepointOpen
                                ? QStringLiteral("release savepoint corvane_stmt; savepoint corvane_stmt")
                                : QStringLiteral("savepoint corvane_stmt"));
            s.stmtSavepointOpen = active;
        }
    }
    void finish(bool ok)
    {
        if (!ok && state().depth > 0 && inAllOrNothing())
            state().aborted = true;
        if (!active || ok)
            return;
        QSqlQuery q(db);
        q.exec(QStringLiteral("rollback to savepoint corvane_stmt"));
        active = false;
    }
};

// Forgets the standing statement savepoint at a transaction boundary that
// releases or undoes it with the level's own savepoint.
void closeStatementSavepoint() { state().stmtSavepointOpen = false; }

QSqlQuery* cachedQuery(const QSqlDatabase& db, const QString& sql, QString* err, QSqlError* sqlErr)
{
    auto& cache = state().cache;
    auto it = cache.find(sql);
    if (it != cache.end())
        return it->second.get();
    if (cache.size() > 200)
        cache.clear();
    auto q = std::make_unique<QSqlQuery>(db);
    // Forward-only reading streams rows on PostgreSQL (single-row mode), which
    // does not mix with the savepoint statements around it.
    q->setForwardOnly(db.driverName() != QLatin1String("QPSQL"));
    if (!q->prepare(sql)) {
        if (err)
            *err = errorText(q->lastError());
        *sqlErr = q->lastError();
        return nullptr;
    }
    QSqlQuery* raw = q.get();
    cache.emplace(sql, std::move(q));
    return raw;
}

// PostgreSQL: true when a failure came from a connection the server closed
// (a restart, an administrator's command, a network fault). Statement errors
// carry their own SQL state and are not probed.
bool connectionLost(QSqlDatabase& db, const QSqlError& e)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    const QString code = e.nativeErrorCode();
    if (!code.isEmpty() && !code.startsWith(QLatin1String("08")) && !code.startsWith(QLatin1String("57P")))
        return false;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select 1")))
        return false;
    return probe.lastError().nativeErrorCode() != QLatin1String("25P02");  // only an aborted transaction
}

// The program's connection opened again on a new session: told as its
// first opening is (the tests' checks set themselves up on it).
static void connectionBack(const QSqlDatabase& db)
{
    if (rowowners::connectedHook && db.connectionName() == QLatin1String(kConnectionName))
        rowowners::connectedHook();
}

// Opens the lost connection again, dropping the statements prepared on the
// old one, and says so once. Work of an open transaction is gone: the rest of
// it is refused and its commit fails. True when the connection is back.
bool reconnect(QSqlDatabase& db, const QString& reason)
{
    SqlState& s = state();
    const bool inTransaction = s.depth > 0;
    s.cache.clear();
    s.stmtSavepointOpen = false;
    if (inTransaction) {
        s.lost = true;
        s.lastTxError = QStringLiteral("与数据库服务器的连接已中断，本次操作没有保存");
    }
    db.close();
    const bool back = db.open();
    if (back) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set client_min_messages to warning"));
        connectionBack(db);
    }
    logFailedStatement(QString(), reason);  // the engine's reason, in the log only
    if (!back && s.away) {
        // said already: this action fails quietly
        quietThisAction();
        s.failureShown = true;
        return false;
    }
    QString text = QStringLiteral("与数据库服务器的连接已中断");
    if (!back)
        text += QStringLiteral("，重新连接失败");
    else if (inTransaction)
        text += QStringLiteral("，已重新连接。本次操作没有保存，请重新操作。");
    else
        text += QStringLiteral("，已重新连接。");
    MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
    s.failureShown = true;
    noteServerAway(!back);
    if (!back)
        quietThisAction();
    return back;
}

void noteServerAway(bool away)
{
    SqlState& s = state();
    if (s.away == away)
        return;
    s.away = away;
    if (!away)
        s.outageQuiet = false;
    if (outageNotice())
        outageNotice()(away);
}

void quietThisAction()
{
    SqlState& s = state();
    if (s.outageQuiet)
        return;
    s.outageQuiet = true;
    // the action ends when the program waits for the clerk again
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { state().outageQuiet = false; });
}

// A statement the database gave up because of another workstation's work:
// noted for the step's retry and, outside a retrying step, told in the
// system's words instead of the engine's.
void noteConflict(const QSqlError& e, QString* err)
{
    const QString code = e.nativeErrorCode();
    if (code != QLatin1String("40P01") && code != QLatin1String("40001"))
        return;
    SqlState& s = state();
    s.conflictSeen = true;
    if (s.quietConflicts > 0)
        s.failureShown = true;
    else
        *err = kStepConflictMessage;
}

QString lostTransactionText() { return QStringLiteral("与数据库服务器的连接已中断，本次操作没有保存"); }

// A server connection that a failed reconnect left closed is opened again
// by every later action, so that work goes on as soon as the server is
// back; while it is still away the action fails with one message (shown
// here when `tell`, otherwise by the caller). False with the reason in *err
// when the connection stays closed.
bool reopenIfClosed(QSqlDatabase& db, QString* err, bool tell)
{
    if (db.isOpen())
        return true;
    if (db.driverName() != QLatin1String("QPSQL") || db.databaseName().isEmpty()) {
        *err = QStringLiteral("数据库未连接");
        return false;
    }
    SqlState& s = state();
    s.cache.clear();
    s.stmtSavepointOpen = false;
    if (db.open()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("set client_min_messages to warning"));
        connectionBack(db);
        noteServerAway(false);
        return true;
    }
    *err = QStringLiteral("与数据库服务器的连接已中断，重新连接失败");
    // said once when the server went away (here, or by a caller that is
    // not told to, such as the start of a transaction); later actions fail
    // quietly
    const bool first = !s.away;
    if (tell && first)
        MsgBox(*err, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
    if (tell || !first) {
        s.failureShown = true;
        quietThisAction();
    }
    noteServerAway(true);
    return false;
}

// Runs a statement; returns the query positioned before the first row, or
// null with the error text. A connection found lost is opened again and,
// outside a transaction, the statement runs once more on it.
QSqlQuery* runStatement(const QString& sql, const SqlParams& params, QString* err, QSqlQuery& scratch)
{
    state().failureShown = false;
    QSqlDatabase db = Connection();
    if (state().lost) {
        *err = lostTransactionText();
        state().failureShown = true;
        return nullptr;
    }
    if (!reopenIfClosed(db, err))
        return nullptr;
    if (sql.trimmed().isEmpty()) {
        *err = QStringLiteral("SQL语句为空");
        return nullptr;
    }
    if (state().aborted) {
        *err = QStringLiteral("事务已因前面的错误中止");
        return nullptr;
    }
    state().staleRefusal.clear();
    for (int attempt = 0;; ++attempt) {
        StatementSavepoint sp(db);
        QSqlQuery* q = nullptr;
        QSqlError sqlErr;
        bool ok = false;
        if (params.isEmpty()) {
            scratch = QSqlQuery(db);
            scratch.setForwardOnly(db.driverName() != QLatin1String("QPSQL"));
            ok = scratch.exec(sql);
            if (!ok) {
                sqlErr = scratch.lastError();
                *err = errorText(sqlErr);
            }
            q = &scratch;
        } else {
            q = cachedQuery(db, sql, err, &sqlErr);
            if (q) {
                for (int i = 0; i < params.size(); ++i)
                    q->bindValue(i, params.at(i));
                ok = q->exec();
                if (!ok) {
                    sqlErr = q->lastError();
                    *err = errorText(sqlErr);
                    q->finish();
                    // a failed prepared statement may be unusable afterwards
                    state().cache.erase(sql);
                    q = nullptr;
                }
            }
        }
        if (ok) {
            sp.finish(true);
            return q;
        }
        if (attempt == 0 && connectionLost(db, sqlErr)) {
            const bool inTransaction = state().depth > 0;
            if (reconnect(db, *err) && !inTransaction) {
                state().failureShown = false;
                continue;
            }
            return nullptr;
        }
        sp.finish(false);
        noteConflict(sqlErr, err);
        if (StaleReadRefused(db)) {
            // a read of this program left stepping, never another operator
            state().staleRefusal = *err;
            *err = kStatementFailedText;
        }
        return nullptr;
    }
}

void writeErrorRow(const SqlState::PendingErr& e)
{
    QSqlDatabase db = Connection();
    if (!db.isOpen())
        return;
    QSqlQuery q(db);
    // the server's clock, as the engine's own now-expression of the dialect
    q.prepare(QStringLiteral("insert into A_SQLErr (OprCode,OprName,SQLString,Err,ByDate) values (?,?,?,?,") +
              (db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("localtimestamp(0)")
                                                          : QStringLiteral("datetime('now','localtime')")) +
              QStringLiteral(")"));
    q.addBindValue(e.oprCode);
    q.addBindValue(e.oprName);
    q.addBindValue(e.sql);
    q.addBindValue(e.err);
    q.exec();  // a failure of the log itself is ignored
}

bool& failedStatementLogOn()
{
    static bool on = true;
    return on;
}

bool StaleReadRefused(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return false;
    sqlite3* h = SqliteHandle(db);
    return h && sqlite3_extended_errcode(h) == SQLITE_BUSY_SNAPSHOT;
}

static bool readStepping()
{
    sqlite3* h = SqliteHandle(Connection());
    for (sqlite3_stmt* st = h ? sqlite3_next_stmt(h, nullptr) : nullptr; st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st))
            return true;
    return false;
}

static void writeAfterReads(const SqlState::PendingErr& e, int tries)
{
    auto write = [e, tries] {
        if (tries > 0 && readStepping())
            return writeAfterReads(e, tries - 1);
        if (state().depth > 0)
            state().pendingErrors.push_back(e);
        else
            writeErrorRow(e);
    };
    if (QCoreApplication::instance())
        QTimer::singleShot(tries == 50 ? 0 : 200, QCoreApplication::instance(), write);
    else
        write();
}

void logAfterReads(const QString& sql, const QString& err)
{
    if (!failedStatementLogOn())
        return;
    // looked at again when the event loop runs, for about ten seconds
    writeAfterReads({OperatorInfo.OprCode, OperatorInfo.OprName, sql, err}, 50);
}

void logFailedStatement(const QString& sql, const QString& err)
{
    if (!failedStatementLogOn())
        return;
    if (!state().staleRefusal.isEmpty()) {
        const QString engine = std::exchange(state().staleRefusal, QString());
        return logAfterReads(sql, engine);
    }
    SqlState::PendingErr e{OperatorInfo.OprCode, OperatorInfo.OprName, sql, err};
    // Inside a transaction the row waits for its end, so that a rollback of
    // the caller's work cannot take the log row away.
    if (state().depth > 0)
        state().pendingErrors.push_back(e);
    else
        writeErrorRow(e);
}

void flushErrorRows()
{
    auto pending = std::move(state().pendingErrors);
    state().pendingErrors.clear();
    for (const auto& e : pending)
        writeErrorRow(e);
}
}  // namespace sqlstate

void SetFailedStatementLog(bool on) { failedStatementLogOn() = on; }

bool ExecSQLCmd(const QString& sql) { return ExecSQLCmd(sql, SqlParams()); }

bool ExecSQLCmd(const QString& sql, const SqlParams& params)
{
    if (state().aborted)
        return false;  // the failure was reported once; the bulk work is abandoned
    QString err;
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, &err, scratch);
    if (q) {
        q->finish();
        return true;
    }
    if (!state().failureShown)
        MsgBox(err + QLatin1Char(':') + sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    logFailedStatement(sql, err);
    return false;
}

bool ExecQuiet(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, error, scratch);
    if (!q)
        return false;
    q->finish();
    return true;
}

void ReportFailedStatement(const QString& sql, const QString& error)
{
    if (state().depth > 0 && inAllOrNothing())
        state().aborted = true;
    MsgBox(error + QLatin1Char(':') + sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    logFailedStatement(sql, error);
}

QString StepFailed(const QString& message, const QString& engineText, const QString& sql)
{
    logFailedStatement(sql, engineText.trimmed().isEmpty() ? message : engineText.trimmed());
    return message;
}

QString StepFailed(const QString& message, const QSqlQuery& failed)
{
    return StepFailed(message, errorText(failed.lastError()), failed.lastQuery());
}

QString StatementFailed(const QSqlQuery& failed) { return StepFailed(kStatementFailedText, failed); }

bool ExecStep(const QString& sql, const SqlParams& params, QString* error, int* rows)
{
    QString engine;
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, &engine, scratch);
    if (!q) {
        *error = StepFailed(kStatementFailedText, engine, sql);
        return false;
    }
    *rows = q->numRowsAffected();
    q->finish();
    return true;
}

bool ExecStep(const QString& sql, const SqlParams& params, QString* error)
{
    QString engine;
    if (ExecQuiet(sql, params, &engine))
        return true;
    *error = StepFailed(kStatementFailedText, engine, sql);
    return false;
}

int GetRecordCount(const QString& sql, const SqlParams& params)
{
    QString err;
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, &err, scratch);
    if (!q) {
        if (!state().failureShown)
            MsgBox(err + QLatin1Char(':') + sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return 0;
    }
    int n = 0;
    while (q->next())
        ++n;
    q->finish();
    return n;
}

QVariant GetValue(const QString& sql, const SqlParams& params, bool* ok)
{
    QString err;
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, &err, scratch);
    if (ok)
        *ok = q != nullptr;
    if (!q)
        return QVariant();
    QVariant v;
    if (q->next())
        v = q->value(0);
    q->finish();
    return v;
}

QString GetFieldValue(const QString& sql, const QString& def) { return GetFieldValue(sql, SqlParams(), def); }

QString GetFieldValue(const QString& sql, const SqlParams& params, const QString& def)
{
    const QVariant v = GetValue(sql, params);
    const QString t = VariantToText(v);
    return t.isEmpty() ? def : t;
}

bool RecordExists(const QString& sql, const SqlParams& params)
{
    return RecordExists(sql, params, nullptr);
}

bool RecordExists(const QString& sql, const SqlParams& params, bool* ok)
{
    QString err;
    QSqlQuery scratch;
    QSqlQuery* q = runStatement(sql, params, &err, scratch);
    if (ok)
        *ok = q != nullptr;
    if (!q)
        return false;
    const bool any = q->next();
    q->finish();
    return any;
}

bool OpenQuery(QSqlQuery& query, const QString& sql, const SqlParams& params, QString* error, bool quiet)
{
    state().failureShown = false;
    QSqlDatabase db = Connection();
    // A reader that only steps forward says so before opening: on SQLite its
    // rows are then not kept behind it. PostgreSQL reads the whole result
    // here, as its row-by-row mode does not mix with the statement savepoint.
    const bool forwardOnly = query.isForwardOnly() && db.driverName() != QLatin1String("QPSQL");
    QString err;
    bool ok = false;
    if (state().lost) {
        err = lostTransactionText();
        state().failureShown = true;
    } else if (!reopenIfClosed(db, &err)) {
    } else {
        for (int attempt = 0;; ++attempt) {
            StatementSavepoint sp(db);
            query = QSqlQuery(db);
            query.setForwardOnly(forwardOnly);
            if (!query.prepare(sql)) {
                err = errorText(query.lastError());
            } else {
                for (int i = 0; i < params.size(); ++i)
                    query.bindValue(i, params.at(i));
                ok = query.exec();
                if (!ok)
                    err = errorText(query.lastError());
            }
            if (!ok && attempt == 0 && connectionLost(db, query.lastError())) {
                query = QSqlQuery();
                const bool inTransaction = state().depth > 0;
                if (reconnect(db, err) && !inTransaction) {
                    state().failureShown = false;
                    continue;
                }
                break;
            }
            sp.finish(ok);
            if (!ok)
                noteConflict(query.lastError(), &err);
            break;
        }
    }
    if (!ok) {
        if (error)
            *error = err;
        if (!quiet && !state().failureShown)
            MsgBox(err + QLatin1Char(':') + sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    } else if (!forwardOnly && db.driverName() == QLatin1String("QSQLITE") && query.isSelect()) {
        // SQLite: a statement left stepping (a record read and the query kept)
        // would hold the connection on the state it began in. A reader that
        // does not step forward only keeps its rows anyway: they are read
        // here and the statement is finished; the reader takes them as before.
        query.last();
        query.seek(-1);
    }
    return ok;
}

QString VariantToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

StepRun RunRetryingConflicts(const std::function<bool()>& step)
{
    SqlState& s = state();
    ++s.quietConflicts;
    StepRun result = StepRun::Failed;
    for (int attempt = 0; attempt < 2; ++attempt) {
        s.conflictSeen = false;
        if (step()) {
            result = StepRun::Done;
            break;
        }
        result = s.conflictSeen ? StepRun::Conflict : StepRun::Failed;
        if (result == StepRun::Failed)
            break;
    }
    --s.quietConflicts;
    s.conflictSeen = false;
    return result;
}

bool NoteConflict(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code != QLatin1String("40P01") && code != QLatin1String("40001"))
        return false;
    state().conflictSeen = true;
    return state().quietConflicts > 0;
}
