/*
 * Runs a list window: a toolbar, a grid over one query dataset, and optionally a filter panel
 * above the grid and detail grids below it. Describe turns a description into columns, filters,
 * details and extra commands; FormShow then sets the statement and opens it, and a search rebuilds
 * it from the filter values. Commands that read the list again first settle the edits the grids
 * hold and stop when that is refused. Moving to another row of the list reloads the details by
 * that row's values.
 */
#include "forms/base/list_form.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/window_size.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QAction>
#include <QTabWidget>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Table and field names are spliced into SQL text, since a "?" can stand only for a value. This
// check takes letters, digits and underscores with no digit in front: "Prs_1" passes, while "1a",
// "a b" and an empty name do not.
bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}
}  // namespace

TfrmListForm::TfrmListForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("列表窗口基类"));
    dxBarManager1 = BuildToolbar(TToolbarKind::List, &PrintMenu);
    bbSelect = FindToolItem(dxBarManager1, QStringLiteral("bbSelect"));
    bbSearch = FindToolItem(dxBarManager1, QStringLiteral("bbSearch"));
    bbAll = FindToolItem(dxBarManager1, QStringLiteral("bbAll"));
    bbAdd = FindToolItem(dxBarManager1, QStringLiteral("bbAdd"));
    bbSub = FindToolItem(dxBarManager1, QStringLiteral("bbSub"));
    bbEdit = FindToolItem(dxBarManager1, QStringLiteral("bbEdit"));
    bbSave = FindToolItem(dxBarManager1, QStringLiteral("bbSave"));
    bbDel = FindToolItem(dxBarManager1, QStringLiteral("bbDel"));
    bbRefresh = FindToolItem(dxBarManager1, QStringLiteral("bbRefresh"));
    bbCopy = FindToolItem(dxBarManager1, QStringLiteral("bbCopy"));
    bbPrint = FindToolItem(dxBarManager1, QStringLiteral("bbPrint"));
    bbDetaled = FindToolItem(dxBarManager1, QStringLiteral("bbDetaled"));
    bbFind = FindToolItem(dxBarManager1, QStringLiteral("bbFind"));
    bbFilter = FindToolItem(dxBarManager1, QStringLiteral("bbFilter"));
    bbSetCol = FindToolItem(dxBarManager1, QStringLiteral("bbSetCol"));
    bbAllSelect = FindToolItem(dxBarManager1, QStringLiteral("bbAllSelect"));
    bbAlldel = FindToolItem(dxBarManager1, QStringLiteral("bbAlldel"));
    bbSaveAs = FindToolItem(dxBarManager1, QStringLiteral("bbSaveAs"));
    bbExit = FindToolItem(dxBarManager1, QStringLiteral("bbExit"));
    pbbPrint = FindToolItem(dxBarManager1, QStringLiteral("pbbPrint"));
    pbbPrintView = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintView"));
    pbbPrintCustom = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintCustom"));
    pbbPrintInit = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintInit"));
    ChartMenu = new QMenu(this);
    ChartMenu->setObjectName(QStringLiteral("ChartMenu"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(3, 3, 3, 3);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    cxGrid = new TDataGrid(Panel1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGridDBTableView = cxGrid->View();
    cxGridDBTableView->setObjectName(QStringLiteral("cxGridDBTableView"));
    panelLayout->addWidget(cxGrid);
    cxGrid->SetDataSet(ADOQuery);
    // A summary with an empty field name counts rows. Describe replaces this list and puts the
    // same count first again.
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    connect(cxGridDBTableView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { cxGridDBTableViewDataControllerSortingChanged(); });
}

TfrmListForm::~TfrmListForm() = default;

// Call it after FormCreate, which clears the table name, and before FormShow, which returns early
// for a window not described. Call it once per window, because each call adds a further filter
// panel, set of detail pages and extra actions.
void TfrmListForm::Describe(const TListDescription& d)
{
    m_description = d;
    m_described = true;
    if (!d.caption.isEmpty())
        SetCaption(d.caption);
    FTableName = d.table;
    FKeyField = d.key.isEmpty() ? QStringLiteral("ID") : d.key;
    cxGrid->SetColumns(d.columns);
    std::vector<TGridSummary> summaries{{QString(), TGridSummary::Count}};
    summaries.insert(summaries.end(), d.summaries.begin(), d.summaries.end());
    cxGrid->SetSummaries(summaries);
    cxGrid->SetBands(d.bands);
    for (const QString& name : d.show)
        if (QAction* a = ToolItem(name))
            a->setVisible(true);
    // Hiding comes after showing, so a name in both lists ends up hidden. Names the toolbar does
    // not know are passed over.
    for (const QString& name : d.hide)
        if (QAction* a = ToolItem(name))
            a->setVisible(false);
    cxGrid->SetEditTarget(FTableName, FKeyField, d.editWrite);
    auto* panelLayout = static_cast<QVBoxLayout*>(Panel1->layout());
    if (!d.filters.empty()) {
        m_filterPanel = new TFilterPanel(QStringLiteral("pnlFilter"), d.filters, Panel1);
        // Index 0 puts the filters above the grid, which the constructor has already added.
        panelLayout->insertWidget(0, m_filterPanel);
        bbSearch->setVisible(true);
    }
    if (!d.details.empty()) {
        auto* tabs = NewNamed<QTabWidget>(QStringLiteral("cxDetailPages"), Panel1);
        for (const TDetailGrid& g : d.details) {
            TDataGrid* grid = NewDetailGrid(g.name, tabs, this, g.columns);
            tabs->addTab(grid, g.caption);
            // The grids are kept in the order of d.details, because showDetails pairs the two
            // lists by index.
            m_details.push_back(grid);
        }
        panelLayout->addWidget(tabs, 1);
        connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetails(); });
    }
    for (const TListAction& extra : d.actions) {
        auto* a = new QAction(extra.caption, this);
        a->setObjectName(extra.name);
        a->setToolTip(extra.caption);
        if (extra.onClick)
            connect(a, &QAction::triggered, this, ToolHandler(extra.onClick));
        // Each action goes directly before bbExit, so the extra commands keep their described
        // order and the exit button stays behind them.
        dxBarManager1->insertAction(bbExit, a);
    }
}

