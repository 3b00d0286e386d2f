/*
 * Shows the suppliers' recommendation batches with their fees and head counts, and registers fees
 * against the current batch. The batch list is opened through openList, whether for all batches, a
 * supplier clicked on the left or a search; it settles the typed receivables first and keeps the
 * statement, which the recount uses again. batchClick then copies the current batch into the fee
 * panel and lists its fees, and btnRecvFeeRegClick works from that copy. Typed receivables are
 * held in the grid and go out through the row writer set in FormCreate, which hands them to
 * WriteReceivable.
 */
#include "recruitment/windows/arch_import_list.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/search/search_frames.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "recruitment/logic/arch_fees.h"
#include "recruitment/windows/recruit_pickers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace archfees;

namespace arch_import_list {

// Builds the columns of the batch grid. The receivable takes typing only for an admin and is
// read-only otherwise. Captions such as 总人数 repeat from group to group, so the bands of batchBands
// tell them apart, and the field names must match those used there and in batchSums.
std::vector<TGridColumn> batchColumns(bool admin)
{
    using C = TGridColumn;
    // The defaulted last argument can hide a count: ZJSendPrsCount and PQSendPrsCount pass false
    // and start out of view, though they still have their place in the bands and sums.
    auto count = [](const char* f, const char* c, bool visible = true) { return C{f, c, 60, C::Number, 0, visible}; };
    return {{"ImportCode", "推荐批次", 110},
            {"ArchID", "编号", 70},
            {"ArchName", "供应商名称", 150},
            {"ByTime", "导入时间", 90, C::Date},
            {"ByOprName", "导入人员", 70},
            C{"ShouldFeeNum", "应收金额", 90, C::Money, -1, true, admin ? C::Typed : C::ReadOnly},
            {"FeeNum", "已收金额", 90, C::Money},
            {"DiffFeeNum", "欠费金额", 90, C::Money},
            count("SendPrsCount", "总人数"),
            count("ZJSendPrsCount", "中介人数", false),
            count("PQSendPrsCount", "派遣人数", false),
            count("PrsCount", "总人数"),
            count("ZJPrsCount", "中介人数"),
            count("PQPrsCount", "派遣人数"),
            count("Pass1Count", "总人数"),
            count("ZJPass1Count", "中介人数"),
            count("PQPass1Count", "派遣人数"),
            count("Pass2Count", "总人数"),
            count("ZJPass2Count", "中介人数"),
            count("PQPass2Count", "派遣人数"),
            count("Pass3Count", "总人数"),
            count("ZJPass3Count", "中介人数"),
            count("PQPass3Count", "派遣人数"),
            count("SucceedCount", "总人数"),
            count("ZJSucceedCount", "中介人数"),
            count("PQSucceedCount", "派遣人数")};
}

// Groups the columns under headings by field name: 26 columns in eight bands. A column added to
// batchColumns needs its name here as well to stand under a heading.
std::vector<TGridBand> batchBands()
{
    return {{QStringLiteral("推荐批次"),
             {QStringLiteral("ImportCode"), QStringLiteral("ArchID"), QStringLiteral("ArchName"), QStringLiteral("ByTime"),
              QStringLiteral("ByOprName")}},
            {QStringLiteral("费用"), {QStringLiteral("ShouldFeeNum"), QStringLiteral("FeeNum"), QStringLiteral("DiffFeeNum")}},
            {QStringLiteral("推荐人数"), {QStringLiteral("SendPrsCount"), QStringLiteral("ZJSendPrsCount"), QStringLiteral("PQSendPrsCount")}},
            {QStringLiteral("邀请人数"), {QStringLiteral("PrsCount"), QStringLiteral("ZJPrsCount"), QStringLiteral("PQPrsCount")}},
            {QStringLiteral("面试通过人数"), {QStringLiteral("Pass1Count"), QStringLiteral("ZJPass1Count"), QStringLiteral("PQPass1Count")}},
            {QStringLiteral("体检通过人数"), {QStringLiteral("Pass2Count"), QStringLiteral("ZJPass2Count"), QStringLiteral("PQPass2Count")}},
            {QStringLiteral("培训通过人数"), {QStringLiteral("Pass3Count"), QStringLiteral("ZJPass3Count"), QStringLiteral("PQPass3Count")}},
            {QStringLiteral("录用通过人数"),
             {QStringLiteral("SucceedCount"), QStringLiteral("ZJSucceedCount"), QStringLiteral("PQSucceedCount")}}};
}

// Makes the totals: a row count on ImportCode, sums with two decimals for the three money columns
// and with none for the eighteen head counts, 22 entries in all.
std::vector<TGridSummary> batchSums()
{
    std::vector<TGridSummary> sums{{QStringLiteral("ImportCode"), TGridSummary::Count}};
    for (const char* f : {"ShouldFeeNum", "FeeNum", "DiffFeeNum"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 2});
    for (const char* f : {"SendPrsCount", "ZJSendPrsCount", "PQSendPrsCount", "PrsCount", "ZJPrsCount", "PQPrsCount",
                          "Pass1Count", "ZJPass1Count", "PQPass1Count", "Pass2Count", "ZJPass2Count", "PQPass2Count",
                          "Pass3Count", "ZJPass3Count", "PQPass3Count", "SucceedCount", "ZJSucceedCount", "PQSucceedCount"})
        sums.push_back({QLatin1String(f), TGridSummary::Sum, 0});
    return sums;
}

}  // namespace arch_import_list

