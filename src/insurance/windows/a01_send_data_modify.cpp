/*
 * Prepares the monthly upload of pension bases: it loads send rows for a client, lets the user
 * correct them in a grid, lists the people added and removed, and exports the result. Conditions()
 * gathers the client selection that loading, listing and file writing share, so all of them work
 * on the same clients. Typed corrections live in the grid until they are settled, hence each step
 * that rereads or replaces the rows settles them first and stops if that is refused. The derived
 * windows at the end change behaviour by setting members in their constructors, which the shared
 * methods read when they run.
 */
#include "insurance/windows/a01_send_data_modify.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/base/save_prompt.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Used for both the list of added people and that of removed ones, so a change here shows in both.
// The two differ in the query that fills them.
std::vector<TGridColumn> changeColumns()
{
    return {
        {QStringLiteral("Selected"), QStringLiteral("选择"), 40, TGridColumn::Check},
        {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险编号"), 90},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险编号"), 90},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("WageBasic"), QStringLiteral("申报基数"), 90, TGridColumn::Money},
        {QStringLiteral("ChangeType"), QStringLiteral("业务类型"), 60},
        {QStringLiteral("Remark"), QStringLiteral("备注"), 120},
        {QStringLiteral("Reason"), QStringLiteral("原因"), 120},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
    };
}

// Sets the statement with its parameters and opens it, so calling it again on the same dataset
// shows the rows of the new query.
void openList(TQueryDataSet* data, const SqlFragment& q)
{
    data->SetSQL(q.sql, q.params);
    data->Open();
}

}  // namespace

