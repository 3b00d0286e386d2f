#pragma once
// A floor's plain insert of many rows, as fast as each engine takes them
// without the program's helpers: PostgreSQL's COPY ... FROM STDIN (text
// format, the rows sent in blocks), SQLite one prepared statement stepped
// per row through its C API (values bound as UTF-8 text or integers). Used
// inside the caller's transaction on the program's connection.
#include "foundation/bulk_write.h"
#include "foundation/data_module.h"
#include "foundation/engine_handle.h"
#include "foundation/statements.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <vector>
#include <sqlite3.h>

namespace bench {

class RawRows
{
public:
    RawRows(const QString& table, const QStringList& columns) : m_conn(PgHandle(Connection())), m_lite(SqliteHandle(Connection()))
    {
        if (m_conn) {
            const QByteArray sql = ("copy " + table + " (" + columns.join(QLatin1Char(',')) + ") from stdin").toUtf8();
            PGresult* r = PQexec(m_conn, sql.constData());
            m_ok = PQresultStatus(r) == PGRES_COPY_IN;
            PQclear(r);
        } else {
            QString marks;
            for (int i = 0; i < columns.size(); ++i)
                marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            const QByteArray sql =
                QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(QLatin1Char(',')), marks).toUtf8();
            m_ok = m_lite && sqlite3_prepare_v2(m_lite, sql.constData(), int(sql.size()), &m_stmt, nullptr) == SQLITE_OK;
        }
    }
    RawRows(const RawRows&) = delete;
    RawRows& operator=(const RawRows&) = delete;
    ~RawRows() { finish(); }

    bool add(const SqlParams& row)
    {
        if (!m_ok || m_done)
            return false;
        if (!m_conn) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& v = row.at(i);
                const int at = i + 1;
                if (v.isNull()) {
                    sqlite3_bind_null(m_stmt, at);
                } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                    sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                } else {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(m_stmt, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
            }
            m_ok = sqlite3_step(m_stmt) == SQLITE_DONE;
            sqlite3_reset(m_stmt);
            return m_ok;
        }
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                m_buffer += '\t';
            bool isNull = false;
            const QByteArray text = pgwire::TextValue(row.at(i), &isNull);
            if (isNull) {
                m_buffer += "\\N";
                continue;
            }
            for (const char c : text) {
                switch (c) {
                case '\\': m_buffer += "\\\\"; break;
                case '\t': m_buffer += "\\t"; break;
                case '\n': m_buffer += "\\n"; break;
                case '\r': m_buffer += "\\r"; break;
                default: m_buffer += c;
                }
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() > 65536)
            flush();
        return m_ok;
    }

    // Ends the rows; false when any was not written.
    bool finish()
    {
        if (m_done)
            return m_ok;
        m_done = true;
        if (!m_conn) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return m_ok;
        }
        if (m_ok)
            flush();
        PQputCopyEnd(m_conn, m_ok ? nullptr : "abandoned");
        while (PGresult* r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                m_ok = false;
            PQclear(r);
        }
        return m_ok;
    }

private:
    void flush()
    {
        if (!m_buffer.isEmpty() && PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) != 1)
            m_ok = false;
        m_buffer.clear();
    }

    pg_conn* m_conn;
    sqlite3* m_lite;
    sqlite3_stmt* m_stmt = nullptr;
    QByteArray m_buffer;
    bool m_ok = false;
    bool m_done = false;
};


// The rows of a table as a step left them: the columns it filled (every
// column but the identity that holds a value in some row) and their values,
// read back once after a run of the step so that a floor writes the very
// same rows. False only when the table cannot be read.
struct WrittenRows {
    QString table;
    QStringList columns;
    std::vector<SqlParams> rows;
};

inline bool ReadWritten(const QString& table, const QString& where, WrittenRows* out)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select * from ") + table + where + QStringLiteral(" order by ID")))
        return false;
    const QSqlRecord rec = q.record();
    std::vector<SqlParams> all;
    std::vector<bool> filled(size_t(rec.count()), false);
    while (q.next()) {
        SqlParams row;
        for (int i = 0; i < rec.count(); ++i) {
            row << q.value(i);
            if (!q.value(i).isNull())
                filled[size_t(i)] = true;
        }
        all.push_back(row);
    }
    out->table = table;
    out->columns.clear();
    out->rows.clear();
    QList<int> kept;
    for (int i = 0; i < rec.count(); ++i)
        if (filled[size_t(i)] && rec.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0) {
            kept << i;
            out->columns << rec.fieldName(i);
        }
    for (const SqlParams& row : all) {
        SqlParams values;
        for (int i : kept)
            values << row.at(i);
        out->rows.push_back(values);
    }
    return true;
}

// Writes the rows by RawRows, table after table, inside the caller's
// transaction; false when any was not written.
inline bool WriteRaw(const std::vector<WrittenRows>& tables)
{
    for (const WrittenRows& w : tables) {
        if (w.rows.empty())
            continue;
        RawRows raw(w.table, w.columns);
        for (const SqlParams& row : w.rows)
            if (!raw.add(row))
                return false;
        if (!raw.finish())
            return false;
    }
    return true;
}

}   // namespace bench
