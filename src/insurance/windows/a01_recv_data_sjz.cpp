/*
 * Receives a fixed-width pension file in two steps, loading and saving, and lets the user browse
 * what has been received. LoadFile() parses the file and puts the records into TRecvListModel when
 * the whole file is accepted; tbSaveClick() later saves exactly those records, so the model is the
 * hand-over point between the two steps. Saving asks before it replaces a month already received,
 * and ShowOutcome() turns the result into an error, a list of people not found or a success
 * message. The second tab queries the received rows, with month and account preset by the last
 * save.
 */
#include "insurance/windows/a01_recv_data_sjz.h"

#include "forms/base/form_seams.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "insurance/logic/recv_steps.h"
#include "insurance/windows/recv_common.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The order is the column order of data(), and columnCount() follows the size of the list. A new
// column needs an entry here and a case there.
const QStringList kListCaptions{QStringLiteral("单位编号"), QStringLiteral("个人编号"), QStringLiteral("职工编号"),
                                QStringLiteral("姓名"),     QStringLiteral("缴费年月"), QStringLiteral("工资总额"),
                                QStringLiteral("核定缴费"), QStringLiteral("个人缴费"), QStringLiteral("单位划入"),
                                QStringLiteral("单位缴费")};
}  // namespace

// The vector is moved in between the reset calls so that views forget their old rows first. An
// empty vector clears the list, which also leaves tbSaveClick() with nothing to save.
void TRecvListModel::SetRecords(std::vector<TRecvData> records)
{
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int TRecvListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int TRecvListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kListCaptions.size());
}

QVariant TRecvListModel::data(const QModelIndex& index, int role) const
{
    // Other roles get nothing, so alignment and colours stay with the view's defaults.
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    const TRecvData& d = m_records[size_t(index.row())];
    switch (index.column()) {
    case 0: return d.unitInsureCode;
    case 1: return d.prsInsureCode;
    case 2: return d.empCode;
    case 3: return d.prsName;
    case 4: return d.payMonth;
    // Amounts are turned into text with toString(2) for showing. Saving does not read them back
    // from here: it uses the records themselves, so the formatting cannot alter a stored amount.
    case 5: return d.wageTotal.toString(2);
    case 6: return d.basePay.toString(2);
    case 7: return d.prsPay.toString(2);
    case 8: return d.unitJoin.toString(2);
    case 9: return d.unitPay.toString(2);
    default: return QVariant();
    }
}

