#include "foundation/bulk_write.h"
#include "foundation/engine_handle.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSqlDriver>
#include <QStringEncoder>
#include <algorithm>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

QString pgError(PGconn* conn, const PGresult* res = nullptr)
{
    const char* msg = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!msg || !*msg)
        msg = res ? PQresultErrorMessage(res) : PQerrorMessage(conn);
    return QString::fromUtf8(msg).trimmed();
}

// One result of a pipeline command (then the null that closes it).
ExecStatusType takeResult(PGconn* conn, QString* error)
{
    PGresult* r = PQgetResult(conn);
    if (!r) {
        *error = pgError(conn);
        return PGRES_FATAL_ERROR;
    }
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_FATAL_ERROR)
        *error = pgError(conn, r);
    PQclear(r);
    if (st != PGRES_PIPELINE_SYNC) {
        while (PGresult* extra = PQgetResult(conn))
            PQclear(extra);
    }
    return st;
}

bool execPlain(PGconn* conn, const char* sql, QString* error)
{
    PGresult* r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        *error = pgError(conn, r);
    PQclear(r);
    return ok;
}

// Dates and times in the text forms the program stores and compares them in.
QString storedDateTime(const QDateTime& dt)
{
    return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString storedTime(const QTime& t)
{
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

}  // namespace

namespace pgwire {
QByteArray TextValue(const QVariant& v, bool* isNull)
{
    *isNull = !v.isValid() || v.isNull();
    if (*isNull)
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime: return storedTime(v.toTime()).toLatin1();
    case QMetaType::QDateTime: return storedDateTime(v.toDateTime().toLocalTime()).toLatin1();
    case QMetaType::Double:
    case QMetaType::Float: return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    case QMetaType::Int:
    case QMetaType::LongLong: return QByteArray::number(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QByteArray::number(v.toULongLong());
    default: return v.toString().toUtf8();
    }
}
}  // namespace pgwire

BulkInsert::BulkInsert(const QString& table, const QStringList& columns, Mode mode)
    : m_table(table), m_columns(columns), m_mode(mode), m_sqlite(!IsPostgres())
{
}

// COPY text format: backslash, tab, newline and carriage return escaped.
void BulkInsert::AppendCopyField(QByteArray& out, QByteArrayView text)
{
    for (char c : text) {
        switch (c) {
        case '\\': out.append("\\\\", 2); break;
        case '\t': out.append("\\t", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        default: out.append(c);
        }
    }
}

void BulkInsert::addCopyRows(int count, CopyRow row)
{
    Q_ASSERT(!m_sqlite && m_mode == AllOrNothing);
    m_count += count;
    m_copySources.emplace_back(count, std::move(row));
}

void BulkInsert::addRow(const SqlParams& values)
{
    ++m_count;
    if (values.size() != m_columns.size()) {
        m_badRow = true;
        return;
    }
    if (!m_sqlite) {
        if (m_mode == AllOrNothing)
            packCopyRow(values);
        else
            m_rows.push_back(values);
        return;
    }
    if (m_lastText.size() != size_t(values.size()))
        m_lastText.assign(size_t(values.size()), LastText());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.typeId() != QMetaType::QString) {
            packSqlite(v);
            continue;
        }
        // a column repeating the very text of its last row (the same shared
        // string: rows built from one value) takes the bytes packed then
        const QString& text = *static_cast<const QString*>(v.constData());
        LastText& last = m_lastText[size_t(i)];
        if (last.size > 0 && text.constData() == last.text.constData() && text.size() == last.text.size()) {
            char* out = packSpace(last.size);
            std::memcpy(out, m_packed.constData() + last.at, size_t(last.size));
            continue;
        }
        const qsizetype at = m_packed.size();
        packSqlite(v);
        last = {text, at, m_packed.size() - at};
    }
}

namespace {
// SQLite, all or nothing: the rows one statement inserts at most.
constexpr int kSqliteRowsPerStatement = 64;

// The kinds of packed values: a kind byte, then for a number its 8 bytes,
// for text (UTF-8) and bytes a 4-byte size and the bytes.
enum PackedKind : char { PackedNull, PackedInt, PackedReal, PackedText, PackedBlob };

template <typename T>
char* put(char* out, const T& v)
{
    std::memcpy(out, &v, sizeof v);
    return out + sizeof v;
}

template <typename T>
T take(const char*& in)
{
    T v;
    std::memcpy(&v, in, sizeof v);
    in += sizeof v;
    return v;
}
}  // namespace

