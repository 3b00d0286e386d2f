#pragma once
#include "foundation/statements.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;
class QThread;
class ListCursor;
struct sqlite3_stmt;

// One condition of a dataset filter, as the filter dialog writes it:
// [joiner] field operator 'value'. The operator is " Like ", "<>", ">=",
// "<=", ">" or "<"; with `wildcard` a Like matches the value anywhere in the
// field (case-insensitive), without it the whole value.
struct TFilterTerm {
    QString joiner;   // empty for the first term, " and " / " or " after it
    QString field;
    QString op;
    QString value;
    bool wildcard = false;
};

// A row of a list as the dataset holds it: its values packed in one buffer
// (text in UTF-8, numbers and dates in their bytes, each with its kind), so
// that a row held takes about what its text takes. A value read back is the
// value given: type and value (a null keeps its type).
class THeldRow
{
public:
    THeldRow() = default;
    explicit THeldRow(const QList<QVariant>& values);
    // The first `columns` values of the row a SQLite statement stands on,
    // each as the driver gives it to a query of double precision.
    static THeldRow FromStatement(sqlite3_stmt* statement, int columns);
    THeldRow(THeldRow&&) noexcept = default;
    THeldRow& operator=(THeldRow&&) noexcept = default;
    int size() const;
    QVariant value(int i) const;
    bool isNull(int i) const;
    void set(int i, const QVariant& value);
    QList<QVariant> values() const;
    size_t bytes() const;   // the buffer's size

private:
    void pack(quint32 count, const quint32* offsets, const char* cells, size_t cellBytes);
    std::unique_ptr<char[]> m_data;
};

// The statement with a condition over its columns (" and q.X=?", the
// statement's columns named q.), its order carried out to the statement
// around it, so that the list keeps the order a piece reads on after.
QString WithOuterCondition(const QString& sql, const QString& condition);

