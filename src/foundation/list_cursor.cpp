#include "foundation/list_cursor.h"
#include "foundation/engine_handle.h"

#include "foundation/bulk_write.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlField>
#include <cstdlib>
#include <libpq-fe.h>

namespace {
const QString kConnection = QStringLiteral("corvane_list");

struct ListState {
    int open = 0;                // cursors open in the list connection's transaction
    bool inTransaction = false;  // the list connection's transaction has begun
    int generation = 1;          // changes when the transaction or the connection ends
    int serial = 0;
    bool closing = false;        // a close sent whose answer is not read yet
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
    ls().closing = false;   // (the rollback read any answer still due)
    ++ls().generation;
}

// Reads the answer to a close sent without waiting for it (a list read to
// its end); a close that failed ends the transaction with every cursor in it.
// Every other use of the connection comes after this.
void settleClosing(PGconn* conn)
{
    ListState& s = ls();
    if (!s.closing)
        return;
    s.closing = false;
    bool ok = true;
    while (PGresult* r = PQgetResult(conn)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            ok = false;
        PQclear(r);
    }
    if (!ok)
        abandonTransaction(conn);
}

// One statement of a pipeline, its values already as the server reads them.
struct PipedStatement {
    QByteArray sql;
    std::vector<QByteArray> texts;
    std::vector<const char*> values;   // null for NULL
    bool rows = false;                 // returns rows, kept for the caller
};

PipedStatement piped(const QByteArray& sql) { return {sql, {}, {}, false}; }

// Sends the statements together and reads their results: one round trip
// for what would take one per statement. The index of the first statement
// that failed, or -1 when all ran; its message in *error. The result of the
// statement that returns rows goes to *rows (the caller clears it).
int runPipeline(PGconn* conn, const std::vector<PipedStatement>& statements, QString* error, PGresult** rows = nullptr)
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
        const bool wantsRows = statements[size_t(i)].rows;
        if (status != (wantsRows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK) && failed < 0) {
            failed = i;
            *error = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        }
        if (wantsRows && status == PGRES_TUPLES_OK && rows && !*rows)
            *rows = r;
        else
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
// The names of the tables a block's columns come from, by the server's
// number for the table, kept while the list connection lives.
QHash<Oid, QString>& listTableNames()
{
    static QHash<Oid, QString> names;
    return names;
}

// Looks up, in one statement, the tables of a block not yet named.
void nameListTables(PGconn* conn, const PGresult* r)
{
    QHash<Oid, QString>& names = listTableNames();
    QStringList missing;
    for (int i = 0; i < PQnfields(r); ++i) {
        const Oid table = PQftable(r, i);
        if (table != InvalidOid && !names.contains(table) && !missing.contains(QString::number(table)))
            missing << QString::number(table);
    }
    if (missing.isEmpty())
        return;
    const QByteArray list = ('{' + missing.join(QLatin1Char(',')) + '}').toUtf8();
    const char* values[] = {list.constData()};
    PGresult* found = PQexecParams(conn, "select oid::int8, relname from pg_class where oid = any($1::oid[])", 1, nullptr,
                                   values, nullptr, nullptr, 0);
    if (PQresultStatus(found) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(found); ++row)
            names.insert(Oid(QByteArray(PQgetvalue(found, row, 0)).toULongLong()), QString::fromUtf8(PQgetvalue(found, row, 1)));
    }
    PQclear(found);
    // a table the server does not name (dropped meanwhile) is not asked for again
    for (const QString& t : missing)
        if (!names.contains(Oid(t.toULongLong())))
            names.insert(Oid(t.toULongLong()), QString());
}

// The server's type numbers the block decoder tells apart.
enum : Oid {
    kBoolType = 16,
    kByteaType = 17,
    kInt8Type = 20,
    kInt2Type = 21,
    kInt4Type = 23,
    kRegprocType = 24,
    kXidType = 28,
    kCidType = 29,
    kFloat4Type = 700,
    kFloat8Type = 701,
    kAbstimeType = 702,
    kReltimeType = 703,
    kDateType = 1082,
    kTimeType = 1083,
    kTimestampType = 1114,
    kTimestampTzType = 1184,
    kTimeTzType = 1266,
    kNumericType = 1700,
    kVoidType = 2278,
};

