/*
 * Holds one month's settlement rows of an insurance kind in memory as text, lets them be edited
 * there, and writes all changes back together. Load fills the batch; Append, Remove and SetText
 * change only memory; Save checks the edited rows, applies deletes, updates and inserts in one
 * transaction and loads the month again. An ID of 0 marks a row not yet in the table, and the
 * edited flag decides what Save writes. Load must come first, because it sets the kind and month
 * the others use.
 */
#include "insurance_month/logic/settlement_sheet.h"

#include "foundation/column_checks.h"
#include "foundation/lookups.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "insurance_month/logic/month_query.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace jsd {

// The order is a contract: the values of each row, the text columns 0 to 2, the month at position
// 0 in Append and the placeholders in Save all go by it.
const QStringList& Columns()
{
    static const QStringList columns{QStringLiteral("TheMonth"),     QStringLiteral("PayMonth"),      QStringLiteral("UnitInsureCode"),
                                     QStringLiteral("FirstPrsCount"), QStringLiteral("NewPrsCount"),  QStringLiteral("ReNewPrsCount"),
                                     QStringLiteral("DelPrsCount"),  QStringLiteral("WageTotal"),     QStringLiteral("BaseFee"),
                                     QStringLiteral("UnitFee"),      QStringLiteral("PrsFee"),        QStringLiteral("UBKFee"),
                                     QStringLiteral("PBKFee"),       QStringLiteral("Other1"),        QStringLiteral("Other2"),
                                     QStringLiteral("Other3"),       QStringLiteral("Other4"),        QStringLiteral("Other5")};
    return columns;
}

// The months and the code are text; the months are typed as yyyyMM numbers.
bool IsTextColumn(int column) { return column >= 0 && column <= 2; }

namespace {
bool numberColumn(int column) { return column > 2; }
}  // namespace

// Discards unsaved edits and remembered deletions, also when it then fails. Kind and month are
// kept in that case, with no rows.
bool Batch::Load(const QString& kind, const QString& month)
{
    m_kind = kind;
    m_month = month;
    m_rows.clear();
    m_deleted.clear();
    SqlParams params;
    const QString sql = monthquery::JsdListSql(kind, month, &params);
    if (sql.isEmpty())
        return false;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, sql, params))
        return false;
    const QSqlRecord rec = q.record();
    const int idField = rec.indexOf(QStringLiteral("ID"));
    QList<int> fields;
    for (const QString& c : Columns())
        fields << rec.indexOf(c);
    while (q.next()) {
        Row r;
        r.id = q.value(idField).toLongLong();
        // NULL and empty text become the same here; Save turns empty text back into NULL.
        for (int f : fields)
            r.values << (f < 0 || q.value(f).isNull() ? QString() : VariantToText(q.value(f)));
        m_rows.push_back(std::move(r));
    }
    return true;
}

QString Batch::Text(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    return m_rows[size_t(row)].values.value(column);
}

// Marked edited at once, so even an untouched new row counts as pending and is inserted by Save.
// Only its month is filled in.
int Batch::Append()
{
    Row r;
    for (int c = 0; c < Columns().size(); ++c)
        r.values << QString();
    r.values[0] = m_month;
    r.edited = true;
    m_rows.push_back(std::move(r));
    return RowCount() - 1;
}

// Only a row with an ID is remembered for deletion; one never saved simply disappears. The rows
// after it move up by one, so indexes held by a caller change.
void Batch::Remove(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    if (m_rows[size_t(row)].id != 0)
        m_deleted.push_back(m_rows[size_t(row)].id);
    m_rows.erase(m_rows.begin() + row);
}

// Refuses a wrong position or a figure that is no number, such as "12a" in column 3. Empty text is
// accepted everywhere, and the fit to the table's columns is tested only by Save. Unchanged text
// succeeds without marking the row edited.
bool Batch::SetText(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= Columns().size())
        return false;
    const QString t = text.trimmed();
    if (numberColumn(column) && !t.isEmpty() && !ParseAmount(QString(), t).isValid())
        return false;
    Row& r = m_rows[size_t(row)];
    if (r.values[column] == t)
        return true;
    r.values[column] = t;
    r.edited = true;
    return true;
}

bool Batch::HasPending() const
{
    if (!m_deleted.empty())
        return true;
    for (const Row& r : m_rows)
        if (r.edited)
            return true;
    return false;
}

Outcome Batch::Save()
{
    const QString table = monthquery::JsdTable(m_kind);
    if (table.isEmpty())
        return {false, QStringLiteral("保存失败，本次操作未做任何修改！")};
    // every value first: nothing is written when one does not fit
    std::vector<QList<QVariant>> bound;
    // Only edited rows are checked, yet each row gets an entry, so that bound and m_rows share
    // their index in the write loop below.
    for (int r = 0; r < RowCount(); ++r) {
        QList<QVariant> values;
        for (int c = 0; c < Columns().size(); ++c) {
            const QString t = m_rows[size_t(r)].values[c];
            values << (t.isEmpty() ? QVariant() : QVariant(t));
        }
        QString error;
        if (m_rows[size_t(r)].edited && !CheckRowValues(table, Columns(), values, &error))
            return {false, QStringLiteral("第%1行：%2").arg(r + 1).arg(error)};
        bound.push_back(values);
    }
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return {false, WithTransactionReason(QStringLiteral("保存失败，本次操作未做任何修改！"))};
    for (qint64 id : m_deleted)
        ExecSQLCmd(QStringLiteral("delete from %1 where ID=?").arg(table), {id});
    QStringList sets, marks;
    for (const QString& c : Columns()) {
        sets << c + QStringLiteral("=?");
        marks << QStringLiteral("?");
    }
    const QString update = QStringLiteral("update %1 set %2 where ID=?").arg(table, sets.join(QLatin1Char(',')));
    const QString insert =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, Columns().join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    for (int r = 0; r < RowCount(); ++r) {
        const Row& row = m_rows[size_t(r)];
        if (!row.edited)
            continue;
        // The values follow the order of Columns(); the update needs the ID after them for its
        // where clause, the insert takes them as they are.
        SqlParams params = bound[size_t(r)];
        if (row.id != 0) {
            params << row.id;
            ExecSQLCmd(update, params);
        } else {
            ExecSQLCmd(insert, params);
        }
    }
    if (!tx.commit())
        return {false, QStringLiteral("保存失败，本次操作未做任何修改！")};
    // Reading the month again gives inserted rows their IDs and clears the edited marks and the
    // deletion list; otherwise the next Save would insert the same rows once more.
    Load(m_kind, m_month);
    return {};
}

}  // namespace jsd
