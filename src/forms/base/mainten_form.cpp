#include "forms/base/mainten_form.h"

#include "forms/grid/query_dataset.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmMaintenForm::TfrmMaintenForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("数据维护"));
    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FormLayout()->addWidget(dxBarManager1);
    auto item = [this](const char* name, const char* caption, bool visible, void (TfrmMaintenForm::*handler)()) {
        return AddToolItem(dxBarManager1, QString::fromUtf8(name), QString::fromUtf8(caption), visible,
                           [this, handler] { (this->*handler)(); });
    };
    bbSearch = item("bbSearch", "查询", false, &TfrmMaintenForm::bbSearchClick);
    bbSave = item("bbSave", "保存", true, &TfrmMaintenForm::bbSaveClick);
    bbDel = item("bbDel", "删除", false, &TfrmMaintenForm::bbDelClick);
    bbRefresh = item("bbRefresh", "刷新", false, &TfrmMaintenForm::bbRefreshClick);
    bbPrint = item("bbPrint", "打印", false, &TfrmMaintenForm::bbPrintClick);
    bbFind = item("bbFind", "查找", false, &TfrmMaintenForm::bbFindClick);
    bbFilter = item("bbFilter", "过滤", false, &TfrmMaintenForm::bbFilterClick);
    bbSaveAs = item("bbSaveAs", "导出", false, &TfrmMaintenForm::bbSaveAsClick);
    bbExit = item("bbExit", "退出", true, &TfrmMaintenForm::bbExitClick);
    PrintMenu = AddPrintMenu(bbPrint, dxBarManager1);
    auto menuItem = [this](const char* name, const char* caption, void (TfrmMaintenForm::*handler)()) {
        auto* a = PrintMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    pbbPrint = menuItem("pbbPrint", "报表打印", &TfrmMaintenForm::pbbPrintClick);
    pbbPrintView = menuItem("pbbPrintView", "打印预览", &TfrmMaintenForm::pbbPrintViewClick);
    pbbPrintCustom = menuItem("pbbPrintCustom", "自定义打印", &TfrmMaintenForm::pbbPrintCustomClick);
    pbbPrintInit = menuItem("pbbPrintInit", "初始化报表", &TfrmMaintenForm::pbbPrintInitClick);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lay = new QVBoxLayout(Panel1);
    lay->setContentsMargins(5, 5, 5, 5);
    cxPageControl1 = new QTabWidget(Panel1);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("默认页"));
    lay->addWidget(cxPageControl1);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    ADOQuery->SetSQL(QStringLiteral("select * from data_basic where 1<>1"));
}

void TfrmMaintenForm::bbExitClick() { Close(); }

void TfrmMaintenForm::DescribeFields(const TEditDescription& d)
{
    m_edit = d;
    delete m_fields;
    m_fields = new TFieldBinding(d.table, d.fields, this);
    m_fields->Build(cxPageControl1, cxTabSheet2);
}

bool TfrmMaintenForm::SaveFields(const TRecordValues& values, const QString& key)
{
    TRecordWriter writer = m_fields->Writer();
    writer.draw = m_edit.draw;
    return SaveRecord(writer, values, key);
}

void TfrmMaintenForm::bbSaveClick()
{
    if (!m_fields || m_fields->Validate() || !CheckFields())
        return;
    const QString key = m_fields->KeyText();
    if (!SaveFields(m_fields->Gather(), key)) {
        const QString& failed = key.isEmpty() ? m_edit.insertFailed : m_edit.updateFailed;
        if (!failed.isEmpty())
            MsgBox(failed, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfterSave)
        AfterSave();
    accept();
}
