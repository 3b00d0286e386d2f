/*
 * Keeps report layouts in the table a_sysreport: stores a file under a name, writes a stored
 * layout back out and deletes rows. The hidden edtID carries the mode of the next save: empty adds
 * a row, an ID put there by bbRefreshClick replaces that row. Actions on a row read the grid's
 * current row through currentValue. A successful save and a deletion both end in requery, which
 * reloads the list and gives each row a new save button.
 */
#include "system/windows/sys_report.h"

#include "forms/base/form_seams.h"
#include "forms/report/report_files.h"
#include "foundation/message_box.h"
#include "foundation/report_layouts.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"

#include <QAction>
#include <QCursor>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A function-local static is built on first use, so SetOpenPrompt does not depend on the order in
// which globals are initialized. One prompt serves all instances of the form.
TfrmSysReport::OpenPrompt& openPrompt()
{
    static TfrmSysReport::OpenPrompt p;
    return p;
}
}  // namespace

// Setting an empty function brings back the normal file dialog, as the browse handler tests the
// prompt before calling it.
void TfrmSysReport::SetOpenPrompt(OpenPrompt prompt) { openPrompt() = std::move(prompt); }

TfrmSysReport::TfrmSysReport(QWidget* parent) : TfrmMaintenForm(parent)
{
    setObjectName(QStringLiteral("frmSysReport"));
    setWindowTitle(QStringLiteral("系统报表维护"));
    resize(800, 560);
    // The base form's refresh button serves as the edit button here: bbRefreshClick loads a row
    // into the editors and does not reload the list.
    bbRefresh->setText(QStringLiteral("修改"));
    bbRefresh->setToolTip(QStringLiteral("修改"));
    bbRefresh->setVisible(true);
    dxBarManager1->removeAction(bbRefresh);   // the design puts 修改 first
    dxBarManager1->insertAction(bbSave, bbRefresh);
    bbDel->setVisible(true);

    edtReportName = NewNamed<QLineEdit>(QStringLiteral("edtReportName"));
    edtcontent = NewNamed<QLineEdit>(QStringLiteral("edtcontent"));
    btnBrowse = NewNamed<QPushButton>(QStringLiteral("btnBrowse"), QStringLiteral("浏览..."));
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmSysReport::edtcontentPropertiesButtonClick);
    edtID = NewNamed<QLineEdit>(QStringLiteral("edtID"));
    edtID->hide();
    auto* contentRow = new QHBoxLayout;
    contentRow->addWidget(edtcontent, 1);
    contentRow->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称："), edtReportName);
    form->addRow(QStringLiteral("报表文件："), contentRow);
    static_cast<QVBoxLayout*>(Panel1->layout())->insertLayout(0, form);

    cxPageControl1->setTabText(0, QStringLiteral("报表列表"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid);
    // the content column shows no data: only its "另存为..." button
    cxGrid->SetColumns({{QStringLiteral("ReportName"), QStringLiteral("报表名称"), 200},
                        {QString(), QStringLiteral("内容"), 100},
                        {QStringLiteral("ExtName"), QStringLiteral("扩展名"), 80}});
    cxGrid->SetSummaries({{QString(), TGridSummary::Count}});
    cxGrid->SetDataSet(ADOQuery);
}

TfrmSysReport::~TfrmSysReport() = default;

void TfrmSysReport::FormShow()
{
    TfrmMaintenForm::FormShow();
    requery();
}

void TfrmSysReport::requery()
{
    ADOQuery->SetSQL(QStringLiteral("select ID, ReportName, ExtName from a_sysreport order by ID"));
    ADOQuery->Open();
    // All rows are fetched first, because the loop below runs to rowCount() and a row fetched
    // later would get no button.
    ADOQuery->FetchAll();
    QTableView* view = cxGrid->View();
    for (int r = 0; r < ADOQuery->rowCount(); ++r) {
        auto* b = NewNamed<QPushButton>(QStringLiteral("btnSaveAs%1").arg(r), QStringLiteral("另存为..."));
        // The handler works on the current row, so the button's own row is made current first. The
        // captured number is a position, not an ID: the third button holds 2 and fits only until
        // the next requery.
        connect(b, &QPushButton::clicked, this, [this, r] {
            cxGrid->SetCurrentRow(r);
            cxGridDBTableViewColumn2PropertiesButtonClick();
        });
        // Column 1 is the content column, which has no field of its own. The view takes ownership
        // of the button.
        view->setIndexWidget(view->model()->index(r, 1), b);
    }
}

QVariant TfrmSysReport::currentValue(const char* field) const
{
    // Without a current row the result is an invalid QVariant, whose toString() is empty, so
    // callers can test the text alone.
    const int row = cxGrid->CurrentRow();
    return row < 0 ? QVariant() : ADOQuery->Value(row, QString::fromLatin1(field));
}

void TfrmSysReport::edtcontentPropertiesButtonClick()
{
    const QString filter = QStringLiteral(
        "Machine Report(*.RLS) (*.RLS);;Fast Report (*.FR3) (*.FR3);;Fast Report (*.FRF) (*.FRF);;"
        "Fast Report (*.FR4) (*.FR4);;所有文件(*.*) (*.*)");
    const QString file = openPrompt() ? openPrompt()(this, ReportFolder(), filter)
                                      : RunFileDialog(this, false, QString(), ReportFolder(), filter);
    // An empty name means nothing was chosen; the path entered before stays.
    if (!file.isEmpty())
        edtcontent->setText(file);
}

void TfrmSysReport::bbRefreshClick()
{
    if (cxGrid->CurrentRow() < 0)
        return;
    // Only the ID and the name are taken over. bbSaveClick insists on a file, so even a mere
    // change of name needs a layout file in edtcontent.
    edtID->setText(currentValue("ID").toString());
    edtReportName->setText(currentValue("ReportName").toString());
}

void TfrmSysReport::bbSaveClick()
{
    const QString name = edtReportName->text();
    const QString file = edtcontent->text();
    // the inputs are checked in this order before anything changes
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("报表名称不能空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("报表内容不能空！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An invalid QVariant asks for a new row; a text such as "12" names the row to replace.
    const StoreLayoutResult r = StoreReportLayout(name, file, edtID->text().isEmpty() ? QVariant() : QVariant(edtID->text()));
    if (r == StoreLayoutResult::NoFile) {
        MsgBox(QStringLiteral("报表文件不存在，请重新选择！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // On this return and the one above, edtID and the entries stay, so another try saves in the
    // same mode.
    if (r != StoreLayoutResult::Stored)
        return;   // the failure was reported where it happened
    // Ends the change, so the next save adds a row and does not overwrite this one again.
    edtID->clear();
    requery();
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    edtReportName->clear();
    edtcontent->clear();
    edtReportName->setFocus();
}

void TfrmSysReport::cxGridDBTableViewColumn2PropertiesButtonClick()
{
    if (cxGrid->CurrentRow() < 0 || currentValue("ExtName").toString().isEmpty())
        return;
    // Override cursors are stacked, so this call needs exactly one restore. It comes before the
    // error box, which would otherwise show the wait cursor.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QString error;
    const bool ok = WriteReportLayoutFile(currentValue("ID"), &error);
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

void TfrmSysReport::bbDelClick()
{
    if (cxGrid->CurrentRow() < 0)
        return;
    DeleteReportLayout(currentValue("ID"));
    requery();
}
