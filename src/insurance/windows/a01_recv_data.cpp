/*
 * Builds the window that takes a monthly contribution spreadsheet into the received table and lets
 * the clerk browse what was received. The constructor lays out a receive page and a browse page
 * and routes the buttons to slots. Control runs from loading a workbook into `ssExcel` to
 * tbSaveClick, which reads the cells through the recv functions, asks before overwriting a month,
 * and ends in a success message, an error or ShowMismatch. The hidden kind field, the area and
 * m_housingFund decide the kind, the sheet layout and the browse columns. The housing-fund window
 * reuses all of this and changes only settings and captions.
 */
#include "insurance/windows/a01_recv_data.h"

#include "forms/base/form_seams.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/message_box.h"
#include "insurance/logic/recv_steps.h"
#include "insurance/windows/recv_common.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

// The connects stand at the end because NewMismatchHeader hands back two of the buttons through
// pointers, and they must exist by then. m_housingFund is still false throughout this constructor,
// so the pension form of the window is built first and a derived constructor adjusts it
// afterwards.
TfrmA01RecvData::TfrmA01RecvData(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("接收社保数据"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("tbSave"), QStringLiteral("保存(&S)"), true, [this] { tbSaveClick(); });
    chkAutoUpdatePrs = NewNamed<QCheckBox>(QStringLiteral("chkAutoUpdatePrs"), QStringLiteral("自动更新员工保险号及缴费基数"));
    bar->addWidget(chkAutoUpdatePrs);
    AddToolItem(bar, QStringLiteral("tbClose"), QStringLiteral("关闭(&C)"), true, [this] { tbCloseClick(); });
    FormLayout()->addWidget(bar);

    // Kind and area live in hidden edits. They sit in no layout, so they are given the form as
    // parent. tbSaveClick reads both, and a derived window switches the kind just by setting the
    // text.
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), QStringLiteral("A01"), this);
    edtInsureType->hide();
    edtArea = NewNamed<QLineEdit>(QStringLiteral("edtArea"), QStringLiteral("SouZhou"), this);
    edtArea->hide();

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    FormLayout()->addWidget(cxPageControl1, 1);

    // Receive page.
    auto* recvPage = new QWidget;
    auto* rv = new QVBoxLayout(recvPage);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("接收文件(*.Xls)：")));
    cxButtonEdit1 = NewNamed<QLineEdit>(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1->setReadOnly(true);
    fileRow->addWidget(cxButtonEdit1, 1);
    cxButtonEdit1Button = NewNamed<QPushButton>(QStringLiteral("cxButtonEdit1Button"), QStringLiteral("选择"));
    fileRow->addWidget(cxButtonEdit1Button);
    rv->addLayout(fileRow);
    auto* condRow = new QHBoxLayout;
    condRow->addWidget(new QLabel(QStringLiteral("单位编号：")));
    edtUnitInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsureCode"));
    edtUnitInsureCode->setReadOnly(true);
    condRow->addWidget(edtUnitInsureCode);
    condRow->addWidget(new QLabel(QStringLiteral("保险月份：")));
    edtMonth = NewNamed<QLineEdit>(QStringLiteral("edtMonth"));
    edtMonth->setMaxLength(6);
    condRow->addWidget(edtMonth);
    condRow->addWidget(new QLabel(QStringLiteral("对应的自然月份为前一个月")));
    rad_InsureCode = NewNamed<QRadioButton>(QStringLiteral("rad_InsureCode"), QStringLiteral("保险号匹配"));
    // Both radio buttons end up under the same page widget, so Qt makes them exclude each other.
    // tbSaveClick therefore tests only rad_PrsCode and takes the insurance number otherwise.
    rad_InsureCode->setChecked(true);
    rad_PrsCode = NewNamed<QRadioButton>(QStringLiteral("rad_PrsCode"), QStringLiteral("身份证号匹配"));
    condRow->addWidget(rad_InsureCode);
    condRow->addWidget(rad_PrsCode);
    condRow->addStretch();
    rv->addLayout(condRow);
    ssExcel = NewNamed<TSpreadsheetView>(QStringLiteral("ssExcel"));
    rv->addWidget(ssExcel, 1);
    pnlProgress = NewRecvProgress(&Label1, &ProgressBar1);
    rv->addWidget(pnlProgress);
    labTS = NewNamed<QLabel>(QStringLiteral("labTS"));
    rv->addWidget(labTS);

    // Mismatch panel.
    pnlNoPrs = NewNamed<QWidget>(QStringLiteral("pnlNoPrs"));
    auto* nv = new QVBoxLayout(pnlNoPrs);
    nv->addLayout(NewMismatchHeader(QStringLiteral("以下人员存在对应问题，请进行核对并更改后，重新接收数据"), &btnExport, &btnVistble));
    pcNoPrs = NewNamed<QTabWidget>(QStringLiteral("pcNoPrs"));
    grdRecvNoPrs = NewMismatchTable(QStringLiteral("grdRecvNoPrs"),
                                    {QStringLiteral("身份证号"), QStringLiteral("个人编号"), QStringLiteral("姓名")});
    grdPrsNoRecv = NewMismatchTable(QStringLiteral("grdPrsNoRecv"), {QStringLiteral("单位名称"), QStringLiteral("身份证号"),
                                                                      QStringLiteral("个人编号"), QStringLiteral("姓名")});
    labNoPrsCount = NewNamed<QLabel>(QStringLiteral("labNoPrsCount"));
    labNoRecvCount = NewNamed<QLabel>(QStringLiteral("labNoRecvCount"));
    // The order of the two tabs matters: ShowMismatch and btnExportClick address them by index, 0
    // for persons found only in the sheet and 1 for persons found only in the register.
    pcNoPrs->addTab(WithFooter(grdRecvNoPrs, labNoPrsCount), QStringLiteral("接收数据存在，人员台帐不存在人员"));
    pcNoPrs->addTab(WithFooter(grdPrsNoRecv, labNoRecvCount), QStringLiteral("人员台帐存在，接收数据不存在人员"));
    nv->addWidget(pcNoPrs, 1);
    pnlNoPrs->hide();
    rv->addWidget(pnlNoPrs, 1);
    cxPageControl1->addTab(recvPage, QStringLiteral("接收社保数据"));

    // Browse page.
    auto* browsePage = new QWidget;
    auto* bv = new QVBoxLayout(browsePage);
    auto* filters = new TFilterPanel(QStringLiteral("pnlFilter"),
                                     {{.name = QStringLiteral("edtPayMonth"), .caption = QStringLiteral("保险月份："),
                                       .readOnly = true},
                                      {.name = QStringLiteral("edtInsurecode"), .caption = QStringLiteral("社保编号："),
                                       .labelName = QStringLiteral("labInsurecode")},
                                      {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称：")}},
                                     browsePage);
    // The editors are looked up by the names given to the panel above, so the two lists must
    // agree. edtPayMonth is read-only for the clerk; tbSaveClick puts the month there.
    edtPayMonth = filters->Editor<QLineEdit>(QStringLiteral("edtPayMonth"));
    labInsurecode = filters->Label(QStringLiteral("edtInsurecode"));
    edtInsurecode = filters->Editor<QLineEdit>(QStringLiteral("edtInsurecode"));
    edtUnitName = filters->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"));
    filters->AddWidget(btnSearch);
    bv->addWidget(filters);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    qryRecv = new TQueryDataSet(this);
    cxGrid->SetDataSet(qryRecv);
    bv->addWidget(cxGrid, 1);
    cxPageControl1->addTab(browsePage, QStringLiteral("接收数据浏览"));
    // Must come after cxGrid is created. The housing-fund constructor calls it a second time, once
    // its flag is set.
    SetBrowseColumns();

    // The lambdas call virtual slots, so an override in a derived window is reached. With `this`
    // as context the connections end together with the form.
    connect(cxButtonEdit1Button, &QPushButton::clicked, this, [this] { cxButtonEdit1PropertiesButtonClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnVistble, &QPushButton::clicked, this, [this] { btnVistbleClick(); });
}

// Sets the browse grid's columns and footers from m_housingFund, replacing what was set before, so
// it may be called again after the flag changes.
void TfrmA01RecvData::SetBrowseColumns()
{
    std::vector<TGridColumn> cols{
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("UnitInsurecode"), QStringLiteral("单位编号"), 90},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人编号"), 90},
        {QStringLiteral("EmpCode"), QStringLiteral("职工编号"), 90},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
        {QStringLiteral("PayMonth"), QStringLiteral("保险月份"), 70},
        {QStringLiteral("BasePay"), m_housingFund ? QStringLiteral("核定缴费") : QStringLiteral("核定基数"), 90,
         TGridColumn::Money},
        {QStringLiteral("PrsPay"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
        {QStringLiteral("UnitPay"), QStringLiteral("单位缴费"), 80, TGridColumn::Money},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200},
    };
    // The indexes count from 0 in the list above: 3 is EmpCode, 7 is PrsPay and 8 is UnitPay.
    // Inserting or moving a column there means adjusting these numbers too.
    if (m_housingFund) {
        cols[3].visible = false;
        cols[7].visible = false;
        cols[8].visible = false;
    }
    cxGrid->SetColumns(cols);
    cxGrid->SetSummaries({{QStringLiteral("PrsCode"), TGridSummary::Count, 0},
                          {QStringLiteral("BasePay"), TGridSummary::Sum, 2},
                          {QStringLiteral("PrsPay"), TGridSummary::Sum, 2},
                          {QStringLiteral("UnitPay"), TGridSummary::Sum, 2}});
}

void TfrmA01RecvData::FormShow()
{
    TfrmBaseForm::FormShow();
}

// Loads the chosen workbook into the view. Only a Failed outcome shows the error; an outcome that
// is neither Failed nor Loaded ends quietly. The path is written last, so after an unsuccessful
// attempt the edit still shows the previous file.
void TfrmA01RecvData::cxButtonEdit1PropertiesButtonClick()
{
    const QString file = PromptOpenFileName(this, QStringLiteral("Excel文件 (*.XLS)|*.XLS"));
    if (file.isEmpty())
        return;
    QString error;
    const TSpreadsheetView::LoadOutcome loaded = ssExcel->Load(file, &error);
    if (loaded == TSpreadsheetView::LoadOutcome::Failed)
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    if (loaded != TSpreadsheetView::LoadOutcome::Loaded)
        return;
    cxButtonEdit1->setText(file);
    MsgBox(QStringLiteral("加载成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Works in stages that each may end the save: month given, sheet readable, overwrite agreed, rows
// received, persons matched. The sheet comes from the view's loaded book, not from the file again,
// so a file changed on disk has to be loaded anew.
void TfrmA01RecvData::tbSaveClick()
{
    const QString kind = edtInsureType->text();
    const QString month = edtMonth->text().trimmed();
    if (month.isEmpty()) {
        MsgBox(QStringLiteral("接收月份不能为空"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The browse filters are filled before the sheet is read, so they name this month and client
    // code even when the receipt is refused later.
    edtPayMonth->setText(month);
    edtInsurecode->setText(edtUnitInsureCode->text());
    // The cells are read and checked before anything is written.
    const recv::SheetLayout layout = m_housingFund ? recv::SheetLayout::HousingFund
                                     : edtArea->text() == QStringLiteral("HangZhou") ? recv::SheetLayout::HangZhou
                                                                                      : recv::SheetLayout::SouZhou;
    // The housing-fund flag wins over the area when the layout is chosen. The area is compared
    // exactly, case included, and every text other than HangZhou falls to the SouZhou layout.
    const recv::SheetReadResult sheet = recv::ReadSheetRows(SheetCells(ssExcel->Book()), layout);
    if (!sheet.error.isEmpty()) {
        MsgBox(sheet.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    recv::SheetReceipt receipt;
    receipt.kind = kind;
    receipt.month = month;
    receipt.matchBy = rad_PrsCode->isChecked() ? recv::MatchBy::PrsCode : recv::MatchBy::InsureCode;
    receipt.autoUpdatePersons = chkAutoUpdatePrs->isChecked();
    // Pension receipts set this limit and housing-fund receipts lift it.
    receipt.updateOnlyOnJob = !m_housingFund;
    // Shared by the check before the receipt and the one after it, so both put the same question.
    // Only the OK button counts as consent.
    const auto askOverwrite = [] {
        return MsgBox(recv::kAlreadyReceivedQuestion, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
    };
    // Overwrite is set only when the clerk has agreed. If the month is not there yet it stays
    // false, which lets ReceiveSheet report a month that arrived between this check and its own
    // work.
    if (recv::MonthReceived(kind, month)) {
        if (!askOverwrite())
            return;
        receipt.overwrite = true;
    }
    pnlProgress->show();
    ProgressBar1->setRange(0, int(sheet.rows.size()));
    labTS->setText(QStringLiteral("正在保存数据，请稍候……"));
    recv::ReceiptOutcome out = recv::ReceiveSheet(receipt, sheet.rows);
    // another clerk received the month meanwhile: the same question
    if (out.alreadyReceived && askOverwrite()) {
        // The second attempt uses the same rows and differs only in the consent. If the clerk
        // declines instead, `out` keeps alreadyReceived set and the save ends below without
        // another message.
        receipt.overwrite = true;
        out = recv::ReceiveSheet(receipt, sheet.rows);
    }
    // Stands after the possible second run, so the progress panel stays up through both attempts
    // and is gone on each way out below.
    pnlProgress->hide();
    labTS->clear();
    if (out.alreadyReceived)
        return;
    if (!out.ok) {
        MsgBox(QStringLiteral("错误原因：") + out.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // A receipt can come back ok and still list mismatched persons. They are shown for correction
    // in place of the success message.
    if (!out.mismatch.empty()) {
        ShowMismatch(out.mismatch, QString());
        return;
    }
    // Clears away the panel that an earlier save with mismatches may have left open.
    pnlNoPrs->hide();
    MsgBox(QStringLiteral("数据已保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Fills both mismatch tables and their count labels, then opens the panel. Both tables are
// refilled on each call, so no rows of an earlier receipt are meant to remain.
void TfrmA01RecvData::ShowMismatch(const recv::Mismatch& m, const QString&)
{
    // The callback gives the text of one cell by row and column. Its order must follow the
    // captions set in the constructor: column 0 is the identity number, 1 the personal number, 2
    // the name.
    FillMismatch(grdRecvNoPrs, labNoPrsCount, m.received.size(), [&](int r, int c) {
        const auto& x = m.received[size_t(r)];
        return c == 0 ? x.prsCode : c == 1 ? x.prsInsureCode : x.prsName;
    });
    // This table starts with the client name, so the person's fields are shifted by one: the
    // identity number is column 1 here but column 0 in the other table.
    FillMismatch(grdPrsNoRecv, labNoRecvCount, m.missing.size(), [&](int r, int c) {
        const auto& x = m.missing[size_t(r)];
        return c == 0 ? x.unitName : c == 1 ? x.prsCode : c == 2 ? x.prsInsureCode : x.prsName;
    });
    // Opens the tab that has something to show. With 0 received and 3 missing persons it is tab 1;
    // when both lists have rows, tab 0 comes first.
    pcNoPrs->setCurrentIndex(m.received.empty() ? 1 : 0);
    pnlNoPrs->show();
    MsgBox(kMismatchMessage, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// Queries with the browse page's own filters, not with edtMonth, so a month typed on the receive
// page counts here only after tbSaveClick has copied it.
void TfrmA01RecvData::btnSearchClick()
{
    OpenRecvBrowse(qryRecv, edtInsureType->text(), edtPayMonth->text(), edtInsurecode->text(), edtUnitName->text());
}

// Exports just the table of the open tab; the clerk switches tabs to export the other.
void TfrmA01RecvData::btnExportClick()
{
    ExportMismatch(pcNoPrs->currentIndex() == 0 ? grdRecvNoPrs : grdPrsNoRecv, this);
}

// Only hides the panel. The tables keep their rows until the next ShowMismatch.
void TfrmA01RecvData::btnVistbleClick() { pnlNoPrs->hide(); }

void TfrmA01RecvData::tbCloseClick() { Close(); }

// The base constructor has already built the pension window, so everything here corrects it. The
// flag must be set before SetBrowseColumns, which reads it. The inherited area text needs no
// change, because tbSaveClick tests the flag first.
TfrmA02RecvData::TfrmA02RecvData(QWidget* parent) : TfrmA01RecvData(parent)
{
    m_housingFund = true;
    SetCaption(QStringLiteral("接收公积金数据"));
    edtInsureType->setText(QStringLiteral("A02"));
    cxPageControl1->setTabText(0, QStringLiteral("接收公积金数据"));
    labInsurecode->setText(QStringLiteral("个人编号："));
    SetBrowseColumns();
}