// Room for `most` more bytes at the end of the packed values (the caller
// trims what it did not use).
char* BulkInsert::packSpace(qsizetype most)
{
    const qsizetype at = m_packed.size();
    if (m_packed.capacity() < at + most)
        m_packed.reserve(std::max(at + most, 2 * m_packed.capacity()));
    m_packed.resize(at + most);
    return m_packed.data() + at;
}

// UTF-8, the engine's own text form: binding it needs no copy and no
// conversion.
void BulkInsert::packText(QStringView s)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    char* out = packSpace(1 + 4 + utf8.requiredSpace(s.size()));
    *out = PackedText;
    char* text = out + 5;
    char* end = utf8.appendToBuffer(text, s);
    put(out + 1, quint32(end - text));
    m_packed.resize(end - m_packed.constData());
}

// The value as the SQLite statement binds it: the types ExecSQLCmd binds
// natively as such, dates and times in their stored text forms, the rest
// as text.
void BulkInsert::packSqlite(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        *packSpace(1) = PackedNull;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        char* out = packSpace(1 + 4 + b.size());
        *out = PackedBlob;
        out = put(out + 1, quint32(b.size()));
        if (!b.isEmpty())
            std::memcpy(out, b.constData(), size_t(b.size()));
        return;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        char* out = packSpace(1 + 8);
        *out = PackedInt;
        put(out + 1, qint64(v.toLongLong()));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        char* out = packSpace(1 + 8);
        *out = PackedReal;
        put(out + 1, v.toDouble());
        return;
    }
    case QMetaType::QDateTime: packText(storedDateTime(v.toDateTime())); return;
    case QMetaType::QDate: packText(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))); return;
    case QMetaType::QTime: packText(storedTime(v.toTime())); return;
    case QMetaType::QString: packText(*static_cast<const QString*>(v.constData())); return;
    default: packText(v.toString());
    }
}

// PostgreSQL, all or nothing: the row as COPY reads it, made as it comes
// (the caller's values are not kept).
void BulkInsert::packCopyRow(const SqlParams& row)
{
    for (int i = 0; i < row.size(); ++i) {
        if (i > 0)
            m_copyText.append('\t');
        bool isNull = false;
        const QByteArray text = pgwire::TextValue(row.at(i), &isNull);
        if (isNull)
            m_copyText.append("\\N", 2);
        else
            AppendCopyField(m_copyText, text);
    }
    m_copyText.append('\n');
}

void BulkInsert::forgetRows()
{
    m_rows.clear();
    m_copyText.clear();
    m_copySources.clear();
    m_packed.clear();
    m_lastText.clear();
    m_count = 0;
    m_badRow = false;
}