using namespace arch_import_list;

TfrmZPArchImportList::TfrmZPArchImportList(QWidget* parent) : TfrmListForm(parent) {}

void TfrmZPArchImportList::FormCreate()
{
    TfrmListForm::FormCreate();
    // Read once for both the receivable column and the 保存 button; bbSaveClick asks for the flag
    // again.
    const bool admin = HasAdminFlag();
    // With TEditWrite::OnSave the typed amounts stay in the grid until they are saved or settled.
    // FormShow opens the list with its own statement, hence openOnShow is off.
    Describe({.caption = QStringLiteral("供应商费用管理"),
              .table = QStringLiteral("B_ArchImport"),
              .columns = batchColumns(admin),
              .summaries = batchSums(),
              .bands = batchBands(),
              .show = {QStringLiteral("bbDetaled")},
              .hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbPrint")},
              .editWrite = TEditWrite::OnSave,
              .openOnShow = false});
    // The bbDetaled button serves as the recount in this window; bbDetaledClick does the work.
    bbDetaled->setText(QStringLiteral("重新计算"));
    bbSave->setVisible(admin);
    // the typed receivables go through the checks of 保存 by whatever way
    // they are written (保存, 刷新, 全部, another supplier, the close)
    cxGrid->SetAnswerRowWriter([](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        // A row without a typed receivable has nothing to write and counts as stored, so it does
        // not hold up the others.
        const auto it = fields.constFind(QStringLiteral("ShouldFeeNum"));
        if (it == fields.constEnd())
            return TRowAnswer::Stored;
        // The key arrives as text and becomes a number for WriteReceivable, which also gets reason
        // to fill. Refused and Failed leave the switch and share one answer, so the grid treats a
        // failed write like a rejected amount; a vanished row keeps an answer of its own.
        switch (WriteReceivable(key.toLongLong(), it.value(), reason)) {
        case TReceivableAnswer::Stored:
            return TRowAnswer::Stored;
        case TReceivableAnswer::RowGone:
            return TRowAnswer::RowGone;
        case TReceivableAnswer::Refused:
        case TReceivableAnswer::Failed:
            break;
        }
        return TRowAnswer::Refused;
    });
    cxGrid->SetRefusalBox(QStringLiteral("警告"), MB_ICONEXCLAMATION);

    // the left panel
    auto* side = NewNamed<QTabWidget>(QStringLiteral("cxPageSearch"), Panel1);
    auto* quick = new QWidget;
    auto* quickLayout = new QVBoxLayout(quick);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("供应商："), quick));
    edtFilter = NewNamed<QLineEdit>(QStringLiteral("edtFilter"), quick);
    filterRow->addWidget(edtFilter, 1);
    quickLayout->addLayout(filterRow);
    chkJob = NewNamed<QCheckBox>(QStringLiteral("chkJob"), QStringLiteral("只显示推荐人员供应商"), quick);
    quickLayout->addWidget(chkJob);
    qryArch = new TQueryDataSet(this);
    qryArch->setObjectName(QStringLiteral("qryArch"));
    cxGridArch = NewNamed<TDataGrid>(QStringLiteral("cxGridArch"), quick);
    cxGridArch->SetDataSet(qryArch);
    // SupplierClick chooses the batches by ser_id, which is hidden here; the name is for display.
    cxGridArch->SetColumns({{"unit_name", "供应商", 180}, {"ser_id", "编号", 60, TGridColumn::Text, -1, false}});
    quickLayout->addWidget(cxGridArch, 1);
    side->addTab(quick, QStringLiteral("快捷定位"));

    auto* target = new QWidget;
    auto* form = new QFormLayout(target);
    edtImportCode = NewNamed<QLineEdit>(QStringLiteral("edtImportCode"), target);
    edtArchName = NewNamed<QLineEdit>(QStringLiteral("edtArchName"), target);
    edtArchID = NewNamed<QLineEdit>(QStringLiteral("edtArchID"), target);
    edtArchID->hide();
    btnArchName = NewButton(QStringLiteral("btnArchName"), QStringLiteral("..."), target);
    auto* arch = new QHBoxLayout;
    arch->addWidget(edtArchName, 1);
    arch->addWidget(btnArchName);
    chkFee100 = NewNamed<QCheckBox>(QStringLiteral("chkFee100"), QStringLiteral("当前欠费的"), target);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), target);
    btnSearch = NewButton(QStringLiteral("btnSearch"), QStringLiteral("搜索"), target);
    btnClear = NewButton(QStringLiteral("btnClear"), QStringLiteral("清空"), target);
    form->addRow(QStringLiteral("推荐批次"), edtImportCode);
    form->addRow(QStringLiteral("供应商"), arch);
    form->addRow(chkFee100);
    form->addRow(QStringLiteral("自定义"), FrameSingleSearch1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnClear);
    form->addRow(buttons);
    side->addTab(target, QStringLiteral("目标查找"));
    FrameSingleSearch1->FTableName = QStringLiteral("B_ArchImport");
    // The call takes no table argument, so FTableName has to be set before it.
    FrameSingleSearch1->LoadQueryFields();

    // below the batches: the fees of the clicked batch and 费用收取
    auto* right = new QSplitter(Qt::Vertical);
    // The grid leaves the panel's layout first and gets the splitter as its parent in the next
    // call. The splitter itself joins the panel at the end, inside cxSplitter1.
    Panel1->layout()->removeWidget(cxGrid);
    right->addWidget(cxGrid);
    auto* bottom = new QWidget;
    auto* bottomLayout = new QHBoxLayout(bottom);
    qryFee = new TQueryDataSet(this);
    qryFee->setObjectName(QStringLiteral("qryFee"));
    cxGridFee = NewNamed<TDataGrid>(QStringLiteral("cxGridFee"), bottom);
    cxGridFee->SetDataSet(qryFee);
    cxGridFee->SetColumns({{"ArchName", "供应商", 150}, {"ImportCode", "批次", 100}, {"FeeType", "费用类型", 70},
                           {"FeeNum", "收费金额", 90, TGridColumn::Money}, {"ByTime", "登记日期", 90, TGridColumn::Date},
                           {"ByOprName", "登记人员", 70}});
    cxGridFee->SetSummaries({{QStringLiteral("ArchName"), TGridSummary::Count}});
    bottomLayout->addWidget(cxGridFee, 2);
    auto* fee = NewNamed<QGroupBox>(QStringLiteral("grpFee"), QStringLiteral("费用收取"), bottom);
    auto* feeForm = new QFormLayout(fee);
    edtCurArchName = NewNamed<QLineEdit>(QStringLiteral("edtCurArchName"), fee);
    edtCurArchName->setReadOnly(true);
    edtDiffFeeNum = NewNamed<QLineEdit>(QStringLiteral("edtDiffFeeNum"), fee);
    edtDiffFeeNum->setReadOnly(true);
    // This and the next hidden edit hold the supplier and batch the fee is booked under;
    // batchClick fills them and btnRecvFeeRegClick reads them.
    edtFeeArchID = NewNamed<QLineEdit>(QStringLiteral("edtFeeArchID"), fee);
    edtFeeArchID->hide();
    edtFeeImportCode = NewNamed<QLineEdit>(QStringLiteral("edtFeeImportCode"), fee);
    edtFeeImportCode->hide();
    cmbFeeType = NewNamed<QComboBox>(QStringLiteral("cmbFeeType"), fee);
    cmbFeeType->addItems({QStringLiteral("报名费"), QStringLiteral("中介费"), QString()});
    // Index 2 is the blank entry, so no fee type is preset, and an untouched box hands an empty
    // text to FeeProblem.
    cmbFeeType->setCurrentIndex(2);
    edtFeeNum = NewNamed<QLineEdit>(QStringLiteral("edtFeeNum"), fee);
    edtFeeNum->setPlaceholderText(QStringLiteral("0.00"));
    btnRecvFeeReg = NewButton(QStringLiteral("btnRecvFeeReg"), QStringLiteral("收费登记"), fee);
    feeForm->addRow(QStringLiteral("当前供应商"), edtCurArchName);
    feeForm->addRow(QStringLiteral("欠费金额"), edtDiffFeeNum);
    feeForm->addRow(QStringLiteral("收费类型"), cmbFeeType);
    feeForm->addRow(QStringLiteral("收费金额"), edtFeeNum);
    feeForm->addRow(btnRecvFeeReg);
    bottomLayout->addWidget(fee, 1);
    right->addWidget(bottom);
    auto* split = NewNamed<QSplitter>(QStringLiteral("cxSplitter1"), Qt::Horizontal, Panel1);
    split->addWidget(side);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(split, 1);

    // Each change of the text runs the supplier query again, while the batches shown stay as they
    // are.
    connect(edtFilter, &QLineEdit::textChanged, this, [this] { ListSuppliers(); });
    connect(chkJob, &QCheckBox::toggled, this, [this] { ListSuppliers(); });
    // Both signals are needed: a click on the row already current does not change the row, yet it
    // has to bring the supplier's batches back, for example after a search has replaced them.
    connect(cxGridArch, &TDataGrid::currentRowChanged, this, [this] { SupplierClick(); });
    connect(cxGridArch, &TDataGrid::currentRowClicked, this, [this] { SupplierClick(); });
    // A pick that returns false empties the name, so the next search gets an empty supplier name
    // rather than the former one.
    connect(btnArchName, &QPushButton::clicked, this, [this] {
        if (!PickSupplier(this, edtArchID, edtArchName))
            edtArchName->clear();
    });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnRecvFeeReg, &QPushButton::clicked, this, [this] { btnRecvFeeRegClick(); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { batchClick(); });
    connect(cxGrid, &TDataGrid::currentRowClicked, this, [this] { batchClick(); });
    // Fills the supplier list once the widgets and connections exist; the batches wait for
    // FormShow.
    ListSuppliers();
}

