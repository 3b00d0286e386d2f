#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/row_answer.h"

class QTableView;
class QHeaderView;
class QResizeEvent;
class TQueryDataSet;
class TGridColumnsModel;
class TGridBandBar;
class TGridFooter;

// One column of a grid: the field it shows, its caption, width and kind.
// A column with an empty field is bound to no field (it shows nothing).
//
// A column may be edited in the grid:
// - WindowTick: a tick box held by the window only, per row key; never stored
//   (each operator keeps his own ticks);
// - StoredTick: a tick box over a '1'/'0' field, written at once, row by row;
// - Typed: a text, number, money, date or list cell (by the column's kind;
//   List offers `items`), written on leaving the row or held until 保存, as
//   the grid's edit target says.
// Every write is a bound update of the edit target's table by its key, on the
// program's connection.
struct TGridColumn {
    enum Kind { Auto, Text, Number, Money, Date, Check, List };
    enum Edit { ReadOnly, WindowTick, StoredTick, Typed };
    QString field;
    QString caption;   // the field name when empty
    int width = 80;
    Kind kind = Auto;
    int decimals = -1;   // shown decimals of a Number column; Money shows 2
    bool visible = true;
    Edit edit = ReadOnly;
    QStringList items{};   // a List column's choices
    // The stored values a read-only Check column shows ticked; none: "1".
    QStringList tickedValues{};
    // Bound to no field: shows the row's position in the view, from 1 (序号).
    bool rowNumber = false;
    // A typed column the window fills itself (a tick's date and operator):
    // held and written as typed edits, but the clerk cannot type into it.
    bool filledByWindow = false;
};

// When typed cell edits are written.
enum class TEditWrite { OnRowLeave, OnSave };

// Why held edits are let go without the grid writing them. Every drop names
// one; there is no other.
enum class TDropReason {
    ClerkSaidNo,     // the clerk's 否 to "当前更改是否保存？"
    RowsRemade,      // a step has just deleted or made anew the rows they were typed in
    StoredNowhere,   // a write was refused because those rows can be stored nowhere now
                     // (their list is no longer open)
    AsDesigned,      // the window drops pending changes as it is designed to (its reload, its close)
    StoredByWindow,  // the window wrote them itself, through its own logic
    RowGone,         // another clerk deleted the row or made it anew since the value was typed
                     // (told once)
    RowClosed,       // another clerk locked, booked, submitted or handled the row since the value
                     // was typed (told once, in the writer's words)
};

// A footer summary: the count of rows, or the exact sum of a field.
struct TGridSummary {
    enum Kind { Count, Sum };
    QString field;       // the column it stands under (Count: may stay empty)
    Kind kind = Sum;
    int decimals = 2;    // a sum's decimals
    QString label;       // a count's footer text before the number ("人数："); empty: "共 n 条"
};

// A band: a caption drawn over a group of columns (banded headers).
struct TGridBand {
    QString caption;
    QStringList fields;
};

// The shared data grid: a table view over a TQueryDataSet with the rows read
// as they are scrolled to, sorting by header click, footer summaries, banded
// headers and multi-select. A cell whose text its column cuts off shows the
// whole text as its tooltip. Column order, widths and visibility are kept by
// the grid and survive a requery; layouts are stored by SaveGridLayout.
// How a cell is drawn apart from the grid's default: its text colour and weight.
struct TCellStyle {
    QColor text;
    bool bold = false;
};

class TDataGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    void SetDataSet(TQueryDataSet* dataSet);
    TQueryDataSet* DataSet() const { return m_ds; }
    QTableView* View() const { return m_view; }

    // ---- columns (index = the column's position in the description) ----
    // No columns: the grid shows one column per field of the query.
    void SetColumns(const std::vector<TGridColumn>& columns);
    int ColumnCount() const { return int(m_columns.size()); }
    const TGridColumn& Column(int column) const { return m_columns[size_t(column)]; }
    QString ColumnCaption(int column) const;
    QString ColumnFieldName(int column) const { return Column(column).field; }
    int ColumnByField(const QString& field) const;   // -1 when none
    int DataField(int column) const;                  // dataset field index; -1 unbound
    QList<int> ColumnOrder() const;                   // every column, in visual order
    int VisualIndex(int column) const;
    void MoveColumn(int column, int visualIndex);
    bool IsColumnVisible(int column) const { return Column(column).visible; }
    void SetColumnVisible(int column, bool visible);
    int ColumnWidth(int column) const { return Column(column).width; }
    void SetColumnWidth(int column, int width);
    // Widens or narrows the column to its caption and the texts of the rows
    // read so far (at most maxRows of them).
    void FitColumnToContents(int column, int maxRows = 2000);
    // The text a cell shows (row in shown order).
    QString DisplayText(int row, int column) const;
    // Hands the dataset the visible columns as shown (field, caption, width,
    // value format) as its property "shownColumns", so that a print without
    // a stored layout looks like the grid.
    void PublishShownColumns();

    // ---- sort by header ----
    void SortByColumn(int column, bool ascending);
    void ClearSort();
    // The sorted columns in sort order as "FIELD ASC,OTHER DESC" (empty when none).
    QString SortText() const;

    // ---- footer and bands ----
    void SetSummaries(const std::vector<TGridSummary>& summaries);
    const std::vector<TGridSummary>& Summaries() const { return m_summaries; }
    QString SummaryText(int summary) const;
    // The summary as the footer shows it: a count reads "共 5 条".
    QString FooterText(int summary) const;
    void SetBands(const std::vector<TGridBand>& bands);
    const std::vector<TGridBand>& Bands() const { return m_bands; }
    bool IsBanded() const { return !m_bands.empty(); }

    // ---- cursor and selection ----
    int CurrentRow() const;
    bool SetCurrentRow(int row);   // reads rows up to it; false when it does not exist
    // Chooses the row as a mouse click on it does: the row left is written
    // by its rule, and the view's pressed/clicked and the grid's
    // currentRowChanged/currentRowClicked are emitted as a click emits them,
    // so that the window's own handlers run. False when the row does not exist.
    bool ClickRow(int row);
    // After a refused settle: the current row (and its highlight) goes back
    // to the row whose details are shown, without the row-change handlers
    // running again; now, and once more when a mouse press that chose the
    // other row has ended (the view moves to the pressed row as it ends).
    void PutBackRow(int row);
    QList<int> SelectedRows() const;
    void SelectAll();

    // ---- editable cells ----
    // The table and key column the edits are written to. A typed edit
    // belongs to the table and key it was typed under: a grid holding edits
    // settles them (SettleEdits) before it takes another table or key, and
    // keeps the old ones when that was refused (false; the window then puts
    // back what the clerk clicked).
    bool SetEditTarget(const QString& table, const QString& key, TEditWrite when = TEditWrite::OnRowLeave);
    // What else says where a typed value belongs, when a row writer decides
    // it by the window's state (the insurance kind, the list, the client, the
    // month: "A01", "A01|U0001|202412"): the window sets it whenever that
    // state changes. Held edits are settled before it changes, as for
    // SetEditTarget (false when refused: the old context stays). Each held
    // edit remembers the table, key and context it was typed under, and an
    // edit is never written under others: such a write is refused as the
    // program's fault (nothing written; the tests' watch hears of it).
    bool SetEditContext(const QString& context);
    QString EditContext() const { return m_editContext; }
    // The table column an edited field is written to, when the statement
    // reads it under another name (an alias); by default the field itself.
    void SetEditColumn(const QString& field, const QString& column);
    // A tick cell (the first tick column when column is -1). A typed check
    // column holds its tick ("1"/"0") with the other typed edits.
    bool IsTicked(int row, int column = -1) const;
    bool SetTicked(int row, bool on, int column = -1);
    // The keys (as text) of the rows ticked in a window tick column. A
    // requery drops the ticks of rows it no longer lists.
    QStringList TickedKeys(int column = -1) const;
    // 全选: ticks (or clears) the first tick column on every row of the
    // query, also rows not read yet. Stored ticks are written in one
    // transaction; false when that failed (nothing is changed).
    bool TickAll(bool on = true);
    // Edits a typed cell as its editor does; written at once, on leaving the
    // row or at 保存 by the edit target's rule. False when the text does not
    // fit the column (a number or date that is none).
    bool SetCellText(int row, int column, const QString& text);
    // The cell the clerk still has open in its editor is part of what the
    // grid holds: every settle, save, write and re-target takes it up first
    // (as SetCellText takes a text), and so does a window before each
    // toolbar item's handler. A text its column refuses (a number that is
    // none or out of the column's range, a date that is none, a text too
    // long) is not taken: the editor stays open with it, and false, with
    // the reason naming the column and the text in *refusal, or shown once
    // in a box without it. True when no editor is open.
    bool CommitEditor(QString* refusal = nullptr);
    bool HasHeldEdits() const { return !m_held.isEmpty(); }
    // Where a held row's edits were typed: table, key column, context.
    struct HeldWhere {
        QString table, key, context;
    };
    // The held edits (row key -> column -> text), so that a caller whose
    // transaction around SaveEdits rolls back can hold them again; with each
    // row's key as read and where it was typed.
    struct HeldEdits : QHash<QString, QHash<int, QString>> {
        QHash<QString, QVariant> keys;
        QHash<QString, HeldWhere> where;
    };
    HeldEdits TakeHeldCopy() const;
    // Holds these edits again, with their rows' keys and where they were
    // typed (under the current target and context for rows the copy does
    // not place), as they were before TakeHeldCopy.
    void RestoreHeldEdits(const HeldEdits& edits);
    // A window whose rows need checks of their own writes them itself: the
    // writer gets a row's key and its held edits by field name, inside the
    // one transaction, and answers for the row (TRowAnswer). A number or
    // money cell typed as a plain number reaches it in its plain text
    // ("1000." as "1000", ".5" as "0.5"); any other text as typed, for the
    // writer to refuse by name. The rows of a table a step key guards
    // (rowowners::IsGuarded) are written only through a row writer of their
    // area's logic: the grid's own writer refuses them.
    //
    // Stored: the next row. Refused: nothing of the step is written, every
    // edit stays held, the reason is shown once after the rollback (at a row
    // leave the current row goes back on the refused row). RowGone and
    // RowClosed: that row's edits are not written, the other rows' are; after
    // the commit the clerk is told once per step (TUnsavedEditsTell) which
    // cells were not stored, and those edits are dropped.
    void SetAnswerRowWriter(TRowAnswerWriter writer) { m_rowWriter = std::move(writer); }
    // The older writers, answered for by the grid: a reasoned writer's false
    // with kRowGoneText is a row gone, any other false a refusal with its
    // text; a TRowWriter's false is a refusal it told itself.
    using TRowWriter = std::function<bool(const QString& key, const QHash<QString, QString>& fields)>;
    using TRowWriterWithReason =
        std::function<bool(const QString& key, const QHash<QString, QString>& fields, QString* refusal)>;
    void SetRowWriter(TRowWriter writer);
    void SetReasonedRowWriter(TRowWriterWithReason writer);
    // How a reasoned writer's refusal is shown: by default as the grid's
    // own failures ("错误原因：" and the reason under "错误"); a window whose
    // refusals have a box of their own names its caption and icon (MB_ICON*),
    // and the refusal is shown as it stands under them, still once and after
    // the rollback. The busy database, a row gone, a failed commit keep the
    // grid's own box. A window whose refusals have more than one box shows
    // each itself (the function gets the refusal, never empty).
    void SetRefusalBox(const QString& caption, int icon);
    using TRefusalBox = std::function<void(const QString& refusal)>;
    void SetRefusalBox(TRefusalBox show) { m_refusalBox = std::move(show); }

    // ---- cell styles ----
    // A window that marks rows (by a value of the row) styles their cells:
    // the styler gets the row in shown order and the column and returns the
    // style, or nothing for the default drawing.
    using TCellStyler = std::function<std::optional<TCellStyle>(int row, int column)>;
    void SetCellStyler(TCellStyler styler);
    std::optional<TCellStyle> CellStyle(int row, int column) const;
    // A column that shows its stored value as another text (a code as its
    // name): shown, printed and exported alike. Empty function: as stored.
    using TCellText = std::function<QString(const QVariant& value)>;
    void SetColumnText(const QString& field, TCellText text);
    // Writes every held edit in one transaction; on failure nothing is
    // written, the edits stay held and the reason has been shown once (a
    // TRowWriter's own refusal excepted, which it tells itself): the busy
    // database, a value refused, a row no longer there.
    bool SaveEdits();
    // For a window that posts the held edits of several grids as one (see
    // SaveGridEdits): writes them inside the transaction the caller began,
    // showing nothing. True when written; they stay held (and shown) until
    // the caller committed and calls ReleaseWrittenEdits, and simply stay
    // held after its rollback. False when refused, with the reason in
    // *refusal for the caller to show after its rollback (empty when a
    // TRowWriter told it itself).
    bool WriteHeldEdits(QString* refusal);
    // After the caller's commit: the edits WriteHeldEdits wrote are let go
    // and their cells show the values stored.
    void ReleaseWrittenEdits();
    // Shows a refusal WriteHeldEdits gave, once the caller rolled back: in
    // the grid's refusal box when its writer refused (SetRefusalBox), else
    // as the grid's own failures.
    void ShowRefusal(const QString& refusal) const;
    // Drops held edits unwritten, for the reason given (the tests' watch
    // hears of each drop); the cells show the stored values again. The
    // second form drops only the edits of the rows with these keys (the rows
    // a step deleted, a list that can be stored nowhere).
    void DiscardEdits(TDropReason why);
    void DiscardEdits(TDropReason why, const QStringList& keys);
    // Drops one cell's held edit of the row with this key (a cell the window
    // stored itself, or refused and does not keep); the row's other edits
    // stay held.
    void DiscardCell(const QString& key, int column, TDropReason why);
    // The keys of the rows holding edits.
    QStringList HeldKeys() const { return m_held.keys(); }
    TEditWrite EditWrite() const { return m_editWrite; }
    // The grid's object names from its window down ("TfrmGzJs/pnlList/dbgList").
    QString objectPath() const;
    // Before the window replaces the grid's rows (another list, client,
    // sub-unit, filter, kind, a tick that changes what is listed, 查找,
    // 刷新): the held edits are settled. A grid written on leaving the row
    // writes them as leaving the row does; a grid written at 保存 asks
    // "当前更改是否保存？": 是 writes them as 保存 does, 否 drops them.
    // False when the write was refused: the reason has been shown once, the
    // edits stay held, and the window keeps its rows and puts back what the
    // clerk clicked (the list on its old row, the old kind).
    bool SettleEdits();
    //
    // A held edit whose row another clerk deleted or made anew meanwhile
    // (its update changes no row, or the row writer answers RowGone), or
    // closed to edits (the row writer answers RowClosed), cannot be stored:
    // the write of the other rows goes on, the clerk is told once which
    // column and value were not stored, and that edit is dropped; the step
    // or refresh that wrote goes on.