TfrmA01SendDataModify::TfrmA01SendDataModify(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("社保工资数据上报"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), true, [this] { Close(); });
    AddToolItem(bar, QStringLiteral("btnExport"), QStringLiteral("导出(&E)"), true, [this] { btnExportClick(); });
    FormLayout()->addWidget(bar);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), QStringLiteral("A01"), this);
    edtInsureType->hide();

    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);
    auto* left = new QWidget;
    auto* g = new QGridLayout(left);
    edtInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtInsureCode"));
    edtShortName = NewNamed<QLineEdit>(QStringLiteral("edtShortName"));
    // The name can change through the picker alone, which keeps it in step with the hidden client
    // key in edtUnitID.
    edtShortName->setReadOnly(true);
    edtShortNameButton = NewNamed<QPushButton>(QStringLiteral("edtShortNameButton"), QStringLiteral("..."));
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), left);
    edtUnitID->hide();
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), left);
    edtUnitName->hide();
    edtSendMonth = NewNamed<QLineEdit>(QStringLiteral("edtSendMonth"));
    edtWageTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtWageTheMonth"));
    labWageTheMonth = NewNamed<QLabel>(QStringLiteral("labWageTheMonth"), QStringLiteral("工资自然月份："));
    btnLoadWageDataToSend = NewNamed<QPushButton>(QStringLiteral("btnLoadWageDataToSend"), QStringLiteral("调入上报数据"));
    btnPrsChangeAdd = NewNamed<QPushButton>(QStringLiteral("btnPrsChangeAdd"), QStringLiteral("调入增加人员"));
    btnPrsChangeDel = NewNamed<QPushButton>(QStringLiteral("btnPrsChangeDel"), QStringLiteral("调入减少人员"));
    btnCreateFile = NewNamed<QPushButton>(QStringLiteral("btnCreateFile"), QStringLiteral("导出上报文件"));
    // Running grid row: the last widget of a row raises it, widgets before it in the same row use
    // it as it is. A row inserted between needs no renumbering.
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("1、调入参考数据：")), r++, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("输入单位编号：")), r, 0);
    g->addWidget(edtInsureCode, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("选择单位：")), r, 0);
    g->addWidget(edtShortName, r, 1);
    g->addWidget(edtShortNameButton, r++, 2);
    g->addWidget(new QLabel(QStringLiteral("上报保险月份：")), r, 0);
    g->addWidget(edtSendMonth, r++, 1);
    g->addWidget(labWageTheMonth, r, 0);
    g->addWidget(edtWageTheMonth, r++, 1);
    g->addWidget(btnLoadWageDataToSend, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("2、人员增减变动查看：")), r++, 0, 1, 3);
    g->addWidget(btnPrsChangeAdd, r++, 1);
    g->addWidget(btnPrsChangeDel, r++, 1);
    g->addWidget(new QLabel(QStringLiteral("3、导出上报文件：")), r++, 0, 1, 3);
    g->addWidget(btnCreateFile, r++, 1);
    g->setRowStretch(r, 1);
    body->addWidget(left);

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    body->addWidget(cxPageControl1, 1);
    grdSend = NewNamed<TDataGrid>(QStringLiteral("grdSend"));
    qrySend = new TQueryDataSet(this);
    grdSend->SetDataSet(qrySend);
    std::vector<TGridColumn> cols{
        {QStringLiteral("State"), QStringLiteral("状态"), 50},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
        {QStringLiteral("PrsA01Code"), QStringLiteral("个人编号"), 90},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("SendMonth"), QStringLiteral("保险月份"), 70},
        {QStringLiteral("A01Basic"), QStringLiteral("上报基数"), 90, TGridColumn::Money},
        {QStringLiteral("UnitA01Fee"), QStringLiteral("单位缴费"), 80, TGridColumn::Money},
        {QStringLiteral("PrsA01Fee"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
        {QStringLiteral("FromMonth"), QStringLiteral("工资月份"), 70},
        {QStringLiteral("UnitA01Code"), QStringLiteral("单位编号"), 90},
    };
    // The status stays in the column list, out of sight. The loop below relies on it being at
    // position 0.
    cols[0].visible = false;
    // Starts at 1, so the hidden status is left out and the nine visible columns can be typed in.
    for (size_t i = 1; i < cols.size(); ++i)
        cols[i].edit = TGridColumn::Typed;
    grdSend->SetColumns(cols);
    // Names the table and key column that edits of this grid are written to. ID must therefore be
    // delivered by the query although no column shows it.
    grdSend->SetEditTarget(QStringLiteral("B_A01Send"), QStringLiteral("ID"));
    cxPageControl1->addTab(grdSend, QStringLiteral("上报数据"));
    grdAdd = NewNamed<TDataGrid>(QStringLiteral("grdAdd"));
    qryAdd = new TQueryDataSet(this);
    grdAdd->SetDataSet(qryAdd);
    grdAdd->SetColumns(changeColumns());
    cxPageControl1->addTab(grdAdd, QStringLiteral("增加人员"));
    grdDel = NewNamed<TDataGrid>(QStringLiteral("grdDel"));
    qryDel = new TQueryDataSet(this);
    grdDel->SetDataSet(qryDel);
    grdDel->SetColumns(changeColumns());
    cxPageControl1->addTab(grdDel, QStringLiteral("减少人员"));
    ProgressBar1 = NewNamed<QProgressBar>(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    FormLayout()->addWidget(ProgressBar1);

    connect(btnLoadWageDataToSend, &QPushButton::clicked, this, [this] { btnLoadWageDataToSendClick(); });
    connect(btnPrsChangeAdd, &QPushButton::clicked, this, [this] { btnPrsChangeAddClick(); });
    connect(btnPrsChangeDel, &QPushButton::clicked, this, [this] { btnPrsChangeDelClick(); });
    connect(btnCreateFile, &QPushButton::clicked, this, [this] { btnCreateFileClick(); });
    connect(edtShortNameButton, &QPushButton::clicked, this, [this] { edtShortNamePropertiesButtonClick(); });
    // Enter refreshes at any length, which covers codes and months that the length tests below do
    // not catch.
    for (QLineEdit* e : {edtSendMonth, edtInsureCode, edtWageTheMonth})
        connect(e, &QLineEdit::returnPressed, this, [this] { RefreshLists(); });
    // Refreshes as soon as a month is complete: "20240" does nothing, "202405" reads the lists.
    // textEdited reports typing and not setText(), so presetting the month in FormShow() starts no
    // query.
    connect(edtSendMonth, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 6)
            RefreshLists();
    });
    connect(edtWageTheMonth, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 6)
            RefreshLists();
    });
    // The same for the account code, at eight characters. Shorter or longer codes need Enter.
    connect(edtInsureCode, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.size() == 8)
            RefreshLists();
    });
}

