#include "wages/logic/wage_calc.h"
#include "wages/logic/calc_data.h"

#include "foundation/bulk_write.h"
#include "foundation/engine_handle.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/table_statistics.h"
#include "foundation/transactions.h"
#include "insurance/logic/fee_rule.h"
#include "wages/logic/tax_brackets.h"
#include "wages/logic/wage_rows.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <QSet>
#include <QSqlQuery>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>

using wagerows::Num;
using wagerows::Rows;
using wagerows::WriteBack;
using wagerows::Z;

namespace wagecalc {

namespace {

const QString kDispatch = QStringLiteral("劳务派遣");
const QString kAgency = QStringLiteral("人事代理");

Decimal zero() { return Decimal::fromInt(0); }

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// A statement of SQLite's own that failed: its reason in *error, the
// statement finalized.
bool sqliteFailed(sqlite3* lite, sqlite3_stmt* stmt, QString* error)
{
    const QString why = lite ? QString::fromUtf8(sqlite3_errmsg(lite)) : QStringLiteral("no database");
    sqlite3_finalize(stmt);
    return fail(error, why);
}

// sum + Z(term) and sum - Z(term), the same Decimal to the last digit and
// decimal, without the arithmetic for a NULL term: 0 at no decimals
// changes neither the value nor the decimals of what it is added to.
inline void addZ(Decimal& sum, const Decimal& term)
{
    if (term.isValid())
        sum = sum + term;
}
inline void subZ(Decimal& sum, const Decimal& term)
{
    if (term.isValid())
        sum = sum - term;
}

// Each written text column's value as UTF-8, encoded again only when a
// row's text is not the very string of the row before (a flag, a
// sub-type); the bytes stay until the column's next text.
class Utf8Columns
{
public:
    explicit Utf8Columns(size_t columns) : m_texts(columns), m_utf8(columns) {}
    const QByteArray& operator()(size_t column, const QString& value)
    {
        if (m_utf8[column].isNull() || !value.isSharedWith(m_texts[column])) {
            m_texts[column] = value;
            m_utf8[column] = value.toUtf8();
        }
        return m_utf8[column];
    }

private:
    std::vector<QString> m_texts;
    std::vector<QByteArray> m_utf8;
};

// Text written as '' rather than NULL (a sub-unit left blank).
QString nonNull(const QString& s) { return s.isNull() ? QString::fromLatin1("") : s; }

QStringList numbered(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

QStringList perKind(const QString& pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << pattern.arg(k);
    return out;
}

}  // namespace

// ---- the list's rows ----------------------------------------------------------------

std::vector<int> ListRows::ns(const QStringList& names) const { return wagerows::NumberPositions(*this, names); }

bool ListRows::load(QString* error)
{
    if (m_loaded)
        return true;
    // The columns the calculation writes, then those it only reads.
    QStringList written = perKind(QStringLiteral("Unit%1Fee")) + perKind(QStringLiteral("Prs%1Fee")) + perKind(QStringLiteral("%1Fee"));
    written << QStringLiteral("SDS") << QStringLiteral("pbk3") << QStringLiteral("UBK3") << QStringLiteral("UnitGBTotalFee")
            << QStringLiteral("GBTotalFee") << QStringLiteral("FactWage") << QStringLiteral("ManageFee");
    // what the preparation of a normal list sets
    written << perKind(QStringLiteral("%1Basic")) << perKind(QStringLiteral("%1UnitRate")) << perKind(QStringLiteral("%1PrsRate"))
            << perKind(QStringLiteral("UBK%1Fee")) << perKind(QStringLiteral("PBK%1Fee")) << perKind(QStringLiteral("%1Fixed"))
            << QStringLiteral("pbk1") << QStringLiteral("UnitOtherFee10") << QStringLiteral("PrsOtherFee10");
    QStringList readOnly{QStringLiteral("YFWage"),          QStringLiteral("ZGFee"),     QStringLiteral("GHFee"),
                         QStringLiteral("ContractFee"),     QStringLiteral("GBAgedFee"), QStringLiteral("GBMediFee"),
                         QStringLiteral("UnitGBFee"),       QStringLiteral("UnitZGFee"), QStringLiteral("UnitContractFee")};
    readOnly << numbered(QStringLiteral("PrsOtherFee"), 9) << numbered(QStringLiteral("UnitOtherFee"), 9);
    m_numNames = written + readOnly;
    const QStringList writtenTexts = perKind(QStringLiteral("%1SubType"));
    m_textNames = writtenTexts + perKind(QStringLiteral("bool%1"));
    m_textNames << QStringLiteral("PrsID") << QStringLiteral("PrsName") << QStringLiteral("SubUnitName");
    m_numCount = int(m_numNames.size());
    m_textCount = int(m_textNames.size());
    QStringList select{QStringLiteral("ID")};
    for (int i = 0; i < m_numCount; ++i) {
        const QString& c = m_numNames.at(i);
        m_numIndex.insert(c.toLower(), i);
        m_scales.push_back(c.endsWith(QLatin1String("Rate"), Qt::CaseInsensitive) ? 4 : 2);
        m_bit.push_back(i < written.size() ? i : -1);
        select << c;
    }
    m_writtenNames = written;
    for (int i = 0; i < written.size(); ++i)
        m_writtenColumn.push_back({Written::Number, i});
    for (int i = 0; i < m_textCount; ++i) {
        m_textIndex.insert(m_textNames.at(i).toLower(), i);
        if (i < writtenTexts.size()) {
            m_textBit.push_back(int(m_writtenNames.size()));
            m_writtenNames << m_textNames.at(i);
            m_writtenColumn.push_back({Written::Text, i});
        } else {
            m_textBit.push_back(-1);
        }
        select << m_textNames.at(i);
    }
    for (const char* c : {"boolDone", "DoneType", "pbk2"}) {
        mark(m_doneBits, int(m_writtenNames.size()));
        m_writtenNames << QString::fromLatin1(c);
        m_writtenColumn.push_back({Written::Cleared, -1});
    }
    Q_ASSERT(m_writtenNames.size() <= 128);
    select << QStringLiteral("case when boolDone is null and DoneType is null and pbk2 is null then 1 else 0 end");
    m_lastText.assign(size_t(m_textCount), QString());
    m_lastBytes.assign(size_t(m_textCount), std::string());
    // room for the rows at once (a list has thousands)
    const qint64 count =
        GetFieldValue(QStringLiteral("select count(*) from B_MonthWage where WageListID=?"), {m_listId}, QStringLiteral("0")).toLongLong();
    reserve(count);
    const QString sql = QStringLiteral("select ") + select.join(QLatin1Char(',')) +
                        QStringLiteral(" from B_MonthWage where WageListID=%1 order by ID");
    const bool ok = IsPostgres() ? loadFromPostgres(PgHandle(Connection()), sql.arg(QStringLiteral("$1")).toUtf8(), count, error)
                                 : loadFromSqlite(SqliteHandle(Connection()), sql.arg(QStringLiteral("?")).toUtf8(), error);
    m_lastText.clear();
    m_lastBytes.clear();
    if (!ok)
        return false;
    finishLoad();
    return true;
}

// Room for the rows at once (a list has thousands).
void ListRows::reserve(qint64 rows)
{
    m_ids.reserve(size_t(rows));
    m_cells.reserve(size_t(rows) * size_t(m_numCount));
    m_texts.reserve(size_t(rows) * size_t(m_textCount));
    m_textNull.reserve(size_t(rows) * size_t(m_textCount));
    m_doneClear.reserve(size_t(rows));
}

void ListRows::readNumber(int c, const Decimal& stored)
{
    if (qint64 m = 0; widened(stored, m_scales[size_t(c)], &m)) {
        m_cells.push_back(m);   // the common case, as store() would keep it
        return;
    }
    m_cells.push_back(0);
    store(m_cells.size() - 1, c, stored);
}

// A value of no more decimals than `scale`: its mantissa widened to that
// scale, when that fits a cell.
bool ListRows::widened(const Decimal& v, int scale, qint64* m)
{
    static constexpr qint64 widen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    return v.isValid() && v.scale() <= scale && !qMulOverflow(v.mantissa(), widen[scale - v.scale()], m) && *m != kNull &&
           *m != kUnfit;
}

void ListRows::readText(int c, const char* utf8, qsizetype size, bool null)
{
    m_textNull.push_back(null ? 1 : 0);
    if (null) {
        m_texts.emplace_back();
        return;
    }
    // a column's value as the row before's (a flag, a sub-type) shares its text
    QString& last = m_lastText[size_t(c)];
    std::string& bytes = m_lastBytes[size_t(c)];
    if (last.isNull() || bytes.size() != size_t(size) || std::memcmp(bytes.data(), utf8, size_t(size)) != 0) {
        last = QString::fromUtf8(utf8, size);
        bytes.assign(utf8, size_t(size));   // (in the room of the texts before)
    }
    m_texts.push_back(last);
}

// The rows straight from SQLite's statement, each value as the driver's
// would read (integers, floating values, texts; NULL).
bool ListRows::loadFromSqlite(sqlite3* lite, const QByteArray& sql, QString* error)
{
    const QByteArray list = m_listId.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const auto failed = [&] { return sqliteFailed(lite, stmt, error); };
    if (!lite || sqlite3_prepare_v2(lite, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK ||
        sqlite3_bind_text(stmt, 1, list.constData(), int(list.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        return failed();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        m_ids.push_back(sqlite3_column_int64(stmt, 0));
        // each value taken once from the row and read as it is stored (the
        // value's own functions, which need the connection to be this
        // thread's alone, as it is)
        for (int i = 0; i < m_numCount; ++i) {
            sqlite3_value* v = sqlite3_column_value(stmt, 1 + i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL: m_cells.push_back(kNull); break;
            case SQLITE_INTEGER: readNumber(i, Decimal::fromInt(sqlite3_value_int64(v))); break;
            case SQLITE_FLOAT: readNumber(i, Decimal::fromDouble(sqlite3_value_double(v))); break;
            default:
                readNumber(i, Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                                                    sqlite3_value_bytes(v))));
            }
        }
        for (int i = 0; i < m_textCount; ++i) {
            sqlite3_value* v = sqlite3_column_value(stmt, 1 + m_numCount + i);
            const bool null = sqlite3_value_type(v) == SQLITE_NULL;
            readText(i, null ? nullptr : reinterpret_cast<const char*>(sqlite3_value_text(v)), null ? 0 : sqlite3_value_bytes(v),
                     null);
        }
        m_doneClear.push_back(sqlite3_column_int(stmt, 1 + m_numCount + m_textCount) == 1 ? 1 : 0);
    }
    if (rc != SQLITE_DONE)
        return failed();
    sqlite3_finalize(stmt);
    return true;
}

// The rows through PostgreSQL's client library, as text: numbers as
// PostgreSQL writes them, read whole. They come through a cursor in
// batches asked for together, so that the server makes the next batch
// while this one is taken; the last batch takes whatever is left. (The
// calculation runs in a transaction, which a cursor needs.)
bool ListRows::loadFromPostgres(pg_conn* pg, const QByteArray& sql, qint64 expected, QString* error)
{
    if (!pg)
        return fail(error, QStringLiteral("no database"));
    const QByteArray list = m_listId.toUtf8();
    const char* values[1] = {list.constData()};
    PGresult* declared = PQexecParams(pg, ("declare corvane_list_rows no scroll cursor for " + sql).constData(), 1, nullptr,
                                      values, nullptr, nullptr, 0);
    const bool open = PQresultStatus(declared) == PGRES_COMMAND_OK;
    const QString notOpen = open ? QString() : QString::fromUtf8(PQresultErrorMessage(declared)).trimmed();
    PQclear(declared);
    if (!open)
        return fail(error, notOpen);
    constexpr qint64 kBatch = 1000;
    QByteArray fetches;
    for (qint64 n = kBatch; n < expected; n += kBatch)
        fetches += "fetch forward 1000 from corvane_list_rows;";
    fetches += "fetch all from corvane_list_rows;close corvane_list_rows";
    if (!PQsendQuery(pg, fetches.constData()))
        return fail(error, QString::fromUtf8(PQerrorMessage(pg)).trimmed());
    QString why;
    while (PGresult* result = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            if (why.isEmpty())
                why = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        } else if (why.isEmpty()) {
            for (int row = 0, count = PQntuples(result); row < count; ++row) {
                m_ids.push_back(std::strtoll(PQgetvalue(result, row, 0), nullptr, 10));
                for (int i = 0; i < m_numCount; ++i) {
                    const int at = 1 + i;
                    if (PQgetisnull(result, row, at))
                        m_cells.push_back(kNull);
                    else
                        readNumber(i, Decimal::fromChars(PQgetvalue(result, row, at), PQgetlength(result, row, at)));
                }
                for (int i = 0; i < m_textCount; ++i) {
                    const int at = 1 + m_numCount + i;
                    const bool null = PQgetisnull(result, row, at) != 0;
                    readText(i, null ? nullptr : PQgetvalue(result, row, at), null ? 0 : PQgetlength(result, row, at), null);
                }
                m_doneClear.push_back(PQgetvalue(result, row, 1 + m_numCount + m_textCount)[0] == '1' ? 1 : 0);
            }
        }
        PQclear(result);
    }
    return why.isEmpty() || fail(error, why);
}

void ListRows::finishLoad()
{
    m_touched.assign(m_ids.size(), Mask{});
    m_dirty.assign(m_ids.size(), Mask{});
    m_loaded = true;
}

Decimal ListRows::unfit(int r, int c) const { return m_whole.value(cell(r, c)).rounded(m_scales[size_t(c)]); }

Decimal ListRows::written(size_t at, int c) const
{
    if (!m_whole.isEmpty())
        if (const auto whole = m_whole.constFind(at); whole != m_whole.constEnd())
            return *whole;
    const qint64 v = m_cells[at];
    return v == kNull ? Decimal() : Decimal::fromMantissa(v, m_scales[size_t(c)]);
}

void ListRows::store(size_t at, int c, const Decimal& v)
{
    if (!m_whole.isEmpty())
        m_whole.remove(at);
    if (!v.isValid()) {
        m_cells[at] = kNull;
        return;
    }
    const int scale = m_scales[size_t(c)];
    if (qint64 m = 0; widened(v, scale, &m)) {
        m_cells[at] = m;
        return;
    }
    const Decimal rounded = v.rounded(scale);
    if (!rounded.isValid() || rounded.mantissa() == kNull || rounded.mantissa() == kUnfit) {
        m_cells[at] = kUnfit;
        m_whole.insert(at, v);
        return;
    }
    m_cells[at] = rounded.mantissa();
    if (!(rounded == v))
        m_whole.insert(at, v);   // written as it is
}

void ListRows::set(int r, int c, const Decimal& v)
{
    Q_ASSERT(m_bit[size_t(c)] >= 0);
    const int bit = m_bit[size_t(c)];
    mark(m_touched[size_t(r)], bit);
    const size_t at = cell(r, c);
    if (v == written(at, c))   // as stored already (NULL as NULL)
        return;
    store(at, c, v);
    mark(m_dirty[size_t(r)], bit);
}

void ListRows::setText(int r, int c, const QVariant& v)
{
    Q_ASSERT(m_textBit[size_t(c)] >= 0);
    const int bit = m_textBit[size_t(c)];
    mark(m_touched[size_t(r)], bit);
    const bool null = !v.isValid() || v.isNull();
    const QString value = null ? QString() : v.toString();
    const size_t at = textCell(r, c);
    if (null == (m_textNull[at] != 0) && (null || value == m_texts[at]))
        return;
    m_texts[at] = value;
    m_textNull[at] = null ? 1 : 0;
    mark(m_dirty[size_t(r)], bit);
}

void ListRows::clearDone(int r)
{
    Mask& touched = m_touched[size_t(r)];
    touched[0] |= m_doneBits[0];
    touched[1] |= m_doneBits[1];
    if (!m_doneClear[size_t(r)]) {
        Mask& dirty = m_dirty[size_t(r)];
        dirty[0] |= m_doneBits[0];
        dirty[1] |= m_doneBits[1];
        m_doneClear[size_t(r)] = 1;
    }
}

bool ListRows::flush(QString* error)
{
    sqlite3* lite = IsPostgres() ? nullptr : SqliteHandle(Connection());
    // The rows that changed, grouped: on SQLite by the columns they were
    // set (a whole list calculated together is one group); on PostgreSQL
    // only by whether the columns an item clears were set, whose values as
    // read are not held.
    std::map<Mask, std::vector<int>> groups;
    for (int r = 0; r < size(); ++r)
        if (any(m_dirty[size_t(r)])) {
            Mask key = m_touched[size_t(r)];
            if (!lite) {
                key[0] &= m_doneBits[0];
                key[1] &= m_doneBits[1];
            }
            groups[key].push_back(r);
        }
    for (const auto& [touched, rows] : groups) {
        Mask mask{};
        for (int r : rows) {
            mask[0] |= m_dirty[size_t(r)][0];
            mask[1] |= m_dirty[size_t(r)][1];
        }
        QStringList columns;
        std::vector<Written> sources;
        for (int b = 0; b < m_writtenNames.size(); ++b)
            if (marked(mask, b)) {
                columns << m_writtenNames.at(b);
                sources.push_back(m_writtenColumn[size_t(b)]);
            }
        if (!(lite ? writeToSqlite(lite, columns, sources, rows, error) : writeToPostgres(columns, sources, rows, error)))
            return false;
    }
    m_touched.assign(m_ids.size(), Mask{});
    m_dirty.assign(m_ids.size(), Mask{});
    return true;
}

// On PostgreSQL the rows through a scratch table by row key, each row's
// values made in COPY's text form straight from the cells as the rows are
// sent.
bool ListRows::writeToPostgres(const QStringList& columns, const std::vector<Written>& sources, const std::vector<int>& rows,
                               QString* error) const
{
    WriteBack out(QStringLiteral("B_MonthWage"), columns);
    Utf8Columns utf8(sources.size());
    out.addCopyRows(int(rows.size()), [&](int i, QByteArray& line) {
        const int r = rows[size_t(i)];
        char digits[Decimal::kCharsRoom];
        line.append(digits, std::to_chars(digits, digits + sizeof digits, id(r)).ptr - digits);
        for (size_t s = 0; s < sources.size(); ++s) {
            line.append('\t');
            const Written& w = sources[s];
            if (w.kind == Written::Number) {
                const int length = written(cell(r, w.column), w.column).toChars(digits);
                if (length)
                    line.append(digits, length);
                else
                    line.append("\\N", 2);
            } else if (w.kind == Written::Text && !textIsNull(r, w.column)) {
                BulkInsert::AppendCopyField(line, utf8(s, text(r, w.column)));
            } else {
                line.append("\\N", 2);
            }
        }
        line.append('\n');
    });
    return out.write(error);
}

// On SQLite the rows of a group one by one through one prepared UPDATE
// keyed by ID, each value bound as the text the other path binds (the
// column's affinity stores it alike), without a scratch table between.
bool ListRows::writeToSqlite(sqlite3* lite, const QStringList& columns, const std::vector<Written>& sources,
                             const std::vector<int>& rows, QString* error) const
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral("=?");
    const QString sql = QStringLiteral("update B_MonthWage set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ID=?");
    if (!wagerows::StatementAllowed(sql, error))
        return false;
    const QByteArray statement = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const auto failed = [&] { return sqliteFailed(lite, stmt, error); };
    if (sqlite3_prepare_v2(lite, statement.constData(), int(statement.size()), &stmt, nullptr) != SQLITE_OK)
        return failed();
    // a row's values bound from buffers of their own that stay until the
    // row is written
    std::vector<char> digits(sources.size() * size_t(Decimal::kCharsRoom));
    Utf8Columns utf8(sources.size());
    for (int r : rows) {
        int at = 1;
        for (size_t i = 0; i < sources.size(); ++i, ++at) {
            const Written& w = sources[i];
            int rc = SQLITE_OK;
            if (w.kind == Written::Number) {
                const size_t c = cell(r, w.column);
                const qint64 m = m_cells[c];
                if (m_scales[size_t(w.column)] == 2 && m != kNull && m != kUnfit && std::llabs(m) < (qint64(1) << 53) &&
                    (m_whole.isEmpty() || !m_whole.contains(c))) {
                    // SQLite stores a money column's text as the double
                    // nearest to it (a whole amount as an integer); for
                    // two decimals that is the quotient of the cents, the
                    // same value bound without the text
                    rc = sqlite3_bind_double(stmt, at, double(m) / 100.0);
                } else {
                    char* out = digits.data() + i * size_t(Decimal::kCharsRoom);
                    const int length = written(c, w.column).toChars(out);
                    rc = length ? sqlite3_bind_text(stmt, at, out, length, SQLITE_STATIC) : sqlite3_bind_null(stmt, at);
                }
            } else if (w.kind == Written::Text && !textIsNull(r, w.column)) {
                const QByteArray& bytes = utf8(i, text(r, w.column));
                rc = sqlite3_bind_text(stmt, at, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_null(stmt, at);
            }
            if (rc != SQLITE_OK)
                return failed();
        }
        if (sqlite3_bind_int64(stmt, at, id(r)) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE)
            return failed();
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return true;
}

namespace {

// The kinds whose personal contributions are deducted before income tax;
// false with *error when the kinds' settings cannot be read.
bool beforeTaxKinds(CallData& data, QStringList* out, QString* error)
{
    for (const QString& k : InsureKinds()) {
        const CallData::Kind* kind = data.kind(k, error);
        if (!kind)
            return false;
        if (kind->beforeTax)
            *out << k;
    }
    return true;
}

// The columns deducted from the gross wage before tax: the before-tax
// kinds' personal contributions, back payments and fixed extras.
QStringList deductedColumns(const QStringList& kinds)
{
    QStringList out;
    for (const QString& k : kinds)
        out << QStringLiteral("Prs%1Fee").arg(k) << QStringLiteral("PBK%1Fee").arg(k) << k + QStringLiteral("Fixed");
    return out;
}

// The taxable amount of a row: the gross wage less the deducted columns.
Decimal taxable(const Decimal& gross, const QStringList& deducted, const std::function<Decimal(const QString&)>& z)
{
    if (!gross.isValid())
        return Decimal();
    Decimal x = gross;
    for (const QString& c : deducted)
        x = x - z(c);
    return x;
}

QStringList taxColumns()
{
    QStringList c{QStringLiteral("YFWage")};
    c << perKind(QStringLiteral("Prs%1Fee")) << perKind(QStringLiteral("PBK%1Fee")) << perKind(QStringLiteral("%1Fixed"));
    return c;
}

QString aboveTopMessage(const QString& name)
{
    return QStringLiteral("%1的应纳税所得额超出个人所得税参数的最高结束额，不能计算！").arg(name);
}

// The sums of taxColumns() per person over the rows a statement reads.
bool personSums(QHash<QString, QHash<QString, Decimal>>* sums, const QString& fromWhere, const SqlParams& params,
                QString* error)
{
    Rows rows;
    if (!rows.read(taxColumns(), {QStringLiteral("PrsID")}, fromWhere, params, error))
        return false;
    const QStringList cols = taxColumns();
    for (int r = 0; r < rows.size(); ++r) {
        QHash<QString, Decimal>& s = (*sums)[rows.text(r, 0)];
        for (const QString& c : cols)
            s[c] = Z(s.value(c)) + rows.z(r, c);
    }
    return true;
}

// ---- the items ----------------------------------------------------------------------

// Unit and personal contribution of one kind: the base held within the
// sub-type's limits times the rate; rows without a known sub-type or base
// pay 0; a paused person pays no personal share.
bool calcKind(ListRows& rows, CallData& data, const QString& k, QString* error)
{
    const QHash<QString, BaseLimits>* limits = data.limits(k, error);
    if (!limits)
        return false;
    const QSet<qint64>* paused = data.paused(k, error);
    if (!paused)
        return false;
    const bool anyPaused = !paused->isEmpty();
    const int sub = rows.t(k + QStringLiteral("SubType")), basic = rows.n(k + QStringLiteral("Basic")),
              unitRate = rows.n(k + QStringLiteral("UnitRate")), prsRate = rows.n(k + QStringLiteral("PrsRate")),
              unitFee = rows.n(QStringLiteral("Unit%1Fee").arg(k)), prsFee = rows.n(QStringLiteral("Prs%1Fee").arg(k));
    const Decimal none = zero();
    // the rows of a list mostly share a sub-type: the limits of the row
    // before are looked up again only when its sub-type differs
    QString lastSub;
    const BaseLimits* lastLimits = nullptr;
    bool looked = false;
    for (int r = 0; r < rows.size(); ++r) {
        Decimal unit = none, prs = none;
        const QString& subType = rows.text(r, sub);
        if (!looked || subType != lastSub) {
            const auto found = limits->constFind(subType);
            lastLimits = found == limits->constEnd() ? nullptr : &found.value();
            lastSub = subType;
            looked = true;
        }
        if (lastLimits) {
            const Decimal base = rows.num(r, basic);
            if (base.isValid() && base > none) {
                const InsuranceFees fees = ComputeInsuranceFees(base, *lastLimits, rows.num(r, unitRate), rows.num(r, prsRate));
                unit = fees.unitFee;
                prs = fees.prsFee;
            }
        }
        if (anyPaused && paused->contains(rows.id(r)))
            prs = none;
        rows.set(r, unitFee, unit);
        rows.set(r, prsFee, prs);
    }
    return true;
}

// Monthly income tax. With one list in the wage month the tax of each row;
// with several, the tax of the month's combined amounts per person less the
// tax already charged in the month's other lists.
bool calcSds(const QString& unitId, CallData& data, ListRows& rows, QString* error)
{
    taxbrackets::TaxTable tax;
    if (!taxbrackets::LoadTaxTable(&tax, error))
        return false;
    QStringList kinds;
    if (!beforeTaxKinds(data, &kinds, error))
        return false;
    const QStringList deducted = deductedColumns(kinds);
    const std::vector<int> deductedAt = rows.ns(deducted);
    const QString listId = rows.listId();
    const QString wm = data.head().wageMonth;
    const QString month = wm.isEmpty() ? QStringLiteral("0") : wm;
    const int lists =
        GetFieldValue(QStringLiteral("select count(ID) from B_WageListOrgin where UnitID=? and WageMonth=?"), {unitId, month},
                      QStringLiteral("0"))
            .toInt();
    const int yfwage = rows.n(QStringLiteral("YFWage")), sdsAt = rows.n(QStringLiteral("SDS")),
              prsId = rows.t(QStringLiteral("PrsID")), prsName = rows.t(QStringLiteral("PrsName"));
    if (lists == 1) {
        for (int r = 0; r < rows.size(); ++r) {
            bool above = false;
            Decimal x = rows.num(r, yfwage);
            if (x.isValid())
                for (int c : deductedAt)
                    subZ(x, rows.num(r, c));
            const Decimal sds = taxbrackets::MonthTax(tax, x, &above);
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, prsName)));
            rows.set(r, sdsAt, sds);
        }
        return true;
    }
    // The month's amounts per person over its lists other than cash wages
    // (this list's figures so far written first).
    if (!rows.flush(error))
        return false;
    QHash<QString, QHash<QString, Decimal>> sums;
    if (!personSums(&sums,
                    QStringLiteral("from B_MonthWage where UnitID=? and WageMonth=? and WageListID in (select "
                                   "WageListID from B_WageListOrgin where UnitID=? and WageMonth=? and "
                                   "coalesce(boolBoon,'0')<>'2')"),
                    {unitId, month, unitId, month}, error))
        return false;
    // The tax already charged in the month's other lists, of every type.
    QHash<QString, Decimal> charged;
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, QStringLiteral("select PrsID,SDS from B_MonthWage where UnitID=? and WageMonth=? and WageListID<>?"),
                       {unitId, month, listId}, error, true))
            return false;
        while (q.next())
            charged[q.value(0).toString()] = Z(charged.value(q.value(0).toString())) + Z(Num(q.value(1)));
    }
    QHash<QString, Decimal> personTax;
    for (int r = 0; r < rows.size(); ++r) {
        const QString prs = rows.text(r, prsId);
        auto s = sums.constFind(prs);
        if (s == sums.constEnd())
            continue;   // keeps its tax
        if (!personTax.contains(prs)) {
            bool above = false;
            const Decimal x = taxable(Z(s.value().value(QStringLiteral("YFWage"))), deducted,
                                      [&](const QString& c) { return Z(s.value().value(c)); });
            const Decimal t = taxbrackets::MonthTax(tax, x, &above);
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, prsName)));
            personTax.insert(prs, Z(t) - Z(charged.value(prs)));
        }
        rows.set(r, sdsAt, personTax.value(prs));
    }
    return true;
}