// The dataset of a list: a query on the program's connection whose rows are
// read as the grid needs them (no full load before the first paint), with
// a client-side sort and filter like the lists' local datasets. The model's
// columns are the query's fields in order; headerData() gives the field
// name (also under Qt::UserRole). Rows are in shown order: sorted and
// filtered. The "record order" is the order of the query (after the filter),
// which the find dialog walks; a list sorted by a header while read in
// pieces is read in the sorted order, which is then its record order too. On SQLite the rows are read in pieces, each a
// statement over the list's own stepped to its end and finished (no read
// stays open between the clerk's actions); on PostgreSQL in blocks from a
// server cursor on a connection of its own.
class TQueryDataSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TQueryDataSet(QObject* parent = nullptr);
    ~TQueryDataSet() override;

    // ---- statement ----
    // Sets the statement; an open dataset is closed first. A statement of
    // the same columns as the last keeps its sort and filter.
    void SetSQL(const QString& sql, const SqlParams& params = {});
    QString SQL() const { return m_sql; }
    SqlParams Params() const { return m_params; }
    // Runs the statement. On failure: the error box (as OpenQuery shows it),
    // the dataset stays closed, false.
    bool Open();
    void Close();
    bool Active() const { return m_active; }
    // Runs the statement again; keeps the sort and the filter.
    bool Requery();
    // Shows rows a window holds instead of a statement's (field names and
    // their type names as FieldType gives them, then the rows, each a value
    // per field). The dataset is then open; Requery shows the same rows.
    void SetLocalRows(const QStringList& fields, const QStringList& types, std::vector<QList<QVariant>> rows);
    bool IsLocal() const { return m_local; }

    // ---- fields ----
    int FieldCount() const { return int(m_fields.size()); }
    QString FieldName(int field) const;
    QStringList FieldNames() const { return m_fields; }
    int FieldIndex(const QString& name) const;   // any letter case; -1 when missing
    // "Str", "Int", "Bool", "Date", "Unk" or empty, as FieldTypeName gives it,
    // unless a kind was declared for the field.
    QString FieldType(int field) const;
    void SetFieldType(const QString& name, const QString& typeName);

    // ---- rows in shown order ----
    int LoadedCount() const { return int(m_view.size()); }
    int RecordCount();                  // reads every row
    bool IsEmpty();                      // no row at all
    bool EnsureRow(int row);             // reads until the row exists
    void FetchAll();
    // Reads the next piece of the list (rows as many as a piece takes in
    // time); the rows read, 0 at the end.
    int FetchPiece();
    bool AllFetched() const { return m_atEnd; }
    QVariant Value(int row, int field) const;
    QVariant Value(int row, const QString& fieldName) const;
    // Replaces a value already read (after the program wrote it to the table).
    void SetValue(int row, int field, const QVariant& value);
    // The first row (shown order) whose field equals the value as text
    // (case-insensitive); -1 when none.
    int Locate(const QString& fieldName, const QVariant& value);
    // Of the given keys (a field's values as text), those the statement
    // lists now (after the filter): the rows read are looked at, the rest
    // asked of the statement by key, without reading the whole list.
    QSet<QString> KeysListed(const QString& keyField, const QStringList& keys);

    // On SQLite a list reads in pieces, each a statement stepped to its end
    // and finished, so that no read stays open on the program's connection
    // between the clerk's actions. At most this many rows a piece (0: as
    // the time a piece takes allows); the test support sets a few rows, so
    // that every list of the tests reads in several pieces. The environment
    // variable CORVANE_LIST_PIECE_ROWS sets it for a process.
    static void SetPieceRowsCap(int rows);
    static int PieceRowsCap();
    // The column that tells the rows of the list apart, where the statement
    // reads more than one table (else the table's own row key serves); "ID"
    // when none is declared. A list whose rows it does not tell apart is
    // read whole.
    void SetKeyField(const QString& name) { m_keyField = name; }
    QString KeyField() const { return m_keyField; }

    // ---- record order (the query's order, filtered) ----
    int RecordOrderCount();                      // reads every row
    int RowOfRecord(int recordIndex) const;      // shown row of a record
    int RecordOfRow(int row) const;              // record index of a shown row
    QVariant RecordValue(int recordIndex, int field) const;
    bool EnsureRecord(int recordIndex);

    // ---- client-side sort: "FIELD ASC,OTHER DESC" ----
    void SetSort(const QString& sortText);
    QString Sort() const;
    struct SortKey {
        int field;
        bool ascending;
    };
    void SetSortKeys(const std::vector<SortKey>& keys);
    const std::vector<SortKey>& SortKeys() const { return m_sort; }

    // ---- client-side filter ----
    // Sets the filter; false (and the previous filter kept) when a term names
    // no field, compares a number or date field with a value that is not one,
    // or its joiners do not fit (a joiner before the first term).
    bool SetFilter(const QString& text, const std::vector<TFilterTerm>& terms);
    QString Filter() const { return m_filterText; }
    void SetFiltered(bool on);
    bool Filtered() const { return m_filtered; }

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // While a list is read on, the event loop turns (the windows paint) once
    // another piece (about PieceMs, or what the last piece took if more)
    // would take the reading since the last turn past three times what that
    // turn took, 12 to 25 ms: a turn that paints a wide grid comes less
    // often, so that painting takes about a quarter of the time, and a pause
    // (the reading and the turn) stays well under 50 ms.
    static constexpr double PieceMs = 10.0;   // what a piece aims to take
    static bool TurnDue(qint64 readMs, double lastTurnMs, double lastPieceMs = 0.0)
    {
        return double(readMs) + std::max(PieceMs, lastPieceMs) >= std::clamp(3.0 * lastTurnMs, 12.0, 25.0);
    }

    static constexpr int FetchBlock = 256;
    // The rows read when the statement opens: a screen of them, so that the
    // first paint waits for no more (the view asks for more as it needs).
    static constexpr int FirstBlock = 64;
    // A grid tells the rows it shows at once; the next statement opened
    // reads that many first.
    // A header sort of a list read in pieces is worked out off the
    // user-interface thread: until it is done the list shows no rows (the
    // rows are read then); a call that needs rows waits for it.
    bool Sorting() const { return m_sortThread != nullptr; }

    void SetFirstBlock(int rows) { m_firstBlock = std::clamp(rows, 16, int(FetchBlock)); }
    int FirstBlockRows() const { return m_firstBlock; }

Q_SIGNALS:
    void opened();   // after Open / Requery (fields known)
    // Before the rows shown are let go: the statement closed, run again or
    // replaced by rows a window holds (not a sort or a filter).
    void rowsReplacing();
    // A sort worked out off the user-interface thread is done and its first
    // rows are shown.
    void sorted();