void TfrmA01SendDataModify::FormShow()
{
    TfrmBaseForm::FormShow();
    // The insurance month is preset from the date thirty days ahead, the wage month from today. On
    // 15 January 2024 that gives 14 February, so "202402", and "202401".
    edtSendMonth->setText(QDate::currentDate().addDays(30).toString(QStringLiteral("yyyyMM")));
    edtWageTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

// Code and client key are trimmed so that stray blanks do not count as a condition; the load step
// tests them for emptiness. m_strict comes from the window variant and travels with them into
// every query built from the result.
send::CodeConditions TfrmA01SendDataModify::Conditions() const
{
    return {edtInsureCode->text().trimmed(), edtUnitID->text().trimmed(), m_strict};
}

void TfrmA01SendDataModify::RefreshLists()
{
    // the send rows are written on leaving the row: what is typed is written
    // before the lists are read again; refused, the rows and edits stay
    if (!grdSend->SettleEdits())
        return;
    // Read once, so the three lists always belong to the same clients.
    const send::CodeConditions c = Conditions();
    // The send rows are selected by insurance month, the two change lists by the natural month of
    // the wages; the two months usually differ.
    openList(qrySend, send::SendListQuery(c, edtSendMonth->text().trimmed()));
    openList(qryAdd, send::ChangeListQuery(c, edtWageTheMonth->text().trimmed(), QStringLiteral("增加")));
    openList(qryDel, send::ChangeListQuery(c, edtWageTheMonth->text().trimmed(), QStringLiteral("减少")));
}

void TfrmA01SendDataModify::edtShortNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectUnit>(this);
    // Without a choice the former client stays selected.
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        edtUnitID->setText(picker->UnitID());
        edtUnitName->setText(picker->UnitName());
        const QString shortName = picker->CurrentValue(QStringLiteral("ShortName")).toString();
        // A client without a short name is shown with its full name, so the field does not look
        // empty after a choice.
        edtShortName->setText(shortName.isEmpty() ? picker->UnitName() : shortName);
    }
    picker->deleteLater();
}