QString BulkInsert::insertSql(bool dollarParams, int rows) const
{
    QStringList marks;
    for (int i = 0; i < m_columns.size(); ++i)
        marks << (dollarParams ? QStringLiteral("$%1").arg(i + 1) : QStringLiteral("?"));
    const QString row = QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    QStringList values(std::max(rows, 1), row);
    return QStringLiteral("insert into %1 (%2) values %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

bool BulkInsert::write()
{
    m_failures.clear();
    m_error.clear();
    bool ok = false;
    if (m_badRow) {
        m_error = QStringLiteral("值的个数与字段数不符");
        forgetRows();
        ReportFailedStatement(insertSql(false), m_error);
        return false;
    }
    if (m_count == 0)
        return true;
    if (!BeginTrans()) {
        m_error = LastTransactionError().isEmpty() ? QStringLiteral("无法开始事务") : LastTransactionError();
    } else {
        if (!m_sqlite)
            ok = m_mode == AllOrNothing ? writePostgresCopy() : writePostgresTolerant();
        else
            ok = writeSqlite();
        if (ok)
            ok = CommitTrans();
        else
            RollbackTrans();
        if (!ok && m_error.isEmpty())
            m_error = QStringLiteral("提交失败");
    }
    forgetRows();
    if (!ok) {
        if (m_mode == AllOrNothing)
            ReportFailedStatement(insertSql(false), m_error);
        else
            MsgBox(m_error + QLatin1Char(':') + insertSql(false), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
    }
    return ok;
}

bool BulkInsert::writePostgresCopy()
{
    PGconn* conn = PgHandle(Connection());
    if (!conn) {
        m_error = QStringLiteral("数据库未连接");
        return false;
    }
    const QByteArray copy = QStringLiteral("copy %1 (%2) from stdin").arg(m_table, m_columns.join(QLatin1Char(','))).toUtf8();
    PGresult* r = PQexec(conn, copy.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN) {
        m_error = pgError(conn, r);
        PQclear(r);
        return false;
    }
    PQclear(r);
    // the rows were made in COPY's text form as they were added; the stream
    // goes in loads of 64 KiB (a load need not end with a row)
    constexpr qsizetype kLoad = 1 << 16;
    bool sent = true;
    for (qsizetype at = 0; sent && at < m_copyText.size(); at += kLoad)
        sent = PQputCopyData(conn, m_copyText.constData() + at, int(std::min(kLoad, m_copyText.size() - at))) == 1;
    // rows made as they go: a load made, then sent, in the same buffer
    QByteArray load;
    load.reserve(kLoad + 4096);
    for (const auto& [count, row] : m_copySources)
        for (int i = 0; sent && i < count; ++i) {
            row(i, load);
            if (load.size() >= kLoad || i + 1 == count) {
                sent = PQputCopyData(conn, load.constData(), int(load.size())) == 1;
                load.resize(0);
            }
        }
    PQputCopyEnd(conn, sent ? nullptr : "client failed to send the rows");
    bool ok = true;
    while (PGresult* res = PQgetResult(conn)) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK) {
            ok = false;
            if (m_error.isEmpty()) {
                m_error = pgError(conn, res);
                // the server names the line of the failing row
                if (const char* ctx = PQresultErrorField(res, PG_DIAG_CONTEXT))
                    m_error += QLatin1Char(' ') + QString::fromUtf8(ctx);
            }
        }
        PQclear(res);
    }
    return ok && sent;
}

// Rows seldom fail (the imports check them first): they all go in one COPY
// under a savepoint, and only when that fails does each row go alone, under
// a savepoint of its own, to name the rows that fail and keep the others.
bool BulkInsert::writePostgresTolerant()
{
    PGconn* conn = PgHandle(Connection());
    if (!conn) {
        m_error = QStringLiteral("数据库未连接");
        return false;
    }
    if (!execPlain(conn, "savepoint corvane_bulk_copy", &m_error))
        return false;
    for (const SqlParams& row : m_rows)
        packCopyRow(row);
    const bool copied = writePostgresCopy();
    m_copyText.clear();
    if (copied)
        return execPlain(conn, "release savepoint corvane_bulk_copy", &m_error);
    m_error.clear();
    if (!execPlain(conn, "rollback to savepoint corvane_bulk_copy", &m_error) ||
        !execPlain(conn, "release savepoint corvane_bulk_copy", &m_error))
        return false;
    return writePostgresPipeline();
}

bool BulkInsert::writePostgresPipeline()
{
    PGconn* conn = PgHandle(Connection());
    if (!conn) {
        m_error = QStringLiteral("数据库未连接");
        return false;
    }
    // a name of its own each time: a statement left behind by a failed
    // transaction cannot stand in the way
    static int serial = 0;
    const QByteArray stmtName = "corvane_bulk_" + QByteArray::number(++serial);
    const char* kStmt = stmtName.constData();
    const QByteArray insert = insertSql(true).toUtf8();
    {
        PGresult* r = PQprepare(conn, kStmt, insert.constData(), int(m_columns.size()), nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok)
            m_error = pgError(conn, r);
        PQclear(r);
        if (!ok)
            return false;
    }
    if (PQenterPipelineMode(conn) != 1) {
        m_error = pgError(conn);
        QString ignored;
        execPlain(conn, ("deallocate " + stmtName).constData(), &ignored);
        return false;
    }
    const int n = int(m_rows.size());
    const int nCols = int(m_columns.size());
    const size_t cols = size_t(m_columns.size());
    std::vector<QByteArray> texts(cols);
    std::vector<const char*> values(cols);
    // Rows go in blocks, each ending in a sync point. A failing row aborts
    // the rest of its block: its savepoint is rolled back and the block
    // goes on from the next row.
    constexpr int kBlock = 256;
    bool broken = false;
    int i = 0;
    while (i < n && !broken) {
        const int end = std::min(n, i + kBlock);
        for (int r = i; r < end; ++r) {
            const SqlParams& row = m_rows[size_t(r)];
            for (int c = 0; c < nCols; ++c) {
                bool isNull = false;
                texts[size_t(c)] = pgwire::TextValue(row.at(c), &isNull);
                values[size_t(c)] = isNull ? nullptr : texts[size_t(c)].constData();
            }
            PQsendQueryParams(conn, "savepoint corvane_bulk_row", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQsendQueryPrepared(conn, kStmt, nCols, values.data(), nullptr, nullptr, 0);
            PQsendQueryParams(conn, "release savepoint corvane_bulk_row", 0, nullptr, nullptr, nullptr, nullptr, 0);
        }
        if (PQpipelineSync(conn) != 1) {
            m_error = pgError(conn);
            broken = true;
            break;
        }
        int failedAt = -1;
        for (int r = i; r < end; ++r) {
            QString err;
            for (int k = 0; k < 3; ++k) {
                const ExecStatusType st = takeResult(conn, &err);
                if (st == PGRES_FATAL_ERROR) {
                    if (k == 1 && failedAt < 0) {
                        failedAt = r;
                        m_failures.push_back({r, err});
                    } else if (failedAt < 0 && !broken) {
                        m_error = err;   // a savepoint failed: the connection is in trouble
                        broken = true;
                    }
                }
            }
        }
        QString err;
        if (takeResult(conn, &err) != PGRES_PIPELINE_SYNC && !broken) {
            m_error = err;
            broken = true;
        }
        if (failedAt >= 0 && !broken) {
            PQsendQueryParams(conn, "rollback to savepoint corvane_bulk_row", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQsendQueryParams(conn, "release savepoint corvane_bulk_row", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQpipelineSync(conn);
            QString e1, e2, e3;
            const bool ok = takeResult(conn, &e1) == PGRES_COMMAND_OK && takeResult(conn, &e2) == PGRES_COMMAND_OK;
            if (takeResult(conn, &e3) != PGRES_PIPELINE_SYNC || !ok) {
                m_error = e1.isEmpty() ? (e2.isEmpty() ? e3 : e2) : e1;
                broken = true;
            }
            i = failedAt + 1;
        } else {
            i = end;
        }
    }
    PQexitPipelineMode(conn);
    QString ignored;
    execPlain(conn, ("deallocate " + stmtName).constData(), broken ? &ignored : &m_error);
    return !broken;
}

bool BulkInsert::writeSqlite()
{
    sqlite3* db = SqliteHandle(Connection());
    if (!db) {
        m_error = QStringLiteral("数据库未连接");
        return false;
    }
    const int nCols = int(m_columns.size());
    // All or nothing: several rows per statement (the engine's work per row
    // is less than a statement's); tolerant: one row per statement, so that
    // a failure names its row.
    int perStatement = 1;
    if (m_mode == AllOrNothing) {
        const int most = sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, -1) / std::max(nCols, 1);
        perStatement = std::clamp(std::min(most, m_count), 1, kSqliteRowsPerStatement);
    }
    sqlite3_stmt* stmt = nullptr;
    int stmtRows = 0;
    // the statement for `rows` rows, prepared when the count changes
    auto prepareFor = [&](int rows) {
        if (stmt && stmtRows == rows)
            return true;
        sqlite3_finalize(stmt);
        stmt = nullptr;
        const QByteArray sql = insertSql(false, rows).toUtf8();
        stmtRows = rows;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        return true;
    };
    bool ok = true;
    const char* in = m_packed.constData();   // not null, so an empty text or blob binds as such
    for (int r = 0; r < m_count;) {
        const int rows = std::min(perStatement, m_count - r);
        if (!prepareFor(rows)) {
            ok = false;
            break;
        }
        for (int idx = 1; idx <= rows * nCols; ++idx) {
            switch (*in++) {
            case PackedNull: sqlite3_bind_null(stmt, idx); break;
            case PackedInt: sqlite3_bind_int64(stmt, idx, take<qint64>(in)); break;
            case PackedReal: sqlite3_bind_double(stmt, idx, take<double>(in)); break;
            case PackedText: {
                const int n = int(take<quint32>(in));
                sqlite3_bind_text(stmt, idx, in, n, SQLITE_STATIC);
                in += n;
                break;
            }
            default: {
                const int n = int(take<quint32>(in));
                sqlite3_bind_blob(stmt, idx, in, n, SQLITE_STATIC);
                in += n;
            }
            }
        }
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_reset(stmt);
            if (m_mode == AllOrNothing) {
                m_error = err;
                ok = false;
                break;
            }
            m_failures.push_back({r, err});
            r += rows;
            continue;
        }
        sqlite3_reset(stmt);
        r += rows;
    }
    sqlite3_finalize(stmt);
    return ok;
}
