#include "forms/grid/query_dataset.h"

#include "forms/grid/list_progress.h"

#include "foundation/apart_read.h"
#include "foundation/decimal.h"
#include "foundation/list_cursor.h"
#include "foundation/text_helpers.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QCollator>
#include <QDataStream>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QWaitCondition>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <algorithm>
#include <cstring>
#include <utility>
#include <deque>
#include <unordered_map>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sqlite3.h>
#endif

namespace {
// The kinds of a statement's columns, kept for the statement run again (a
// list searched again): for a list of two hundred columns working them out
// costs more than its first screen of rows. The columns must come back the
// same (names and the engine's types): a table altered meanwhile, or a
// computed column typed by other rows, has them worked out anew.
QStringList fieldTypesOf(const QString& sql, const QStringList& fields, const QSqlRecord& record)
{
    struct Typed {
        QStringList fields;
        QList<int> engineTypes;
        QStringList types;
    };
    QList<int> engineTypes;
    engineTypes.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        engineTypes << record.field(i).metaType().id();
    static QMutex lock;
    static QHash<QString, Typed> typed;
    QMutexLocker hold(&lock);
    const auto it = typed.constFind(sql);
    if (it != typed.cend() && it->fields == fields && it->engineTypes == engineTypes)
        return it->types;
    if (typed.size() >= 256)
        typed.clear();
    const QStringList types = FieldTypeNames(record);
    typed.insert(sql, {fields, engineTypes, types});
    return types;
}

const QCollator& TextCollator()
{
    static const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    return collator;
}

bool parseFilterDate(const QString& text, QDate* out);
Decimal numberValue(const QVariant& v);
int compareNumbers(const Decimal& x, const Decimal& y);

// The grid's comparison of two values of a column of the given kind: no
// value first, numbers by value, dates as written, text in pinyin order.
int compareSortValues(const QVariant& va, const QVariant& vb, const QString& type, const QCollator& collator)
{
    const bool na = va.isNull(), nb = vb.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (type == QLatin1String("Int")) {
        const Decimal x = numberValue(va), y = numberValue(vb);
        if (x.isValid() && y.isValid())
            return compareNumbers(x, y);
        return VariantToText(va).compare(VariantToText(vb));
    }
    if (type == QLatin1String("Date"))
        return VariantToText(va).compare(VariantToText(vb));
    return collator.compare(VariantToText(va), VariantToText(vb));   // names in pinyin order
}

bool parseFilterDate(const QString& text, QDate* out)
{
    const QString t = text.trimmed();
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t.left(10), QLatin1String(f));
        if (d.isValid()) {
            *out = d;
            return true;
        }
    }
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid()) {
        *out = dt.date();
        return true;
    }
    return false;
}

bool valueDate(const QVariant& v, QDate* out)
{
    if (v.typeId() == QMetaType::QDate) {
        *out = v.toDate();
        return out->isValid();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        *out = v.toDateTime().date();
        return out->isValid();
    }
    return parseFilterDate(VariantToText(v), out);
}

// Number fields sort and filter by their values rounded to this many decimals;
// invalid when the value is no number.
constexpr int NumberScale = 6;
Decimal numberValue(const QVariant& v)
{
    return Decimal::fromVariant(v).rounded(NumberScale);
}

int compareNumbers(const Decimal& x, const Decimal& y)
{
    return x < y ? -1 : (y < x ? 1 : 0);
}

// ---- pieces (SQLite) ----
// On SQLite a statement that still steps through its rows keeps the
// program's connection on the state of the database it began in: another
// workstation's commit stays unseen, and the program's next write is
// refused. So a list reads in pieces: each piece is a statement over the
// list's own, stepped to its end and finished at once. The list's order is
// made total with a key of its rows as its last term (the rowid of the one
// table the statement reads, else the list's key column), and the next
// piece starts after the last row read by its order's values and that key:
// reading on costs what the piece costs, and a row changed, deleted or
// added meanwhile makes no piece skip or repeat a row still there. A list
// whose rows have no such key is read whole at once.

int pieceRowsCapSet = -1;   // -1: as the environment says

// A piece takes about this long, so that the window paints between pieces.
constexpr double PieceTargetMs = TQueryDataSet::PieceMs;
constexpr int MaxPieceRows = 16384;
// The column a list's statement gets for the rowid of the table it reads.
const QLatin1String RowKeyName("corvane_rowkey");

// A term of a statement's order, as the statement around it writes it.
struct ParsedOrderTerm {
    QString expression;   // over the columns of the statement ("q"."name")
    QString column;       // the column's name when the term is a plain column
    QString written;      // over the statement's columns as written (q.name; the engine's letter case)
    bool descending = false;
};

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool identChar(QChar c) { return identStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// The statement without a trailing ";".
QString bareStatement(const QString& sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

bool isSelect(const QString& s)
{
    int at = 0;
    while (at < s.size() && (s.at(at).isSpace() || s.at(at) == QLatin1Char('(')))
        ++at;
    const QStringView head = QStringView(s).mid(at, 6);
    return head.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
           || QStringView(s).mid(at, 4).compare(QLatin1String("with"), Qt::CaseInsensitive) == 0
           || QStringView(s).mid(at, 6).compare(QLatin1String("values"), Qt::CaseInsensitive) == 0;
}

// Walks a statement's text outside quotes and comments: `at` is called for
// each character with the depth of parentheses there; false from it stops.
template<typename At>
bool walkSql(const QString& sql, At at)
{
    int depth = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && sql.at(i) != close)
                ++i;
            continue;   // a doubled quote reads as two quoted texts
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                return false;
            i = close + 1;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (!at(i, depth))
            return false;
    }
    return depth == 0;
}

bool wordAt(const QString& sql, int i, QLatin1String w)
{
    const int len = int(w.size()), n = int(sql.size());
    if (i + len > n || QStringView(sql).mid(i, len).compare(w, Qt::CaseInsensitive) != 0)
        return false;
    return (i == 0 || !identChar(sql.at(i - 1))) && (i + len == n || !identChar(sql.at(i + len)));
}

// A term's expression over the statement's columns: a table's qualifier
// ("a.Name") becomes the statement's ("q.Name"). Empty when the term reads
// more than the row (a subquery).
QString overColumns(const QString& term)
{
    QString out;
    int copied = 0;
    bool plain = true;
    const bool walked = walkSql(term, [&](int i, int) {
        if (wordAt(term, i, QLatin1String("select")))
            plain = false;
        if (term.at(i) != QLatin1Char('.') || i == 0)
            return true;
        // the qualifier before the dot: an identifier or a quoted one
        int from = i - 1;
        const QChar last = term.at(from);
        if (last == QLatin1Char('"') || last == QLatin1Char(']') || last == QLatin1Char('`')) {
            const QChar open = last == QLatin1Char(']') ? QLatin1Char('[') : last;
            --from;
            while (from >= 0 && term.at(from) != open)
                --from;
        } else {
            while (from >= 0 && identChar(term.at(from)))
                --from;
            ++from;
            if (from < i && term.at(from).isDigit())
                return true;   // a number
        }
        if (from < 0 || from >= i)
            return true;
        out += term.mid(copied, from - copied) + QStringLiteral("q.");
        copied = i + 1;
        return true;
    });
    if (!walked || !plain)
        return QString();
    return out + term.mid(copied);
}