// Looks through the toolbar first and then the print menu, whose entries are not among the
// toolbar's own actions. Returns null for an unknown name, so callers must test the result.
QAction* TfrmListForm::ToolItem(const QString& name) const
{
    for (QAction* a : dxBarManager1->actions())
        if (a->objectName() == name)
            return a;
    for (QAction* a : PrintMenu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Without a current row this is the key of the first row. The commands that delete or copy check
// that the list is not empty before they rely on it.
QVariant TfrmListForm::CurrentKey() const
{
    return ADOQuery->Value(CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount()), FKeyField);
}

TDataGrid* TfrmListForm::DetailGrid(const QString& name) const
{
    for (TDataGrid* g : m_details)
        if (g->objectName() == name)
            return g;
    return nullptr;
}

QWidget* TfrmListForm::FilterEditor(const QString& name) const
{
    return m_filterPanel ? m_filterPanel->Editor(name) : nullptr;
}

TDataGrid* NewDetailGrid(const QString& name, QWidget* parent, QObject* owner, const std::vector<TGridColumn>& columns)
{
    auto* grid = NewNamed<TDataGrid>(name, parent);
    grid->SetDataSet(new TQueryDataSet(owner));
    grid->SetColumns(columns);
    grid->SetSummaries({{QString(), TGridSummary::Count}});
    return grid;
}

// The details follow the list's current row (else the first). What was typed
// in them is settled first; when its write is refused the details keep
// their rows and edits, and the list goes back to the row they belong to.
void TfrmListForm::showDetails()
{
    if (m_returning)
        return;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    const QVariant key = row < 0 ? QVariant() : ADOQuery->Value(row, FKeyField);
    // All detail grids are settled before any of them is reloaded, so a refusal by the last one
    // still leaves every grid on its old rows.
    for (TDataGrid* grid : m_details)
        if (!SettleDetailEdits(grid)) {
            // m_detailsKey names the list row whose details are on display. It is located by key
            // rather than by position, since the list may have been sorted or read again since.
            // With no such key, or when that row is already current, the list is not moved.
            const int shown = m_detailsKey.isValid() ? ADOQuery->Locate(FKeyField, m_detailsKey) : -1;
            if (shown >= 0 && shown != row)
                cxGrid->PutBackRow(shown);
            return;
        }
    // Recorded only once nothing was refused, so that it keeps matching the rows the detail grids
    // show.
    m_detailsKey = key;
    for (size_t i = 0; i < m_details.size(); ++i) {
        const TDetailGrid& g = m_description.details[i];
        TQueryDataSet* ds = m_details[i]->DataSet();
        // An empty list has no master row, so the details are closed instead of keeping the rows
        // of an earlier one.
        if (row < 0) {
            ds->Close();
            continue;
        }
        // The value of the list's masterField is the single parameter, so a detail statement needs
        // exactly one "?".
        ds->SetSQL(g.sql, {ADOQuery->Value(row, g.masterField)});
        ds->Open();
    }
}

bool TfrmListForm::SettleDetailEdits(TDataGrid* grid) { return grid->SettleEdits(); }

// Builds the list's statement and its parameters. The base is wrapped as a subquery named q, so
// conditions can be added whatever clauses the base has. With the base "select * from T" and one
// filter on A the result is "select * from (select * from T) q where 1=1 and q.A like ?". Without
// conditions the base is returned as it is.
QString TfrmListForm::FilteredSql(SqlParams* params) const
{
    const QString base = m_description.sql.isEmpty() ? QStringLiteral("select * from ") + FTableName : m_description.sql;
    *params = m_description.params;
    // Parameters bind by position: those of the base come first, then the filters', then the
    // scope's, in the order their marks appear in the text. Conditions added here must append
    // their values in the same order.
    QString where = m_filterPanel ? m_filterPanel->Conditions(QStringLiteral("q."), params) : QString();
    if (!m_description.scopeField.isEmpty() && isIdentifier(m_description.scopeField) && OperatorScopeApplies()) {
        const SqlFragment scope = GetChargeUnitsSQL();
        where += QStringLiteral(" and q.%1 in (%2)").arg(m_description.scopeField, scope.sql);
        *params += scope.params;
    }
    if (where.isEmpty())
        return base;
    // Each condition begins with " and ", hence the leading 1=1. Both texts go into one arg call,
    // which replaces them in a single pass; chained calls would take a "%1" inside the base for a
    // place to fill.
    return QStringLiteral("select * from (%1) q where 1=1%2").arg(base, where);
}

void TfrmListForm::bbSearchClick()
{
    if (!m_filterPanel && m_description.scopeField.isEmpty())
        return;
    // Reading the list again replaces its rows, so typed edits are settled first. If that is
    // refused, the list and its statement stay as they are.
    if (!cxGrid->SettleEdits())
        return;
    SqlParams params;
    const QString sql = FilteredSql(&params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

// 全选: ticks every row of the list (also rows not read yet).
void TfrmListForm::bbAllSelectClick() { cxGrid->TickAll(true); }

// Guards the commands that splice these two names into delete and insert statements. An
// undescribed window has an empty table name and fails here, so those commands do nothing.
bool TfrmListForm::TableAndKeyUsable() const
{
    return isIdentifier(FTableName) && isIdentifier(FKeyField);
}

// ---- handlers ----

void TfrmListForm::FormCreate()
{
    FTableName.clear();
    FKeyField = QStringLiteral("ID");
}

void TfrmListForm::FormShow()
{
    TfrmBaseForm::FormShow();
    // A starting statement for windows that set up their own list; without a description nothing
    // is opened here.
    ADOQuery->SetSQL(QStringLiteral("select * from ") + FTableName);
    if (!m_described)
        return;
    if (!m_description.sql.isEmpty() || !m_description.scopeField.isEmpty()) {
        SqlParams params;
        const QString sql = FilteredSql(&params);
        ADOQuery->SetSQL(sql, params);
    }
    // A table name is required even when the description brings its own statement.
    if (m_description.openOnShow && !FTableName.isEmpty())
        ADOQuery->Open();
    if (m_description.keepLayout && !m_layoutLoaded) {
        // The layout is loaded on the first show only, so showing the window again does not undo
        // column changes made since.
        m_layoutLoaded = true;
        LoadGridLayout(cxGrid, FColumnSection);
    }
    // A list in a window of its own opens wide enough for its columns as
    // read (the row numbers take their room only once rows are there).
    if (!MdiFrame() && isWindow() && !property("corvaneFitted").toBool()) {
        // Marks the window as fitted, so a later show keeps the size the user has given it.
        setProperty("corvaneFitted", true);
        FitWindowToScreen(this, size());
    }
}

void TfrmListForm::FormClose(TCloseAction& action)
{
    // The base class decides on the action first; freeOnClose then overrides that decision, so
    // this order matters.
    TfrmBaseForm::FormClose(action);
    if (!m_described)
        return;
    if (m_description.keepLayout && !FColumnSection.isEmpty())
        SaveGridLayout(cxGrid, FColumnSection);
    if (m_description.freeOnClose)
        action = TCloseAction::caFree;
}

void TfrmListForm::bbSelectClick() { accept(); }

// Before the list is read again from outside its own filters (刷新, 全部,
// after 删除/复制): what the window's grids hold is settled as the window
// settles it (its own writers and checks), the rows gone or closed told in
// one box. False when refused: nothing is read again.
bool TfrmListForm::settleBeforeReload()
{
    // This must stay a named local: it has to exist for the whole SettleForReload call, and a
    // temporary would be gone before it.
    const TUnsavedEditsTell tell;
    return SettleForReload();
}

// The edits held in rows the clerk has just deleted are let go unwritten:
// his own delete is no other operator's.
void TfrmListForm::dropDeletedRows(const SqlParams& keys)
{
    // DiscardEdits is given the keys as text, so they are converted with VariantToText first.
    QStringList texts;
    texts.reserve(keys.size());
    for (const QVariant& k : keys)
        texts << VariantToText(k);
    cxGrid->DiscardEdits(TDropReason::RowsRemade, texts);
}

void TfrmListForm::bbAllClick()
{
    if (!settleBeforeReload())
        return;
    ADOQuery->SetSQL(QStringLiteral("select * from ") + FTableName);
    ADOQuery->Open();
}

void TfrmListForm::bbEditClick() {}

// Writes the cell edits the grid holds (one transaction; nothing on failure).
void TfrmListForm::bbSaveClick() { cxGrid->SaveEdits(); }

void TfrmListForm::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // The key is read before the delete and passed on, so the edits dropped belong to exactly the
    // row that was deleted.
    const QVariant key = CurrentKey();
    // The deleted row's edits go only when the delete succeeded, and before the remaining edits
    // are settled. Otherwise settling would try to write to a row that no longer exists.
    if (ExecSQLCmd(QStringLiteral("delete from %1 where %2=?").arg(FTableName, FKeyField), {key}))
        dropDeletedRows({key});
    // the other rows' edits are settled before the list is read again
    if (!settleBeforeReload())
        return;
    // Remembers the position, since the old row is gone after the requery. Deleting the row at
    // index 4 gives recNo 5, and index 4 then holds the row that followed. EnsureRow checks that
    // such a row exists, so after deleting the last one no position is set; without a current row
    // recNo is 0 and the step is skipped.
    const int recNo = cxGrid->CurrentRow() + 1;
    ADOQuery->Requery();
    if (recNo > 0 && ADOQuery->EnsureRow(recNo - 1))
        cxGrid->SetCurrentRow(recNo - 1);
}

// Deletes the rows the list holds (its statement and filter), never rows of
// the table that the list does not show.
void TfrmListForm::bbAlldelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), QStringLiteral("警告"), MB_OKCANCEL) != IDOK)
        return;
    // If the statement does not return the key field, the rows cannot be named and nothing is
    // deleted.
    const int keyField = ADOQuery->FieldIndex(FKeyField);
    if (keyField >= 0) {
        const int count = ADOQuery->RecordCount();
        SqlParams keys;
        keys.reserve(count);
        // All keys are collected before the first delete, so the set to delete is fixed by what
        // the list holds now.
        for (int row = 0; row < count; ++row)
            keys << ADOQuery->Value(row, keyField);
        TransactionGuard guard;
        bool ok = true;
        // Limits the number of bound values in one statement: 450 keys are deleted in runs of 200,
        // 200 and 50. The first failing run ends the loop, and the transaction is then not
        // committed.
        constexpr int Chunk = 200;
        for (int first = 0; ok && first < keys.size(); first += Chunk) {
            const SqlParams part = keys.mid(first, Chunk);
            QStringList marks;
            for (int i = 0; i < part.size(); ++i)
                marks << QStringLiteral("?");
            ok = ExecSQLCmd(QStringLiteral("delete from %1 where %2 in (%3)").arg(FTableName, FKeyField, marks.join(QLatin1Char(','))),
                            part);
        }
        // Edits are dropped only after the commit. If a run or the commit fails they are kept and
        // go through the normal settling below.
        if (ok && guard.commit())
            dropDeletedRows(keys);
    }
    if (!settleBeforeReload())
        return;
    ADOQuery->Requery();
}

