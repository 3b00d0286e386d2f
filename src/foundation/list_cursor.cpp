#include "foundation/list_cursor.h"

#include "foundation/bulk_write.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace {
const QString kConnection = QStringLiteral("corvane_list");

struct ListState {
    int open = 0;         // cursors open in the list connection's transaction
    int generation = 1;   // changes when the transaction or the connection ends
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

PGconn* pgHandle(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // Qt 6 names the type after the struct behind the typedef
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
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
    ++ls().generation;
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
    close();
    QString err;
    if (!Usable()) {
        if (error)
            *error = QStringLiteral("数据库未连接");
        return false;
    }
    QSqlDatabase db = listConnection(&err);
    PGconn* conn = pgHandle(db);
    if (!conn) {
        if (error)
            *error = err;
        return false;
    }
    ListState& s = ls();
    const bool first = s.open == 0;
    if (!exec(conn, first ? "begin" : "savepoint corvane_list_open", &err)) {
        abandonTransaction(conn);
        if (error)
            *error = err;
        return false;
    }
    const QString name = QStringLiteral("corvane_list_%1").arg(++s.serial);
    const QByteArray declare =
        (QStringLiteral("declare ") + name + QStringLiteral(" no scroll cursor for ") + numberedPlaceholders(sql)).toUtf8();
    std::vector<QByteArray> texts(size_t(params.size()));
    std::vector<const char*> values(size_t(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        bool isNull = false;
        texts[size_t(i)] = pgwire::TextValue(params.at(i), &isNull);
        values[size_t(i)] = isNull ? nullptr : texts[size_t(i)].constData();
    }
    PGresult* r = PQexecParams(conn, declare.constData(), int(params.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (!ok) {
        if (first)
            exec(conn, "rollback", nullptr);
        else if (!exec(conn, "rollback to savepoint corvane_list_open", nullptr))
            abandonTransaction(conn);
        if (error)
            *error = err;
        return false;
    }
    if (!first)
        exec(conn, "release savepoint corvane_list_open", nullptr);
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
    abandonTransaction(pgHandle(db));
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
    PGconn* conn = pgHandle(QSqlDatabase::database(kConnection, false));
    if (!conn)
        return;
    ListState& s = ls();
    if (!exec(conn, ("close " + name).toUtf8(), nullptr)) {
        abandonTransaction(conn);
        return;
    }
    if (--s.open == 0 && !exec(conn, "commit", nullptr))
        abandonTransaction(conn);
}

void ListCursor::CloseConnection()
{
    ls().open = 0;
    ++ls().generation;
    if (!QSqlDatabase::contains(kConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
}