// The year-end bonus tax: the bonus less the part of the threshold the
// month's normal wage leaves unused, taxed in the bracket of its twelfth.
bool calcYearSds(const QString& unitId, CallData& data, ListRows& rows, QString* error)
{
    taxbrackets::TaxTable tax;
    if (!taxbrackets::LoadTaxTable(&tax, error))
        return false;
    QStringList kinds;
    if (!beforeTaxKinds(data, &kinds, error))
        return false;
    const QStringList deducted = deductedColumns(kinds);
    const QString wm = data.head().wageMonth;
    const QString month = wm.isEmpty() ? QStringLiteral("0") : wm;
    if (!rows.flush(error))
        return false;
    QHash<QString, QHash<QString, Decimal>> sums;
    if (!personSums(&sums, QStringLiteral("from B_MonthWage where UnitID=? and WageMonth=? and coalesce(BoolBoon,'0')='0'"),
                    {unitId, month}, error))
        return false;
    const int yfwage = rows.n(QStringLiteral("YFWage")), sdsAt = rows.n(QStringLiteral("SDS")),
              prsId = rows.t(QStringLiteral("PrsID")), prsName = rows.t(QStringLiteral("PrsName"));
    // The bonus of a person: his first row of the list.
    QHash<QString, int> firstRow;
    for (int r = 0; r < rows.size(); ++r)
        if (!firstRow.contains(rows.text(r, prsId)))
            firstRow.insert(rows.text(r, prsId), r);
    QHash<QString, Decimal> personTax;
    for (int r = 0; r < rows.size(); ++r) {
        const QString prs = rows.text(r, prsId);
        auto s = sums.constFind(prs);
        if (s == sums.constEnd())
            continue;   // no normal wage in the month: keeps its tax
        if (!personTax.contains(prs)) {
            const Decimal x = taxable(Z(s.value().value(QStringLiteral("YFWage"))), deducted,
                                      [&](const QString& c) { return Z(s.value().value(c)); });
            const Decimal left = x - tax.threshold;
            const Decimal unused = left > zero() ? zero() : left.abs();
            const Decimal bonus = rows.num(firstRow.value(prs), yfwage);
            bool above = false;
            const Decimal t = bonus.isValid() ? taxbrackets::YearBonusTax(tax, bonus - unused, &above) : Decimal();
            if (above)
                return fail(error, aboveTopMessage(rows.text(r, prsName)));
            personTax.insert(prs, t);
        }
        rows.set(r, sdsAt, personTax.value(prs));
    }
    return true;
}