QVariant TRecvListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections beyond the list go to the base class, which shows plain
    // numbers.
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < kListCaptions.size())
        return kListCaptions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfrmA01RecvData_SJZ::TfrmA01RecvData_SJZ(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("接收社保数据"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("tbSave"), QStringLiteral("保存(&S)"), true, [this] { tbSaveClick(); });
    AddToolItem(bar, QStringLiteral("tbClose"), QStringLiteral("关闭(&C)"), true, [this] { tbCloseClick(); });
    FormLayout()->addWidget(bar);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), QStringLiteral("A01"), this);
    edtInsureType->hide();

    cxPageControl1 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl1"));
    FormLayout()->addWidget(cxPageControl1, 1);
    auto* recvPage = new QWidget;
    auto* rv = new QVBoxLayout(recvPage);
    auto* fileRow = m_fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("选择要接收的文件(*.TXT)：")));
    cxButtonEdit1 = NewNamed<QLineEdit>(QStringLiteral("cxButtonEdit1"));
    // The path is only displayed. Typing one would load nothing, because a file enters through
    // LoadFile().
    cxButtonEdit1->setReadOnly(true);
    fileRow->addWidget(cxButtonEdit1, 1);
    cxButtonEdit1Button = NewNamed<QPushButton>(QStringLiteral("cxButtonEdit1Button"), QStringLiteral("选择"));
    fileRow->addWidget(cxButtonEdit1Button);
    labRecvCount = NewNamed<QLabel>(QStringLiteral("labRecvCount"));
    fileRow->addWidget(labRecvCount);
    rv->addLayout(fileRow);
    lvRecv = NewNamed<QTableView>(QStringLiteral("lvRecv"));
    lvRecvModel = new TRecvListModel(this);
    lvRecv->setModel(lvRecvModel);
    lvRecv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvRecv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rv->addWidget(lvRecv, 1);
    // The helper builds the panel and hands back its label and bar through the two pointers, so
    // both members are unset before this call.
    pnlProgress = NewRecvProgress(&Label1, &ProgressBar1);
    rv->addWidget(pnlProgress);
    labTS = NewNamed<QLabel>(QStringLiteral("labTS"));
    rv->addWidget(labTS);

    pnlNoPrs = NewNamed<QWidget>(QStringLiteral("pnlNoPrs"));
    auto* nv = new QVBoxLayout(pnlNoPrs);
    // btnExport and btnVistble are created by this call; the connections at the end of the
    // constructor depend on it having run.
    nv->addLayout(NewMismatchHeader(QStringLiteral("以下人员在人员台帐中找不到对应的人员，请进行核对并更改后，重新接收数据"), &btnExport, &btnVistble));
    grdNoPrs = NewMismatchTable(QStringLiteral("grdNoPrs"), {QStringLiteral("身份证号"), QStringLiteral("单位编号"),
                                                              QStringLiteral("个人编号"), QStringLiteral("姓名")});
    labNoPrsCount = NewNamed<QLabel>(QStringLiteral("labNoPrsCount"));
    nv->addWidget(WithFooter(grdNoPrs, labNoPrsCount), 1);
    // Stays hidden until a save reports people without a match; ShowOutcome() shows it.
    pnlNoPrs->hide();
    rv->addWidget(pnlNoPrs, 1);
    cxPageControl1->addTab(recvPage, QStringLiteral("接收社保数据"));

    auto* browsePage = new QWidget;
    auto* bv = new QVBoxLayout(browsePage);
    // The month is read-only here because tbSaveClick() fills it from the saved records. Account
    // and client name can be typed freely.
    auto* filters = new TFilterPanel(QStringLiteral("pnlFilter"),
                                     {{.name = QStringLiteral("edtPayMonth"), .caption = QStringLiteral("保险月份："),
                                       .readOnly = true},
                                      {.name = QStringLiteral("edtInsurecode"), .caption = QStringLiteral("社保编号：")},
                                      {.name = QStringLiteral("edtUnitName"), .caption = QStringLiteral("单位名称：")}},
                                     browsePage);
    // Editors are fetched by name, so these strings must equal the names given to the panel above.
    edtPayMonth = filters->Editor<QLineEdit>(QStringLiteral("edtPayMonth"));
    edtInsurecode = filters->Editor<QLineEdit>(QStringLiteral("edtInsurecode"));
    edtUnitName = filters->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"));
    filters->AddWidget(btnSearch);
    bv->addWidget(filters);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    qryRecv = new TQueryDataSet(this);
    cxGrid->SetDataSet(qryRecv);
    cxGrid->SetColumns({
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("UnitInsurecode"), QStringLiteral("单位编号"), 90},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人编号"), 90},
        {QStringLiteral("EmpCode"), QStringLiteral("职工编号"), 90},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
        {QStringLiteral("PayMonth"), QStringLiteral("保险月份"), 70},
        {QStringLiteral("BasePay"), QStringLiteral("核定基数"), 90, TGridColumn::Money},
        {QStringLiteral("PrsPay"), QStringLiteral("个人缴费"), 80, TGridColumn::Money},
        {QStringLiteral("UnitPay"), QStringLiteral("单位缴费"), 80, TGridColumn::Money},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200},
    });
    // The footer counts the rows on PrsCode and adds up the three money columns with two decimals.
    cxGrid->SetSummaries({{QStringLiteral("PrsCode"), TGridSummary::Count, 0},
                          {QStringLiteral("BasePay"), TGridSummary::Sum, 2},
                          {QStringLiteral("PrsPay"), TGridSummary::Sum, 2},
                          {QStringLiteral("UnitPay"), TGridSummary::Sum, 2}});
    bv->addWidget(cxGrid, 1);
    cxPageControl1->addTab(browsePage, QStringLiteral("接收数据浏览"));

    // The lambdas call virtual slots at click time, when construction is over, so an override in a
    // derived window is reached without connecting again.
    connect(cxButtonEdit1Button, &QPushButton::clicked, this, [this] { cxButtonEdit1PropertiesButtonClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnVistble, &QPushButton::clicked, this, [this] { btnVistbleClick(); });
}

void TfrmA01RecvData_SJZ::cxButtonEdit1PropertiesButtonClick()
{
    // An empty name means the prompt was cancelled; the list loaded before is then kept.
    const QString file = PromptOpenFileName(this, QStringLiteral("文本文件 (*.TXT)|*.TXT"));
    if (!file.isEmpty())
        LoadFile(file);
}

