#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The settlement sheets typed in from the agency (B_<kind>MonthJSD), kept
// per month as a batch: rows added, edited and deleted stay pending until
// they are saved together in one transaction, or discarded.
namespace jsd {

// The sheet's columns in the grid's order (the key ID is not among them).
const QStringList& Columns();
// True for the columns that hold text (the code); the others are numbers.
bool IsTextColumn(int column);

struct Row {
    qint64 id = 0;          // 0: added, not saved yet
    QStringList values;     // by Columns(); empty text: NULL
    bool edited = false;
};

struct Outcome {
    bool ok = true;
    QString message;
};

class Batch
{
public:
    // Reads the sheets of the month; pending changes are dropped. False when
    // the kind is wrong or the statement fails (shown).
    bool Load(const QString& kind, const QString& month);
    const QString& Kind() const { return m_kind; }
    const QString& Month() const { return m_month; }
    const std::vector<Row>& Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    QString Text(int row, int column) const;

    // 增加: an empty row at the end (its month the batch's month); its index.
    int Append();
    // 删除: the row leaves the list; a saved one is deleted on saving.
    void Remove(int row);
    // A typed cell; false when a number column gets text that is no number.
    bool SetText(int row, int column, const QString& text);
    bool HasPending() const;

    // Writes every pending change in one transaction (deletes, updates,
    // inserts, each bound) and reads the month again; on failure nothing is
    // written and the changes stay pending.
    Outcome Save();
    void Discard() { Load(m_kind, m_month); }

private:
    QString m_kind, m_month;
    std::vector<Row> m_rows;
    std::vector<qint64> m_deleted;
};

}  // namespace jsd