// Net pay, the person-side totals and the management fee.
bool calcPrsFee(CallData& data, ListRows& rows)
{
    const std::vector<int> pbk = rows.ns(perKind(QStringLiteral("PBK%1Fee"))), ubk = rows.ns(perKind(QStringLiteral("UBK%1Fee"))),
                           prsFees = rows.ns(perKind(QStringLiteral("Prs%1Fee"))),
                           fixed = rows.ns(perKind(QStringLiteral("%1Fixed"))),
                           prsOther = rows.ns(numbered(QStringLiteral("PrsOtherFee"), 10)),
                           unitOther = rows.ns(numbered(QStringLiteral("UnitOtherFee"), 10));
    const int yfwage = rows.n(QStringLiteral("YFWage")), sds = rows.n(QStringLiteral("SDS")), pbk1 = rows.n(QStringLiteral("pbk1")),
              zg = rows.n(QStringLiteral("ZGFee")), gh = rows.n(QStringLiteral("GHFee")),
              contract = rows.n(QStringLiteral("ContractFee")), gbAged = rows.n(QStringLiteral("GBAgedFee")),
              gbMedi = rows.n(QStringLiteral("GBMediFee")), unitGbFee = rows.n(QStringLiteral("UnitGBFee")),
              unitZg = rows.n(QStringLiteral("UnitZGFee")), unitContract = rows.n(QStringLiteral("UnitContractFee")),
              manageAt = rows.n(QStringLiteral("ManageFee")), pbk3At = rows.n(QStringLiteral("pbk3")),
              ubk3At = rows.n(QStringLiteral("UBK3")), unitGbAt = rows.n(QStringLiteral("UnitGBTotalFee")),
              gbAt = rows.n(QStringLiteral("GBTotalFee")), factAt = rows.n(QStringLiteral("FactWage"));
    const CallData::Unit& client = data.unit();
    const bool personBearsFixed = client.fixedType == QLatin1String("0");
    const QString& manageType = client.manageType;
    const Decimal manageFee = Z(Decimal::fromString(client.manageFee));
    enum class Manage { Typed, Rate, PerList, Kept } how = Manage::Kept;
    if (manageType == QLatin1String("0"))
        how = Manage::Typed;
    else if (manageType == QLatin1String("2"))
        how = Manage::Rate;
    else if (manageType == QLatin1String("1"))
        how = Manage::PerList;
    for (int r = 0; r < rows.size(); ++r) {
        // each sum as 0 plus its columns, NULL as 0
        const auto sum = [&](Decimal& total, int c) { addZ(total, rows.num(r, c)); };
        rows.clearDone(r);
        Decimal pbk3 = zero(), ubk3 = zero(), unitGb = zero(), gb = zero();
        for (int c : {unitGbFee, unitZg, unitContract})
            sum(unitGb, c);
        for (int c : {zg, contract, gbAged, gbMedi, gh})
            sum(gb, c);
        for (size_t i = 0; i < pbk.size(); ++i) {
            sum(pbk3, pbk[i]);
            sum(ubk3, ubk[i]);
        }
        for (int c : unitOther)
            sum(unitGb, c);
        for (int c : prsOther)
            sum(gb, c);
        // the net pay: the gross wage less the personal contributions (and
        // fixed amounts when the person bears them), the tax, the back
        // payments, the carried deduction and the person-side items (gb)
        const Decimal gross = rows.num(r, yfwage);
        Decimal fact;
        if (gross.isValid()) {
            Decimal deducted = rows.z(r, sds) + pbk3;
            sum(deducted, pbk1);
            deducted = deducted + gb;
            for (size_t i = 0; i < prsFees.size(); ++i) {
                sum(deducted, prsFees[i]);
                if (personBearsFixed)
                    sum(deducted, fixed[i]);
            }
            fact = gross - deducted;
        }
        Decimal manage = rows.num(r, manageAt);
        if (how == Manage::Typed) {
            if (!manage.isValid())
                manage = manageFee;   // a fee typed on the row stays
        } else if (how == Manage::Rate) {
            manage = gross.isValid() ? (gross * manageFee).dividedBy(100, 2) : Decimal();
        } else if (how == Manage::PerList) {
            manage = zero();   // charged once per list on the fee rows
        }
        rows.set(r, pbk3At, pbk3);
        rows.set(r, ubk3At, ubk3);
        rows.set(r, unitGbAt, unitGb);
        rows.set(r, gbAt, gb);
        rows.set(r, factAt, fact);
        rows.set(r, manageAt, manage);
    }
    return true;
}

