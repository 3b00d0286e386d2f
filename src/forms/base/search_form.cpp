/*
 * Builds a query window with a toolbar, a condition page and a result page whose grid shows one
 * dataset. A descendant fills the condition page, turns its input into a statement and passes that
 * to ShowSearchResult, which opens it in the dataset and turns to the results. The print commands
 * work on the same dataset: they publish the grid's shown columns first and then call the
 * installed report hook, or do nothing more when there is none.
 */
#include "forms/base/search_form.h"

#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "forms/grid/query_dataset.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmSearchForm::TfrmSearchForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("查询窗口"));
    dxBarManager1 = BuildToolbar(TToolbarKind::Search, &PrintMenu);
    // The actions are looked up by object name in the finished toolbar, so BuildToolbar has to run
    // before these lines.
    bbSearch = FindToolItem(dxBarManager1, QStringLiteral("bbSearch"));
    bbSave = FindToolItem(dxBarManager1, QStringLiteral("bbSave"));
    bbDel = FindToolItem(dxBarManager1, QStringLiteral("bbDel"));
    bbRefresh = FindToolItem(dxBarManager1, QStringLiteral("bbRefresh"));
    bbPrint = FindToolItem(dxBarManager1, QStringLiteral("bbPrint"));
    bbFind = FindToolItem(dxBarManager1, QStringLiteral("bbFind"));
    bbFilter = FindToolItem(dxBarManager1, QStringLiteral("bbFilter"));
    bbSaveAs = FindToolItem(dxBarManager1, QStringLiteral("bbSaveAs"));
    bbExit = FindToolItem(dxBarManager1, QStringLiteral("bbExit"));
    pbbPrint = FindToolItem(dxBarManager1, QStringLiteral("pbbPrint"));
    pbbPrintView = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintView"));
    pbbPrintCustom = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintCustom"));
    pbbPrintInit = FindToolItem(dxBarManager1, QStringLiteral("pbbPrintInit"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lay = new QVBoxLayout(Panel1);
    lay->setContentsMargins(5, 5, 5, 5);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(41);
    lay->addWidget(Panel2);
    cxPageControl1 = new QTabWidget(Panel1);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxTabSheet1 = new QWidget;
    cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
    // The names run against the order: cxTabSheet2 is index 0 and cxTabSheet1 index 1, the index
    // ShowSearchResult switches to. addTab also gives the parentless pages their owner.
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("查询条件"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("查询结果"));
    cxPageControl1->setCurrentIndex(0);
    lay->addWidget(cxPageControl1, 1);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    // A statement that matches no row stands in until ShowSearchResult sets the real one.
    ADOQuery->SetSQL(QStringLiteral("select * from data_basic where 1<>1"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet1);
    (new QVBoxLayout(cxTabSheet1))->addWidget(cxGrid);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
}

void TfrmSearchForm::FormClose(TCloseAction& action)
{
    // The base handler runs first, so that caFree replaces whatever action it chose.
    TfrmBaseForm::FormClose(action);
    action = TCloseAction::caFree;
}

void TfrmSearchForm::tbCloseClick() { Close(); }
void TfrmSearchForm::bbExitClick() { Close(); }

void TfrmSearchForm::bbPrintClick()
{
    cxGrid->PublishShownColumns();   // without a stored layout the result prints as its grid shows it
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 0, FReportName);
}

void TfrmSearchForm::pbbPrintViewClick()
{
    // A query not yet opened ends the command silently; an open one without rows is answered with
    // a message.
    if (!ADOQuery->Active())
        return;
    if (ADOQuery->IsEmpty()) {
        MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    cxGrid->PublishShownColumns();
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 1, FReportName);
}

void TfrmSearchForm::pbbPrintCustomClick()
{
    // Unlike the preview, this needs only an open query: a result without rows still reaches the
    // hook.
    if (!ADOQuery->Active())
        return;
    cxGrid->PublishShownColumns();
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 3, FReportName);
}

TFilterPanel* TfrmSearchForm::AddConditionFilters(const std::vector<TQuickFilter>& filters)
{
    auto* panel = new TFilterPanel(QStringLiteral("pnlFilter"), filters, cxTabSheet2);
    // This becomes the page's layout, and a widget holds only one, so a descendant calls the
    // method once and adds no layout of its own to cxTabSheet2.
    auto* lay = new QVBoxLayout(cxTabSheet2);
    lay->addWidget(panel);
    lay->addStretch(1);
    return panel;
}

void TfrmSearchForm::ShowSearchResult(const SqlFragment& query)
{
    ADOQuery->SetSQL(query.sql, query.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}