void TfrmA01SendDataModify::btnLoadWageDataToSendClick()
{
    const send::CodeConditions c = Conditions();
    const QString sendMonth = edtSendMonth->text().trimmed();
    const QString wageMonth = edtWageTheMonth->text().trimmed();
    // Either the code or a picked client is enough; with neither, the load would have no client to
    // work on. The input tests come first and need no query.
    if (c.code.isEmpty() && c.unitId.isEmpty()) {
        MsgBox(QStringLiteral("请填写保险编号或者选择单位!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (sendMonth.isEmpty()) {
        MsgBox(QStringLiteral("请输入上报保险月份!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The wage month is demanded only when the rows are built from wage lists. A window with
    // another source may leave it empty.
    if (m_source == send::Source::WageRows && wageMonth.isEmpty()) {
        MsgBox(QStringLiteral("请填写工资自然月份!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Catches a code or client that selects nobody, before the user is asked about overwriting.
    if (!send::AnyClient(c)) {
        MsgBox(QStringLiteral("选择的条件中没有单位!"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // what is typed in the send rows is written before they are loaded again
    if (!grdSend->SettleEdits())
        return;
    // Starts without permission to overwrite. The flag is raised below after the user has agreed,
    // and cancelling returns before LoadSendData() is called.
    send::Load load{c, sendMonth, wageMonth, m_source, false};
    if (send::SendRowsExist(c, sendMonth)) {
        if (MsgBox(QStringLiteral("当前月本单位的上报数据已经存在，是否覆盖？"), QStringLiteral("警告"),
                   MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
            return;
        load.overwrite = true;
    }
    QString error;
    if (!send::LoadSendData(load, &error))
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    // Runs after a failure as well, so the grids show what is really stored.
    RefreshLists();
}

void TfrmA01SendDataModify::btnPrsChangeAddClick()
{
    // Read afresh first, so the tab that comes to the front fits the conditions now typed. If
    // unsettled edits are refused, the tab still changes and shows the former rows.
    RefreshLists();
    cxPageControl1->setCurrentIndex(1);
}

void TfrmA01SendDataModify::btnPrsChangeDelClick()
{
    RefreshLists();
    cxPageControl1->setCurrentIndex(2);
}

void TfrmA01SendDataModify::btnExportClick()
{
    // Exports the grid in front. The numbers follow the order in which the tabs were added: 0 send
    // rows, 1 added, anything else removed.
    const int tab = cxPageControl1->currentIndex();
    ExportGrid(tab == 0 ? grdSend : tab == 1 ? grdAdd : grdDel);
}

bool TfrmA01SendDataModify::WriteUploadFile(const QString& fileName)
{
    // the file holds what the list shows: edits still held are written first
    if (!grdSend->SaveEdits())
        return false;
    // The rows are queried again with the current conditions and not taken from the grid, which is
    // why unsaved edits would be missing from the file.
    const GZUploadResult out = WriteGZUploadFile(send::UploadRows(Conditions(), edtSendMonth->text().trimmed()));
    // The content is complete in memory before the target is opened, so a problem in the rows
    // leaves an existing file as it was.
    if (!out.ok()) {
        MsgBox(out.error, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit(). A failed or short
    // write returns before that, and the old file survives.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.bytes) != out.bytes.size() || !file.commit()) {
        MsgBox(file.errorString(), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // Rows counted in withoutNumber do not stop the upload file: it has been written and the
    // method returns true, but the message becomes a warning so that the user looks at them.
    MsgBox(GZUploadMessage(out), out.withoutNumber == 0 ? QStringLiteral("提示") : QStringLiteral("警告"),
           MB_OK | (out.withoutNumber == 0 ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    return true;
}

void TfrmA01SendDataModify::btnCreateFileClick()
{
    // Windows that do not write the upload file export the visible grid with the same button.
    if (!m_writesFile) {
        btnExportClick();
        return;
    }
    // Active() is asked first because the list may never have been opened since the form was
    // shown.
    if (!qrySend->Active() || qrySend->IsEmpty()) {
        MsgBox(QStringLiteral("没有数据，不能上报！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The account of the current row goes into the suggested file name. Without a current row the
    // name is built from an empty code, and the user can still change it in the prompt.
    const int row = grdSend->CurrentRow();
    const int codeColumn = grdSend->ColumnByField(QStringLiteral("UnitA01Code"));
    const QString code = row >= 0 ? grdSend->DisplayText(row, codeColumn) : QString();
    const QString file = PromptSaveFileName(this, QStringLiteral("文本文件(*.txt)|*.txt"), GZUploadFileName(code));
    if (file.isEmpty())
        return;
    ProgressBar1->show();
    // Success and failure are both reported inside, so nothing is left to tell here and the bar is
    // hidden either way.
    WriteUploadFile(file);
    ProgressBar1->hide();
}

TfrmA01SendDataModify_SJZ::TfrmA01SendDataModify_SJZ(QWidget* parent) : TfrmA01SendDataModify(parent)
{
    // Read by Conditions(), so setting it here is enough to affect the lists, the load and the
    // upload rows alike.
    m_strict = true;
}

TfrmA01SendDataModify_SJZPrs::TfrmA01SendDataModify_SJZPrs(QWidget* parent) : TfrmA01SendDataModify(parent)
{
    // With the ledger as source the load no longer insists on a wage month. The field stays, since
    // the lists of added and removed people are still selected by it, and its label is reworded to
    // match.
    m_source = send::Source::Ledger;
    m_writesFile = true;
    labWageTheMonth->setText(QStringLiteral("自然月份："));
}