// The total of each kind.
void calcInsureFee(ListRows& rows)
{
    const std::vector<int> unit = rows.ns(perKind(QStringLiteral("Unit%1Fee"))), prs = rows.ns(perKind(QStringLiteral("Prs%1Fee"))),
                           ubk = rows.ns(perKind(QStringLiteral("UBK%1Fee"))), pbk = rows.ns(perKind(QStringLiteral("PBK%1Fee"))),
                           fixed = rows.ns(perKind(QStringLiteral("%1Fixed"))), total = rows.ns(perKind(QStringLiteral("%1Fee")));
    for (int r = 0; r < rows.size(); ++r)
        for (size_t i = 0; i < total.size(); ++i) {
            Decimal t = rows.z(r, unit[i]);
            for (int c : {prs[i], ubk[i], pbk[i], fixed[i]})
                addZ(t, rows.num(r, c));
            rows.set(r, total[i], t);
        }
}
// ---- the client's fee rows ----

// The sums of a fee row that the gross-up and the amount to charge read.
struct FeeBase
{
    Decimal yfwage, fixed, personItems, unitItems;
};

// P: the gross wage (with the fixed extras when the company bears them),
// or for a row without gross wage the person-side items.
Decimal grossPart(const FeeBase& f, bool companyBearsFixed)
{
    if (f.yfwage.isValid() && f.yfwage > zero())
        return companyBearsFixed ? f.yfwage + f.fixed : f.yfwage;
    return f.personItems;
}

