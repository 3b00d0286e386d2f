#include "forms/grid/query_dataset.h"

#include "foundation/decimal.h"
#include "foundation/list_cursor.h"
#include "foundation/text_helpers.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QCollator>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>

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
// list's own, stepped to its end and finished at once. Where the list is
// ordered by columns the next piece starts at the last key read (the rows
// of that key read already are told apart), so that reading on costs what
// the piece costs and a row deleted or added meanwhile makes no piece skip
// or repeat a row still there; a list without such an order reads by
// position (limit/offset).

int pieceRowsCapSet = -1;   // -1: as the environment says

// A piece takes about this long, so that the window paints between pieces.
constexpr double PieceTargetMs = 15.0;
constexpr int MaxPieceRows = 16384;
// Rows of one key repeated at a piece's start: beyond this the order does not
// tell the rows apart well enough, and the list reads on by position.
constexpr int MaxTailRows = 1024;

// A term of a statement's order, as the statement around it writes it.
struct ParsedOrderTerm {
    QString expression;   // over the columns of the statement ("q"."name")
    QString column;       // the column's name when the term is a plain column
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

// Splits a statement's trailing top-level "order by" from it. False when it
// has none, when a limit or offset follows it, or a term is a position or
// names how nulls sort.
bool splitTrailingOrder(const QString& sql, QString* inner, std::vector<ParsedOrderTerm>* terms)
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
        return false;
    if (orderAt < 0 || limitAt > orderAt)
        return false;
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
            return false;
        const QRegularExpressionMatch c = column.match(part);
        if (c.hasMatch()) {
            QString name = c.captured(1);
            if (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('[')) || name.startsWith(QLatin1Char('`')))
                name = name.mid(1, name.size() - 2);
            t.column = name;
            t.expression = QStringLiteral("q.") + QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                           + QLatin1Char('"');
        } else {
            t.expression = overColumns(part);
            if (t.expression.isEmpty())
                return false;
        }
        out.push_back(t);
    }
    if (out.empty())
        return false;
    *inner = sql.left(orderAt).trimmed();
    *terms = std::move(out);
    return true;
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

bool sameRow(const QList<QVariant>& a, const QList<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameValue(a.at(i), b.at(i)))
            return false;
    return true;
}

}  // namespace

TQueryDataSet::TQueryDataSet(QObject* parent) : QAbstractTableModel(parent) {}

TQueryDataSet::~TQueryDataSet() = default;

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
    dropLater();
    m_cursor.reset();
    m_pieceMode = PieceMode::None;
    m_tail.clear();
    m_active = false;
    m_local = false;
    m_atEnd = true;
    m_pass.clear();
    m_view.clear();
    m_fields.clear();
    m_fieldTypes.clear();
    endResetModel();
}