void TfrmZPArchImportList::FormShow()
{
    TfrmListForm::FormShow();
    // Each show goes back to all batches, whatever supplier or search was listed before.
    openList(AllBatchesSQL());
}

// Gives the batch list a new statement. It returns false when the held edits are not settled; the
// statement and supplier kept are then the old ones, which lets SupplierClick put its own grid
// back.
bool TfrmZPArchImportList::openList(const SqlFragment& f, const QString& supplier)
{
    if (!cxGrid->SettleEdits())
        return false;
    // bbDetaledClick recounts by this statement, and the supplier is the one to return to when a
    // later change of list is refused.
    m_listSql = f;
    m_shownSupplier = supplier;
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    // Called directly, because the new list can have its current row at the same index as the old
    // one.
    batchClick();
    return true;
}

void TfrmZPArchImportList::ListSuppliers()
{
    // The filter text and the tick go into one statement, so a change of either keeps the other in
    // force.
    const SqlFragment f = SupplierListSQL(edtFilter->text(), chkJob->isChecked());
    // listing the suppliers is no click on one
    m_listingSuppliers = true;
    // Opening can move the current row and so call SupplierClick, which returns at once while the
    // flag is set.
    qryArch->SetSQL(f.sql, f.params);
    qryArch->Open();
    m_listingSuppliers = false;
}