// Splits a statement's trailing top-level "order by" from it: None when it
// has none; Unusable when a limit or offset is part of it, or a term is a
// position, names how nulls sort or reads more than the row.
enum class OrderSplit { None, Terms, Unusable };
OrderSplit splitTrailingOrder(const QString& sql, QString* inner, std::vector<ParsedOrderTerm>* terms)
{
    int orderAt = -1, orderEnd = -1, limitAt = -1;
    if (!walkSql(sql, [&](int i, int depth) {
            if (depth != 0 || !identStart(sql.at(i)) || (i > 0 && identChar(sql.at(i - 1))))
                return true;
            if (wordAt(sql, i, QLatin1String("order"))) {
                int j = i + 5;
                while (j < sql.size() && sql.at(j).isSpace())
                    ++j;
                if (wordAt(sql, j, QLatin1String("by"))) {
                    orderAt = i;
                    orderEnd = j + 2;
                }
            } else if (wordAt(sql, i, QLatin1String("limit")) || wordAt(sql, i, QLatin1String("offset"))) {
                limitAt = i;
            }
            return true;
        }))
        return OrderSplit::Unusable;
    if (limitAt >= 0)
        return OrderSplit::Unusable;
    if (orderAt < 0) {
        *inner = sql;
        return OrderSplit::None;
    }
    const QString order = sql.mid(orderEnd);
    QStringList parts;
    int from = 0;
    walkSql(order, [&](int i, int depth) {
        if (depth == 0 && order.at(i) == QLatin1Char(',')) {
            parts << order.mid(from, i - from);
            from = i + 1;
        }
        return true;
    });
    parts << order.mid(from);
    static const QRegularExpression direction(QStringLiteral(R"(\s+(asc|desc)$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral(R"(^(?:(?:"[^"]+"|\[[^\]]+\]|`[^`]+`|[\w$]+)\.)?("[^"]+"|\[[^\]]+\]|`[^`]+`|[\w$]+)$)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression position(QStringLiteral(R"(^\d+$)"));
    static const QRegularExpression nulls(QStringLiteral(R"(\bnulls\s+(first|last)\b)"), QRegularExpression::CaseInsensitiveOption);
    std::vector<ParsedOrderTerm> out;
    for (QString part : parts) {
        part = part.trimmed();
        ParsedOrderTerm t;
        const QRegularExpressionMatch d = direction.match(part);
        if (d.hasMatch()) {
            t.descending = d.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            part = part.left(d.capturedStart()).trimmed();
        }
        if (part.isEmpty() || position.match(part).hasMatch() || nulls.match(part).hasMatch())
            return OrderSplit::Unusable;
        const QRegularExpressionMatch c = column.match(part);
        if (c.hasMatch()) {
            QString name = c.captured(1);
            if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char('`')))
                name = name.mid(1, name.size() - 2);
            t.column = name;
            t.written = QStringLiteral("q.") + c.captured(1);
            t.expression = QStringLiteral("q.") + QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                           + QLatin1Char('"');
        } else {
            t.expression = overColumns(part);
            t.written = t.expression;
            if (t.expression.isEmpty())
                return OrderSplit::Unusable;
        }
        out.push_back(t);
    }
    if (out.empty())
        return OrderSplit::Unusable;
    *inner = sql.left(orderAt).trimmed();
    *terms = std::move(out);
    return OrderSplit::Terms;
}

// The statement with the rowid of the one table it reads as a last column
// (RowKeyName); empty when it reads more than one table or a subquery, or
// groups, merges or makes distinct its rows (a row of it is then no row of
// a table).
QString withRowKey(const QString& sql)
{
    int from = -1, where = -1, words = 0;
    bool single = true;
    walkSql(sql, [&](int i, int depth) {
        if (depth != 0)
            return true;
        const QChar c = sql.at(i);
        if (c == QLatin1Char(',') && from >= 0 && where < 0) {
            single = false;   // tables joined by a comma
            return false;
        }
        if (!identStart(c) || (i > 0 && identChar(sql.at(i - 1))))
            return true;
        ++words;
        if (words == 1 && !wordAt(sql, i, QLatin1String("select")))
            single = false;
        if (words == 2 && wordAt(sql, i, QLatin1String("distinct")))
            single = false;
        for (const char* w : {"join", "union", "intersect", "except", "group", "having", "window", "limit", "offset"})
            if (wordAt(sql, i, QLatin1String(w)))
                single = false;
        if (from < 0 && wordAt(sql, i, QLatin1String("from")))
            from = i;
        else if (from >= 0 && where < 0 && wordAt(sql, i, QLatin1String("where")))
            where = i;
        return single;
    });
    if (!single || from < 0)
        return QString();
    static const QRegularExpression table(QStringLiteral(R"(^("[^"]+"|[A-Za-z_][\w$]*)(?:\s+(?:as\s+)?("[^"]+"|[A-Za-z_][\w$]*))?$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString tables = sql.mid(from + 4, (where < 0 ? sql.size() : where) - from - 4).trimmed();
    const QRegularExpressionMatch m = table.match(tables);
    if (!m.hasMatch())
        return QString();
    const QString qualifier = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
    for (const char* w : {"as", "where", "indexed", "not", "left", "inner", "cross", "natural"})
        if (qualifier.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return QString();
    return sql.left(from) + QStringLiteral(", ") + qualifier + QStringLiteral(".rowid as ") + RowKeyName + QLatin1Char(' ')
           + sql.mid(from);
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull(), nb = b.isNull();
    if (na || nb)
        return na == nb;
    return a == b;
}

}  // namespace

// ---- rows held ----
// A row's buffer: the count of values, the offset of each value (and of the
// buffer's end), then the values, each its kind in a byte and its bytes.
namespace {
enum HeldKind : unsigned char { HeldNull, HeldText, HeldLong, HeldInt, HeldDouble, HeldBool, HeldDate, HeldBytes, HeldOther };

void appendRaw(QByteArray& out, const void* p, qsizetype n) { out.append(static_cast<const char*>(p), n); }

template<typename T>
T readRaw(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void appendValue(QByteArray& out, const QVariant& v)
{
    const int type = v.typeId();
    if (v.isNull()) {
        out.append(char(HeldNull));
        const qint32 id = type;
        appendRaw(out, &id, sizeof id);
        return;
    }
    switch (type) {
    case QMetaType::QString:
        out.append(char(HeldText));
        out.append(v.toString().toUtf8());
        return;
    case QMetaType::LongLong: {
        out.append(char(HeldLong));
        const qint64 x = v.toLongLong();
        appendRaw(out, &x, sizeof x);
        return;
    }
    case QMetaType::Int: {
        out.append(char(HeldInt));
        const qint32 x = v.toInt();
        appendRaw(out, &x, sizeof x);
        return;
    }
    case QMetaType::Double: {
        out.append(char(HeldDouble));
        const double x = v.toDouble();
        appendRaw(out, &x, sizeof x);
        return;
    }
    case QMetaType::Bool:
        out.append(char(HeldBool));
        out.append(v.toBool() ? '\1' : '\0');
        return;
    case QMetaType::QDate: {
        out.append(char(HeldDate));
        const qint64 x = v.toDate().toJulianDay();
        appendRaw(out, &x, sizeof x);
        return;
    }
    case QMetaType::QByteArray:
        out.append(char(HeldBytes));
        out.append(v.toByteArray());
        return;
    default: {
        out.append(char(HeldOther));
        QByteArray other;
        QDataStream stream(&other, QIODevice::WriteOnly);
        stream << v;
        out.append(other);
        return;
    }
    }
}

QVariant valueAt(const char* p, qsizetype n)
{
    const char* d = p + 1;
    const qsizetype len = n - 1;
    switch (HeldKind(static_cast<unsigned char>(*p))) {
    case HeldNull: {
        const qint32 id = readRaw<qint32>(d);
        return id == QMetaType::UnknownType ? QVariant() : QVariant(QMetaType(id));
    }
    case HeldText: return QString::fromUtf8(d, len);
    case HeldLong: return QVariant(readRaw<qint64>(d));
    case HeldInt: return QVariant(readRaw<qint32>(d));
    case HeldDouble: return QVariant(readRaw<double>(d));
    case HeldBool: return QVariant(*d != 0);
    case HeldDate: return QVariant(QDate::fromJulianDay(readRaw<qint64>(d)));
    case HeldBytes: return QVariant(QByteArray(d, len));
    case HeldOther: {
        QVariant v;
        QDataStream stream(QByteArray::fromRawData(d, len));
        stream >> v;
        return v;
    }
    }
    return QVariant();
}
}  // namespace

THeldRow::THeldRow(const QList<QVariant>& values)
{
    const quint32 n = quint32(values.size());
    QByteArray cells;
    std::vector<quint32> offsets;
    offsets.reserve(n + 1);
    for (const QVariant& v : values) {
        offsets.push_back(quint32(cells.size()));
        appendValue(cells, v);
    }
    offsets.push_back(quint32(cells.size()));
    pack(n, offsets.data(), cells.constData(), size_t(cells.size()));
}

void THeldRow::pack(quint32 count, const quint32* offsets, const char* cells, size_t cellBytes)
{
    const size_t head = sizeof(quint32) * (count + 2);
    m_data = std::make_unique_for_overwrite<char[]>(head + cellBytes);
    std::memcpy(m_data.get(), &count, sizeof count);
    std::memcpy(m_data.get() + sizeof count, offsets, sizeof(quint32) * (count + 1));
    if (cellBytes > 0)
        std::memcpy(m_data.get() + head, cells, cellBytes);
}

// The values straight from the engine, as the driver makes them: an
// integer a 64-bit number, a float a double, text as text, a blob as bytes,
// a null as a null text. The text is the engine's own UTF-8: nothing is
// made a cell on the way.
THeldRow THeldRow::FromStatement(sqlite3_stmt* statement, int columns)
{
    thread_local std::string cells;
    thread_local std::vector<quint32> offsets;
    cells.clear();
    offsets.clear();
    auto raw = [](const void* p, size_t n) { cells.append(static_cast<const char*>(p), n); };
    for (int i = 0; i < columns; ++i) {
        offsets.push_back(quint32(cells.size()));
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL: {
            cells.push_back(char(HeldNull));
            const qint32 id = QMetaType::QString;
            raw(&id, sizeof id);
            break;
        }
        case SQLITE_INTEGER: {
            cells.push_back(char(HeldLong));
            const qint64 x = sqlite3_column_int64(statement, i);
            raw(&x, sizeof x);
            break;
        }
        case SQLITE_FLOAT: {
            cells.push_back(char(HeldDouble));
            const double x = sqlite3_column_double(statement, i);
            raw(&x, sizeof x);
            break;
        }
        case SQLITE_BLOB: {
            cells.push_back(char(HeldBytes));
            const void* p = sqlite3_column_blob(statement, i);
            raw(p, size_t(sqlite3_column_bytes(statement, i)));
            break;
        }
        default: {
            cells.push_back(char(HeldText));
            const unsigned char* p = sqlite3_column_text(statement, i);
            raw(p, size_t(sqlite3_column_bytes(statement, i)));
            break;
        }
        }
    }
    offsets.push_back(quint32(cells.size()));
    THeldRow row;
    row.pack(quint32(columns), offsets.data(), cells.data(), cells.size());
    return row;
}

namespace {
// Steps the rows of a query run forward-only. On SQLite the driver gives
// the first row (it stepped it when the statement ran) and the rest are
// stepped on the engine's statement itself, each packed straight from it,
// no value made on the way; the query's finish() ends the statement as
// before. A query that keeps its rows, or of another engine, gives every
// row through the driver.
class TRowStepper
{
public:
    explicit TRowStepper(QSqlQuery& query) : m_query(query)
    {
        const QSqlResult* result = query.result();
        const QVariant handle = result ? result->handle() : QVariant();
        const QSql::NumericalPrecisionPolicy precision = query.numericalPrecisionPolicy();
        if (query.isForwardOnly() && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0
            && (precision == QSql::HighPrecision || precision == QSql::LowPrecisionDouble))
            m_stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
    }
    bool next()
    {
        if (m_ended)
            return false;
        if (m_started && m_stmt) {
            m_onEngine = true;
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_ROW)
                return true;
            m_ended = true;
            if (rc != SQLITE_DONE)
                m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
            return false;
        }
        m_started = true;
        if (!m_query.next()) {
            m_ended = true;
            if (m_query.lastError().isValid())
                m_error = m_query.lastError().text();
            return false;
        }
        if (m_stmt && !sqlite3_stmt_busy(m_stmt))
            m_stmt = nullptr;   // (the driver holds no row of it: its own from here on)
        return true;
    }
    QVariant value(int i) const
    {
        if (!m_onEngine)
            return m_query.value(i);
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_BLOB: {
            const char* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
            return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, i)));
        }
        default: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)));
        }
        }
    }
    // the row's first `columns` values, held
    THeldRow held(int columns) const
    {
        if (m_onEngine)
            return THeldRow::FromStatement(m_stmt, columns);
        QList<QVariant> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(m_query.value(i));
        return THeldRow(row);
    }
    // a failure of the read (empty at its end)
    const QString& error() const { return m_error; }

private:
    QSqlQuery& m_query;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_started = false;
    bool m_onEngine = false;   // the row stood on is the engine's
    bool m_ended = false;
    QString m_error;
};
}  // namespace

