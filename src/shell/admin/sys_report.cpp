/*
 * Maintains the report layouts stored in a_sysreport: storing a file, writing one back to disk and
 * deleting rows. The grid's current row is the shared state, and modify, delete and save-as act on
 * it through currentValue. The hidden edtID links two steps: modify puts the row's ID there, and
 * the next save passes it on to replace that row, while an empty one makes a new row. Each change
 * ends in requery, which rebuilds both the rows and the buttons placed in them.
 */
#include "shell/admin/sys_report.h"

#include "forms/report/report_files.h"
#include "foundation/sql_helpers.h"
#include "foundation/report_layouts.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Holds the replaceable file prompt for all instances of the form. Being a local static, it is
// made on first use and starts empty, which selects the normal file dialog.
TfrmSysReport::OpenPrompt& openPrompt()
{
    static TfrmSysReport::OpenPrompt p;
    return p;
}
// Positions in the select list of requery; a change in one needs the same change in the other.
enum { ColName = 0, ColContent = 1, ColExt = 2, ColID = 3 };
}  // namespace

void TfrmSysReport::SetOpenPrompt(OpenPrompt prompt) { openPrompt() = std::move(prompt); }

TfrmSysReport::TfrmSysReport(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmSysReport"));
    setWindowTitle(QStringLiteral("系统报表维护"));
    resize(800, 560);
    auto* bar = new QToolBar(this);
    bbRefresh = AddToolItem(bar, QStringLiteral("bbRefresh"), QStringLiteral("修改"), true, [this] { bbRefreshClick(); });
    bbSave = AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("保存"), true, [this] { bbSaveClick(); });
    bbDel = AddToolItem(bar, QStringLiteral("bbDel"), QStringLiteral("删除"), true, [this] { bbDelClick(); });
    bbExit = AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { bbExitClick(); });

    edtReportName = new QLineEdit;
    edtReportName->setObjectName(QStringLiteral("edtReportName"));
    edtcontent = new QLineEdit;
    edtcontent->setObjectName(QStringLiteral("edtcontent"));
    btnBrowse = new QPushButton(QStringLiteral("浏览..."));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmSysReport::edtcontentPropertiesButtonClick);
    edtID = new QLineEdit;
    edtID->setObjectName(QStringLiteral("edtID"));
    // Not in the layout either; it only keeps the ID between modify and save.
    edtID->hide();
    auto* contentRow = new QHBoxLayout;
    contentRow->addWidget(edtcontent, 1);
    contentRow->addWidget(btnBrowse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("报表名称："), edtReportName);
    form->addRow(QStringLiteral("报表文件："), contentRow);

    ADOQuery = new QSqlQueryModel(this);
    cxGrid = new QTableView;
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setModel(ADOQuery);
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    lblCount = new QLabel;
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* page = new QWidget;
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(cxGrid, 1);
    pl->addWidget(lblCount);
    auto* tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("报表列表"));

    auto* lay = new QVBoxLayout;
    lay->setContentsMargins(9, 9, 9, 9);
    FormLayout()->addLayout(lay);
    lay->addWidget(bar);
    lay->addLayout(form);
    lay->addWidget(tabs, 1);
}

TfrmSysReport::~TfrmSysReport() = default;

// Loads the list on the first showing only. The flag is set before FormShow runs, so a show event
// arriving during the load does not start a second one.
void TfrmSysReport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmSysReport::FormShow() { requery(); }

