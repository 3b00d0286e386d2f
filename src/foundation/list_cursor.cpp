#include "foundation/list_cursor.h"
#include "foundation/engine_handle.h"

#include "foundation/bulk_write.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace {
const QString kConnection = QStringLiteral("corvane_list");

struct ListState {
    int open = 0;                // cursors open in the list connection's transaction
    bool inTransaction = false;  // the list connection's transaction has begun
    int generation = 1;          // changes when the transaction or the connection ends
    int serial = 0;
};
ListState& ls()
{
    static ListState s;
    return s;
}

QSqlDatabase listConnection(QString* error)
{
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen())
            return db;
    }
    {
        // a reconnect of the program's connection closes this one too
        AddStatementCacheResetHook(&ListCursor::CloseConnection);
        QSqlDatabase db = QSqlDatabase::cloneDatabase(Connection(), kConnection);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("set client_min_messages to warning"));
            q.exec(QStringLiteral("set default_transaction_read_only to on"));
            return db;
        }
        *error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return QSqlDatabase();
}

bool exec(PGconn* conn, const QByteArray& sql, QString* error)
{
    PGresult* r = PQexec(conn, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

// "?" placeholders as the server numbers them ($1, $2, ...); quoted text
// and names are left alone.
QString numberedPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// A failure inside the list transaction ends it with every cursor in it.
void abandonTransaction(PGconn* conn)
{
    if (conn)
        exec(conn, "rollback", nullptr);
    ls().open = 0;
    ls().inTransaction = false;
    ++ls().generation;
}

// One statement of a pipeline, its values already as the server reads them.
struct PipedStatement {
    QByteArray sql;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;   // null for NULL
};

PipedStatement piped(const QByteArray& sql) { return {sql, {}, {}}; }

// Sends the statements together and reads their results: one round trip
// for what would take one per statement. The index of the first statement
// that failed, or -1 when all ran; its message in *error.
int runPipeline(PGconn* conn, const std::vector<PipedStatement>& statements, QString* error)
{
    if (PQenterPipelineMode(conn) != 1) {
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        return 0;
    }
    int failed = -1;
    int sent = 0;
    for (const PipedStatement& st : statements) {
        if (PQsendQueryParams(conn, st.sql.constData(), int(st.values.size()), nullptr,
                              st.values.empty() ? nullptr : st.values.data(), nullptr, nullptr, 0) != 1)
            break;
        ++sent;
    }
    if (sent < int(statements.size())) {
        failed = sent;
        *error = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    }
    PQpipelineSync(conn);
    for (int i = 0; i < sent; ++i) {
        // a result, then the null that ends the statement
        PGresult* r = PQgetResult(conn);
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && failed < 0) {
            failed = i;
            *error = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        }
        PQclear(r);
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
    }
    // the sync's own result
    while (PGresult* r = PQgetResult(conn)) {
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync)
            break;
    }
    PQexitPipelineMode(conn);
    return failed;
}
}  // namespace

ListCursor::~ListCursor() { close(); }

bool ListCursor::Usable()
{
    const QSqlDatabase db = Connection();
    return db.isOpen() && db.driverName() == QLatin1String("QPSQL") && !InTransaction();
}

bool ListCursor::open(const QString& sql, const SqlParams& params, QString* error)
{
    QString err;
    if (!Usable()) {
        close();
        if (error)
            *error = QStringLiteral("数据库未连接");
        return false;
    }
    QSqlDatabase db = listConnection(&err);
    PGconn* conn = PgHandle(db);
    if (!conn) {
        m_name.clear();
        if (error)
            *error = err;
        return false;
    }
    ListState& s = ls();
    // The cursor this one held closes in the same round trip as the new one
    // opens; the transaction stays, so a list searched again costs one round
    // trip before its rows.
    std::vector<PipedStatement> statements;
    if (!m_name.isEmpty() && m_generation == s.generation) {
        statements.push_back(piped(("close " + m_name).toUtf8()));
        --s.open;
    }
    m_name.clear();
    const bool begin = !s.inTransaction;
    if (begin)
        statements.push_back(piped("begin"));
    // other lists' cursors survive a statement that fails
    const bool guard = s.open > 0;
    if (guard)
        statements.push_back(piped("savepoint corvane_list_open"));
    const QString name = QStringLiteral("corvane_list_%1").arg(++s.serial);
    PipedStatement declare{
        (QStringLiteral("declare ") + name + QStringLiteral(" no scroll cursor for ") + numberedPlaceholders(sql)).toUtf8(), {}, {}};
    declare.texts.resize(size_t(params.size()));
    declare.values.resize(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        bool isNull = false;
        declare.texts[size_t(i)] = pgwire::TextValue(params.at(i), &isNull);
        declare.values[size_t(i)] = isNull ? nullptr : declare.texts[size_t(i)].constData();
    }
    const int declareAt = int(statements.size());
    statements.push_back(std::move(declare));
    if (guard)
        statements.push_back(piped("release savepoint corvane_list_open"));
    const int failed = runPipeline(conn, statements, &err);
    if (failed >= 0) {
        if (failed < declareAt) {
            // closing the old cursor or beginning failed: the transaction is gone
            abandonTransaction(conn);
        } else if (guard) {
            if (!exec(conn, "rollback to savepoint corvane_list_open; release savepoint corvane_list_open", nullptr))
                abandonTransaction(conn);
        } else {
            // no other cursor lives in the transaction: end it
            exec(conn, "rollback", nullptr);
            s.inTransaction = false;
            s.open = 0;
        }
        if (error)
            *error = err;
        return false;
    }
    s.inTransaction = true;
    ++s.open;
    m_name = name;
    m_generation = s.generation;
    return true;
}

bool ListCursor::fetch(int rows, QSqlQuery* block, QString* error)
{
    if (m_name.isEmpty() || m_generation != ls().generation) {
        m_name.clear();
        if (error)
            *error = QStringLiteral("列表的读取已中断");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    *block = QSqlQuery(db);
    // the block is read whole: the connection serves other lists between blocks
    block->setForwardOnly(false);
    if (block->exec(QStringLiteral("fetch forward %1 from %2").arg(qMax(1, rows)).arg(m_name)))
        return true;
    if (error)
        *error = block->lastError().text();
    *block = QSqlQuery();
    m_name.clear();
    abandonTransaction(PgHandle(db));
    return false;
}

void ListCursor::close()
{
    if (m_name.isEmpty())
        return;
    const QString name = m_name;
    m_name.clear();
    if (m_generation != ls().generation)
        return;
    PGconn* conn = PgHandle(QSqlDatabase::database(kConnection, false));
    if (!conn)
        return;
    ListState& s = ls();
    // the last cursor ends the transaction in the same round trip
    const bool last = --s.open == 0;
    if (!exec(conn, ("close " + name + (last ? "; commit" : "")).toUtf8(), nullptr)) {
        abandonTransaction(conn);
        return;
    }
    if (last)
        s.inTransaction = false;
}

namespace {
int& openedInTransactionCount()
{
    static int n = 0;
    return n;
}
}  // namespace

void ListCursor::NoteOpenedInTransaction(const QString& sql)
{
    ++openedInTransactionCount();
    qWarning("a list opened inside a transaction reads every row at once: %s", qPrintable(sql.simplified()));
}

int ListCursor::OpenedInTransaction() { return openedInTransactionCount(); }

void ListCursor::ForgetOpenedInTransaction() { openedInTransactionCount() = 0; }

void ListCursor::CloseConnection()
{
    ls().open = 0;
    ls().inTransaction = false;
    ++ls().generation;
    if (!QSqlDatabase::contains(kConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
}