int THeldRow::size() const { return m_data ? int(readRaw<quint32>(m_data.get())) : 0; }

size_t THeldRow::bytes() const
{
    if (!m_data)
        return 0;
    const quint32 n = readRaw<quint32>(m_data.get());
    return sizeof(quint32) * (n + 2) + readRaw<quint32>(m_data.get() + sizeof(quint32) * (n + 1));
}

QVariant THeldRow::value(int i) const
{
    if (i < 0 || i >= size())
        return QVariant();
    const quint32 n = readRaw<quint32>(m_data.get());
    const char* offsets = m_data.get() + sizeof(quint32);
    const quint32 from = readRaw<quint32>(offsets + sizeof(quint32) * size_t(i));
    const quint32 to = readRaw<quint32>(offsets + sizeof(quint32) * size_t(i + 1));
    return valueAt(m_data.get() + sizeof(quint32) * (n + 2) + from, qsizetype(to - from));
}

bool THeldRow::isNull(int i) const
{
    if (i < 0 || i >= size())
        return true;
    const quint32 n = readRaw<quint32>(m_data.get());
    const quint32 from = readRaw<quint32>(m_data.get() + sizeof(quint32) * size_t(i + 1));
    return m_data[sizeof(quint32) * (n + 2) + from] == char(HeldNull);
}

QList<QVariant> THeldRow::values() const
{
    QList<QVariant> out;
    const int n = size();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(value(i));
    return out;
}

void THeldRow::set(int i, const QVariant& value)
{
    if (i < 0 || i >= size())
        return;
    QList<QVariant> all = values();
    all[i] = value;
    *this = THeldRow(all);
}

QString WithOuterCondition(const QString& sql, const QString& condition)
{
    if (condition.isEmpty())
        return sql;
    const QString statement = bareStatement(sql);
    QString inner;
    std::vector<ParsedOrderTerm> terms;
    QString order;
    // (a term with a value bound would take the condition's values)
    if (isSelect(statement) && splitTrailingOrder(statement, &inner, &terms) == OrderSplit::Terms
        && !statement.mid(inner.size()).contains(QLatin1Char('?'))) {
        QStringList parts;
        for (const ParsedOrderTerm& t : terms)
            parts << t.written + (t.descending ? QStringLiteral(" desc") : QString());
        order = QStringLiteral(" order by ") + parts.join(QLatin1Char(','));
    } else {
        inner = statement;
    }
    return QStringLiteral("select * from (%1) q where 1=1%2%3").arg(inner, condition, order);
}

TQueryDataSet::TQueryDataSet(QObject* parent) : QAbstractTableModel(parent) {}

