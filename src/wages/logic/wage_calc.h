#pragma once
#include "foundation/decimal.h"
#include "insurance/logic/fee_rule.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

// The wage calculation engine: a wage list's insurance contributions, income
// tax, net pay, management fee, per-kind totals and the client's fee rows.
//
// The items of one call read the list's rows once, compute on exact
// decimals in memory, item after item, and write each row back once, in one
// transaction (a savepoint inside the caller's transaction). A failure
// undoes the call and is returned: nothing of it is kept. Scratch sums (the
// tax of a month with several lists) live in memory for one run only.
namespace wagecalc {

// The wage rows of one list as one calculation sees them: read once (in ID
// order) into exact decimals, computed in memory step after step, and
// written back once, each changed column of a row in one UPDATE. A value
// set reads back as the database would hand it back (money to 2 decimals,
// rates to 4) and is written as computed.
class ListRows
{
public:
    explicit ListRows(const QString& listId) : m_listId(listId) {}

    const QString& listId() const { return m_listId; }
    // Reads the rows the first time; false with *error.
    bool load(QString* error);
    int size() const { return int(m_ids.size()); }
    qint64 id(int r) const { return m_ids[size_t(r)]; }

    // Index of a number / text column (case-insensitive); every name the
    // calculation uses is read.
    int n(const QString& name) const { return m_numIndex.value(name.toLower(), -1); }
    int t(const QString& name) const { return m_textIndex.value(name.toLower(), -1); }
    std::vector<int> ns(const QStringList& names) const;
    Q_ALWAYS_INLINE Decimal num(int r, int c) const
    {
        const qint64 v = m_cells[cell(r, c)];
        if (v == kNull)
            return Decimal();
        return v == kUnfit ? unfit(r, c) : Decimal::fromMantissa(v, m_scales[size_t(c)]);
    }
    Decimal z(int r, int c) const { return z0(num(r, c)); }
    // A text as read or set (NULL as a null string, told apart by textIsNull).
    const QString& text(int r, int c) const { return m_texts[textCell(r, c)]; }
    bool textIsNull(int r, int c) const { return m_textNull[textCell(r, c)] != 0; }

    // Sets a number column the calculation writes: its fees and totals, and
    // what the preparation of a normal list sets (pbk1, the kinds' bases,
    // fixed amounts, rates and back-payment fees, the clearing amounts).
    void set(int r, int c, const Decimal& v);
    // Sets a text column the calculation writes (the kinds' sub-types); an
    // invalid or null value is NULL.
    void setText(int r, int c, const QVariant& v);
    // Sets the columns an item clears to NULL (boolDone, DoneType, pbk2).
    void clearDone(int r);

    // Writes what changed since the last write, for the rows that changed.
    // SQLite: each row by one prepared UPDATE of the columns changed in the
    // rows set alike (the same columns). PostgreSQL: every such row by one
    // UPDATE from a scratch table by row key, with the columns changed in any
    // row (a row's other columns as read: PostgreSQL hands them back
    // exactly).
    bool flush(QString* error);

private:
    bool loadFromSqlite(sqlite3* lite, const QByteArray& sql, QString* error);
    bool loadFromPostgres(pg_conn* pg, const QByteArray& sql, qint64 expected, QString* error);
    // During the read: the next value of number column c, and of text
    // column c (UTF-8, shared with the row before when it repeats).
    void reserve(qint64 rows);
    void readNumber(int c, const Decimal& stored);
    void readText(int c, const char* utf8, qsizetype size, bool null);
    void finishLoad();
    Decimal unfit(int r, int c) const;   // a cell whose rounded value does not fit
    static bool widened(const Decimal& v, int scale, qint64* m);
    // A cell's value as read or last set, not rounded; and setting it.
    Decimal written(size_t at, int c) const;
    void store(size_t at, int c, const Decimal& v);
    struct Written;
    bool writeToSqlite(sqlite3* lite, const QStringList& columns, const std::vector<Written>& sources, const std::vector<int>& rows,
                       QString* error) const;
    bool writeToPostgres(const QStringList& columns, const std::vector<Written>& sources, const std::vector<int>& rows,
                         QString* error) const;
    using Mask = std::array<quint64, 2>;
    static Decimal z0(const Decimal& d) { return d.isValid() ? d : Decimal::fromInt(0); }
    static void mark(Mask& m, int bit) { m[size_t(bit / 64)] |= quint64(1) << (bit % 64); }
    static bool marked(const Mask& m, int bit) { return (m[size_t(bit / 64)] >> (bit % 64)) & 1; }
    static bool any(const Mask& m) { return m[0] || m[1]; }
    size_t cell(int r, int c) const { return size_t(r) * size_t(m_numCount) + size_t(c); }
    size_t textCell(int r, int c) const { return size_t(r) * size_t(m_textCount) + size_t(c); }