const QStringList& feePersonItems()
{
    static const QStringList c = [] {
        QStringList l = perKind(QStringLiteral("Prs%1Fee"));
        l << perKind(QStringLiteral("%1Fixed")) << QStringLiteral("GbAgedFee") << QStringLiteral("GbMediFee")
          << QStringLiteral("ZGFee") << QStringLiteral("GHFee") << numbered(QStringLiteral("PrsOtherFee"), 10)
          << QStringLiteral("ContractFee") << QStringLiteral("PBK3");
        return l;
    }();
    return c;
}

const QStringList& feeUnitItems()
{
    static const QStringList c = [] {
        QStringList l = perKind(QStringLiteral("Unit%1Fee"));
        l << QStringLiteral("UBK1") << QStringLiteral("UBK3");
        return l;
    }();
    return c;
}

bool calcUnitFee(CallData& data, ListRows& rows, const QString& rate, QString* error)
{
    const QString& unitId = data.unitId();
    const QString listId = rows.listId();
    const Decimal r = Decimal::fromString(rate.trimmed());
    if (!r.isValid())
        return fail(error, QStringLiteral("贴税比例“%1”不是有效数字！").arg(rate));
    const CallData::Head& head = data.head();
    const CallData::Unit& client = data.unit();
    const QString& customType = client.customType;
    const bool companyBearsFixed = client.fixedType == QLatin1String("1");
    const QString& manageType = client.manageType;
    const Decimal perList = Z(Decimal::fromString(client.manageFee));
    const bool listFee = manageType == QLatin1String("1");

    if (customType == kDispatch || customType == kAgency) {
        if (!rows.load(error))
            return false;
        if (!wagerows::Exec(QStringLiteral("delete from B_MonthUnitFee where WageListID=?"), {listId}, error))
            return false;
        // The summed columns in the order they are written.
        QStringList summed{QStringLiteral("YFWage")};
        summed << perKind(QStringLiteral("Unit%1Fee")) << perKind(QStringLiteral("Prs%1Fee"))
               << QStringList{QStringLiteral("SDS"), QStringLiteral("PBK1"), QStringLiteral("UBK3"), QStringLiteral("PBK3"),
                              QStringLiteral("UnitGbFee"), QStringLiteral("UnitZGFee"), QStringLiteral("UnitContractFee"),
                              QStringLiteral("UnitGBTotalFee"), QStringLiteral("GbAgedFee"), QStringLiteral("GbMediFee"),
                              QStringLiteral("ZGFee"), QStringLiteral("ContractFee"), QStringLiteral("GHFee")}
               << numbered(QStringLiteral("PrsOtherFee"), 10) << numbered(QStringLiteral("UnitOtherFee"), 10)
               << perKind(QStringLiteral("UBK%1Fee")) << perKind(QStringLiteral("PBK%1Fee"))
               << QStringLiteral("ManageFee") << perKind(QStringLiteral("%1Fixed"));
        const std::vector<int> summedAt = rows.ns(summed);
        const int factAt = rows.n(QStringLiteral("FactWage")), subUnit = rows.t(QStringLiteral("SubUnitName"));
        const std::vector<int> gbParts = rows.ns({QStringLiteral("GbAgedFee"), QStringLiteral("GbMediFee"), QStringLiteral("ZGFee"),
                                                  QStringLiteral("ContractFee")});
        // The position of each summed column by name; the personal
        // contributions are summed apart from the others.
        QHash<QString, int> position;
        std::vector<size_t> always, prsFeeColumns;
        {
            QSet<QString> prsFees;
            for (const QString& c : perKind(QStringLiteral("Prs%1Fee")))
                prsFees.insert(c.toLower());
            for (int i = 0; i < summed.size(); ++i) {
                position.insert(summed.at(i).toLower(), i);
                (prsFees.contains(summed.at(i).toLower()) ? prsFeeColumns : always).push_back(size_t(i));
            }
        }
        // the positions of the columns a fee row's sums read (-1: not summed, counts 0)
        const auto positions = [&position](const QStringList& columns) {
            std::vector<int> out;
            for (const QString& c : columns)
                out.push_back(position.value(c.toLower(), -1));
            return out;
        };
        const std::vector<int> fixedAt = positions(perKind(QStringLiteral("%1Fixed"))), personAt = positions(feePersonItems()),
                               unitAt = positions(feeUnitItems());
        const int yfwageAt = position.value(QStringLiteral("yfwage"), -1), unitGbTotalAt = position.value(QStringLiteral("unitgbtotalfee"), -1),
                  manageAt = position.value(QStringLiteral("managefee"), -1);
        struct Group {
            std::vector<Decimal> sums;
            Decimal fact = Decimal::fromInt(0), gbTotal = Decimal::fromInt(0);
            int count = 0;
        };
        // the groups by sub-unit, written in the order of their names
        std::vector<Group> groups;
        QHash<QString, int> groupOf;
        QStringList names;
        QString lastName;
        int last = -1;
        const bool agency = customType == kAgency;
        const Decimal none = zero();
        for (int i = 0; i < rows.size(); ++i) {
            const QString& name = rows.text(i, subUnit);
            if (last < 0 || name != lastName) {
                auto found = groupOf.constFind(name);
                if (found == groupOf.constEnd()) {
                    found = groupOf.insert(name, int(groups.size()));
                    groups.push_back(Group{});
                    groups.back().sums.assign(summedAt.size(), none);
                    names << name;
                }
                last = found.value();
                lastName = name;
            }
            Group& g = groups[size_t(last)];
            const Decimal fact = rows.z(i, factAt);
            const bool paid = !(fact < none);
            // Z(sum) + Z(cell)
            const auto add = [&](size_t c) {
                Decimal& sum = g.sums[c];
                if (!sum.isValid())
                    sum = none;
                addZ(sum, rows.num(i, summedAt[c]));
            };
            for (size_t c : always)
                add(c);
            // a dispatch client's person with a negative net pay brings
            // no personal contributions to the fee row
            if (agency || paid)
                for (size_t c : prsFeeColumns)
                    add(c);
            else
                for (size_t c : prsFeeColumns)
                    g.sums[c] = Z(g.sums[c]);
            if (paid)
                g.fact = g.fact + fact;
            for (int c : gbParts)
                addZ(g.gbTotal, rows.num(i, c));
            ++g.count;
        }
        // the fee rows in the order of the sub-units' names
        std::vector<int> order(groups.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        std::sort(order.begin(), order.end(), [&names](int a, int b) { return names.at(a) < names.at(b); });
        QStringList insertCols{QStringLiteral("UnitID"), QStringLiteral("WageListID"), QStringLiteral("boolBoon"),
                               QStringLiteral("TheMonth"), QStringLiteral("WageMonth"), QStringLiteral("SubUnitName")};
        insertCols << summed << QStringLiteral("GBTotalFee") << QStringLiteral("FactWage") << QStringLiteral("boolinvoice")
                   << QStringLiteral("boolDZ") << QStringLiteral("PrsCount") << QStringLiteral("TieShui")
                   << QStringLiteral("MonthFee1") << QStringLiteral("UnitName");
        // the rows carry the client's name as it is now (the fee grids show it)
        const QString& unitName = client.unitName;
        std::vector<SqlParams> feeRows;
        for (int at : order) {
            const Group& g = groups[size_t(at)];
            // a column not summed (UBK1) counts 0
            const auto s = [&g](int p) { return p < 0 ? zero() : Z(g.sums[size_t(p)]); };
            FeeBase f;
            f.yfwage = s(yfwageAt);
            f.fixed = zero();
            for (int c : fixedAt)
                f.fixed = f.fixed + s(c);
            f.personItems = zero();
            for (int c : personAt)
                f.personItems = f.personItems + s(c);
            f.unitItems = zero();
            for (int c : unitAt)
                f.unitItems = f.unitItems + s(c);
            const Decimal base = grossPart(f, companyBearsFixed) + f.unitItems + s(unitGbTotalAt);
            const Decimal tieshui = (base * r).dividedBy(100, 2);
            Decimal manage = s(manageAt);
            Decimal monthFee = RoundMoney(base + manage + tieshui);
            if (listFee) {
                manage = perList;
                monthFee = monthFee + perList;
            }
            SqlParams v{unitId, listId, head.boolBoon, head.theMonth, head.wageMonth, nonNull(names.at(at))};
            v.reserve(qsizetype(summed.size()) + 14);
            for (int c = 0; c < summed.size(); ++c)
                v << (c == manageAt ? manage : s(c)).toVariant();
            v << g.gbTotal.toVariant() << g.fact.toVariant() << QStringLiteral("0") << QStringLiteral("0") << g.count
              << tieshui.toVariant() << monthFee.toVariant() << unitName;
            feeRows.push_back(v);
        }
        if (feeRows.empty()) {
            // A list without rows still has its one fee row.
            static const QSet<QString> stayNull = [] {
                QSet<QString> s{QStringLiteral("ghfee")};
                for (const QString& c : numbered(QStringLiteral("PrsOtherFee"), 10) + numbered(QStringLiteral("UnitOtherFee"), 10) +
                                            perKind(QStringLiteral("%1Fixed")))
                    s.insert(c.toLower());
                return s;
            }();
            SqlParams v{unitId, listId, head.boolBoon, head.theMonth, head.wageMonth, nonNull(QString())};
            for (const QString& c : summed)
                v << (stayNull.contains(c.toLower()) ? QVariant()
                                                     : (listFee && c == QLatin1String("ManageFee") ? perList : zero()).toVariant());
            v << zero().toVariant() << zero().toVariant() << QStringLiteral("0") << QStringLiteral("0") << 0 << QVariant()
              << QVariant() << unitName;
            feeRows.push_back(v);
        }
        return wagerows::InsertRows(QStringLiteral("B_MonthUnitFee"), insertCols, feeRows, error);
    }
    // Other clients: only the per-list management fee on rows already there.
    if (listFee)
        return wagerows::Exec(QStringLiteral("update B_MonthUnitFee set ManageFee=? where WageListID=?"),
                              {perList.toVariant(), listId}, error) &&
               wagerows::Exec(QStringLiteral("update B_MonthUnitFee set MonthFee1=MonthFee1+? where WageListID=?"),
                              {perList.toVariant(), listId}, error);
    return true;
}

// The amount to charge again, with the welfare and reserve fees typed on
// the fee rows. The gross part is the one "UnitFee" charged.
bool calcUnitFeeTotal(CallData& data, const QString& listId, QString* error)
{
    const CallData::Unit& client = data.unit();
    if (client.customType != kDispatch && client.customType != kAgency)
        return true;
    const bool companyBearsFixed = client.fixedType == QLatin1String("1");
    const QStringList extras{QStringLiteral("ManageFee"),        QStringLiteral("TieShui"),          QStringLiteral("CompoYLJ"),
                             QStringLiteral("UnitGBTotalFee"),   QStringLiteral("Other1Fee"),        QStringLiteral("Other2Fee"),
                             QStringLiteral("Other3Fee"),        QStringLiteral("Other1TieshuiFee"), QStringLiteral("Other2TieshuiFee"),
                             QStringLiteral("Other3TieshuiFee")};
    QStringList cols{QStringLiteral("YFWage")};
    cols << feePersonItems() << feeUnitItems() << extras;
    cols.removeDuplicates();
    Rows rows;
    if (!rows.read(cols, {}, QStringLiteral("from B_MonthUnitFee where WageListID=?"), {listId}, error))
        return false;
    WriteBack out(QStringLiteral("B_MonthUnitFee"), {QStringLiteral("MonthFee1")});
    // the columns by position, looked up once
    const int yfwageAt = rows.n(QStringLiteral("YFWage"));
    const std::vector<int> fixedAt = rows.ns(perKind(QStringLiteral("%1Fixed"))), personAt = rows.ns(feePersonItems()),
                           unitAt = rows.ns(feeUnitItems()), extrasAt = rows.ns(extras);
    for (int i = 0; i < rows.size(); ++i) {
        const auto z = [&](int c) { return Z(rows.num(i, c)); };
        FeeBase f;
        f.yfwage = rows.num(i, yfwageAt);
        f.fixed = f.personItems = f.unitItems = zero();
        for (int c : fixedAt)
            f.fixed = f.fixed + z(c);
        for (int c : personAt)
            f.personItems = f.personItems + z(c);
        for (int c : unitAt)
            f.unitItems = f.unitItems + z(c);
        Decimal total = grossPart(f, companyBearsFixed) + f.unitItems;
        for (int c : extrasAt)
            total = total + z(c);
        out.add(rows.id(i), {RoundMoney(total).toVariant()});
    }
    return out.write(error);
}

bool runItem(CallData& data, ListRows& rows, const QString& item, const QString& rate, QString* error)
{
    if (item == QLatin1String("UnitFee"))
        return calcUnitFee(data, rows, rate, error);
    if (item == QLatin1String("UnitFeeTotal")) {
        // reads the fee rows only: what the list's rows await is written first
        return rows.flush(error) && calcUnitFeeTotal(data, rows.listId(), error);
    }
    if (!rows.load(error))
        return false;
    if (InsureKinds().contains(item))
        return calcKind(rows, data, item, error);
    if (item == QLatin1String("SDS"))
        return calcSds(data.unitId(), data, rows, error);
    if (item == QLatin1String("YearSDS"))
        return calcYearSds(data.unitId(), data, rows, error);
    if (item == QLatin1String("PrsFee"))
        return calcPrsFee(data, rows);
    if (item == QLatin1String("InsureFee")) {
        calcInsureFee(rows);
        return true;
    }
    return false;
}

bool knownItem(const QString& item)
{
    static const QStringList others{QStringLiteral("SDS"),       QStringLiteral("YearSDS"), QStringLiteral("PrsFee"),
                                    QStringLiteral("InsureFee"), QStringLiteral("UnitFee"), QStringLiteral("UnitFeeTotal")};
    return InsureKinds().contains(item) || others.contains(item);
}

}  // namespace

