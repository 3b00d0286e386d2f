/*
 * Builds the base edit window and runs its save. The constructor sets up the toolbar, one page and
 * an idle data set; a descendant then calls DescribeFields, which fills that page with editors
 * through a TFieldBinding. On save, bbSaveClick validates, gathers the values and hands them to
 * SaveFields, and the window closes only once the row is stored. Until DescribeFields has run
 * there is no binding and save does nothing.
 */
#include "forms/base/mainten_form.h"

#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmMaintenForm::TfrmMaintenForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setWindowTitle(QStringLiteral("数据维护"));
    dxBarManager1 = BuildToolbar(TToolbarKind::Mainten, &PrintMenu);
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
    cxPageControl1 = new QTabWidget(Panel1);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet2 = new QWidget;
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("默认页"));
    // one page shows no tab bar (a window that adds pages shows it)
    cxPageControl1->setTabBarAutoHide(true);
    lay->addWidget(cxPageControl1);
    FormLayout()->addWidget(Panel1, 1);

    ADOQuery = new TQueryDataSet(this);
    ADOQuery->setObjectName(QStringLiteral("ADOQuery"));
    // 1<>1 is never true, so this statement can yield columns but no rows.
    ADOQuery->SetSQL(QStringLiteral("select * from data_basic where 1<>1"));
}

void TfrmMaintenForm::bbExitClick() { Close(); }

void TfrmMaintenForm::DescribeFields(const TEditDescription& d)
{
    m_edit = d;
    // A second call replaces the earlier binding; on the first call the pointer is null and delete
    // does nothing.
    delete m_fields;
    m_fields = new TFieldBinding(d.table, d.fields, this);
    m_fields->Build(cxPageControl1, cxTabSheet2, d.pages);
}

bool TfrmMaintenForm::SaveFields(const TRecordValues& values, const QString& key)
{
    // The writer comes from the binding, so DescribeFields must run first; the key draw is added
    // from the stored description.
    TRecordWriter writer = m_fields->Writer();
    writer.draw = m_edit.draw;
    return SaveRecord(writer, values, key);
}

void TfrmMaintenForm::bbSaveClick()
{
    // The order matters: CheckFields runs only after the described fields have passed, so an
    // override can rely on that.
    if (!m_fields || m_fields->Validate() || !CheckFields())
        return;
    const QString key = m_fields->KeyText();
    if (!SaveFields(m_fields->Gather(), key)) {
        // An empty key meant an insert, so its text is chosen; an empty text shows no message
        // here. Either way the window stays open with the input.
        const QString& failed = key.isEmpty() ? m_edit.insertFailed : m_edit.updateFailed;
        if (!failed.isEmpty())
            MsgBox(failed, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfterSave)
        AfterSave();
    accept();
}
