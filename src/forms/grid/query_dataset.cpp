#include "forms/grid/query_dataset.h"

#include "foundation/decimal.h"
#include "foundation/list_cursor.h"
#include "foundation/text_helpers.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QCollator>
#include <QHash>
#include <QMutex>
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
}  // namespace

TQueryDataSet::TQueryDataSet(QObject* parent) : QAbstractTableModel(parent) {}
TQueryDataSet::~TQueryDataSet() = default;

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
    Q_EMIT rowsReplacing();
    beginResetModel();
    dropLater();
    m_cursor.reset();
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
    Q_EMIT rowsReplacing();
    beginResetModel();
    dropLater();
    m_cursor.reset();
    m_query.reset();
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
    if (!m_cursor) {
        m_active = OpenQuery(*m_query, m_sql, m_params);
        if (m_active)
            rec = m_query->record();
    }
    m_atEnd = !m_active;
    if (m_active) {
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

int TQueryDataSet::fetchRows(int wanted)
{
    if (m_atEnd || !m_query)
        return 0;
    const bool identity = m_sort.empty() && !(m_filtered && !m_terms.empty());
    const bool signal = identity && !m_inReset;
    std::vector<QList<QVariant>> block;
    block.reserve(std::min(wanted, 4096));
    const int n = int(m_fields.size());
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
    while (int(block.size()) < wanted) {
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
    while (fetchRows(4096) > 0) {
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
    if (!parent.isValid())
        fetchRows(FetchBlock);
}