Q_SIGNALS:
    void currentRowChanged(int row);
    void rowActivated(int row);   // double click or Enter
    // A click on the row that already was the current one (currentRowChanged
    // tells the others): a list that shows the current row's details shows
    // them again on it.
    void currentRowClicked(int row);
    void cellEdited(int row, int column);   // a typed edit is held (or written)

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TGridColumnsModel;
    void tellFirstScreen();
    friend class TGridBandBar;
    friend class TGridFooter;
    void dataSetReset();
    void applyColumnState();
    void applySortIndicator();
    void captureColumnState();
    void summariesChanged();
    // (without `wait`, an aggregate read apart that is not done yet leaves
    // the footer blank until it is)
    void computeSummaries(bool wait = true) const;
    void startSummaryRead(const QString& sql) const;
    void declareFieldTypes();
    int firstTickColumn() const;
    QString keyText(int row) const;
    QModelIndex cellOfRow(int row) const;
    bool writeHeld(const QStringList& keys);
    void dropHeld(const QStringList& keys);
    void tellGone();
    QString cellLabel(int column) const;
    bool heldHere(const QString& key) const;
    void noteDrop(TDropReason why, int rows);
    struct WrittenCell {
        QString key;
        int column;
        QVariant value;
    };
    bool writeRows(const QStringList& keys, QString* refusal, std::vector<WrittenCell>* done);
    void releaseWritten(const QStringList& keys, const std::vector<WrittenCell>& done);
    QVariant keyValue(const QString& key);
    QString shownNumber(const TGridColumn& c, const QString& typed) const;
    bool rowLeft(int row);
    void dropStaleTicks();
    void rowsReplacing();
    bool editorTextFits(int row, int column, const QString& text, QString* refusal) const;
    void applyEditTriggers();

    QString m_editTable, m_editKey, m_editContext;
    // where each held row's edits were typed
    QHash<QString, HeldWhere> m_heldWhere;
    // the rows the last write could not store (gone or closed), told once
    struct Unsaved {
        QString key;
        TDropReason why;     // RowGone or RowClosed
        QString reason;      // a closed row's reason, in the writer's words
        QStringList cells;   // "“列”：值" (“band·列” in a banded grid)
    };
    std::vector<Unsaved> m_unsaved;
    QHash<QString, QString> m_editColumns;   // field (lower case) -> table column
    QString editColumn(const QString& field) const { return m_editColumns.value(field.toLower(), field); }
    TRowAnswerWriter m_rowWriter;
    TRefusalBox m_refusalBox;   // none: a writer's refusal in the grid's own box
    bool m_writerRefused = false;   // the last write was refused by the row writer
    TCellStyler m_styler;
    QHash<QString, TCellText> m_cellTexts;   // field (lower case) -> its shown text
    TEditWrite m_editWrite = TEditWrite::OnRowLeave;
    QHash<int, QSet<QString>> m_ticks;                // window ticks: column -> row keys
    QHash<QString, QHash<int, QString>> m_held;       // typed edits: row key -> column -> text
    QHash<QString, QVariant> m_heldKeys;              // a held row's key as read, by its text
    QStringList m_writtenKeys;                        // written in a caller's transaction, not yet let go
    std::vector<WrittenCell> m_written;

    TQueryDataSet* m_ds = nullptr;
    QMetaObject::Connection m_replacingLink;
    TGridColumnsModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    TGridBandBar* m_bandBar = nullptr;
    TGridFooter* m_footer = nullptr;
    std::vector<TGridColumn> m_columns;
    QList<int> m_order;          // columns in visual order
    bool m_autoColumns = true;
    bool m_applying = false;
    int m_rowAtPress = -1;       // the current row when the mouse was pressed
    bool m_puttingBack = false;  // PutBackRow moves the current row: no handler runs
    std::vector<TGridSummary> m_summaries;
    std::vector<TGridBand> m_bands;
    mutable QStringList m_summaryTexts;
    mutable bool m_summaryDirty = true;
    // The footer's aggregate over a list not read whole, read apart from
    // the window (SQLite outside a transaction).
    struct SummaryRead;
    mutable std::shared_ptr<SummaryRead> m_summaryRead;
    int m_summaryGeneration = 0;
    int m_rowAfterSort = -1;   // asked for while a sort was worked out apart
};