const QStringList& NormalListItems()
{
    static const QStringList items{QStringLiteral("A01"),    QStringLiteral("A05"),       QStringLiteral("A03"),
                                   QStringLiteral("A04"),    QStringLiteral("A06"),       QStringLiteral("A02"),
                                   QStringLiteral("SDS"),    QStringLiteral("PrsFee"),    QStringLiteral("InsureFee"),
                                   QStringLiteral("UnitFee")};
    return items;
}

bool CalcWageList(const QString& UnitID, const QString& WageListID, const QString& Item, const QString& Rate, QString* error)
{
    return CalcWageListItems(UnitID, WageListID, {Item}, Rate, error);
}

bool CalcWageListItems(const QString& UnitID, const QString& WageListID, const QStringList& Items, const QString& Rate,
                       QString* error, const Pass& pass)
{
    for (const QString& item : Items)
        if (!knownItem(item))
            return false;
    // a calculation of its own: the statistics first (a step that runs the
    // items inside its transaction analysed before it)
    if (!InTransaction())
        PrepareCalcStatistics();
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    // The items compute on the list's rows in memory; the rows are written
    // once at the end (earlier only where an item reads them back).
    ListRows rows(WageListID);
    CallData data(UnitID, WageListID);
    if (pass.prepare) {
        QString why;
        if (!rows.load(&why) || !pass.prepare(rows, data, &why))
            return fail(error, why);
    }
    for (const QString& item : Items) {
        if (!runItem(data, rows, item, Rate, error))
            return false;
        if (pass.itemDone)
            pass.itemDone(item);
    }
    if (!rows.flush(error))
        return false;
    if (!guard.commit())
        return fail(error, LastTransactionError());
    return true;
}