// The last statement's rows and its query are freed once the event loop
// runs: freeing a screen of values and ending a statement cost about as
// much as painting the next rows. The query lets go of the database at once.
void TQueryDataSet::dropLater()
{
    m_firstRows.clear();
    m_firstAt = 0;
    if (m_query)
        m_query->finish();
    if (!m_query && m_records.empty())
        return;
    m_dropped.push_back({std::move(m_query), std::move(m_records)});
    m_records.clear();
    if (m_dropped.size() == 1)
        QTimer::singleShot(0, this, [this] { m_dropped.clear(); });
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
    dropLater();
    m_cursor.reset();
    m_query.reset();
    m_pieceMode = PieceMode::None;
    m_tail.clear();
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
    m_records = std::move(rows);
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
    Q_EMIT rowsReplacing();
    m_local = false;
    beginResetModel();
    dropLater();
    m_query = std::make_unique<QSqlQuery>();
    // a list searched again reopens its cursor in place (one round trip)
    std::unique_ptr<ListCursor> cursor = std::move(m_cursor ? m_cursor : m_parked);
    m_parked.reset();
    m_pass.clear();
    m_view.clear();
    const QStringList oldFields = m_fields;
    m_fields.clear();
    m_fieldTypes.clear();
    const bool readAll = !m_sort.empty() || (m_filtered && !m_terms.empty());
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
    m_tail.clear();
    m_stmtRows = 0;
    m_piecesEnd = true;
    if (!m_cursor) {
        // forward-only: no copy of the rows is kept behind the statement
        m_query->setForwardOnly(true);
        if (Connection().driverName() == QLatin1String("QSQLITE")) {
            const int cap = PieceRowsCap();
            m_active = openPieces(&rec, readAll ? pieceRows(MaxPieceRows) : (cap > 0 ? std::min(cap, m_firstBlock) : m_firstBlock));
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
    if (m_active) {
        // the first rows arrive with the reset, so that the grid can stand on row 0
        m_inReset = true;
        if (readAll) {
            while (fetchRows(4096) > 0) {
            }
            rebuildView();
        } else {
            fetchRows(m_firstBlock);
        }
        m_inReset = false;
    }
    endResetModel();
    Q_EMIT opened();
    return m_active;
}

// ---- pieces ----


// The levels a piece after a key is read in: for an ascending order of
// several terms and a key of no nulls, first the rows equal on the leading
// terms and from the key on in the last one, then, while the piece is not
// full, those after the key in each earlier term. Each level is a range of
// one term behind equal ones, which an index of the order (of expressions
// too) seeks exactly; the order's tuple it would not.
int TQueryDataSet::pieceLevels(bool keyset, const QList<QVariant>& boundary) const
{
    const int keys = int(m_orderTerms.size());
    if (!keyset || boundary.isEmpty() || keys < 2)
        return 1;
    for (int k = 0; k < keys; ++k)
        if (m_orderTerms[size_t(k)].descending || boundary.at(m_columns + k).isNull())
            return 1;
    return keys;
}

// The statement of a piece over the list's own: its rows and, for a keyed
// order, the order's values after them; with a key, the rows from that key
// on (the key's own rows again, told apart by the caller), or of those the
// ones of `level` (pieceLevels).
QString TQueryDataSet::pieceSql(bool keyset, const QList<QVariant>& boundary, int level, SqlParams* params) const
{
    QString sql = QStringLiteral("select q.*");
    for (const OrderTerm& t : m_orderTerms)
        sql += QStringLiteral(", ") + t.expression;
    sql += QStringLiteral(" from (\n") + m_pieceInner + QStringLiteral("\n) q");
    *params = m_params;
    QString order = m_pieceOrder;
    if (keyset && !boundary.isEmpty()) {
        const int keys = int(m_orderTerms.size());
        auto key = [&](int k) { return boundary.at(m_columns + k); };
        bool ascending = true, nulls = false;
        for (int k = 0; k < keys; ++k) {
            ascending = ascending && !m_orderTerms[size_t(k)].descending;
            nulls = nulls || key(k).isNull();
        }
        if (pieceLevels(keyset, boundary) > 1) {
            // level 0: equal on all terms but the last, from the key on in
            // it; level l: equal on the first keys-1-l terms, after the key
            // in the next. Ordered by the terms from the ranged one on (the
            // equal ones ordered too would cost SQLite a sort).
            const int ranged = keys - 1 - level;
            QStringList all, rest;
            for (int k = 0; k < ranged; ++k) {
                all << m_orderTerms[size_t(k)].expression + QStringLiteral("=?");
                *params << key(k);
            }
            all << m_orderTerms[size_t(ranged)].expression + (level == 0 ? QStringLiteral(">=?") : QStringLiteral(">?"));
            *params << key(ranged);
            for (int k = ranged; k < keys; ++k)
                rest << m_orderTerms[size_t(k)].expression;
            sql += QStringLiteral(" where ") + all.join(QStringLiteral(" and "));
            order = rest.join(QLatin1Char(','));
        } else if (ascending && !nulls) {
            // the engine seeks an index from there
            sql += QStringLiteral(" where %1>=?").arg(m_orderTerms.front().expression);
            *params << key(0);
        } else {
            // SQLite orders nulls first: after a key come the rows equal on
            // the leading terms and after it on the next one, or equal on all
            QStringList any;
            for (int i = 0; i <= keys; ++i) {
                QStringList all;
                SqlParams bound;
                for (int j = 0; j < i; ++j) {
                    all << QLatin1Char('(') + m_orderTerms[size_t(j)].expression + QStringLiteral(") is ?");
                    bound << key(j);
                }
                if (i < keys) {
                    const OrderTerm& t = m_orderTerms[size_t(i)];
                    const QString e = QLatin1Char('(') + t.expression + QLatin1Char(')');
                    const QVariant& v = key(i);
                    if (v.isNull()) {
                        if (t.descending)
                            continue;   // nothing comes after a null, descending
                        all << e + QStringLiteral(" is not null");
                    } else if (t.descending) {
                        all << QStringLiteral("(%1<? or %1 is null)").arg(e);
                        bound << v;
                    } else {
                        all << e + QStringLiteral(">?");
                        bound << v;
                    }
                }
                any << QLatin1Char('(') + all.join(QStringLiteral(" and ")) + QLatin1Char(')');
                *params += bound;
            }
            sql += QStringLiteral(" where (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
            // the first term's range alone as well: an index of expressions
            // is sought by it
            const OrderTerm& first = m_orderTerms.front();
            if (keys > 1 && !first.descending && !key(0).isNull()) {
                sql += QStringLiteral(" and %1>=?").arg(first.expression);
                *params << key(0);
            }
        }
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" order by ") + order;
    sql += QStringLiteral(" limit ?");
    if (!keyset)
        sql += QStringLiteral(" offset ?");
    return sql;
}

// Opens the list's first piece of `firstRows` rows and keeps it to be
// taken as the first rows; *record describes the statement's columns.
bool TQueryDataSet::openPieces(QSqlRecord* record, int firstRows)
{
    const QString statement = bareStatement(m_sql);
    std::vector<ParsedOrderTerm> parsed;
    QString inner;
    const bool ordered = isSelect(statement) && splitTrailingOrder(statement, &inner, &parsed);
    // a statement that cannot stand inside another is read at once, whole
    m_pieceMode = isSelect(statement) ? (ordered ? PieceMode::Keyset : PieceMode::Offset) : PieceMode::Whole;
    for (;;) {
        m_pieceOrder.clear();
        m_orderTerms.clear();
        m_pieceInner = statement;
        if (m_pieceMode == PieceMode::Keyset) {
            m_pieceInner = inner;
            QStringList order;
            for (const ParsedOrderTerm& t : parsed) {
                m_orderTerms.push_back({t.expression, t.descending});
                order << t.expression + (t.descending ? QStringLiteral(" desc") : QString());
            }
            m_pieceOrder = order.join(QLatin1Char(','));
        }
        if (m_pieceMode == PieceMode::Whole) {
            if (!OpenQuery(*m_query, m_sql, m_params))
                return false;
            *record = m_query->record();
            m_outerNames.clear();
            m_columns = record->count();
            while (m_query->next()) {
                QList<QVariant> row;
                row.reserve(m_columns);
                for (int i = 0; i < m_columns; ++i)
                    row.append(m_query->value(i));
                m_firstRows.push_back(std::move(row));
            }
            m_query->finish();
            m_firstAt = 0;
            m_piecesEnd = true;
            return true;
        }
        SqlParams params;
        const QString sql = pieceSql(m_pieceMode == PieceMode::Keyset, {}, 0, &params);
        params << firstRows;
        if (m_pieceMode == PieceMode::Offset)
            params << 0;
        QString err;
        if (!OpenQuery(*m_query, sql, params, &err, true)) {
            // a statement the pieces do not fit: by position, else whole
            m_pieceMode = m_pieceMode == PieceMode::Keyset ? PieceMode::Offset : PieceMode::Whole;
            continue;
        }
        m_pieceText = sql;
        *record = m_query->record();
        m_columns = record->count() - int(m_orderTerms.size());
        while (record->count() > m_columns)
            record->remove(record->count() - 1);
        // the names of the statement itself: a name repeated comes back
        // numbered from the statement around it ("ID:1")
        m_outerNames.clear();
        QStringList names;
        for (int i = 0; i < m_columns; ++i) {
            const QString outer = record->fieldName(i);
            m_outerNames << outer;
            QString name = outer;
            const int colon = name.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) {
                bool number = false;
                name.mid(colon + 1).toInt(&number);
                if (number && names.contains(name.left(colon), Qt::CaseInsensitive))
                    name = name.left(colon);
            }
            names << name;
        }
        // a column named twice: which one the order means is unknown
        bool plain = true;
        for (const ParsedOrderTerm& t : parsed)
            if (!t.column.isEmpty() && m_pieceMode == PieceMode::Keyset)
                plain = plain && names.count(t.column) <= 1
                        && std::count_if(names.cbegin(), names.cend(), [&](const QString& n) {
                               return n.compare(t.column, Qt::CaseInsensitive) == 0;
                           }) <= 1;
        if (!plain) {
            m_query->finish();
            m_pieceMode = PieceMode::Offset;
            continue;
        }
        m_outerNames = names;
        break;
    }
    m_piecesEnd = false;
    m_lastPiece = {};
    m_prevPiece = {};
    std::vector<QList<QVariant>> first;
    // the rows of the opened statement: taken as the first piece
    if (!readPiece(firstRows, &first))
        return true;   // told; the list stays open with what it has
    m_firstRows = std::move(first);
    m_firstAt = 0;
    return true;
}

// Reads a piece of about `rows` rows after those read, to its end, and
// finishes its statement. False on a failure (told).
bool TQueryDataSet::readPiece(int rows, std::vector<QList<QVariant>>* out)
{
    if (m_piecesEnd)
        return true;
    QElapsedTimer clock;
    clock.start();
    const bool keyset = m_pieceMode == PieceMode::Keyset;
    const int again = keyset ? int(m_tail.size()) : 0;   // rows of the last key, read already
    const QList<QVariant> boundary = again > 0 ? m_tail.front() : QList<QVariant>();
    const int width = m_columns + int(m_orderTerms.size());
    std::vector<QList<QVariant>> got;
    bool ok = true;
    bool full = false;
    const int levels = m_query->isActive() ? 1 : pieceLevels(keyset, boundary);
    for (int level = 0; ok && !full && level < levels; ++level) {
        const int limit = rows + again - int(got.size());
        if (!m_query->isActive()) {
            // (the first piece's statement is run by the opening)
            SqlParams params;
            const QString sql = pieceSql(keyset, boundary, level, &params);
            params << limit;
            if (!keyset)
                params << m_stmtRows;
            if (sql == m_pieceText && m_query->lastQuery() == sql) {
                for (int i = 0; i < params.size(); ++i)
                    m_query->bindValue(i, params.at(i));
                ok = m_query->exec();
            } else {
                QString err;
                ok = OpenQuery(*m_query, sql, params, &err, true);
                m_pieceText = sql;
            }
        }
        int read = 0;
        if (ok) {
            while (m_query->next()) {
                QList<QVariant> row;
                row.reserve(width);
                for (int i = 0; i < width; ++i)
                    row.append(m_query->value(i));
                got.push_back(std::move(row));
                ++read;
            }
            ok = !m_query->lastError().isValid();
        }
        full = read >= limit;
        if (ok && level + 1 < levels && !full)
            m_query->finish();
    }
    const QString error = m_query->lastError().text();
    m_query->finish();
    if (!ok) {
        m_piecesEnd = true;
        MsgBox(error + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return false;
    }
    m_piecesEnd = !full;
    auto sameKey = [this](const QList<QVariant>& a, const QList<QVariant>& b) {
        for (int k = m_columns; k < a.size() && k < b.size(); ++k)
            if (!sameValue(a.at(k), b.at(k)))
                return false;
        return true;
    };
    std::vector<bool> skip(got.size(), false);
    if (again > 0) {
        // The rows of the last key come again first: those equal to a row
        // read are not new. Rows of that key another workstation added
        // meanwhile are; one read and deleted since is simply missing. A key
        // of a single row read that comes back changed is that row.
        size_t same = 0;
        while (same < got.size() && sameKey(got[same], boundary))
            ++same;
        std::vector<bool> used(m_tail.size(), false);
        size_t dropped = 0;
        for (size_t i = 0; i < same; ++i)
            for (size_t j = 0; j < m_tail.size(); ++j)
                if (!used[j] && sameRow(got[i], m_tail[j])) {
                    used[j] = true;
                    skip[i] = true;
                    ++dropped;
                    break;
                }
        if (dropped == 0 && same > 0 && m_tail.size() == 1)
            skip[0] = true;
    }
    std::vector<QList<QVariant>> accepted;
    accepted.reserve(got.size());
    for (size_t i = 0; i < got.size(); ++i)
        if (!skip[i])
            accepted.push_back(std::move(got[i]));
    if (keyset && !accepted.empty()) {
        const QList<QVariant>& last = accepted.back();
        size_t k = 0;
        while (k < accepted.size() && sameKey(accepted[accepted.size() - 1 - k], last))
            ++k;
        if (k == accepted.size() && !m_tail.empty() && sameKey(m_tail.front(), last)) {
            for (const auto& r : accepted)
                m_tail.push_back(r);
        } else {
            m_tail.assign(accepted.end() - qsizetype(k), accepted.end());
        }
        if (int(m_tail.size()) > MaxTailRows) {
            // the order hardly tells the rows apart: on by position
            m_pieceMode = PieceMode::Offset;
            m_tail.clear();
        }
    }
    m_stmtRows += qint64(accepted.size());
    if (int(got.size()) >= 16) {
        m_prevPiece = m_lastPiece;
        m_lastPiece = {int(got.size()), double(clock.nsecsElapsed()) / 1e6};
    }
    for (auto& r : accepted) {
        r.resize(m_columns);   // the order's values stay out of the list
        out->push_back(std::move(r));
    }
    return true;
}

// A piece is as long as PieceTargetMs allows: the next one is the last one's
// rows scaled to the target (halved at least, doubled at most). A piece that
// costs more than the target to start (for an order no index gives, the
// sort) is read off the last two pieces; then a piece is twice as long as
// starting it, so that reading on stays linear.
int TQueryDataSet::pieceRows(int wanted) const
{
    int rows = wanted;
    if (m_lastPiece.rows > 0) {
        const double scale = std::clamp(PieceTargetMs / std::max(m_lastPiece.ms, 0.001), 0.5, 2.0);
        double fit = m_lastPiece.rows * scale;
        if (m_prevPiece.rows > 0 && m_prevPiece.rows != m_lastPiece.rows) {
            const double slope = (m_lastPiece.ms - m_prevPiece.ms) / (m_lastPiece.rows - m_prevPiece.rows);
            const double fixed = slope > 0.0 ? m_lastPiece.ms - slope * m_lastPiece.rows : 0.0;
            if (fixed > PieceTargetMs / 2)
                fit = std::max(fit, std::min(2.0 * m_lastPiece.rows, fixed / slope));
        }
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
    const bool identity = m_sort.empty() && !(m_filtered && !m_terms.empty());
    const bool signal = identity && !m_inReset;
    std::vector<QList<QVariant>> block;
    block.reserve(std::min(wanted, 4096));
    const int n = int(m_fields.size());
    if (m_pieceMode != PieceMode::None) {
        while (m_firstAt < m_firstRows.size() && int(block.size()) < wanted)
            block.push_back(std::move(m_firstRows[m_firstAt++]));
        if (m_firstAt >= m_firstRows.size()) {
            m_firstRows.clear();
            m_firstAt = 0;
        }
        while (int(block.size()) < wanted && !m_piecesEnd)
            if (!readPiece(pieceRows(wanted - int(block.size())), &block))
                break;
        if (m_firstRows.empty() && m_piecesEnd)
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
            MsgBox(err + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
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
                MsgBox(err.text() + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
            } else if (m_cursor) {
                // its close is sent now; the program reads the answer later
                m_cursor->closeLater();
                m_cursor.reset();
            }
            break;
        }
        block.push_back(std::move(row));
    }
    if (block.empty())
        return 0;
    const int first = int(m_records.size());
    const int count = int(block.size());
    if (signal)
        beginInsertRows({}, first, first + count - 1);
    for (auto& r : block)
        m_records.push_back(std::move(r));
    if (identity) {
        for (int i = first; i < first + count; ++i) {
            m_pass.push_back(i);
            m_view.push_back(i);
        }
        if (signal)
            endInsertRows();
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
        MsgBox(err + QLatin1Char(':') + m_sql, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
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
    while (fetchRows(pieceRows(MaxPieceRows)) > 0) {
        if (painting || clock.elapsed() < 15 || InTransaction() || !QCoreApplication::instance())
            continue;
        painting = true;
        const QPointer<TQueryDataSet> alive(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        painting = false;
        if (!alive || generation != m_generation)
            return;   // the list was opened again meanwhile
        clock.restart();
    }
}

QVariant TQueryDataSet::Value(int row, int field) const
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_records[size_t(m_view[size_t(row)])].at(field);
}

void TQueryDataSet::SetValue(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= m_fields.size())
        return;
    m_records[size_t(m_view[size_t(row)])][field] = value;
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
    const QSet<QString> wanted(keys.cbegin(), keys.cend());
    for (int row = 0; row < int(m_view.size()); ++row) {
        const QString key = VariantToText(Value(row, f));
        if (wanted.contains(key))
            listed.insert(key);
    }
    // (a filter or a sort has every row read)
    if (m_atEnd || m_local || listed.size() == wanted.size())
        return listed;
    QStringList rest;
    for (const QString& key : wanted)
        if (!listed.contains(key))
            rest << key;
    const QString column = QStringLiteral("q.") + quotedName(m_pieceMode != PieceMode::None && f < m_outerNames.size()
                                                                 ? m_outerNames.at(f)
                                                                 : m_fields.at(f));
    constexpr int Chunk = 500;
    for (int first = 0; first < rest.size(); first += Chunk) {
        SqlParams params = m_params;
        QStringList marks;
        for (int i = first; i < std::min(int(rest.size()), first + Chunk); ++i) {
            params << rest.at(i);
            marks << QStringLiteral("?");
        }
        QSqlQuery q;
        q.setForwardOnly(true);
        QString err;
        const bool ok = OpenQuery(q,
                                  QStringLiteral("select %1 from (\n%2\n) q where cast(%1 as varchar(200)) in (%3)")
                                      .arg(column, bareStatement(m_sql), marks.join(QLatin1Char(','))),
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
    if (m_sort.empty())
        return recordIndex;
    const int storage = m_pass[size_t(recordIndex)];
    const auto it = std::find(m_view.begin(), m_view.end(), storage);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

int TQueryDataSet::RecordOfRow(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return -1;
    if (m_sort.empty())
        return row;
    const int storage = m_view[size_t(row)];
    const auto it = std::lower_bound(m_pass.begin(), m_pass.end(), storage);
    return it == m_pass.end() ? -1 : int(it - m_pass.begin());
}

QVariant TQueryDataSet::RecordValue(int recordIndex, int field) const
{
    if (recordIndex < 0 || recordIndex >= int(m_pass.size()) || field < 0 || field >= m_fields.size())
        return QVariant();
    return m_records[size_t(m_pass[size_t(recordIndex)])].at(field);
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
    FetchAll();
    beginResetModel();
    m_sort.clear();
    for (const SortKey& k : keys)
        if (k.field >= 0 && k.field < m_fields.size())
            m_sort.push_back(k);
    rebuildView();
    endResetModel();
}

int TQueryDataSet::compareRecords(int a, int b) const
{
    for (const SortKey& k : m_sort) {
        const QVariant& va = m_records[size_t(a)].at(k.field);
        const QVariant& vb = m_records[size_t(b)].at(k.field);
        int c = 0;
        const bool na = va.isNull(), nb = vb.isNull();
        if (na || nb) {
            c = na == nb ? 0 : (na ? -1 : 1);
        } else if (FieldType(k.field) == QLatin1String("Int")) {
            const Decimal x = numberValue(va), y = numberValue(vb);
            if (x.isValid() && y.isValid())
                c = compareNumbers(x, y);
            else
                c = VariantToText(va).compare(VariantToText(vb));
        } else if (FieldType(k.field) == QLatin1String("Date")) {
            c = VariantToText(va).compare(VariantToText(vb));
        } else {
            c = TextCollator().compare(VariantToText(va), VariantToText(vb));   // names in pinyin order
        }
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
        FetchAll();
        beginResetModel();
        rebuildView();
        endResetModel();
    }
    return true;
}

void TQueryDataSet::SetFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (on)
        FetchAll();
    beginResetModel();
    m_filtered = on;
    rebuildView();
    endResetModel();
}

bool TQueryDataSet::termMatches(const TFilterTerm& t, int field, int record) const
{
    const QVariant& v = m_records[size_t(record)].at(field);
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

void TQueryDataSet::rebuildView()
{
    m_pass.clear();
    for (int i = 0; i < int(m_records.size()); ++i)
        if (passes(i))
            m_pass.push_back(i);
    m_view = m_pass;
    if (!m_sort.empty())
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
    return !parent.isValid() && !m_atEnd;
}

void TQueryDataSet::fetchMore(const QModelIndex& parent)
{
    // a piece at a time: the view asks again while it needs rows
    if (!parent.isValid())
        fetchRows(m_pieceMode == PieceMode::None ? int(FetchBlock) : pieceRows(FetchBlock));
}