// A read of the list that failed, told with the engine's reason and the
// list's statement.
void TQueryDataSet::tellReadFailed(const QString& error) const
{
    MsgBox(error + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
}

// Rows let go are given back to the system, not only to the heap, when
// there were many of them (a list read whole of a hundred thousand rows).
static void giveBackMemory(size_t rows)
{
#if defined(__GLIBC__)
    if (rows >= 4096)
        malloc_trim(0);
#else
    Q_UNUSED(rows);
#endif
}

TQueryDataSet::~TQueryDataSet()
{
    if (m_sortThread) {
        QThread* thread = m_sortThread;
        stopKeySort();
        thread->wait();
    }
    stopWholeRead();
    if (m_wholeThread)
        m_wholeThread->wait();
    const size_t rows = m_records.size();
    std::vector<THeldRow>().swap(m_records);
    m_dropped.clear();
    giveBackMemory(rows);
}

void TQueryDataSet::SetPieceRowsCap(int rows) { pieceRowsCapSet = std::max(0, rows); }

int TQueryDataSet::PieceRowsCap()
{
    if (pieceRowsCapSet < 0)
        pieceRowsCapSet = std::max(0, qEnvironmentVariableIntValue("CORVANE_LIST_PIECE_ROWS"));
    return pieceRowsCapSet;
}

// ---- statement ----

void TQueryDataSet::SetSQL(const QString& sql, const SqlParams& params)
{
    // The server cursor stays for the Open that usually follows, which
    // swaps it for the new statement's in one round trip; left unused, it
    // closes once the event loop runs.
    std::unique_ptr<ListCursor> keep = std::move(m_cursor);
    Close();
    m_sql = sql;
    m_params = params;
    if (keep && keep->isOpen()) {
        m_parked = std::move(keep);
        QTimer::singleShot(0, this, [this] { m_parked.reset(); });
    }
}

bool TQueryDataSet::Open()
{
    if (m_active)
        return true;
    return execute();
}

void TQueryDataSet::Close()
{
    m_parked.reset();
    if (!m_active && m_records.empty() && m_fields.isEmpty())
        return;
    ++m_generation;
    Q_EMIT rowsReplacing();
    beginResetModel();
    stopKeySort();
    stopWholeRead();
    dropLater();
    m_cursor.reset();
    m_pieceMode = PieceMode::None;
    m_boundary.clear();
    m_active = false;
    m_local = false;
    m_atEnd = true;
    m_pass.clear();
    m_view.clear();
    // a statement of the same columns opened next keeps the sort and filter
    m_keptFields = m_fields;
    m_fields.clear();
    m_fieldTypes.clear();
    endResetModel();
}

// The last statement's rows and its query are freed once the event loop
// runs: freeing a screen of values and ending a statement cost about as
// much as painting the next rows. The query lets go of the database at once.
void TQueryDataSet::dropLater()
{
    m_heldOrder.clear();
    m_firstRows.clear();
    m_firstAt = 0;
    m_firstHeld.clear();
    m_firstHeldAt = 0;
    if (m_query)
        m_query->finish();
    if (!m_query && m_records.empty())
        return;
    m_dropped.push_back({std::move(m_query), std::move(m_records)});
    m_records.clear();
    if (m_dropped.size() == 1)
        QTimer::singleShot(0, this, [this] {
            size_t rows = 0;
            for (const Dropped& d : m_dropped)
                rows += d.records.size();
            m_dropped.clear();
            giveBackMemory(rows);
        });
}

bool TQueryDataSet::Requery()
{
    if (m_local) {
        beginResetModel();
        rebuildView();
        endResetModel();
        Q_EMIT opened();
        return true;
    }
    return execute();
}

void TQueryDataSet::SetLocalRows(const QStringList& fields, const QStringList& types, std::vector<QList<QVariant>> rows)
{
    m_parked.reset();
    ++m_generation;
    Q_EMIT rowsReplacing();
    beginResetModel();
    stopKeySort();
    stopWholeRead();
    dropLater();
    m_cursor.reset();
    m_query.reset();
    m_pieceMode = PieceMode::None;
    m_boundary.clear();
    m_sql.clear();
    m_params.clear();
    if (fields != m_fields) {
        m_sort.clear();
        m_terms.clear();
        m_filterText.clear();
        m_termFields.clear();
    }
    m_fields = fields;
    m_fieldTypes = types;
    m_records.clear();
    m_records.reserve(rows.size());
    for (auto& r : rows)
        m_records.emplace_back(r);
    m_local = true;
    m_active = true;
    m_atEnd = true;
    rebuildView();
    endResetModel();
    Q_EMIT opened();
}

bool TQueryDataSet::execute()
{
    ++m_generation;
    if (!m_resorting)
        Q_EMIT rowsReplacing();
    m_local = false;
    beginResetModel();
    stopKeySort();   // (the old rows are let go before the new are read)
    stopWholeRead();
    dropLater();
    // (on the program's connection: a query of none cannot be made forward-only)
    m_query = std::make_unique<QSqlQuery>(Connection());
    // a list searched again reopens its cursor in place (one round trip)
    std::unique_ptr<ListCursor> cursor = std::move(m_cursor ? m_cursor : m_parked);
    m_parked.reset();
    m_pass.clear();
    m_view.clear();
    const QStringList oldFields = m_fields.isEmpty() ? m_keptFields : m_fields;
    m_keptFields.clear();
    m_fields.clear();
    m_fieldTypes.clear();
    // a sort of rows held reads every row (a filter is applied as rows are read)
    const bool readAll = !m_sort.empty();
    if (InTransaction())
        ListCursor::NoteOpenedInTransaction(m_sql);
    QSqlRecord rec;
    if (ListCursor::Usable()) {
        // a statement that cannot run through a cursor runs as before
        if (!cursor)
            cursor = std::make_unique<ListCursor>();
        m_blockSize = readAll ? 4096 : m_firstBlock;
        m_blockRows = 0;
        ListBlock first;
        if (cursor->open(m_sql, m_params, m_blockSize, &first)) {
            m_cursor = std::move(cursor);
            m_firstRows = std::move(first.rows);
            m_firstAt = 0;
            rec = first.record;
            m_active = true;
        }
    }
    cursor.reset();
    m_pieceMode = PieceMode::None;
    m_pieceText.clear();
    m_outerNames.clear();
    m_boundary.clear();
    m_stmtRows = 0;
    m_piecesEnd = true;
    if (!m_cursor) {
        // forward-only: no copy of the rows is kept behind the statement
        m_query->setForwardOnly(true);
        if (Connection().driverName() == QLatin1String("QSQLITE")) {
            const int cap = PieceRowsCap();
            // (a list sorted is sorted by its key once its columns are known)
            m_active = openPieces(&rec, cap > 0 ? std::min(cap, m_firstBlock) : m_firstBlock);
        } else {
            m_active = OpenQuery(*m_query, m_sql, m_params);
            if (m_active)
                rec = m_query->record();
        }
    }
    m_atEnd = !m_active;
    if (m_active) {
        if (m_pieceMode != PieceMode::None && m_outerNames.size() == rec.count())
            m_fields = m_outerNames;   // as the statement itself names them
        else
            for (int i = 0; i < rec.count(); ++i)
                m_fields << rec.fieldName(i);
        m_fieldTypes = fieldTypesOf(m_sql, m_fields, rec);
    } else {
        m_query.reset();
    }
    if (m_fields != oldFields) {
        // a different statement: sort and filter name fields by position
        m_sort.clear();
        m_terms.clear();
        m_filterText.clear();
        m_termFields.clear();
    }
    std::vector<SortKey> heldSort;
    if (m_active) {
        // the first rows arrive with the reset, so that the grid can stand on row 0
        m_inReset = true;
        std::shared_ptr<KeySort> job;
        if (!m_sort.empty() && !m_piecesEnd && canSortByKeys(m_sort))
            job = readSortKeys();
        if (job) {
            // the first piece gives way to the rows in the sorted order
            m_firstHeld.clear();
            m_firstHeldAt = 0;
            startKeySort(std::move(job));
        } else if (!m_sort.empty()) {
            // rows held sorted: the first shown with the reset, the rest
            // read and sorted once the list is open, with their progress
            // (取消 leaves the list in the statement's order)
            heldSort = std::exchange(m_sort, {});
            fetchRows(m_firstBlock);
        } else {
            fetchRows(m_firstBlock);
        }
        m_inReset = false;
    }
    endResetModel();
    if (!heldSort.empty())
        SetSortKeys(heldSort);
    Q_EMIT opened();
    return m_active;
}

// ---- pieces ----

// The pieces after the last row read, in the order they follow it: first
// the rows equal to it on all terms but the key, from its key on (the row
// itself again, matched by its key), then for each earlier term the rows
// equal on the terms before it and after it in that term (for a descending
// term, those of a lesser value and then those with none: SQLite sorts
// nulls first). Each is a range of one term behind equal ones, which an
// index of the order (of expressions too) seeks exactly.
std::vector<TQueryDataSet::PieceLevel> TQueryDataSet::pieceLevels() const
{
    std::vector<PieceLevel> levels;
    const int keys = int(m_orderTerms.size());
    if (m_boundary.isEmpty())
        return levels;
    levels.push_back({keys - 1, PieceLevel::FromKey});
    for (int r = keys - 2; r >= 0; --r) {
        const bool none = m_boundary.at(r).isNull();
        if (!m_orderTerms[size_t(r)].descending) {
            levels.push_back({r, none ? PieceLevel::NotNull : PieceLevel::After});
        } else if (!none) {
            levels.push_back({r, PieceLevel::After});
            levels.push_back({r, PieceLevel::Null});
        }
    }
    return levels;
}

// The statement of a piece over the list's own: its rows, then the order's
// values (the key last); the first piece (no level) from the list's start,
// a later one the rows of its level after the last row read. Ordered by the
// terms from the ranged one on (the equal ones ordered too would cost
// SQLite a sort).
QString TQueryDataSet::pieceSql(const PieceLevel* level, SqlParams* params) const
{
    QString sql = QStringLiteral("select q.*");
    for (const OrderTerm& t : m_orderTerms)
        sql += QStringLiteral(", ") + t.expression;
    sql += QStringLiteral(" from (\n") + m_pieceInner + QStringLiteral("\n) q");
    *params = m_params;
    int orderFrom = 0;
    if (level) {
        QStringList all;
        for (int k = 0; k < level->ranged; ++k) {
            const QString e = QLatin1Char('(') + m_orderTerms[size_t(k)].expression + QLatin1Char(')');
            if (m_boundary.at(k).isNull()) {
                all << e + QStringLiteral(" is null");
            } else {
                all << e + QStringLiteral("=?");
                *params << m_boundary.at(k);
            }
        }
        const OrderTerm& t = m_orderTerms[size_t(level->ranged)];
        const QString e = QLatin1Char('(') + t.expression + QLatin1Char(')');
        switch (level->kind) {
        case PieceLevel::FromKey:
            all << e + (t.descending ? QStringLiteral("<=?") : QStringLiteral(">=?"));
            *params << m_boundary.at(level->ranged);
            break;
        case PieceLevel::After:
            all << e + (t.descending ? QStringLiteral("<?") : QStringLiteral(">?"));
            *params << m_boundary.at(level->ranged);
            break;
        case PieceLevel::NotNull: all << e + QStringLiteral(" is not null"); break;
        case PieceLevel::Null: all << e + QStringLiteral(" is null"); break;
        }
        sql += QStringLiteral(" where ") + all.join(QStringLiteral(" and "));
        orderFrom = level->ranged + (level->kind == PieceLevel::Null ? 1 : 0);
    }
    QStringList order;
    for (int k = orderFrom; k < int(m_orderTerms.size()); ++k)
        order << m_orderTerms[size_t(k)].expression + (m_orderTerms[size_t(k)].descending ? QStringLiteral(" desc") : QString());
    sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    sql += QStringLiteral(" limit ?");
    return sql;
}

// A list read whole is read on a thread of its own, on a connection of its
// own, from the statement run once: the window shows the first rows as soon
// as the statement gives them and takes the rest as the grid needs them
// (waiting for them when they are not read yet); the window's connection
// holds no read meanwhile. The rows are those of the state the statement
// began in, as a read on the window's connection would give them.
struct TQueryDataSet::WholeRead {
    QString connection;
    QString sql;
    SqlParams params;
    size_t firstRows = 0;
    QMutex mutex;
    QWaitCondition more;
    std::deque<THeldRow> rows;   // read, not taken yet
    QSqlRecord record;
    bool opened = false;
    bool done = false;
    QString error;               // a failure, opened or not
    std::atomic<bool> stop{false};
    TApartInterrupt interrupt;

    void run()
    {
        QString failure;
        if (!ReadApart(connection, sql, params, [this](QSqlQuery& q) { return readRows(q); }, &failure, &interrupt)
            && !done)
            finish(nullptr, failure);   // (did not open)
    }
    bool readRows(QSqlQuery& q)
    {
        {
            QMutexLocker lock(&mutex);
            record = q.record();
            opened = true;
        }
        const int n = q.record().count();
        std::vector<THeldRow> batch;
        size_t handed = 0;
        TRowStepper read(q);
        while (!stop.load(std::memory_order_relaxed) && read.next()) {
            batch.push_back(read.held(n));
            // the first screen at once, then in batches
            if (batch.size() >= (handed < firstRows ? firstRows : size_t(512))) {
                handed += batch.size();
                hand(&batch);
            }
        }
        const bool whole = read.error().isEmpty() && !stop.load(std::memory_order_relaxed);
        finish(&batch, read.error());
        return whole;
    }
    void hand(std::vector<THeldRow>* batch)
    {
        {
            QMutexLocker lock(&mutex);
            for (THeldRow& r : *batch)
                rows.push_back(std::move(r));
        }
        batch->clear();
        more.wakeAll();
    }
    void finish(std::vector<THeldRow>* batch, const QString& failure)
    {
        {
            QMutexLocker lock(&mutex);
            if (batch)
                for (THeldRow& r : *batch)
                    rows.push_back(std::move(r));
            error = failure;
            done = true;
        }
        more.wakeAll();
    }
};

// Starts the read of the list whole apart and waits for its first screen;
// false (nothing started) when the statement did not open there (a table
// of the window's connection only, say): it is then read here.
bool TQueryDataSet::startWholeRead(QSqlRecord* record)
{
    if (!ReadApartUsable())
        return false;
    auto job = std::make_shared<WholeRead>();
    job->connection = Connection().connectionName();
    job->sql = m_sql;
    job->params = m_params;
    job->firstRows = size_t(m_firstBlock);
    // on the kept reader (its connection open already), else on a thread of its own
    QThread* thread = nullptr;
    if (!RunOnKeptReader([job] { job->run(); }, 10)) {
        thread = QThread::create([job] { job->run(); });
        connect(thread, &QThread::finished, this, [this, thread] {
            if (m_wholeThread == thread)
                m_wholeThread = nullptr;
        });
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }
    {
        QMutexLocker lock(&job->mutex);
        while (!job->done && !(job->opened && job->rows.size() >= job->firstRows))
            job->more.wait(&job->mutex);
        if (!job->opened)
            return false;
        *record = job->record;
    }
    m_wholeThread = thread;
    m_wholeRead = std::move(job);
    m_outerNames.clear();
    m_columns = record->count();
    m_query->finish();
    m_piecesEnd = true;
    return true;
}

// Up to `wanted` rows of the list read apart, waiting for them while the
// read goes on; at its end the read is let go (a failure told).
void TQueryDataSet::takeWhole(int wanted, std::vector<THeldRow>* out)
{
    if (!m_wholeRead)
        return;
    WholeRead& job = *m_wholeRead;
    QString error;
    bool ended = false;
    {
        // what is read by half a piece's time (some rows at least; taking
        // them costs the other half): the window takes the rest after its
        // next turn
        QMutexLocker lock(&job.mutex);
        const QDeadlineTimer piece{qint64(PieceTargetMs / 2)};
        while (!job.done && job.rows.size() < size_t(wanted)) {
            if (!job.rows.empty() && piece.hasExpired())
                break;
            job.more.wait(&job.mutex, job.rows.empty() ? QDeadlineTimer(QDeadlineTimer::Forever) : piece);
        }
        const size_t n = std::min(job.rows.size(), size_t(wanted));
        for (size_t i = 0; i < n; ++i) {
            out->push_back(std::move(job.rows.front()));
            job.rows.pop_front();
        }
        ended = job.done && job.rows.empty();
        error = job.error;
    }
    if (ended) {
        stopWholeRead();
        if (!error.isEmpty())   // a failed read is not the end of the list
            tellReadFailed(error);
    }
}

// The read apart let go: it stops at its next row and ends by itself.
void TQueryDataSet::stopWholeRead()
{
    if (m_wholeRead) {
        m_wholeRead->stop = true;
        m_wholeRead->interrupt.Interrupt();
        m_wholeRead.reset();
    }
}

// Reads the statement whole at once and finishes it: a list whose rows no
// key tells apart (grouped, distinct, merged) or that cannot stand inside
// another statement.
bool TQueryDataSet::readWhole(QSqlRecord* record)
{
    m_pieceMode = PieceMode::Whole;
    m_firstHeld.clear();
    m_firstHeldAt = 0;
    if (startWholeRead(record))
        return true;
    if (!OpenQuery(*m_query, m_sql, m_params))
        return false;
    *record = m_query->record();
    m_outerNames.clear();
    m_columns = record->count();
    TRowStepper rows(*m_query);
    while (rows.next())
        m_firstHeld.push_back(rows.held(m_columns));
    m_query->finish();
    if (!rows.error().isEmpty())   // told; the list shows the rows read
        tellReadFailed(rows.error());
    m_piecesEnd = true;
    return true;
}

// Opens the list's first piece of `firstRows` rows and keeps it to be
// taken as the first rows; *record describes the statement's columns.
bool TQueryDataSet::openPieces(QSqlRecord* record, int firstRows)
{
    const QString statement = bareStatement(m_sql);
    std::vector<ParsedOrderTerm> parsed;
    QString inner;
    const OrderSplit split = isSelect(statement) ? splitTrailingOrder(statement, &inner, &parsed) : OrderSplit::Unusable;
    if (split == OrderSplit::Unusable)
        return readWhole(record);
    // the key: the rowid of the one table read, else the list's key column
    struct Keyed {
        QString inner;
        QString key;
        int extra;   // columns the statement got for it
    };
    std::vector<Keyed> tries;
    const QString rowKeyed = withRowKey(inner);
    if (!rowKeyed.isEmpty())
        tries.push_back({rowKeyed, QStringLiteral("q.") + RowKeyName, 1});
    const QString keyField = m_keyField.isEmpty() ? QStringLiteral("ID") : m_keyField;
    tries.push_back({inner, QStringLiteral("q.") + quotedName(keyField), 0});
    for (const Keyed& k : tries) {
        m_pieceMode = PieceMode::Keyset;
        m_pieceInner = k.inner;
        m_orderTerms.clear();
        for (const ParsedOrderTerm& t : parsed)
            m_orderTerms.push_back({t.expression, t.descending});
        // ascending whatever the order: a row added to a run of equal
        // values comes at its end, after the rows shown
        m_orderTerms.push_back({k.key, false});
        m_boundary.clear();
        SqlParams params;
        const QString sql = pieceSql(nullptr, &params);
        params << firstRows;
        QString err;
        if (!OpenQuery(*m_query, sql, params, &err, true))
            continue;   // (no such column)
        m_pieceText = sql;
        *record = m_query->record();
        m_columns = record->count() - int(m_orderTerms.size()) - k.extra;
        m_termsAt = m_columns + k.extra;
        while (record->count() > m_columns)
            record->remove(record->count() - 1);
        // the names of the statement itself: a name repeated comes back
        // numbered from the statement around it ("ID:1")
        QStringList names;
        for (int i = 0; i < m_columns; ++i) {
            QString name = record->fieldName(i);
            const int colon = name.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                bool number = false;
                name.mid(colon + 1).toInt(&number);
                if (number && names.contains(name.left(colon), Qt::CaseInsensitive))
                    name = name.left(colon);
            }
            names << name;
        }
        // a column named twice: which one the order (or the key) means is unknown
        auto once = [&](const QString& column) {
            return std::count_if(names.cbegin(), names.cend(),
                                 [&](const QString& n) { return n.compare(column, Qt::CaseInsensitive) == 0; })
                   <= 1;
        };
        bool plain = k.extra > 0 || once(keyField);
        for (const ParsedOrderTerm& t : parsed)
            if (!t.column.isEmpty())
                plain = plain && once(t.column);
        if (!plain) {
            m_query->finish();
            continue;
        }
        m_outerNames = names;
        m_piecesEnd = false;
        m_stmtRows = 0;
        m_cost = {};
        std::vector<THeldRow> first;
        // the rows of the opened statement: taken as the first piece
        const PieceRead read = readPiece(firstRows, &first);
        if (read == PieceRead::KeyRepeated)
            continue;   // the column tells the rows apart no better
        if (read == PieceRead::Failed)
            return true;   // told; the list stays open with what it has
        m_firstHeld = std::move(first);
        m_firstHeldAt = 0;
        return true;
    }
    m_orderTerms.clear();
    return readWhole(record);
}