void TfrmZPArchImportList::SupplierClick()
{
    const int row = cxGridArch->CurrentRow();
    // With no current row, as when the filter matches no supplier, the batches shown are left
    // alone.
    if (m_listingSuppliers || row < 0 || !qryArch->Active())
        return;
    const QString supplier = qryArch->Value(row, QStringLiteral("ser_id")).toString();
    if (openList(BatchesOfSupplierSQL(supplier), supplier))
        return;
    // the supplier list goes back to the batches shown
    cxGridArch->PutBackRow(m_shownSupplier.isEmpty() ? -1 : qryArch->Locate(QStringLiteral("ser_id"), m_shownSupplier));
}

void TfrmZPArchImportList::btnSearchClick()
{
    SqlFragment frame;
    // A false answer from the custom condition drops the search and leaves the list unchanged.
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    openList(BatchSearchSQL(edtImportCode->text(), edtArchName->text(), chkFee100->isChecked(), frame));
}

// Copies the current batch into the fee panel and reads its fees. Without a row, or with the list
// closed, the fields are emptied and the fee list is closed, so that no values of a former batch
// remain to be booked against.
void TfrmZPArchImportList::batchClick()
{
    const int row = cxGrid->CurrentRow();
    const bool has = row >= 0 && ADOQuery->Active();
    auto value = [&](const char* f) { return has ? VariantToText(ADOQuery->Value(row, QLatin1String(f))) : QString(); };
    edtCurArchName->setText(value("ArchName"));
    // The debt goes through Decimal instead of value() to be shown by toString(2); an invalid
    // amount leaves the edit empty rather than showing a zero.
    const Decimal diff = MoneyFromVariant(has ? ADOQuery->Value(row, QStringLiteral("DiffFeeNum")) : QVariant());
    edtDiffFeeNum->setText(diff.isValid() ? diff.toString(2) : QString());
    edtFeeArchID->setText(value("ArchID"));
    edtFeeImportCode->setText(value("ImportCode"));
    if (!has) {
        qryFee->Close();
        return;
    }
    // The fees are read anew by batch code on each call, so a fee just registered appears when
    // btnRecvFeeRegClick ends with this method.
    const SqlFragment f = FeesOfBatchSQL(value("ImportCode"));
    qryFee->SetSQL(f.sql, f.params);
    qryFee->Open();
}