void TfrmListForm::bbCopyClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty() || !TableAndKeyUsable())
        return;
    QStringList fields;
    // ID is left out so that the copy does not carry the source row's number. Names that are not
    // plain identifiers are left out as well, because the list goes into the SQL text.
    for (const QString& f : ADOQuery->FieldNames())
        if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 && isIdentifier(f))
            fields << f;
    const QString list = fields.join(QLatin1Char(','));
    // what was typed is settled first: the copy is made of the row as stored
    if (!settleBeforeReload())
        return;
    // %2 occurs twice and gets the same list, so each column is copied to itself: "insert into T
    // (A,B) select A,B from T where ID=?".
    ExecSQLCmd(QStringLiteral("insert into %1 (%2) select %2 from %1 where %3=?").arg(FTableName, list, FKeyField),
               {CurrentKey()});
    ADOQuery->Requery();
    // Takes the highest key for that of the copy, which relies on new keys being larger than the
    // existing ones. If the list does not show that row, the current row is not set.
    const QString newKey = GetFieldValue(QStringLiteral("select max(%1) from %2").arg(FKeyField, FTableName), QString());
    const int row = ADOQuery->Locate(FKeyField, newKey);
    if (row >= 0)
        cxGrid->SetCurrentRow(row);
}

void TfrmListForm::bbRefreshClick()
{
    // A list that was never opened is not opened by a refresh, and its edits are not settled
    // either.
    if (ADOQuery->Active() && settleBeforeReload())
        ADOQuery->Requery();
}