// Reads a piece of about `rows` rows after those read, each level to its
// end, and finishes its statements. Failed on a failure (told);
// KeyRepeated when two rows come with the same order and key (the key is
// no key of the list's rows), nothing taken.
TQueryDataSet::PieceRead TQueryDataSet::readPiece(int rows, std::vector<THeldRow>* out)
{
    if (m_piecesEnd)
        return PieceRead::Read;
    QElapsedTimer clock;
    clock.start();
    const int width = m_termsAt + int(m_orderTerms.size());
    auto sameTerms = [](const QList<QVariant>& a, const QList<QVariant>& b) {
        for (qsizetype k = 0; k < a.size(); ++k)
            if (!sameValue(a.at(k), b.at(k)))
                return false;
        return true;
    };
    std::vector<THeldRow> got;
    QList<QVariant> last = m_boundary;   // the order's values of the last row taken
    bool ok = true, full = false, repeated = false, cut = false;
    QString error;
    int read = 0;   // rows the statements gave
    const std::vector<PieceLevel> levels = pieceLevels();
    const bool opened = m_query->isActive();   // the first piece's statement, run by the opening
    const size_t steps = opened ? 1 : levels.size();
    for (size_t level = 0; ok && !full && !repeated && level < steps; ++level) {
        const bool fromKey = !opened && levels[level].kind == PieceLevel::FromKey;
        const int limit = rows - int(got.size()) + (fromKey ? 1 : 0);   // the last row read comes again
        if (!opened) {
            SqlParams params;
            const QString sql = pieceSql(&levels[level], &params);
            params << limit;
            if (sql == m_pieceText && m_query->lastQuery() == sql) {
                for (int i = 0; i < params.size(); ++i)
                    m_query->bindValue(i, params.at(i));
                ok = m_query->exec();
                if (!ok)
                    error = m_query->lastError().text();
            } else {
                ok = OpenQuery(*m_query, sql, params, &error, true);
                m_pieceText = sql;
            }
        }
        int stepped = 0;
        bool again = false;   // the last row read came again
        TRowStepper rowsRead(*m_query);
        while (ok && rowsRead.next()) {
            QList<QVariant> terms;   // the order's values, the key last
            terms.reserve(width - m_termsAt);
            for (int i = m_termsAt; i < width; ++i)
                terms.append(rowsRead.value(i));
            ++stepped;
            if (terms.back().isNull()) {
                repeated = true;   // a row with no key
                break;
            }
            if (!last.isEmpty() && sameTerms(terms, last)) {
                // the last row read (matched by its order and key), or
                // another with the same: the key tells no rows apart
                if (fromKey && !again && got.empty()) {
                    again = true;
                    continue;
                }
                repeated = true;
                break;
            }
            last = std::move(terms);
            // (the key and the order's values stay out of the list)
            got.push_back(rowsRead.held(m_columns));
            if (got.size() % 16 == 0 && double(clock.nsecsElapsed()) / 1e6 > 2 * PieceTargetMs) {
                cut = true;   // slower than the piece was sized for: the next goes on after this row
                break;
            }
        }
        if (ok && !rowsRead.error().isEmpty()) {
            ok = false;
            error = rowsRead.error();
        }
        m_query->finish();
        read += stepped;
        // a level that gave its limit may have more; one that gave less has none
        full = cut || int(got.size()) >= rows;
    }
    m_query->finish();
    if (!ok) {
        m_piecesEnd = true;
        tellReadFailed(error);
        return PieceRead::Failed;
    }
    if (repeated)
        return PieceRead::KeyRepeated;
    m_piecesEnd = !full;
    m_pieceCut = cut;
    if (!got.empty())
        m_boundary = last;
    m_stmtRows += qint64(got.size());
    if (read >= 16) {
        m_cost.add(read, double(clock.nsecsElapsed()) / 1e6);
    }
    for (auto& r : got)
        out->push_back(std::move(r));
    return PieceRead::Read;
}

// The rest of a list whose key proved no key of its rows: the statement is
// read whole once, the rows listed already passed by their number.
bool TQueryDataSet::readRestWhole(std::vector<THeldRow>* out)
{
    m_pieceMode = PieceMode::Whole;
    m_piecesEnd = true;
    QString err;
    if (!OpenQuery(*m_query, m_sql, m_params, &err, true)) {
        tellReadFailed(err);
        return false;
    }
    qint64 passed = 0;
    TRowStepper rows(*m_query);
    while (rows.next()) {
        if (passed++ < m_stmtRows)
            continue;
        out->push_back(rows.held(m_columns));
    }
    m_query->finish();
    if (!rows.error().isEmpty())   // a failed read is not the end of the list
        tellReadFailed(rows.error());
    return rows.error().isEmpty();
}

void TQueryDataSet::PieceCost::add(int r, double t)
{
    constexpr double Keep = 0.75;   // the weight of what came before
    weight = weight * Keep + 1.0;
    rows = rows * Keep + r;
    ms = ms * Keep + t;
    rows2 = rows2 * Keep + double(r) * r;
    rowsMs = rowsMs * Keep + double(r) * t;
    lastRows = r;
    lastMs = t;
}

// A piece is as long as PieceTargetMs allows. Its time is a start (the
// statement prepared and sought, for an order no index gives the sort) and
// a cost a row, told apart over the pieces of different lengths read: the
// rows are those the target leaves after the start, and at least twice as
// many as the start costs in rows, so that a statement slow to start reads
// in pieces that grow until reading on is linear. While the pieces read
// were all of one length, one slower than the target is followed by one
// twice as long (to learn which it is), a faster one by one scaled to the
// target. A piece grows at most twice, shrinks at most by half.
int TQueryDataSet::pieceRows(int wanted) const
{
    int rows = wanted;
    const PieceCost& c = m_cost;
    if (c.lastRows > 0) {
        double fit = 0.0;
        const double meanRows = c.rows / c.weight, meanMs = c.ms / c.weight;
        const double spread = c.rows2 / c.weight - meanRows * meanRows;
        if (c.weight > 1.5 && spread > 0.01 * meanRows * meanRows) {
            const double perRow = std::max((c.rowsMs / c.weight - meanRows * meanMs) / spread, 1e-6);
            const double start = std::max(meanMs - perRow * meanRows, 0.0);
            fit = std::max((PieceTargetMs - start) / perRow, 2.0 * start / perRow);
        } else if (c.lastMs > PieceTargetMs) {
            fit = 2.0 * c.lastRows;
        } else {
            fit = c.lastRows * PieceTargetMs / std::max(c.lastMs, 0.001);
        }
        fit = std::clamp(fit, 0.5 * c.lastRows, 2.0 * c.lastRows);
        rows = std::min(rows, int(std::min(fit, double(MaxPieceRows))));
    }
    rows = std::clamp(rows, std::max(1, std::min(wanted, 16)), MaxPieceRows);
    if (const int cap = PieceRowsCap(); cap > 0)
        rows = std::min(rows, cap);
    return rows;
}

