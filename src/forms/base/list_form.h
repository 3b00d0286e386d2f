#pragma once
#include "forms/base/base_form.h"
#include "forms/base/filter_panel.h"
#include "forms/grid/data_grid.h"
#include "foundation/statements.h"

#include <QStringList>
#include <functional>
#include <vector>

class QTableView;
class QToolBar;
class TQueryDataSet;

// An extra toolbar button of a list window.
struct TListAction {
    QString name;       // objectName, e.g. "bbImport"
    QString caption;
    std::function<void()> onClick;
};

// A detail grid below the list: the rows of `sql` for the list's current row
// (its one "?" is bound to the current row's `masterField`).
struct TDetailGrid {
    QString name;          // the grid's objectName
    QString caption;       // its tab
    QString sql;
    QString masterField;
    std::vector<TGridColumn> columns{};   // empty: every field of the statement
};

// A detail grid of a list window: named, over its own data set (owned by
// `owner`), with the given columns and the count in its footer.
TDataGrid* NewDetailGrid(const QString& name, QWidget* parent, QObject* owner, const std::vector<TGridColumn>& columns);

// The short description of a list window over one table.
struct TListDescription {
    QString caption;                        // window caption (also report and layout name)
    QString table;                          // FTableName
    QString key = QStringLiteral("ID");     // FKeyField
    QString sql;                            // the list's statement; "select * from <table>" when empty
    SqlParams params;                       // values bound to its "?"
    std::vector<TGridColumn> columns;       // empty: every field of the statement
    std::vector<TGridSummary> summaries;    // footer items besides the count
    std::vector<TGridBand> bands;           // banded header, when wanted
    QStringList show;                       // toolbar items shown beyond the defaults, e.g. "bbCopy"
    QStringList hide;                       // default items hidden, e.g. "bbAdd"
    std::vector<TListAction> actions;       // extra buttons, placed before 退出
    std::vector<TDetailGrid> details{};     // master-detail grids below the list
    std::vector<TQuickFilter> filters{};    // quick filters above it (查询 applies them)
    QString scopeField{};                   // the company ID field that limits the list to the
                                            // operator's companies (non-administrators); none when empty
    TEditWrite editWrite = TEditWrite::OnRowLeave;   // when typed cell edits are written
    bool openOnShow = true;                 // open the statement when the window is shown
    bool keepLayout = true;                 // restore the grid layout at first show, store it at close
    bool freeOnClose = true;                // closing frees the window
};

// The list base: a list over one table with the standard toolbar. A window
// is a descendant that describes itself in FormCreate:
//
//   class TfrmDemoList : public TfrmListForm {
//   protected:
//       void FormCreate() override {
//           TfrmListForm::FormCreate();
//           Describe({.caption = "示例列表", .table = "B_Demo",
//                     .columns = {{"Name", "姓名", 100}, {"Amount", "金额", 90, TGridColumn::Money}},
//                     .summaries = {{"Amount"}}, .show = {"bbCopy"}});
//       }
//       void bbAddClick() override { ... }
//   };
class TfrmListForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmListForm(QWidget* parent = nullptr);
    ~TfrmListForm() override;

    void Describe(const TListDescription& description);
    const TListDescription& Description() const { return m_description; }
    // A toolbar item or print-menu item by name ("bbDel", "pbbPrintView", or an extra action).
    QAction* ToolItem(const QString& name) const;
    // The key of the current row as the dataset holds it (invalid when none).
    QVariant CurrentKey() const;
    // A detail grid or quick-filter editor by name.
    TDataGrid* DetailGrid(const QString& name) const;
    QWidget* FilterEditor(const QString& name) const;
    // The quick filters' bar (null without filters).
    TFilterPanel* FilterPanel() const { return m_filterPanel; }
    // The list's statement with the quick filters that hold a value and the
    // operator's scope.
    QString FilteredSql(SqlParams* params) const;

    // ---- designed state ----
    QString FFindText;
    int FFindColumn = 0;
    QString FTableName;
    QString FKeyField = QStringLiteral("ID");

    // ---- designed components ----
    TQueryDataSet* ADOQuery = nullptr;
    QWidget* Panel1 = nullptr;
    TDataGrid* cxGrid = nullptr;
    QTableView* cxGridDBTableView = nullptr;
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbSelect, *bbSearch, *bbAll, *bbAdd, *bbSub, *bbEdit, *bbSave, *bbDel, *bbRefresh, *bbCopy, *bbPrint,
        *bbDetaled, *bbFind, *bbFilter, *bbSetCol, *bbAllSelect, *bbAlldel, *bbSaveAs, *bbExit;
    QMenu* PrintMenu = nullptr;
    QMenu* ChartMenu = nullptr;
    QAction *pbbPrint, *pbbPrintView, *pbbPrintCustom, *pbbPrintInit;

    // ---- handlers ----
    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
public Q_SLOTS:
    virtual void bbSelectClick();
    virtual void bbSearchClick();
    virtual void bbAllClick();
    virtual void bbAddClick() {}
    virtual void bbSubClick() {}
    virtual void bbEditClick();
    virtual void bbSaveClick();
    virtual void bbDelClick();
    virtual void bbRefreshClick();
    virtual void bbCopyClick();
    virtual void bbPrintClick();
    virtual void bbDetaledClick() {}
    virtual void bbFindClick();
    virtual void bbFilterClick();
    virtual void bbSetColClick();
    virtual void bbAllSelectClick();
    virtual void bbAlldelClick();
    virtual void bbSaveAsClick();
    virtual void bbExitClick();
    virtual void pbbPrintClick();
    virtual void pbbPrintViewClick();
    virtual void pbbPrintCustomClick();
    virtual void pbbPrintInitClick();
    virtual void cxGridDBTableViewDataControllerSortingChanged() {}

protected:
    // Prints the list through the report layer (the installed PrintReportHook)
    // in the mode: 1 preview, 2 print, 3 design and store, 4 design a new layout.
    virtual void PrintGrid(int mode);
    // The table and key names are code-given identifiers; a name that is not
    // one (or is empty) keeps delete, delete-all and copy from running.
    bool TableAndKeyUsable() const;
    // Before a detail grid is read for another row of the list: what was
    // typed in it is settled (written, or asked about at 保存). False when
    // its write was refused and the reason shown: the details stay.
    virtual bool SettleDetailEdits(TDataGrid* grid);

private:
    void showDetails();
    bool settleBeforeReload();
    void dropDeletedRows(const SqlParams& keys);
    QVariant m_detailsKey;     // the list row whose details are shown
    bool m_returning = false;  // the list going back to that row
    TListDescription m_description;
    std::vector<TDataGrid*> m_details;
    TFilterPanel* m_filterPanel = nullptr;
    bool m_described = false;
    bool m_layoutLoaded = false;
};