void TfrmZPArchImportList::btnRecvFeeRegClick()
{
    // The five values are all texts and follow the order of the members of TFeeInput, so the
    // compiler would not notice a swapped pair.
    TFeeInput in{edtFeeArchID->text(), edtCurArchName->text(), edtFeeImportCode->text(), cmbFeeType->currentText(),
                 edtFeeNum->text()};
    Decimal amount;
    // An empty problem text lets the fee through; RegisterFee then takes the same input, not the
    // amount.
    const QString problem = FeeProblem(in, &amount);
    if (!problem.isEmpty()) {
        MsgBox(problem, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要收费登记吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // the batches are read again after it: the receivables typed are asked about first
    if (!cxGrid->SettleEdits())
        return;
    // The outcome brings its own message and caption for success and failure alike. After a
    // failure the lists are not read again and the input stays in the panel.
    const TFeeOutcome out = RegisterFee(in);
    MsgBox(out.message, out.caption, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONSTOP));
    if (!out.ok)
        return;
    const int row = cxGrid->CurrentRow();
    ADOQuery->Requery();
    // The old index may lie past the end by now: index 4 is restored only if at least five rows
    // come back; with four, the grid stays where the requery left it.
    if (row >= 0 && row < ADOQuery->RecordCount())
        cxGrid->SetCurrentRow(row);
    // The debt and the fees have to be refreshed even when the current row stays the same and the
    // grid sends no signal.
    batchClick();
}

void TfrmZPArchImportList::bbSaveClick()
{
    // The button is hidden without the admin flag; this check covers a call that comes by another
    // way.
    if (!HasAdminFlag())
        return;
    if (MsgBox(QStringLiteral("确定要保存供应商应收金额吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // through the grid's writer, in one transaction; a refusal has been shown
    if (!cxGrid->SaveEdits())
        return;
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    // Reads the batches back after the save, then refills the fee panel from the rows just read.
    ADOQuery->Requery();
    batchClick();
}

// Recounts the batches of the list shown. If saving the held receivables is refused, nothing is
// recounted and the typed amounts are not read over by the requery below.
void TfrmZPArchImportList::bbDetaledClick()
{
    // the receivables typed are sent first, as 保存 writes them
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits())
        return;
    QString error;
    // The statement kept by openList limits the recount to what the list was opened with. After a
    // failure the cause is added to the message and the list is not read again.
    if (!RecountBatches(m_listSql, &error)) {
        MsgBox(QStringLiteral("计算失败，本次操作未做任何修改！\n") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    ADOQuery->Requery();
    batchClick();
    // Shown after the requery, so the new figures are already in the grid behind the box.
    MsgBox(QStringLiteral("计算完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}
