#include "forms/base/search_form.h"

#include "forms/base/form_seams.h"
#include "foundation/sql_helpers.h"
#include "forms/grid/query_dataset.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmSearchForm::TfrmSearchForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("查询窗口"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FormLayout()->addWidget(dxBarManager1);
    auto item = [this](const char* name, const char* caption, bool visible, void (TfrmSearchForm::*handler)()) {
        return AddToolItem(dxBarManager1, QString::fromUtf8(name), QString::fromUtf8(caption), visible,
                           [this, handler] { (this->*handler)(); });
    };
    bbSearch = item("bbSearch", "查询", true, &TfrmSearchForm::bbSearchClick);
    bbSave = item("bbSave", "保存", false, &TfrmSearchForm::bbSaveClick);
    bbDel = item("bbDel", "删除", false, &TfrmSearchForm::bbDelClick);
    bbRefresh = item("bbRefresh", "刷新", false, &TfrmSearchForm::bbRefreshClick);
    bbPrint = item("bbPrint", "打印", true, &TfrmSearchForm::bbPrintClick);
    bbFind = item("bbFind", "查找", false, &TfrmSearchForm::bbFindClick);
    bbFilter = item("bbFilter", "过滤", false, &TfrmSearchForm::bbFilterClick);
    bbSaveAs = item("bbSaveAs", "导出", true, &TfrmSearchForm::bbSaveAsClick);
    bbExit = item("bbExit", "退出", true, &TfrmSearchForm::bbExitClick);
    PrintMenu = AddPrintMenu(bbPrint, dxBarManager1);
    auto menuItem = [this](const char* name, const char* caption, bool visible, void (TfrmSearchForm::*handler)()) {
        auto* a = PrintMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setVisible(visible);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    pbbPrint = menuItem("pbbPrint", "报表打印", false, &TfrmSearchForm::pbbPrintClick);
    pbbPrintView = menuItem("pbbPrintView", "打印预览", true, &TfrmSearchForm::pbbPrintViewClick);
    pbbPrintCustom = menuItem("pbbPrintCustom", "自定义打印", true, &TfrmSearchForm::pbbPrintCustomClick);
    pbbPrintInit = menuItem("pbbPrintInit", "初始化报表", false, &TfrmSearchForm::pbbPrintInitClick);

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
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("查询条件"));
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("查询结果"));
    cxPageControl1->setCurrentIndex(0);
    lay->addWidget(cxPageControl1, 1);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    ADOQuery->SetSQL(QStringLiteral("select * from data_basic where 1<>1"));
}

void TfrmSearchForm::FormClose(TCloseAction& action)
{
    TfrmBaseForm::FormClose(action);
    action = TCloseAction::caFree;
}

void TfrmSearchForm::tbCloseClick() { Close(); }
void TfrmSearchForm::bbExitClick() { Close(); }

void TfrmSearchForm::bbPrintClick()
{
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 0, FReportName);
}

void TfrmSearchForm::pbbPrintViewClick()
{
    if (!ADOQuery->Active())
        return;
    if (ADOQuery->IsEmpty()) {
        MsgBox(QStringLiteral("没有查询结果，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 1, FReportName);
}

void TfrmSearchForm::pbbPrintCustomClick()
{
    if (!ADOQuery->Active())
        return;
    if (GridReportHook hook = GetGridReportHook())
        hook(ADOQuery, 3, FReportName);
}
