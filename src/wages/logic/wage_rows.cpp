/*
 * Moves wage rows between the database and memory in bulk. Rows reads chosen number and text
 * columns into flat arrays; WriteBack collects new values by row ID and writes them with a single
 * update through a scratch table instead of one statement per row. The writing functions ask a
 * process-wide statement hook first, so a refused statement is reported like one that failed,
 * through a false result and *error. A WriteBack is filled with add() or addCopyRows() before
 * write() is called.
 */
#include "wages/logic/wage_rows.h"
#include "foundation/step_failure.h"

#include "foundation/bulk_write.h"
#include "foundation/id_table.h"
#include "foundation/schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace wagerows {

// A null gives a default Decimal instead of being converted; other values are rounded to the scale
// on reading, so later sums work on rounded figures.
Decimal Num(const QVariant& v, int scale)
{
    if (v.isNull() || !v.isValid())
        return Decimal();
    return Decimal::fromVariant(v).rounded(scale);
}

namespace {
// Columns whose name ends in "Rate", in whatever case, keep four decimals and the others two, so a
// new rate column must follow that naming or it is cut to two.
int scaleOf(const QString& column) { return column.endsWith(QLatin1String("Rate"), Qt::CaseInsensitive) ? 4 : 2; }
}  // namespace

bool Rows::read(const QStringList& numbers, const QStringList& texts, const QString& fromWhere, const SqlParams& params,
                QString* error)
{
    // Clearing first lets one object be read again, and leaves it without rows when the query
    // fails.
    m_ids.clear();
    m_nums.clear();
    m_texts.clear();
    m_numIndex.clear();
    m_textIndex.clear();
    m_numCount = int(numbers.size());
    m_textCount = int(texts.size());
    QStringList select{QStringLiteral("ID")};
    for (int i = 0; i < numbers.size(); ++i) {
        // Names are indexed in lower case, so a lookup has to lower its name as well.
        m_numIndex.insert(numbers.at(i).toLower(), i);
        select << numbers.at(i);
    }
    for (int i = 0; i < texts.size(); ++i) {
        m_textIndex.insert(texts.at(i).toLower(), i);
        select << texts.at(i);
    }
    std::vector<int> scales;
    for (const QString& c : numbers)
        scales.push_back(scaleOf(c));
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select ") + select.join(QLatin1Char(',')) + QLatin1Char(' ') + fromWhere, params,
                   error, true))
        return false;
    // Values are stored row after row: number column j of row i lies at i*m_numCount+j. In the
    // result they follow the ID, so with three numbers the first text is value(4).
    while (q.next()) {
        m_ids.push_back(q.value(0).toLongLong());
        for (int i = 0; i < m_numCount; ++i)
            m_nums.push_back(Num(q.value(1 + i), scales[size_t(i)]));
        for (int i = 0; i < m_textCount; ++i)
            m_texts.push_back(q.value(1 + m_numCount + i).toString());
    }
    return true;
}

WriteBack::WriteBack(const QString& table, const QStringList& columns) : m_table(table), m_columns(columns) {}

// The values follow the order of m_columns, without the ID. An ID should be added once only: the
// scratch table has it as primary key outside PostgreSQL, and there a second row would make the
// insert fail.
void WriteBack::add(qint64 id, const SqlParams& values)
{
    m_ids.push_back(id);
    m_values.push_back(values);
}

void WriteBack::addCopyRows(int count, BulkInsert::CopyRow row)
{
    // Only one block of copy rows fits; the assertion checks this in debug builds alone. The
    // callback is kept until write(), so whatever it captures by reference must live that long.
    Q_ASSERT(m_copyCount == 0);
    m_copyCount = count;
    m_copyRow = std::move(row);
}

bool WriteBack::write(QString* error)
{
    if (size() == 0)
        return true;
    const schema::Engine engine = schema::EngineOf(Connection());
    const schema::Table* declared = schema::Declared().find(m_table);
    // The scratch table is named after the columns it carries, so that one
    // made earlier in the session always has the same layout.
    const QString scratch = QStringLiteral("wc_%1_%2")
                                .arg(m_table.toLower())
                                .arg(qHash(m_columns.join(QLatin1Char(',')).toLower()), 0, 16);
    // (on PostgreSQL without a key of its own: the UPDATE finds the rows by
    // the table's key or by a hash of these, and a key would cost each row
    // written here an index entry)
    QStringList defs{engine == schema::Engine::PostgreSQL ? QStringLiteral("ID bigint") : QStringLiteral("ID bigint primary key")};
    for (const QString& c : m_columns) {
        // Declared column types are reused so that values pass through the scratch table
        // unaltered; a column missing from the schema gets two decimals.
        const schema::Column* col = declared ? declared->column(c) : nullptr;
        defs << c + QLatin1Char(' ') + (col ? schema::ColumnTypeSql(*col, engine) : QStringLiteral("numeric(18,2)"));
    }
    if (!OpenScratchTable(scratch, defs.join(QLatin1Char(',')), error, &Exec))
        return false;
    QStringList all{QStringLiteral("ID")};
    all << m_columns;
    // BulkInsert does not go through Exec, so the hook is asked separately here.
    if (!StatementAllowed(QStringLiteral("insert into ") + scratch, error))
        return false;
    BulkInsert bulk(scratch, all);
    for (size_t i = 0; i < m_ids.size(); ++i)
        bulk.addRow(SqlParams{m_ids[i]} << m_values[i]);
    if (m_copyCount > 0)
        bulk.addCopyRows(m_copyCount, m_copyRow);
    if (!bulk.write()) {
        if (error)
            *error = bulk.errorText();
        return false;
    }
    QStringList sets;
    // The target column stays unqualified because PostgreSQL does not accept a table name on the
    // left side of a set.
    for (const QString& c : m_columns)
        sets << QStringLiteral("%1=%2.%1").arg(c, scratch);
    if (!Exec(QStringLiteral("update %1 set %2 from %3 where %1.ID=%3.ID").arg(m_table, sets.join(QLatin1Char(',')), scratch),
              {}, error))
        return false;
    return EmptyScratchTable(scratch, error, &Exec);
}

namespace {
// A function-local static is built on first use, so the hook can be set from other static
// initialisers too.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// The hook lets the statement run; false with *error when it refuses.
bool allowed(const QString& sql, QString* error)
{
    if (!hook() || hook()(sql))
        return true;
    if (error)
        *error = QStringLiteral("refused");
    return false;
}
}  // namespace

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

bool StatementAllowed(const QString& sql, QString* error) { return allowed(sql, error); }

bool InsertRows(const QString& table, const QStringList& columns, const std::vector<SqlParams>& rows, QString* error)
{
    // Nothing to insert counts as success, and the hook is not asked.
    if (rows.empty())
        return true;
    if (!allowed(QStringLiteral("insert into ") + table, error))
        return false;
    BulkInsert bulk(table, columns);
    for (const SqlParams& r : rows)
        bulk.addRow(r);
    if (!bulk.write()) {
        if (error)
            *error = bulk.errorText();
        return false;
    }
    return true;
}

bool Exec(const QString& sql, const SqlParams& params, QString* error)
{
    if (!allowed(sql, error))
        return false;
    // Collecting the text locally allows a null error pointer and leaves *error untouched on
    // success.
    QString e;
    if (ExecStep(sql, params, &e))
        return true;
    if (error)
        *error = e;
    return false;
}

}  // namespace wagerows
