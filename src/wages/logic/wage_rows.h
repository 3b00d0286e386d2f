#pragma once
#include "foundation/decimal.h"
#include "foundation/bulk_write.h"
#include "foundation/statements.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The engine's reading and writing of wage rows: the rows of a statement
// read once into exact decimals, and computed columns written back by row
// key through a keyed scratch table and one UPDATE.
namespace wagerows {

// A number read from the database: NULL stays invalid; rates ("...Rate")
// keep 4 decimals, everything else 2.
Decimal Num(const QVariant& v, int scale = 2);
// NULL as 0.
inline Decimal Z(const Decimal& d) { return d.isValid() ? d : Decimal::fromInt(0); }

// The positions of named number columns in rows that look one up by
// n(name) (-1 for one not read).
template <class Indexed>
std::vector<int> NumberPositions(const Indexed& rows, const QStringList& names)
{
    std::vector<int> out;
    out.reserve(size_t(names.size()));
    for (const QString& c : names)
        out.push_back(rows.n(c));
    return out;
}

class Rows
{
public:
    // Reads "select ID,<numbers>,<texts> <fromWhere>" (fromWhere starts with "from").
    bool read(const QStringList& numbers, const QStringList& texts, const QString& fromWhere, const SqlParams& params,
              QString* error);
    int size() const { return int(m_ids.size()); }
    qint64 id(int row) const { return m_ids[size_t(row)]; }
    const Decimal& num(int row, int column) const { return m_nums[size_t(row) * size_t(m_numCount) + size_t(column)]; }
    const QString& text(int row, int column) const { return m_texts[size_t(row) * size_t(m_textCount) + size_t(column)]; }
    // Index of a number / text column by name (case-insensitive); -1 when not read.
    int n(const QString& name) const { return m_numIndex.value(name.toLower(), -1); }
    int t(const QString& name) const { return m_textIndex.value(name.toLower(), -1); }
    std::vector<int> ns(const QStringList& names) const { return NumberPositions(*this, names); }
    // Shorthands: the number of a named column (NULL as 0 with z).
    const Decimal& num(int row, const QString& name) const { return num(row, n(name)); }
    Decimal z(int row, const QString& name) const { return Z(num(row, n(name))); }

private:
    std::vector<qint64> m_ids;
    std::vector<Decimal> m_nums;
    std::vector<QString> m_texts;
    int m_numCount = 0, m_textCount = 0;
    QHash<QString, int> m_numIndex, m_textIndex;
};

// Columns of `table` set per row key: the values go into a keyed scratch
// table (bulk), then one UPDATE ... FROM sets them all.
class WriteBack
{
public:
    WriteBack(const QString& table, const QStringList& columns);
    void add(qint64 id, const SqlParams& values);
    // PostgreSQL: `count` rows in COPY's text form, made as they are sent
    // (BulkInsert::addCopyRows), each its key and then its values.
    void addCopyRows(int count, BulkInsert::CopyRow row);
    int size() const { return int(m_ids.size()) + m_copyCount; }
    bool write(QString* error);

private:
    QString m_table;
    QStringList m_columns;
    std::vector<qint64> m_ids;
    std::vector<SqlParams> m_values;
    BulkInsert::CopyRow m_copyRow;
    int m_copyCount = 0;
};

// Inserts rows by the bulk path; false with *error.
bool InsertRows(const QString& table, const QStringList& columns, const std::vector<SqlParams>& rows, QString* error);

// Whether the test seam lets a statement the caller runs itself run;
// false with *error when it refuses.
bool StatementAllowed(const QString& sql, QString* error);

// Runs a statement quietly; false with *error.
bool Exec(const QString& sql, const SqlParams& params, QString* error);

// Test seam: called before each statement of Exec and each InsertRows
// (as "insert into <table>"); false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace wagerows