void TfrmA01RecvData_SJZ::LoadFile(const QString& fileName)
{
    cxButtonEdit1->setText(fileName);
    // The old records go before anything can fail. Each early return below therefore leaves an
    // empty list, and records of a former file cannot be saved under the new file name.
    lvRecvModel->SetRecords({});
    labTS->setText(QStringLiteral("正在加载数据，请稍候……"));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        labTS->clear();
        MsgBox(f.errorString(), QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The rule for whole-number fields is a member, so a derived window can widen it with
    // SetWholeNumberRule() before a file is loaded.
    FixedRecvResult r = ParseFixedRecvFile(f.readAll(), m_wholeRule);
    // The count is shown before the problem is tested, so the user sees it for a rejected file
    // too.
    labRecvCount->setText(QStringLiteral("%1条").arg(r.recordCount));
    using P = FixedRecvResult::Problem;
    // A format problem leaves its notice standing in labTS; for other problems the label is
    // cleared and the message box alone tells the reason.
    if (r.problem == P::Format) {
        labTS->setText(QStringLiteral("出现错误……"));
        MsgBox(QStringLiteral("文件格式错误！") + r.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    labTS->clear();
    if (!r.ok()) {
        MsgBox(r.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // Reached by a fully accepted file alone: there is no partial list. The records are moved, so
    // r must not be used for them afterwards.
    lvRecvModel->SetRecords(std::move(r.records));
}

void TfrmA01RecvData_SJZ::tbSaveClick()
{
    const std::vector<TRecvData>& records = lvRecvModel->Records();
    if (records.empty())
        return;
    // The first record supplies the account and month for the check below and for the filters of
    // the browse tab. front() is valid because an empty list has already returned.
    const QString account = records.front().unitInsureCode;
    const QString month = records.front().payMonth;
    edtInsurecode->setText(account);
    edtPayMonth->setText(month);
    bool overwrite = false;
    // Asked before any saving starts, so declining ends the method with no row touched and the
    // progress panel still hidden.
    if (recv::MonthReceived(QStringLiteral("A01"), month, account)) {
        if (!AskOverwrite())
            return;
        overwrite = true;
    }
    pnlProgress->show();
    // The range counts the records from zero: 250 records give 0 to 249.
    ProgressBar1->setRange(0, int(records.size()) - 1);
    labTS->setText(QStringLiteral("正在保存数据，请稍候……"));
    recv::ReceiptOutcome out = recv::ReceiveFixedFile(records, overwrite);
    // another clerk received the month meanwhile: the same question
    if (out.alreadyReceived && AskOverwrite())
        out = recv::ReceiveFixedFile(records, true);
    // Panel and label are put back before the outcome is shown, because the message box would
    // otherwise stand over a display that still says saving.
    pnlProgress->hide();
    labTS->clear();
    ShowOutcome(out);
}

bool TfrmA01RecvData_SJZ::AskOverwrite()
{
    return MsgBox(recv::kAlreadyReceivedQuestion, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

void TfrmA01RecvData_SJZ::ShowOutcome(const recv::ReceiptOutcome& out)
{
    // The user has already answered the overwrite question with no, so a further message would add
    // nothing. This test comes first because such an outcome must not be presented as an error or
    // a success.
    if (out.alreadyReceived)
        return;
    if (!out.ok) {
        MsgBox(QStringLiteral("错误原因：") + out.error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // An outcome can be ok and still carry people who were not found in the ledger, so this is
    // tested before success is announced.
    if (!out.mismatch.empty()) {
        // The callback is asked for each cell. Columns 0 to 3 are ID number, account, personal
        // number and name, in the order of the headers given to grdNoPrs.
        FillMismatch(grdNoPrs, labNoPrsCount, out.mismatch.received.size(), [&](int r, int c) {
            const auto& x = out.mismatch.received[size_t(r)];
            return c == 0 ? x.prsCode : c == 1 ? x.unitInsureCode : c == 2 ? x.prsInsureCode : x.prsName;
        });
        pnlNoPrs->show();
        MsgBox(kMismatchMessage, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Removes the panel that an earlier save with mismatches may have left open.
    pnlNoPrs->hide();
    MsgBox(QStringLiteral("数据已保存成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

void TfrmA01RecvData_SJZ::btnSearchClick()
{
    // The filters are passed as they stand. After a save they already hold its month and account,
    // so a search straight away shows those rows.
    OpenRecvBrowse(qryRecv, QStringLiteral("A01"), edtPayMonth->text(), edtInsurecode->text(), edtUnitName->text());
}

void TfrmA01RecvData_SJZ::btnExportClick() { ExportMismatch(grdNoPrs, this); }

void TfrmA01RecvData_SJZ::btnVistbleClick() { pnlNoPrs->hide(); }

void TfrmA01RecvData_SJZ::tbCloseClick() { Close(); }
