#pragma once
#include "forms/base/base_form.h"

#include <vector>

class QTabWidget;
class QToolBar;
class TDataGrid;
class TFilterPanel;
class TQueryDataSet;
struct SqlFragment;
struct TQuickFilter;

// The query window base: a condition page and a result page. Descendants
// put their condition controls on cxTabSheet2 and describe the columns of
// the result grid cxGrid (over ADOQuery, on cxTabSheet1). It frees itself
// when closed.
class TfrmSearchForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSearchForm(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;            // strip at the top for descendants' controls
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* cxTabSheet2 = nullptr;       // "查询条件"
    QWidget* cxTabSheet1 = nullptr;       // "查询结果"
    QToolBar* dxBarManager1 = nullptr;
    QAction *bbSearch, *bbSave, *bbDel, *bbRefresh, *bbPrint, *bbFind, *bbFilter, *bbSaveAs, *bbExit;
    QMenu* PrintMenu = nullptr;
    QAction *pbbPrint, *pbbPrintView, *pbbPrintCustom, *pbbPrintInit;
    TQueryDataSet* ADOQuery = nullptr;
    TDataGrid* cxGrid = nullptr;          // the result grid over ADOQuery, on cxTabSheet1
    QString OpenDialog1Filter = QStringLiteral("Microsoft Excel (*.XLS)|*.XLS");

    void FormClose(TCloseAction& action) override;
public Q_SLOTS:
    virtual void bbSearchClick() {}
    virtual void bbSaveClick() {}
    virtual void bbDelClick() {}
    virtual void bbRefreshClick() {}
    virtual void bbPrintClick();
    virtual void bbFindClick() {}
    virtual void bbFilterClick() {}
    virtual void bbSaveAsClick() {}
    virtual void bbExitClick();
    virtual void tbCloseClick();
    virtual void pbbPrintClick() {}
    virtual void pbbPrintViewClick();
    virtual void pbbPrintCustomClick();
    virtual void pbbPrintInitClick() {}

protected:
    // The condition page's filter bar (its editors read by the window),
    // above the page's free space.
    TFilterPanel* AddConditionFilters(const std::vector<TQuickFilter>& filters);
    // Opens the statement in the result grid and shows the result page.
    void ShowSearchResult(const SqlFragment& query);
};