// The typed cells a step could not store (rows gone or closed) are told once
// per step: while one of these lives, the grids the step writes gather them,
// and the outermost one shows them in one box as it ends (the rows gone under
// kRowGoneNotStoredText, each closed row's reason followed by
// kRowClosedNotStoredText, one line a cell). Without one, each write tells
// its own.
class TUnsavedEditsTell
{
public:
    TUnsavedEditsTell();
    ~TUnsavedEditsTell();
    TUnsavedEditsTell(const TUnsavedEditsTell&) = delete;
    TUnsavedEditsTell& operator=(const TUnsavedEditsTell&) = delete;
    // Adds cells not stored: a reason empty for rows gone.
    static void Add(const QString& closedReason, const QStringList& cells);
};

// The held edits of a window's grids posted as one (a workbench's 保存, and
// the posting before its steps): written in one transaction, all of them or
// none. False when refused: nothing is written, every edit stays held and
// the one reason has been shown after the rollback.
bool SaveGridEdits(const std::vector<TDataGrid*>& grids);
// SettleEdits for a window's grids together, before the window replaces
// their rows: when a grid written at 保存 holds edits, "当前更改是否保存？"
// is asked once and 否 drops those; what remains is written as
// SaveGridEdits writes it. False when refused (shown once; every edit kept).
bool SettleGridEdits(const std::vector<TDataGrid*>& grids);
// SettleGridEdits over every grid of a window (the dispatcher's, before a
// second key re-targets an open window).
bool SettleWindowGrids(QWidget* window);
// A window closing is leaving the row: its grids written on leaving the row
// write what they hold (in one transaction). False when refused: the
// reason has been shown once and the window stays open. Grids written at
// 保存 are left to the window's own close.
bool WriteRowLeaveGrids(QWidget* window);
// After a window closed: tells the tests' watch of grids written on leaving
// the row that still hold edits.
void NoteClosedWithHeldEdits(QWidget* window);