int TQueryDataSet::fetchRows(int wanted)
{
    if (m_atEnd || !m_query)
        return 0;
    // rows read in the shown order: no sort, or a sort by the list's key
    const bool inOrder = m_sort.empty() || m_keySorted;
    std::vector<QList<QVariant>> block;
    block.reserve(std::min(wanted, 4096));
    std::vector<THeldRow> held;   // rows read on SQLite, held already
    const int n = int(m_fields.size());
    if (m_keySorted) {
        waitKeySort();
        readByKeys(wanted, &held);
        if (m_sortedAt >= m_sortedKeys.size())
            m_atEnd = true;
    } else if (m_pieceMode != PieceMode::None) {
        while (m_firstHeldAt < m_firstHeld.size() && int(held.size()) < wanted)
            held.push_back(std::move(m_firstHeld[m_firstHeldAt++]));
        if (m_firstHeldAt >= m_firstHeld.size()) {
            m_firstHeld.clear();
            m_firstHeldAt = 0;
        }
        while (int(held.size()) < wanted && !m_piecesEnd) {
            const PieceRead read = readPiece(pieceRows(wanted - int(held.size())), &held);
            if (read == PieceRead::KeyRepeated)
                readRestWhole(&held);
            if (read != PieceRead::Read || (m_pieceCut && !held.empty()))
                break;   // (a piece slower than sized: the window has its turn first)
        }
        takeWhole(wanted - int(held.size()), &held);
        if (m_firstHeld.empty() && m_piecesEnd && !m_wholeRead)
            m_atEnd = true;
    }
    if (m_cursor && m_blockSize > 0 && m_blockRows >= m_blockSize) {
        // the block is used up: ask for what is wanted now
        m_blockSize = std::clamp(wanted, int(FetchBlock), 16384);
        m_blockRows = 0;
        QString err;
        if (!m_cursor->fetch(m_blockSize, m_query.get(), &err)) {
            m_atEnd = true;
            m_cursor.reset();
            tellReadFailed(err);
            return 0;
        }
    }
    while (m_pieceMode == PieceMode::None && int(block.size()) < wanted) {
        QList<QVariant> row;
        row.reserve(n);
        if (!nextRow(&row)) {
            m_atEnd = true;
            // (a cursor's first block comes with no query of its own)
            const QSqlError err = m_query->isActive() ? m_query->lastError() : QSqlError();
            m_query->finish();
            if (err.isValid()) {   // a failed read is not the end of the list
                m_cursor.reset();
                tellReadFailed(err.text());
            } else if (m_cursor) {
                // its close is sent now; the program reads the answer later
                m_cursor->closeLater();
                m_cursor.reset();
            }
            break;
        }
        block.push_back(std::move(row));
    }
    if (block.empty() && held.empty())
        return 0;
    const int first = int(m_records.size());
    const int count = int(block.size() + held.size());
    for (auto& r : held)
        m_records.push_back(std::move(r));
    for (const auto& r : block)
        m_records.emplace_back(r);
    if (inOrder) {
        // the rows the filter passes are shown as they are read
        std::vector<int> passing;
        for (int i = first; i < first + count; ++i)
            if (passes(i))
                passing.push_back(i);
        if (!passing.empty()) {
            const int at = int(m_view.size());
            if (!m_inReset)
                beginInsertRows({}, at, at + int(passing.size()) - 1);
            for (int i : passing) {
                m_pass.push_back(i);
                m_view.push_back(i);
            }
            if (!m_inReset)
                endInsertRows();
        }
    }
    return count;
}

bool TQueryDataSet::nextRow(QList<QVariant>* row)
{
    const int n = int(m_fields.size());
    if (m_firstAt < m_firstRows.size()) {
        *row = std::move(m_firstRows[m_firstAt++]);
        ++m_blockRows;
        if (m_firstAt == m_firstRows.size()) {
            m_firstRows.clear();
            m_firstAt = 0;
        }
        return true;
    }
    if (m_query->next()) {
        if (m_cursor)
            ++m_blockRows;
        for (int i = 0; i < n; ++i)
            row->append(m_query->value(i));
        return true;
    }
    if (!m_cursor)
        return false;
    if (m_blockRows < m_blockSize)
        return false;   // a short block: the statement has no more rows
    m_blockSize = std::max(m_blockSize, int(FetchBlock));
    m_blockRows = 0;
    QString err;
    if (!m_cursor->fetch(m_blockSize, m_query.get(), &err)) {
        tellReadFailed(err);
        *m_query = QSqlQuery();
        return false;
    }
    return nextRow(row);
}

// ---- fields ----

QString TQueryDataSet::FieldName(int field) const
{
    return field >= 0 && field < m_fields.size() ? m_fields.at(field) : QString();
}

int TQueryDataSet::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TQueryDataSet::FieldType(int field) const
{
    if (field < 0 || field >= m_fields.size())
        return QString();
    const auto it = m_declaredTypes.constFind(m_fields.at(field).toUpper());
    if (it != m_declaredTypes.constEnd())
        return it.value();
    return m_fieldTypes.value(field);
}

void TQueryDataSet::SetFieldType(const QString& name, const QString& typeName)
{
    if (typeName.isEmpty())
        m_declaredTypes.remove(name.toUpper());
    else
        m_declaredTypes.insert(name.toUpper(), typeName);
}

// ---- rows ----

int TQueryDataSet::RecordCount()
{
    FetchAll();
    return int(m_view.size());
}

bool TQueryDataSet::IsEmpty()
{
    return !EnsureRow(0);
}

bool TQueryDataSet::EnsureRow(int row)
{
    if (row < 0)
        return false;
    while (row >= int(m_view.size()) && fetchRows(std::max(FetchBlock, row + 1 - int(m_view.size()))) > 0) {
    }
    return row < int(m_view.size());
}

int TQueryDataSet::FetchPiece()
{
    if (m_sortThread)
        waitKeySort();
    return fetchRows(m_pieceMode == PieceMode::None && !m_keySorted ? 4096 : pieceRows(MaxPieceRows));
}

void TQueryDataSet::FetchAll()
{
    if (m_pieceMode == PieceMode::None) {
        while (fetchRows(4096) > 0) {
        }
        return;
    }
    // piece by piece; the window paints between them while it takes long
    QElapsedTimer clock;
    clock.start();
    const int generation = m_generation;
    static bool painting = false;   // (a list read whole while the window paints)
    double turnMs = 0.0;            // what the last turn took (painting the grid)
    QElapsedTimer piece;
    piece.start();
    while (fetchRows(pieceRows(MaxPieceRows)) > 0) {
        const double pieceMs = double(piece.nsecsElapsed()) / 1e6;
        piece.restart();
        if (painting || !TurnDue(clock.elapsed(), turnMs, pieceMs) || InTransaction() || !QCoreApplication::instance())
            continue;
        painting = true;
        const QPointer<TQueryDataSet> alive(this);
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        turnMs = double(turn.nsecsElapsed()) / 1e6;
        painting = false;
        if (!alive || generation != m_generation)
            return;   // the list was opened again meanwhile
        clock.restart();
        piece.restart();
    }
}

QVariant TQueryDataSet::Value(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_records[size_t(m_view[size_t(row)])].value(field);
}

void TQueryDataSet::SetValue(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= m_fields.size())
        return;
    m_records[size_t(m_view[size_t(row)])].set(field, value);
    if (std::any_of(m_sort.cbegin(), m_sort.cend(), [field](const SortKey& k) { return k.field == field; }))
        m_heldOrder.clear();   // (a sorted value changed: sorted again when the view is made anew)
    Q_EMIT dataChanged(index(row, field), index(row, field));
}

QVariant TQueryDataSet::Value(int row, const QString& fieldName) const
{
    return Value(row, FieldIndex(fieldName));
}