private:
    bool execute();
    // ---- a sort by the list's key (SQLite) ----
    // The list's key and sorted columns read, sorted off the user-interface
    // thread, then the rows read in pieces by key in that order.
    struct KeySort;
    std::shared_ptr<KeySort> readSortKeys() const;
    bool readKeysHere(const std::shared_ptr<KeySort>& job, const QString& sql, bool quiet) const;
    void startKeySort(std::shared_ptr<KeySort> job);
    void waitKeySort();            // the sort running finished here
    void applyKeySort();
    void stopKeySort();
    bool canSortByKeys(const std::vector<SortKey>& sort) const;
    void readByKeys(int wanted, std::vector<THeldRow>* out);
    bool m_keySorted = false;          // the rows are read by m_sortedKeys
    std::shared_ptr<KeySort> m_keySort;
    QThread* m_sortThread = nullptr;   // the sort running
    std::vector<QVariant> m_sortedKeys;
    size_t m_sortedAt = 0;             // keys whose rows were read
    bool m_resorting = false;          // a sort by key cleared: the rows read again
    // ---- pieces (SQLite) ----
    enum class PieceMode { None, Keyset, Whole };
    enum class PieceRead { Read, Failed, KeyRepeated };
    // A piece after a row read: the terms before `ranged` equal that row's,
    // the ranged one from its key on (the last term), after its value, not
    // null, or null.
    struct PieceLevel {
        enum Kind { FromKey, After, NotNull, Null };
        int ranged;
        Kind kind;
    };
    void tellReadFailed(const QString& error) const;
    bool openPieces(QSqlRecord* record, int firstRows);
    bool readWhole(QSqlRecord* record);
    // ---- a list read whole, apart (SQLite) ----
    struct WholeRead;
    bool startWholeRead(QSqlRecord* record);
    void takeWhole(int wanted, std::vector<THeldRow>* out);
    void stopWholeRead();
    std::shared_ptr<WholeRead> m_wholeRead;
    QThread* m_wholeThread = nullptr;
    PieceRead readPiece(int rows, std::vector<THeldRow>* out);
    bool readRestWhole(std::vector<THeldRow>* out);
    std::vector<PieceLevel> pieceLevels() const;
    QString pieceSql(const PieceLevel* level, SqlParams* params) const;
    int pieceRows(int wanted) const;
    bool nextRow(QList<QVariant>* row);   // the statement's next row
    int fetchRows(int wanted);   // appends up to `wanted` records; returns how many
    // filter + sort over every record; needs all rows. `keepOrder`: a list
    // sorted as it is held keeps the order its rows were sorted in (a
    // filter changed), no row compared again
    void rebuildView(bool keepOrder = false);
    bool sortHeld(const std::vector<SortKey>& sort, std::vector<int>* view);
    bool passes(int record) const;
    bool termMatches(const TFilterTerm& t, int field, int record) const;
    int compareRecords(int a, int b) const;

    QString m_sql;
    SqlParams m_params;
    bool m_active = false;
    bool m_atEnd = true;
    std::unique_ptr<QSqlQuery> m_query;
    PieceMode m_pieceMode = PieceMode::None;
    QString m_pieceInner;          // the statement without its trailing order
    struct OrderTerm {
        QString expression;   // over the statement's columns
        bool descending;
    };
    // the list's order, its key last; read as extra columns after the statement's own
    std::vector<OrderTerm> m_orderTerms;
    int m_columns = 0;             // the statement's own columns
    int m_termsAt = 0;             // where a row read has the order's values
    QString m_keyField;            // the list's key column, as its window declares it
    QStringList m_outerNames;      // the columns as the pieces' statement names them
    QList<QVariant> m_boundary;    // the order's values of the last row read
    qint64 m_stmtRows = 0;         // rows the pieces gave so far
    bool m_piecesEnd = true;       // the last piece was short: no more rows
    bool m_pieceCut = false;       // the last piece ended early, slower than it was sized
    QString m_pieceText;           // the text m_query is prepared with
    // What the pieces read so far cost: their rows and times, the older
    // ones weighing less, to tell a piece's start from its rows' cost.
    struct PieceCost {
        double weight = 0.0, rows = 0.0, ms = 0.0, rows2 = 0.0, rowsMs = 0.0;
        int lastRows = 0;
        double lastMs = 0.0;
        void add(int r, double t);
    };
    PieceCost m_cost;
    int m_generation = 0;          // a new statement or rows
    // PostgreSQL: rows come in blocks from a cursor; m_query holds the block
    std::unique_ptr<ListCursor> m_cursor;
    std::unique_ptr<ListCursor> m_parked;
    // the cursor's first block, read with its declaration
    std::vector<QList<QVariant>> m_firstRows;
    size_t m_firstAt = 0;
    // SQLite: the first piece, read with the list's opening (or the list read whole)
    std::vector<THeldRow> m_firstHeld;
    size_t m_firstHeldAt = 0;
    int m_firstBlock = FirstBlock;   // the last statement's cursor, until the next Open
    int m_blockRows = 0;   // rows read from the current block
    int m_blockSize = 0;   // rows asked for with it
    QStringList m_fields;
    QStringList m_keptFields;   // the columns of the statement closed last
    QStringList m_fieldTypes;
    QHash<QString, QString> m_declaredTypes;   // upper-case field name -> type name
    std::vector<THeldRow> m_records;           // every row read, in query order
    struct Dropped {
        std::unique_ptr<QSqlQuery> query;
        std::vector<THeldRow> records;
    };
    std::vector<Dropped> m_dropped;   // freed when the event loop runs
    void dropLater();
    std::vector<int> m_pass;                   // records passing the filter, query order
    std::vector<int> m_view;                   // m_pass in sort order
    std::vector<int> m_heldOrder;              // every record in the order of a sort of the rows held
    std::vector<SortKey> m_sort;
    QString m_filterText;
    std::vector<TFilterTerm> m_terms;
    std::vector<int> m_termFields;
    bool m_filtered = false;
    bool m_inReset = false;
    bool m_local = false;   // rows given by SetLocalRows
};