    // What a written column's bit stands for: a number column, a text
    // column, or one of the columns cleared to NULL.
    struct Written
    {
        enum Kind { Number, Text, Cleared } kind;
        int column;
    };

    QString m_listId;
    bool m_loaded = false;
    std::vector<qint64> m_ids;
    // Per cell: the value rounded to its column's scale, as a mantissa at
    // that scale (kNull: NULL; kUnfit: the rounded value does not fit). A
    // value as read or last set that has more decimals, or does not fit, is
    // also kept whole in m_whole: a list's rows hold hundreds of thousands
    // of cells, of which almost none.
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min(), kUnfit = kNull + 1;
    std::vector<qint64> m_cells;
    QHash<quint64, Decimal> m_whole;
    std::vector<QString> m_texts;
    std::vector<QString> m_lastText;     // while reading: each text column's value of the row before
    std::vector<std::string> m_lastBytes;   // ... and its bytes as read
    std::vector<char> m_textNull;
    std::vector<Mask> m_touched;         // per row: the columns set since the last write
    std::vector<Mask> m_dirty;           // per row: the columns whose value changed
    std::vector<char> m_doneClear;       // per row: boolDone, DoneType and pbk2 are NULL
    QStringList m_numNames, m_textNames;
    std::vector<int> m_scales, m_bit, m_textBit;   // per column: its scale, its bit among the written (-1: never written)
    QStringList m_writtenNames;          // by bit
    std::vector<Written> m_writtenColumn;   // by bit
    Mask m_doneBits{};
    int m_numCount = 0, m_textCount = 0;
    QHash<QString, int> m_numIndex, m_textIndex;
};

class CallData;

// What one call does besides its items: `prepare` runs on the list's rows,
// read once, before the first item (false with *error stops the call), with
// what the call reads once for its items, and `itemDone` hears each item as
// it has been computed.
struct Pass
{
    std::function<bool(ListRows&, CallData&, QString*)> prepare;
    std::function<void(const QString& item)> itemDone;
};

// The items, run in this order for a normal list: the kinds "A01", "A05",
// "A03", "A04", "A06", "A02", then "SDS", "PrsFee", "InsureFee", "UnitFee";
// "UnitFeeTotal" after the extra client fees were typed on the fee rows.
// A bonus list runs "SDS", "PrsFee", "UnitFee"; a year-end bonus "YearSDS",
// "PrsFee", "UnitFee".
const QStringList& NormalListItems();

// Runs one item for the list. `Rate` is the tax gross-up rate in percent
// (only "UnitFee" reads it). False for an unknown item (nothing runs), and
// with *error for a refusal or a database failure (nothing written).
bool CalcWageList(const QString& UnitID, const QString& WageListID, const QString& Item, const QString& Rate,
                  QString* error = nullptr);
// Several items in one transaction, all or none: the list's rows read
// once, each item computed on the values of the items before it, and each
// row written once at the end (earlier only where an item reads the rows
// back from the database).
bool CalcWageListItems(const QString& UnitID, const QString& WageListID, const QStringList& Items,
                       const QString& Rate, QString* error = nullptr, const Pass& pass = {});
// Analyses the wage rows, the person ledger and the fee rows where their
// statistics are outdated (a restored or migrated database before autovacuum
// came by): without them the server plans the items' reads of a list of
// thousands as if each table held a few rows. CalcWageListItems calls it
// when no transaction is open; a step that runs the items inside its own
// transaction calls it before that transaction.
void PrepareCalcStatistics();

// The highest WageListID among the client's normal lists (type "0" or
// empty) of an earlier wage month / natural month; empty when none.
QString GetPrevWageListID(const QString& UnitID, const QString& WageMonth);
// The statement GetPrevWageListID reads it with (the client and the wage
// month bound, in that order), for a statement that reads that list's rows
// at once.
QString PrevWageListSelect();
QString GetPrevWageListIDByTheMonth(const QString& UnitID, const QString& TheMonth);

// Moves a list to another month: FieldName "WageMonth" or "TheMonth" (no
// other) is set to Value on the list, its rows, fee rows, change rows and
// the per-kind change requests made from it; "TheMonth" also on its ledger
// rows. One transaction; false with *error.
bool SetWageListField(const QString& WageListID, const QString& Value, const QString& FieldName,
                      QString* error = nullptr);

}  // namespace wagecalc