void TfrmSysReport::requery()
{
    // the content column shows no data: only its "另存为..." button
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select ReportName, '' as Content, ExtName, ID from a_sysreport order by ID"))) {
        ADOQuery->setQuery(std::move(q));
        // Fetches to the end, because the loop over the rows and the count below see only loaded
        // rows; a driver that does not report the result size delivers them in portions.
        while (ADOQuery->canFetchMore())
            ADOQuery->fetchMore();
    } else {
        ADOQuery->clear();
    }
    // After a failed query the model has no columns, and these calls then change nothing.
    ADOQuery->setHeaderData(ColName, Qt::Horizontal, QStringLiteral("报表名称"));
    ADOQuery->setHeaderData(ColContent, Qt::Horizontal, QStringLiteral("内容"));
    ADOQuery->setHeaderData(ColExt, Qt::Horizontal, QStringLiteral("扩展名"));
    // The ID stays in the model for currentValue and is hidden only from view.
    cxGrid->setColumnHidden(ColID, true);
    for (int r = 0; r < ADOQuery->rowCount(); ++r) {
        auto* b = new QPushButton(QStringLiteral("另存为..."));
        b->setObjectName(QStringLiteral("btnSaveAs%1").arg(r));
        // A click on the button need not move the grid's current row, so the handler selects its
        // own row first; otherwise save-as could write the layout of another row. The captured
        // number stays right because every requery makes new buttons for the new rows.
        connect(b, &QPushButton::clicked, this, [this, r] {
            SetCurrentRow(r);
            cxGridDBTableViewColumn2PropertiesButtonClick();
        });
        // The view takes over ownership of the button, so it is not deleted here.
        cxGrid->setIndexWidget(ADOQuery->index(r, ColContent), b);
    }
    lblCount->setText(QString::number(ADOQuery->rowCount()));
}

// A row outside the list is ignored and the present selection stays.
void TfrmSysReport::SetCurrentRow(int row)
{
    if (row >= 0 && row < ADOQuery->rowCount())
        cxGrid->setCurrentIndex(ADOQuery->index(row, ColName));
}

int TfrmSysReport::CurrentRow() const
{
    const QModelIndex i = cxGrid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Reads a field of the current row by name. Without a current row it gives a null QVariant, which
// turns into empty text, so callers that need a row check CurrentRow() themselves.
QVariant TfrmSysReport::currentValue(const char* field) const
{
    const int row = CurrentRow();
    return row < 0 ? QVariant() : ADOQuery->record(row).value(QString::fromLatin1(field));
}

void TfrmSysReport::edtcontentPropertiesButtonClick()
{
    const QString filter = QStringLiteral(
        "Machine Report(*.RLS) (*.RLS);;Fast Report (*.FR3) (*.FR3);;Fast Report (*.FRF) (*.FRF);;"
        "Fast Report (*.FR4) (*.FR4);;所有文件(*.*) (*.*)");
    // Cancelling gives an empty string, and the path already entered is then kept.
    const QString file = openPrompt() ? openPrompt()(this, ReportFolder(), filter)
                                      : QFileDialog::getOpenFileName(this, QString(), ReportFolder(), filter);
    if (!file.isEmpty())
        edtcontent->setText(file);
}

// Takes over the ID and the name but not the file: a file must still be chosen before saving, as
// bbSaveClick refuses an empty path. Nothing is written to the database yet.
void TfrmSysReport::bbRefreshClick()
{
    if (CurrentRow() < 0)
        return;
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
    // An empty edtID becomes a null QVariant, the sign for a new row; otherwise the row with that
    // ID is replaced.
    const StoreLayoutResult r = StoreReportLayout(name, file, edtID->text().isEmpty() ? QVariant() : QVariant(edtID->text()));
    if (r == StoreLayoutResult::NoFile) {
        MsgBox(QStringLiteral("报表文件不存在，请重新选择！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // On this path and for a missing file the entries and edtID stay, so a second try still goes
    // to the same row.
    if (r != StoreLayoutResult::Stored)
        return;   // the failure was reported where it happened
    // Ends the replacing of a row: if the ID stayed, the next layout saved would overwrite this
    // one instead of getting its own row.
    edtID->clear();
    requery();
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    edtReportName->clear();
    edtcontent->clear();
    edtReportName->setFocus();
}

// Writes the current row's layout to a file. A row without an extension is passed over without a
// message.
void TfrmSysReport::cxGridDBTableViewColumn2PropertiesButtonClick()
{
    if (CurrentRow() < 0 || currentValue("ExtName").toString().isEmpty())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QString error;
    const bool ok = WriteReportLayoutFile(currentValue("ID"), &error);
    // Override cursors are stacked, so each one set needs one restore. It comes before the message
    // box, which would otherwise show the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
}

void TfrmSysReport::bbDelClick()
{
    if (CurrentRow() < 0)
        return;
    DeleteReportLayout(currentValue("ID"));
    // Row numbers shift after a deletion, so the list and the row numbers held by its buttons are
    // made anew.
    requery();
}