void PrepareCalcStatistics()
{
    AnalyseOutdated({QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson"), QStringLiteral("B_MonthUnitFee")});
}

QString PrevWageListSelect()
{
    return QStringLiteral("select max(WageListID) from B_WageListOrgin where UnitID=? and WageMonth<? and coalesce(boolBoon,'0')='0'");
}

QString GetPrevWageListID(const QString& UnitID, const QString& WageMonth)
{
    return GetFieldValue(PrevWageListSelect(), {UnitID, WageMonth}, QString());
}

QString GetPrevWageListIDByTheMonth(const QString& UnitID, const QString& TheMonth)
{
    return GetFieldValue(QStringLiteral("select max(WageListID) from B_WageListOrgin where UnitID=? and TheMonth<? and "
                                        "coalesce(boolBoon,'0')='0'"),
                         {UnitID, TheMonth}, QString());
}

bool SetWageListField(const QString& WageListID, const QString& Value, const QString& FieldName, QString* error)
{
    QString field;
    if (FieldName == QLatin1String("WageMonth"))
        field = QStringLiteral("WageMonth");
    else if (FieldName == QLatin1String("TheMonth"))
        field = QStringLiteral("TheMonth");
    else
        return fail(error, QStringLiteral("“%1”不能修改！").arg(FieldName));
    QStringList tables{QStringLiteral("B_WageListOrgin"), QStringLiteral("B_MonthWage"), QStringLiteral("B_MonthUnitFee"),
                       QStringLiteral("B_WagePrsChange")};
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A04"), QStringLiteral("A03"), QStringLiteral("A05"),
                             QStringLiteral("A06"), QStringLiteral("A02")})
        tables << QStringLiteral("B_%1PrsChange").arg(k);
    if (field == QLatin1String("TheMonth"))
        tables << QStringLiteral("B_ShoutPay");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    for (const QString& t : tables)
        if (!wagerows::Exec(QStringLiteral("update %1 set %2=? where WageListID=?").arg(t, field), {Value, WageListID}, error))
            return false;
    if (!guard.commit())
        return fail(error, LastTransactionError());
    return true;
}

}  // namespace wagecalc