int TQueryDataSet::Locate(const QString& fieldName, const QVariant& value)
{
    const int f = FieldIndex(fieldName);
    if (f < 0)
        return -1;
    const QString wanted = VariantToText(value);
    for (int row = 0; EnsureRow(row); ++row)
        if (VariantToText(Value(row, f)).compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

QSet<QString> TQueryDataSet::KeysListed(const QString& keyField, const QStringList& keys)
{
    QSet<QString> listed;
    const int f = FieldIndex(keyField);
    if (f < 0 || !m_active || keys.isEmpty())
        return listed;
    if (m_filtered && !m_terms.empty())
        FetchAll();   // (the statement knows nothing of the filter)
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    for (int row = 0; row < int(m_view.size()); ++row) {
        const QString key = VariantToText(Value(row, f));
        if (wanted.contains(key))
            listed.insert(key);
    }
    // (a sort of rows held, or a filter, has every row read)
    if (m_atEnd || m_local || listed.size() == wanted.size())
        return listed;
    QStringList rest;
    for (const QString& key : wanted)
        if (!listed.contains(key))
            rest << key;
    const QString column = QStringLiteral("q.") + quotedName(m_pieceMode != PieceMode::None && f < m_outerNames.size()
                                                                 ? m_outerNames.at(f)
                                                                 : m_fields.at(f));
    // On SQLite the column is asked as it is (its index serves), each key
    // as its text and, a whole number, as that number: a column of no
    // declared type compares its numbers with numbers only.
    const bool sqlite = Connection().driverName() == QLatin1String("QSQLITE");
    constexpr int Chunk = 400;
    for (int first = 0; first < rest.size(); first += Chunk) {
        SqlParams params = m_params;
        QStringList marks;
        for (int i = first; i < std::min(int(rest.size()), first + Chunk); ++i) {
            params << rest.at(i);
            marks << QStringLiteral("?");
            bool whole = false;
            const qlonglong number = rest.at(i).toLongLong(&whole);
            if (sqlite && whole && QString::number(number) == rest.at(i)) {
                params << number;
                marks << QStringLiteral("?");
            }
        }
        QSqlQuery q(Connection());   // (a query of no connection stays one that keeps its rows)
        q.setForwardOnly(true);
        QString err;
        const QString compared = sqlite ? column : QStringLiteral("cast(%1 as varchar(200))").arg(column);
        const bool ok = OpenQuery(q,
                                  QStringLiteral("select %1 from (\n%2\n) q where %3 in (%4)")
                                      .arg(column, bareStatement(m_sql), compared, marks.join(QLatin1Char(','))),
                                  params, &err, true);
        if (!ok) {
            // a statement that cannot be asked by key: every row is read
            FetchAll();
            listed.clear();
            for (int row = 0; row < int(m_view.size()); ++row) {
                const QString key = VariantToText(Value(row, f));
                if (wanted.contains(key))
                    listed.insert(key);
            }
            return listed;
        }
        while (q.next())
            listed.insert(VariantToText(q.value(0)));
        q.finish();
    }
    return listed;
}

// ---- record order ----

int TQueryDataSet::RecordOrderCount()
{
    FetchAll();
    return int(m_pass.size());
}

bool TQueryDataSet::EnsureRecord(int recordIndex)
{
    if (recordIndex < 0)
        return false;
    while (recordIndex >= int(m_pass.size()) && fetchRows(FetchBlock) > 0) {
    }
    return recordIndex < int(m_pass.size());
}

int TQueryDataSet::RowOfRecord(int recordIndex) const
{
    if (recordIndex < 0 || recordIndex >= int(m_pass.size()))
        return -1;
    if (m_sort.empty() || m_keySorted)
        return recordIndex;   // (rows read by a sort's keys: in the sorted order)
    const int storage = m_pass[size_t(recordIndex)];
    const auto it = std::find(m_view.begin(), m_view.end(), storage);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

int TQueryDataSet::RecordOfRow(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return -1;
    if (m_sort.empty() || m_keySorted)
        return row;
    const int storage = m_view[size_t(row)];
    const auto it = std::lower_bound(m_pass.begin(), m_pass.end(), storage);
    return it == m_pass.end() ? -1 : int(it - m_pass.begin());
}

QVariant TQueryDataSet::RecordValue(int recordIndex, int field) const
{
    if (recordIndex < 0 || recordIndex >= int(m_pass.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_records[size_t(m_pass[size_t(recordIndex)])].value(field);
}

// ---- a sort by the list's key ----
// A header sort of a list read in pieces reads only the list's key and the
// sorted columns, in the list's order, sorts them once with the grid's
// comparison on a thread of its own (the window answers meanwhile), and
// then reads the rows in pieces by key in that order: no index carries the
// pinyin order of any column, so a statement ordered so would sort the
// whole list again for every piece. A row deleted meanwhile is left out; a
// row added after the sort is not listed until the list is read again.

struct TQueryDataSet::KeySort {
    // the statement of the keys and sorted values, read on a connection of
    // its own on the sort's thread (empty when they were read already)
    QString connection;
    QString sql;
    SqlParams params;
    bool failed = false;            // not read apart: read on the window's connection
    std::vector<QVariant> keys;     // in the list's order
    std::vector<QVariant> values;   // a row's sorted values one after another
    std::vector<bool> ascending;
    QStringList types;
    std::vector<int> order;         // the rows sorted
    std::atomic<bool> stop{false};
    TApartInterrupt interrupt;

    // The keys and values of every row from the query opened on them.
    bool take(QSqlQuery& q)
    {
        const size_t width = ascending.size();
        while (q.next()) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            keys.push_back(q.value(0));
            for (size_t k = 0; k < width; ++k)
                values.push_back(q.value(int(1 + k)));
        }
        const bool ok = !q.lastError().isValid();
        q.finish();
        return ok;
    }
    // (a sort asked inside a transaction reads on the window's connection)
    bool readApart()
    {
        if (ReadApart(connection, sql, params, [this](QSqlQuery& q) { return take(q); }, nullptr, &interrupt))
            return true;
        keys.clear();
        values.clear();
        return false;
    }
    void run()
    {
        if (!sql.isEmpty() && !readApart()) {
            failed = true;
            return;
        }
        sortRows();
    }
    void sortRows()
    {
        const QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
        const size_t width = ascending.size();
        order.resize(keys.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        // stable: rows of equal values stay in the list's order; a sort
        // stopped meanwhile compares no more (a merge stays in bounds)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            for (size_t k = 0; k < width; ++k) {
                const int c = compareSortValues(values[size_t(a) * width + k], values[size_t(b) * width + k], types.at(int(k)),
                                                collator);
                if (c != 0)
                    return ascending[k] ? c < 0 : c > 0;
            }
            return false;
        });
    }
};

bool TQueryDataSet::canSortByKeys(const std::vector<SortKey>& sort) const
{
    if (sort.empty() || m_local || !m_active || m_pieceMode != PieceMode::Keyset || m_orderTerms.empty()
        || m_outerNames.size() != m_fields.size())
        return false;
    for (const SortKey& k : sort)
        if (k.field < 0 || k.field >= m_columns)
            return false;
    return true;
}

// The sort of the list's key and sorted columns of every row, in the list's
// order. Outside a transaction they are read on the sort's thread, on a
// connection of its own; inside one here, and then null when the statement
// cannot be read so (told nothing: the list is then sorted as it is read
// whole).
std::shared_ptr<TQueryDataSet::KeySort> TQueryDataSet::readSortKeys() const
{
    auto job = std::make_shared<KeySort>();
    QString sql = QStringLiteral("select ") + m_orderTerms.back().expression;
    for (const SortKey& k : m_sort) {
        sql += QStringLiteral(", q.") + quotedName(m_outerNames.at(k.field));
        job->ascending.push_back(k.ascending);
        job->types << FieldType(k.field);
    }
    sql += QStringLiteral(" from (\n") + m_pieceInner + QStringLiteral("\n) q order by ");
    QStringList order;
    for (const OrderTerm& t : m_orderTerms)
        order << t.expression + (t.descending ? QStringLiteral(" desc") : QString());
    sql += order.join(QStringLiteral(", "));
    if (ReadApartUsable()) {
        job->connection = Connection().connectionName();
        job->sql = sql;
        job->params = m_params;
        return job;
    }
    return readKeysHere(job, sql, true) ? job : nullptr;
}

// The keys read on the window's connection (quiet: a failure is told by
// the caller, or not at all).
bool TQueryDataSet::readKeysHere(const std::shared_ptr<KeySort>& job, const QString& sql, bool quiet) const
{
    job->keys.clear();
    job->values.clear();
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString err;
    if (!OpenQuery(q, sql, m_params, &err, quiet))
        return false;
    return job->take(q);
}

void TQueryDataSet::startKeySort(std::shared_ptr<KeySort> job)
{
    m_keySort = std::move(job);
    m_keySorted = true;
    m_sortedKeys.clear();
    m_sortedAt = 0;
    m_atEnd = false;
    QThread* thread = QThread::create([sort = m_keySort] { sort->run(); });
    m_sortThread = thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_sortThread != thread)
            return;   // waited for, or let go
        m_sortThread = nullptr;
        applyKeySort();
        fetchRows(m_firstBlock);
        Q_EMIT sorted();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// A call that needs the rows now waits for the sort running.
void TQueryDataSet::waitKeySort()
{
    if (!m_sortThread)
        return;
    QThread* thread = m_sortThread;
    m_sortThread = nullptr;
    thread->wait();
    applyKeySort();
}

void TQueryDataSet::applyKeySort()
{
    if (!m_keySort)
        return;
    if (m_keySort->failed) {
        // not read apart (a table of the window's connection only, say):
        // read and sorted here; a statement that fails here too is told,
        // and the list shows no rows
        const QString sql = m_keySort->sql;
        m_keySort->sql.clear();
        m_keySort->failed = false;
        if (readKeysHere(m_keySort, sql, false))
            m_keySort->sortRows();
        else
            m_keySort->order.clear();
    }
    // a key read twice (a key column that tells not every row apart) reads
    // its rows once; the row key of the one table read is unique
    const bool rowKey = m_orderTerms.back().expression.endsWith(RowKeyName);
    QSet<QString> seen;
    m_sortedKeys.clear();
    m_sortedKeys.reserve(m_keySort->order.size());
    for (int i : m_keySort->order) {
        QVariant& key = m_keySort->keys[size_t(i)];
        if (!rowKey) {
            const QString text = VariantToText(key);
            if (seen.contains(text))
                continue;
            seen.insert(text);
        }
        m_sortedKeys.push_back(std::move(key));
    }
    m_keySort.reset();
    m_sortedAt = 0;
    m_atEnd = m_sortedKeys.empty();
}

// The sort running is let go (it ends by itself; its rows are not read).
void TQueryDataSet::stopKeySort()
{
    if (m_keySort) {
        m_keySort->stop = true;
        m_keySort->interrupt.Interrupt();
    }
    m_keySort.reset();
    m_sortThread = nullptr;
    m_keySorted = false;
    std::vector<QVariant>().swap(m_sortedKeys);
    m_sortedAt = 0;
}

// The rows of the next keys in the sorted order, a piece a statement.
void TQueryDataSet::readByKeys(int wanted, std::vector<THeldRow>* out)
{
    constexpr int MostKeys = 500;   // bound values a statement
    const QString key = m_orderTerms.back().expression;
    const size_t start = out->size();
    while (int(out->size() - start) < wanted && m_sortedAt < m_sortedKeys.size()) {
        const int count = int(std::min<size_t>(size_t(std::min(pieceRows(wanted - int(out->size() - start)), MostKeys)),
                                               m_sortedKeys.size() - m_sortedAt));
        QElapsedTimer clock;
        clock.start();
        SqlParams params = m_params;
        QStringList marks;
        for (int i = 0; i < count; ++i) {
            params << m_sortedKeys[m_sortedAt + size_t(i)];
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("select q.*, %1 from (\n%2\n) q where %1 in (%3)")
                                .arg(key, m_pieceInner, marks.join(QLatin1Char(',')));
        QString err;
        if (!OpenQuery(*m_query, sql, params, &err, true)) {
            m_sortedAt = m_sortedKeys.size();
            tellReadFailed(err);
            return;
        }
        std::unordered_map<QString, THeldRow> rows;
        const int width = m_query->record().count();
        TRowStepper read(*m_query);
        while (read.next())
            rows.insert_or_assign(VariantToText(read.value(width - 1)), read.held(m_columns));
        m_query->finish();
        if (!read.error().isEmpty()) {
            m_sortedAt = m_sortedKeys.size();
            tellReadFailed(read.error());
            return;
        }
        for (int i = 0; i < count; ++i) {
            auto it = rows.find(VariantToText(m_sortedKeys[m_sortedAt + size_t(i)]));
            if (it != rows.end())
                out->push_back(std::move(it->second));   // (a row deleted meanwhile is left out)
        }
        m_sortedAt += size_t(count);
        if (count >= 16)
            m_cost.add(count, double(clock.nsecsElapsed()) / 1e6);
    }
}

// ---- sort ----

void TQueryDataSet::SetSort(const QString& sortText)
{
    std::vector<SortKey> keys;
    for (const QString& part : sortText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        const int f = FieldIndex(words.value(0));
        if (f < 0)
            continue;
        keys.push_back({f, words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0});
    }
    SetSortKeys(keys);
}

QString TQueryDataSet::Sort() const
{
    QStringList parts;
    for (const SortKey& k : m_sort)
        parts << FieldName(k.field) + (k.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    return parts.join(QLatin1Char(','));
}

void TQueryDataSet::SetSortKeys(const std::vector<SortKey>& keys)
{
    std::vector<SortKey> sort;
    for (const SortKey& k : keys)
        if (k.field >= 0 && k.field < m_fields.size())
            sort.push_back(k);
    // a list not read to its end, or sorted by its key before: sorted by its key again
    if (canSortByKeys(sort) && (!m_atEnd || m_keySorted)) {
        const std::vector<SortKey> before = std::move(m_sort);
        m_sort = sort;
        std::shared_ptr<KeySort> job = readSortKeys();
        if (job) {
            ++m_generation;
            beginResetModel();
            stopKeySort();
            // the rows shown are let go before the sorted are read
            dropLater();
            m_query = std::make_unique<QSqlQuery>(Connection());
            m_query->setForwardOnly(true);
            m_pieceText.clear();
            m_pass.clear();
            m_view.clear();
            startKeySort(std::move(job));
            endResetModel();
            return;
        }
        m_sort = before;
    }
    if (m_keySorted) {
        // back to the statement's order (or a sort of every row): the
        // same rows read again, as a sort (no rows of another statement)
        stopKeySort();
        m_sort = sort;
        m_resorting = true;
        execute();
        m_resorting = false;
        return;
    }
    // the rows held sorted: the rest read with its progress first (取消
    // keeps the order before)
    if (!ReadListToEnd(this, nullptr))
        return;
    std::vector<int> view;
    if (!sort.empty() && !sortHeld(sort, &view))
        return;
    beginResetModel();
    m_sort = sort;
    if (sort.empty())
        rebuildView();
    else
        m_view = std::move(view);
    endResetModel();
}

// The rows held that the filter passes, sorted: their sorted values taken
// out and sorted on a thread of their own while the windows paint (a long
// list's progress shows with its 取消); false when stopped (取消, or the
// list read anew meanwhile).
bool TQueryDataSet::sortHeld(const std::vector<SortKey>& sort, std::vector<int>* view)
{
    auto job = std::make_shared<KeySort>();
    for (const SortKey& k : sort) {
        job->ascending.push_back(k.ascending);
        job->types << FieldType(k.field);
    }
    // every row, so that a filter changed later keeps this order
    const int records = int(m_records.size());
    job->keys.reserve(size_t(records));
    job->values.reserve(size_t(records) * sort.size());
    for (int record = 0; record < records; ++record) {
        job->keys.emplace_back(record);
        for (const SortKey& k : sort)
            job->values.push_back(m_records[size_t(record)].value(k.field));
    }
    constexpr size_t SortedHere = 4096;   // rows sorted at once, without a thread
    if (job->keys.size() <= SortedHere) {
        job->sortRows();
    } else {
        const int generation = m_generation;
        const QPointer<TQueryDataSet> alive(this);
        std::unique_ptr<QThread> thread(QThread::create([job] { job->sortRows(); }));
        thread->start();
        TListProgress progress(nullptr, QStringLiteral("正在加载数据，请稍候……"));
        bool stopped = false;
        do {
            if (!progress.Going() || !alive || generation != m_generation) {
                job->stop = true;
                stopped = true;
            }
        } while (!thread->wait(2));
        if (stopped || !alive)
            return false;
    }
    m_heldOrder.clear();
    m_heldOrder.reserve(job->order.size());
    for (int i : job->order)
        m_heldOrder.push_back(job->keys[size_t(i)].toInt());
    view->clear();
    view->reserve(m_pass.size());
    for (int record : m_heldOrder)
        if (passes(record))
            view->push_back(record);
    return true;
}

int TQueryDataSet::compareRecords(int a, int b) const
{
    for (const SortKey& k : m_sort) {
        const int c = compareSortValues(m_records[size_t(a)].value(k.field), m_records[size_t(b)].value(k.field),
                                        FieldType(k.field), TextCollator());
        if (c != 0)
            return k.ascending ? c : -c;
    }
    return 0;
}

// ---- filter ----

bool TQueryDataSet::SetFilter(const QString& text, const std::vector<TFilterTerm>& terms)
{
    static const QStringList ops = {QStringLiteral(" Like "), QStringLiteral("<>"), QStringLiteral(">="),
                                    QStringLiteral("<="), QStringLiteral(">"), QStringLiteral("<")};
    std::vector<int> fields;
    for (size_t i = 0; i < terms.size(); ++i) {
        const TFilterTerm& t = terms[i];
        const QString joiner = t.joiner.trimmed().toLower();
        if (i == 0 ? !joiner.isEmpty() : (joiner != QLatin1String("and") && joiner != QLatin1String("or")))
            return false;
        const int f = FieldIndex(t.field);
        if (f < 0 || !ops.contains(t.op))
            return false;
        const QString type = FieldType(f);
        if (type == QLatin1String("Int") && !t.wildcard) {
            if (!numberValue(t.value).isValid())
                return false;
        } else if (type == QLatin1String("Date") && !t.wildcard) {
            QDate d;
            if (!parseFilterDate(t.value, &d))
                return false;
        }
        fields.push_back(f);
    }
    m_filterText = text;
    m_terms = terms;
    m_termFields = fields;
    if (m_filtered) {
        if (!m_sort.empty() && !m_keySorted)
            FetchAll();   // (a list sorted as it is held; else the rest is filtered as it is read)
        beginResetModel();
        rebuildView(true);
        endResetModel();
    }
    return true;
}

void TQueryDataSet::SetFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (on && !m_sort.empty() && !m_keySorted)
        FetchAll();   // (a list sorted as it is held; else the rest is filtered as it is read)
    beginResetModel();
    m_filtered = on;
    rebuildView(true);
    endResetModel();
}

bool TQueryDataSet::termMatches(const TFilterTerm& t, int field, int record) const
{
    const QVariant v = m_records[size_t(record)].value(field);
    if (v.isNull())
        return false;
    const QString type = FieldType(field);
    int c = 0;
    if (t.op == QLatin1String(" Like ")) {
        const QString text = VariantToText(v);
        const QString wanted = t.value.trimmed();
        if (t.wildcard)
            return text.contains(wanted, Qt::CaseInsensitive);
        if (type == QLatin1String("Int")) {
            const Decimal x = numberValue(v), y = numberValue(wanted);
            return x.isValid() && y.isValid() && x == y;
        }
        if (type == QLatin1String("Date")) {
            QDate x, y;
            return valueDate(v, &x) && parseFilterDate(wanted, &y) && x == y;
        }
        return text.compare(wanted, Qt::CaseInsensitive) == 0;
    }
    if (type == QLatin1String("Int")) {
        const Decimal x = numberValue(v), y = numberValue(t.value);
        if (!x.isValid() || !y.isValid())
            return false;
        c = compareNumbers(x, y);
    } else if (type == QLatin1String("Date")) {
        QDate x, y;
        if (!valueDate(v, &x) || !parseFilterDate(t.value, &y))
            return false;
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        c = VariantToText(v).compare(t.value.trimmed(), Qt::CaseInsensitive);
    }
    if (t.op == QLatin1String("<>"))
        return c != 0;
    if (t.op == QLatin1String(">="))
        return c >= 0;
    if (t.op == QLatin1String("<="))
        return c <= 0;
    if (t.op == QLatin1String(">"))
        return c > 0;
    return c < 0;
}

bool TQueryDataSet::passes(int record) const
{
    if (!m_filtered || m_terms.empty())
        return true;
    // "and" binds before "or": the terms form or-groups of and-terms
    bool any = false;
    bool group = true;
    for (size_t i = 0; i < m_terms.size(); ++i) {
        if (i > 0 && m_terms[i].joiner.trimmed().compare(QLatin1String("or"), Qt::CaseInsensitive) == 0) {
            any = any || group;
            group = true;
        }
        if (group)
            group = termMatches(m_terms[i], m_termFields[i], record);
    }
    return any || group;
}

void TQueryDataSet::rebuildView(bool keepOrder)
{
    m_pass.clear();
    for (int i = 0; i < int(m_records.size()); ++i)
        if (passes(i))
            m_pass.push_back(i);
    const bool heldSorted = !m_sort.empty() && !m_keySorted;
    if (heldSorted && keepOrder && m_heldOrder.size() == m_records.size()) {
        m_view.clear();
        m_view.reserve(m_pass.size());
        for (int i : m_heldOrder)
            if (passes(i))
                m_view.push_back(i);
        return;
    }
    m_view = m_pass;
    if (heldSorted)
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) { return compareRecords(a, b) < 0; });
}

// ---- model ----

int TQueryDataSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_view.size());
}

int TQueryDataSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TQueryDataSet::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return VariantToText(Value(index.row(), index.column()));
    if (role == Qt::EditRole || role == Qt::UserRole)
        return Value(index.row(), index.column());
    return QVariant();
}

QVariant TQueryDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::UserRole))
        return FieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TQueryDataSet::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_atEnd && !m_sortThread;   // (the sort gives its first rows when done)
}

void TQueryDataSet::fetchMore(const QModelIndex& parent)
{
    // a piece at a time: the view asks again while it needs rows
    if (parent.isValid() || m_sortThread)
        return;
    const int wanted = m_pieceMode == PieceMode::None ? int(FetchBlock) : pieceRows(FetchBlock);
    if (!m_filtered || m_terms.empty()) {
        fetchRows(wanted);
        return;
    }
    // filtered: pieces until a row passes; after a while the rest is read
    // on over the event loop, the window answering between pieces
    QElapsedTimer clock;
    clock.start();
    const size_t shown = m_view.size();
    while (m_view.size() == shown && fetchRows(wanted) > 0 && clock.elapsed() < PieceTargetMs) {
    }
    if (m_view.size() == shown && !m_atEnd)
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation && canFetchMore({}))
                fetchMore({});
        });
}
