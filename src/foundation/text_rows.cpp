/*
 * Runs one query and hands its rows out as texts, forward only. The constructor settles the path
 * for the object's life: m_stmt, stepped through SQLite's C interface, or m_query, a Qt query.
 * next() and text() look at m_query first, then at m_stmt; with both null, after a failure or
 * SQLite's last row, they give false and a null text.
 */
#include "foundation/text_rows.h"
#include "foundation/engine_handle.h"
#include "foundation/message_box.h"

#include <QLocale>
#include <sqlite3.h>

namespace {

// Values SQLite's own path binds as the Qt driver would: texts, whole
// numbers, doubles and nulls. Anything else goes the driver's way.
bool plainValues(const SqlParams& params)
{
    for (const QVariant& v : params) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Double: break;
        default:
            // A null of another type may pass, since bind() makes it an SQL NULL before looking at
            // its type.
            if (!v.isNull())
                return false;
        }
    }
    return true;
}

int bind(sqlite3_stmt* stmt, int idx, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, idx);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // In Qt 6 a QVariant holding a null QString is not itself null, so the test above misses
        // it; without this one an empty text would be bound.
        if (s.isNull())
            return sqlite3_bind_null(stmt, idx);
        const QByteArray utf8 = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone before the statement is
        // stepped.
        return sqlite3_bind_text(stmt, idx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Double: return sqlite3_bind_double(stmt, idx, v.toDouble());
    default: return sqlite3_bind_int64(stmt, idx, v.toLongLong());
    }
}

}  // namespace

TextRows::TextRows(const QString& sql, const SqlParams& params, bool quiet) : m_sql(sql), m_quiet(quiet)
{
    sqlite3* db = IsPostgres() || !plainValues(params) ? nullptr : SqliteHandle(Connection());
    if (!db) {
        m_query = std::make_unique<QSqlQuery>(Connection());
        m_query->setForwardOnly(true);
        QString error;
        if (!OpenQuery(*m_query, sql, params, &error, quiet)) {
            // ok() goes by an empty m_error, so a failure without a text needs one here.
            m_error = error.isEmpty() ? QStringLiteral("查询失败") : error;
            m_query.reset();
        }
        return;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (bind(m_stmt, i + 1, params.at(i)) != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(db)));
            return;
        }
    }
}

TextRows::~TextRows() { sqlite3_finalize(m_stmt); }

void TextRows::fail(const QString& error)
{
    m_error = error;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    if (!m_quiet)
        MsgBox(error + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
}

bool TextRows::next()
{
    if (m_query)
        return m_query->next();
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
    // After fail() this is a finalize of null, which does nothing; after the last row it ends the
    // read now rather than in the destructor.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    return false;
}

QString TextRows::text(int column) const
{
    if (m_query)
        return m_query->value(column).toString();
    if (!m_stmt)
        return QString();
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT: return QString::number(sqlite3_column_double(m_stmt, column), 'g', QLocale::FloatingPointShortest);
    default: {
        // Fetched before the length, because this call may convert the value and
        // sqlite3_column_bytes then counts the converted bytes.
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
    }
    }
}