void TfrmListForm::bbPrintClick()
{
    // The order chosen in the grid is handed to the dataset, because the report reads its rows
    // from the dataset and not from the grid. An unsorted grid leaves the dataset's order alone.
    const QString sort = cxGrid->SortText();
    if (!sort.isEmpty())
        ADOQuery->SetSort(sort);
    pbbPrintViewClick();
}

void TfrmListForm::pbbPrintClick() { PrintGrid(2); }
void TfrmListForm::pbbPrintViewClick() { PrintGrid(1); }
void TfrmListForm::pbbPrintCustomClick() { PrintGrid(3); }
void TfrmListForm::pbbPrintInitClick() { PrintGrid(4); }

void TfrmListForm::PrintGrid(int mode)
{
    cxGrid->PublishShownColumns();   // a list without a stored layout prints as its grid shows it
    // Without an installed hook printing does nothing. The hook receives the live dataset, not a
    // copy of its rows.
    if (PrintReportHook hook = GetPrintReportHook())
        hook(ADOQuery, mode, FReportName);
}

void TfrmListForm::bbFindClick() { FindInGrid(cxGrid, FFindText, FFindColumn); }
void TfrmListForm::bbFilterClick() { FilterGrid(cxGrid); }
void TfrmListForm::bbSetColClick() { CustomizeColumns(FColumnSection, cxGrid); }
void TfrmListForm::bbSaveAsClick() { ExportGrid(cxGrid); }
void TfrmListForm::bbExitClick() { Close(); }