// The value type a column of the server's type reads as, as the program's
// queries on the connection give it.
QMetaType listColumnType(Oid type)
{
    switch (type) {
    case kBoolType: return QMetaType(QMetaType::Bool);
    case kInt8Type: return QMetaType(QMetaType::LongLong);
    case kInt2Type:
    case kInt4Type:
    case kVoidType:
    case kRegprocType:
    case kXidType:
    case kCidType: return QMetaType(QMetaType::Int);
    case kNumericType:
    case kFloat4Type:
    case kFloat8Type: return QMetaType(QMetaType::Double);
    case kAbstimeType:
    case kReltimeType:
    case kDateType: return QMetaType(QMetaType::QDate);
    case kTimeType:
    case kTimeTzType: return QMetaType(QMetaType::QTime);
    case kTimestampType:
    case kTimestampTzType: return QMetaType(QMetaType::QDateTime);
    case kByteaType: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

// A value in the server's text form as the program's queries read it.
QVariant listValue(const char* text, Oid type, const QMetaType& meta, QSql::NumericalPrecisionPolicy precision)
{
    switch (meta.id()) {
    case QMetaType::Bool: return QVariant(text[0] == 't');
    case QMetaType::QString: return QString::fromUtf8(text);
    case QMetaType::LongLong:
        if (text[0] == '-')
            return QByteArray(text).toLongLong();
        return QByteArray(text).toULongLong();
    case QMetaType::Int: return std::atoi(text);
    case QMetaType::Double: {
        if (type == kNumericType && precision == QSql::HighPrecision)
            return QString::fromLatin1(text);
        bool ok = false;
        double d = QByteArray(text).toDouble(&ok);
        if (!ok) {
            if (qstricmp(text, "NaN") == 0)
                d = qQNaN();
            else if (qstricmp(text, "Infinity") == 0)
                d = qInf();
            else if (qstricmp(text, "-Infinity") == 0)
                d = -qInf();
            else
                return QVariant();
        }
        if (type == kNumericType && precision == QSql::LowPrecisionInt64)
            return QVariant(qlonglong(d));
        if (type == kNumericType && precision == QSql::LowPrecisionInt32)
            return QVariant(int(d));
        return d;
    }
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString value = QString::fromLatin1(text);
        if (value.size() < 10)
            return QDateTime();
        // an offset of whole hours ("+08") is written out in full
        const QChar sign = value.at(value.size() - 3);
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
            value += QStringLiteral(":00");
        return QDateTime::fromString(value, Qt::ISODate).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return out;
    }
    default: return QVariant();
    }
}

// The block a cursor's first fetch returned, as the list connection's
// queries would give it.
void readListBlock(PGconn* conn, const PGresult* r, QSql::NumericalPrecisionPolicy precision, ListBlock* block)
{
    nameListTables(conn, r);
    const int columns = PQnfields(r);
    std::vector<Oid> types(static_cast<size_t>(columns));
    std::vector<QMetaType> metas(static_cast<size_t>(columns));
    block->record = QSqlRecord();
    for (int i = 0; i < columns; ++i) {
        types[size_t(i)] = PQftype(r, i);
        metas[size_t(i)] = listColumnType(types[size_t(i)]);
        QSqlField f(QString::fromUtf8(PQfname(r, i)), metas[size_t(i)], listTableNames().value(PQftable(r, i)));
        int length = PQfsize(r, i);
        int scale = PQfmod(r, i);
        if (types[size_t(i)] == kTimestampType || types[size_t(i)] == kTimestampTzType) {
            scale = 3;
        } else if (types[size_t(i)] == kNumericType) {
            if (scale != -1) {
                length = scale >> 16;
                scale = (scale - 4) & 0xffff;
            }
        } else if (length == -1 && scale >= 4) {
            length = scale - 4;
            scale = -1;
        }
        f.setLength(length);
        f.setPrecision(scale);
        block->record.append(f);
    }
    const int rows = PQntuples(r);
    block->rows.clear();
    block->rows.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        QList<QVariant> values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            if (PQgetisnull(r, row, i))
                values.append(QVariant(metas[size_t(i)], nullptr));
            else
                values.append(listValue(PQgetvalue(r, row, i), types[size_t(i)], metas[size_t(i)], precision));
        }
        block->rows.push_back(std::move(values));
    }
}
}  // namespace

ListCursor::~ListCursor() { close(); }

bool ListCursor::Usable()
{
    const QSqlDatabase db = Connection();
    return db.isOpen() && db.driverName() == QLatin1String("QPSQL") && !InTransaction();
}

bool ListCursor::open(const QString& sql, const SqlParams& params, int rows, ListBlock* first, QString* error)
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
    settleClosing(conn);
    ListState& s = ls();
    // The cursor this one held closes in the same round trip as the new one
    // opens and reads its first block; the transaction stays, so a list
    // searched again costs one round trip.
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
    // the statement's own faults (a division by zero in a row) show with
    // its first rows, still inside the savepoint
    PipedStatement fetchFirst = piped(QStringLiteral("fetch forward %1 from %2").arg(qMax(1, rows)).arg(name).toUtf8());
    fetchFirst.rows = true;
    statements.push_back(std::move(fetchFirst));
    if (guard)
        statements.push_back(piped("release savepoint corvane_list_open"));
    PGresult* firstRows = nullptr;
    const int failed = runPipeline(conn, statements, &err, &firstRows);
    if (failed >= 0) {
        PQclear(firstRows);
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
    readListBlock(conn, firstRows, db.driver()->numericalPrecisionPolicy(), first);
    PQclear(firstRows);
    return true;
}

bool ListCursor::fetch(int rows, QSqlQuery* block, QString* error)
{
    if (PGconn* conn = PgHandle(QSqlDatabase::database(kConnection, false)))
        settleClosing(conn);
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

void ListCursor::closeLater() { release(false); }

void ListCursor::close() { release(true); }

void ListCursor::release(bool wait)
{
    if (m_name.isEmpty())
        return;
    const QString name = m_name;
    m_name.clear();
    PGconn* conn = PgHandle(QSqlDatabase::database(kConnection, false));
    if (!conn || m_generation != ls().generation)
        return;
    settleClosing(conn);
    if (m_generation != ls().generation)
        return;
    ListState& s = ls();
    // the last cursor ends the transaction with the same statement; sent
    // without waiting, the server still lets go of the tables it read at
    // once, and the answer is read before the connection's next statement
    const bool last = --s.open == 0;
    const QByteArray sql = ("close " + name + (last ? "; commit" : "")).toUtf8();
    if (wait ? !exec(conn, sql, nullptr) : PQsendQuery(conn, sql.constData()) != 1) {
        abandonTransaction(conn);
        return;
    }
    s.closing = !wait;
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
    listTableNames().clear();
    ls().closing = false;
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
