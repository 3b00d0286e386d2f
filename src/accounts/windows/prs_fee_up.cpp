/*
 * Handles the remittance of person service fees in three windows: one gathers ticked fees into a
 * numbered list, one marks the failed rows of an open list and completes it, and one looks lists
 * up. Their base supplies the service picker, the grid and the dataset, and calls the virtual
 * ServiceChanged when a service is picked. SQL and writes come from feeremit, while unsaved ticks
 * and marks stay in the grid. Rows are read through OpenRows, which settles held marks before it
 * replaces the rows they belong to.
 */
#include "accounts/windows/prs_fee_up.h"

#include "accounts/logic/fee_remit.h"
#include "forms/base/named_widgets.h"
#include "forms/base/pick_only.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace {
const QString kTable = QStringLiteral("B_PrsServiceFee");
}

// ---- TfrmPrsFeeUpBase --------------------------------------------------------------------

TfrmPrsFeeUpBase::TfrmPrsFeeUpBase(const QString& caption, QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(caption);
    // Created without a parent. Each derived constructor adds its own fields through Conditions()
    // and then places this widget in the form by way of parentWidget().
    auto* cond = new QWidget;
    m_conditions = new QHBoxLayout(cond);
    m_conditions->addWidget(new QLabel(QStringLiteral("上缴费用：")));
    cmbService = NewNamed<QComboBox>(QStringLiteral("cmbService"));
    // Runs parallel to cmbService: the name at index 2 there has its id at index 2 here. Entries
    // must be added to both boxes in the same order.
    cmbServiceID = NewNamed<QComboBox>(QStringLiteral("cmbServiceID"));
    cmbServiceID->hide();
    MakePickOnly(cmbService);
    m_conditions->addWidget(cmbService);
    m_conditions->addWidget(cmbServiceID);
    connect(cmbService, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The id box moves first, because ServiceChanged in the derived windows reads ServiceID().
        cmbServiceID->setCurrentIndex(i);
        ServiceChanged();
    });
    ADOQuery = new TQueryDataSet(this);
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    cxGrid->SetDataSet(ADOQuery);
    using C = TGridColumn;
    cxGrid->SetColumns({{"ServiceName", "类型名称", 90},
                        {"PrsID", "人员编号", 70},
                        {"PrsName", "人员姓名", 70},
                        {"PrsCode", "身份证号", 140},
                        {"StartMonth", "起始月份", 70},
                        {"EndMonth", "终止月份", 70},
                        {"Counts", "数量", 50, C::Number},
                        {"standard", "收费标准", 70, C::Money},
                        {"ShouldRecv", "应收金额", 80, C::Money, -1, false},
                        {"FactRecv", "上缴金额", 80, C::Money},
                        {"Unit", "单位", 50},
                        {"BoolPersonal", "个人标志", 60, C::Check},
                        {"BoolUp", "是否上报", 60, C::Check},
                        {"UpCode", "上报单号", 90},
                        {"UpByOprName", "上报人员", 70},
                        {"BoolUpNoSucceed", "未成功", 60, C::Check},
                        {"UpNoSucceedReason", "未成功原因", 150}});
    cxGrid->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count},
                          {QStringLiteral("ShouldRecv")},
                          {QStringLiteral("FactRecv")}});
    // Edits are held in the grid and written on a save, each to the row found by its ID.
    cxGrid->SetEditTarget(kTable, QStringLiteral("ID"), TEditWrite::OnSave);
}

// Empty while no service is picked, as a combo box at index -1 has no current text; the
// list-making window tests for this.
QString TfrmPrsFeeUpBase::ServiceID() const { return cmbServiceID->currentText(); }

void TfrmPrsFeeUpBase::FormShow()
{
    TfrmBaseForm::FormShow();
    // Clearing and filling would otherwise emit currentIndexChanged and run ServiceChanged for a
    // service nobody picked. Only cmbService has a handler, so only it is blocked.
    const QSignalBlocker block(cmbService);
    cmbService->clear();
    cmbServiceID->clear();
    for (const auto& s : feeremit::NeedUpServices()) {
        cmbServiceID->addItem(s.first);
        cmbService->addItem(s.second);
    }
    // A combo box selects the first item it is given, so both are set back to nothing picked after
    // the filling.
    cmbService->setCurrentIndex(-1);
    cmbServiceID->setCurrentIndex(-1);
}

QComboBox* TfrmPrsFeeUpBase::NewUpCodeBox()
{
    auto* box = NewNamed<QComboBox>(QStringLiteral("cmbUpCode"));
    box->setMinimumWidth(120);
    MakePickOnly(box);
    return box;
}

void TfrmPrsFeeUpBase::OpenRows(const QString& sql, const QVariantList& params)
{
    // marks typed and not yet saved are asked about; refused, the rows stay
    if (!cxGrid->SettleEdits())
        return;
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmPrsFeeUpBase::bbSaveAsClick() { ExportGrid(cxGrid); }

// ---- TfrmPrsFeeUpReg ---------------------------------------------------------------------

TfrmPrsFeeUpReg::TfrmPrsFeeUpReg(QWidget* parent) : TfrmPrsFeeUpBase(QStringLiteral("个人费用上缴单生成"), parent)
{
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    AddToolItem(bar, QStringLiteral("bbSelectAll"), QStringLiteral("全选"), true, [this] { bbSelectAllClick(); });
    AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("生成上缴单"), true, [this] { bbSaveClick(); });
    AddToolItem(bar, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [this] { bbSaveAsClick(); });
    AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    Conditions()->addWidget(new QLabel(QStringLiteral("收费时间：")));
    edtBeginDate = NewNamed<QLineEdit>(QStringLiteral("edtBeginDate"));
    edtEndDate = NewNamed<QLineEdit>(QStringLiteral("edtEndDate"));
    Conditions()->addWidget(edtBeginDate);
    Conditions()->addWidget(new QLabel(QStringLiteral("至")));
    Conditions()->addWidget(edtEndDate);
    Conditions()->addStretch(1);
    // Conditions() returns the layout; its parentWidget is the row widget made in the base
    // constructor.
    FormLayout()->addWidget(Conditions()->parentWidget());
    FormLayout()->addWidget(cxGrid, 1);
    lblTips = NewNamed<QLabel>(QStringLiteral("lblTips"), QStringLiteral("提示："));
    FormLayout()->addWidget(lblTips);
    // only 是否上报 is ticked in the list, held by the window until 生成上缴单
    std::vector<TGridColumn> cols;
    // Column(i) is copied into c, so a change to it reaches the grid only when the whole set is
    // handed back through SetColumns.
    for (int i = 0; i < cxGrid->ColumnCount(); ++i) {
        TGridColumn c = cxGrid->Column(i);
        if (c.field == QStringLiteral("BoolUp"))
            c.edit = TGridColumn::WindowTick;
        cols.push_back(c);
    }
    cxGrid->SetColumns(cols);
}

void TfrmPrsFeeUpReg::bbSearchClick()
{
    if (ServiceID().isEmpty()) {
        MsgBox(QStringLiteral("请选择上缴的费用类型！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const SqlFragment f = feeremit::RemittableSql(ServiceID(), edtBeginDate->text(), edtEndDate->text());
    OpenRows(f.sql, f.params);
    // rows that failed in an earlier list come ticked
    ADOQuery->FetchAll();
    // The loop runs up to rowCount, which is why all rows are fetched first.
    for (int row = 0; row < ADOQuery->rowCount(); ++row)
        if (ADOQuery->Value(row, QStringLiteral("BoolUp")).toString() == QStringLiteral("1"))
            cxGrid->SetTicked(row, true);
}

void TfrmPrsFeeUpReg::bbSelectAllClick()
{
    if (ADOQuery->Active())
        cxGrid->TickAll(true);
}

void TfrmPrsFeeUpReg::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确定要生成上报单吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!ADOQuery->Active() || ADOQuery->IsEmpty()) {
        MsgBox(QStringLiteral("请查询需要缴费的人员费用列表！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QList<QVariant> ids;
    // The ticked rows come back as key texts and go on as 64-bit numbers. With nothing ticked the
    // list of ids is simply empty, and the outcome of MakeList decides what happens.
    for (const QString& key : cxGrid->TickedKeys())
        ids << key.toLongLong();
    feeremit::ListMade made;
    const auto out = feeremit::MakeList(ServiceID(), cmbService->currentText(), ids, &made);
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Replaces the candidates by the rows of the list just made. RecordCount below is read after
    // that and so counts the new list: with 12 rows in it the tip ends in 12.
    const SqlFragment f = feeremit::ListRowsSql(made.upCode);
    OpenRows(f.sql, f.params);
    lblTips->setText(QStringLiteral("提示：生成上报单成功，上报单号为 ") + made.upCode + QStringLiteral("  总人数为 ")
                     + QString::number(ADOQuery->RecordCount()));
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// ---- TfrmPrsFeeUp ------------------------------------------------------------------------

TfrmPrsFeeUp::TfrmPrsFeeUp(QWidget* parent) : TfrmPrsFeeUpBase(QStringLiteral("个人费用上缴"), parent)
{
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("上缴完成"), true, [this] { bbSaveClick(); });
    AddToolItem(bar, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [this] { bbSaveAsClick(); });
    AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    Conditions()->addWidget(new QLabel(QStringLiteral("上缴单号：")));
    cmbUpCode = NewUpCodeBox();
    Conditions()->addWidget(cmbUpCode);
    Conditions()->addWidget(new QLabel(QStringLiteral("上报日期：")));
    edtUpDate = NewNamed<QLineEdit>(QStringLiteral("edtUpDate"));
    Conditions()->addWidget(edtUpDate);
    Conditions()->addStretch(1);
    FormLayout()->addWidget(Conditions()->parentWidget());
    FormLayout()->addWidget(cxGrid, 1);
    // Opens just the failure mark and its reason for typing; the columns are copied, changed and
    // set back as a whole.
    std::vector<TGridColumn> cols;
    for (int i = 0; i < cxGrid->ColumnCount(); ++i) {
        TGridColumn c = cxGrid->Column(i);
        if (c.field == QStringLiteral("BoolUpNoSucceed") || c.field == QStringLiteral("UpNoSucceedReason"))
            c.edit = TGridColumn::Typed;
        cols.push_back(c);
    }
    cxGrid->SetColumns(cols);
    // The marks go through the list's own checks whichever way they are
    // written (上缴完成, another list or service, the close): written only
    // while the list is open, into a row still in it. At 上缴完成 a mark it
    // cannot write refuses the whole step, the marks held (a lost 未成功
    // would count the row as remitted); at any other settle a list another
    // clerk completed meanwhile closes its rows (told, the marks let go).
    cxGrid->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        // The key is the row's ID as text. The list is taken from m_shownUpCode and not from
        // cmbUpCode, because the box may already stand on the next list while the marks of the old
        // one are being settled.
        switch (feeremit::WriteMark(m_shownUpCode, key.toLongLong(), fields, reason)) {
        case feeremit::MarkAnswer::Stored:
            return TRowAnswer::Stored;
        case feeremit::MarkAnswer::RowGone:
            // Outside completion a vanished row is reported as such. During completion the answer
            // becomes a refusal, and the reason is filled in here for the message.
            if (!m_completing)
                return TRowAnswer::RowGone;
            *reason = charges::HandledMeanwhile(m_shownUpCode);
            return TRowAnswer::Refused;
        case feeremit::MarkAnswer::ListClosed:
            return m_completing ? TRowAnswer::Refused : TRowAnswer::RowClosed;
        // Both fall through to the Refused at the end, with the reason left as WriteMark set it.
        case feeremit::MarkAnswer::Refused:
        case feeremit::MarkAnswer::Failed:
            break;
        }
        return TRowAnswer::Refused;
    });
    cxGrid->SetRefusalBox(QStringLiteral("提示"), MB_ICONINFORMATION);
    connect(cmbUpCode, &QComboBox::currentIndexChanged, this, [this](int) { UpCodeChanged(); });
}

void TfrmPrsFeeUp::UpCodeChanged()
{
    const QString code = cmbUpCode->currentText();
    // the marks belong to the list shown: settled before another list is
    // read; refused, 上缴单号 goes back to it and its rows stay
    if (!cxGrid->SetEditContext(code)) {
        const QSignalBlocker block(cmbUpCode);
        // With list A shown and B picked, a refusal puts the box back on A; the blocker keeps that
        // from calling this method again. If no list was shown, the box goes back to nothing
        // picked.
        cmbUpCode->setCurrentIndex(m_shownUpCode.isEmpty() ? -1 : cmbUpCode->findText(m_shownUpCode));
        return;
    }
    const SqlFragment f = feeremit::ListRowsSql(code);
    OpenRows(f.sql, f.params);
    // Set last: until the old marks are settled, the writer still needs the old code. Set earlier,
    // it would send marks made in list A against list B.
    m_shownUpCode = code;
}

void TfrmPrsFeeUp::FormShow()
{
    TfrmPrsFeeUpBase::FormShow();
    // Filled at every show, with the server's date rather than this machine's.
    edtUpDate->setText(GetServerDate());
}

void TfrmPrsFeeUp::ServiceChanged()
{
    // the rows shown are closed: their marks are settled first; refused,
    // 上缴费用 goes back to the service whose list is shown
    if (!cxGrid->SetEditContext(QString())) {
        const QSignalBlocker block(cmbService);
        cmbService->setCurrentIndex(m_shownService);
        // Both boxes go back by hand. The id box had already moved before this method was called,
        // and the handler that normally keeps the two in step is blocked here.
        cmbServiceID->setCurrentIndex(m_shownService);
        return;
    }
    // Remembered only once the marks are settled, so it keeps naming the service to return to
    // after a refusal.
    m_shownService = cmbService->currentIndex();
    // Without the blocker the first code added would become current and load its rows before the
    // user has chosen a list.
    const QSignalBlocker block(cmbUpCode);
    cmbUpCode->clear();
    cmbUpCode->addItems(feeremit::OpenLists(ServiceID()));
    cmbUpCode->setCurrentIndex(-1);
    ADOQuery->Close();
    // An empty code stands for no list shown, matching the closed dataset and the unselected box.
    m_shownUpCode.clear();
}

void TfrmPrsFeeUp::bbSaveClick()
{
    if (MsgBox(QStringLiteral("确定要生成已经完成，并填写正确吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // the list whose rows are shown, with the marks held in them, written
    // through the grid's writer in the step's transaction
    m_completing = true;
    // Completion works on the list shown and calls back into the grid to write the held marks,
    // which brings it to the writer set in the constructor. A mark that cannot be stored gives its
    // reason through refused.
    const auto out = feeremit::CompleteListWriting(m_shownUpCode, edtUpDate->text(),
                                            [this](QString* refused) { return cxGrid->WriteHeldEdits(refused); });
    // Reset before the outcome is looked at, so both ways out leave it false. Were it to stay
    // true, a later settle would be refused for a vanished row or closed list instead of letting
    // the marks go.
    m_completing = false;
    if (!out.ok) {
        // the marks stay held for the clerk to mend
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Has to come before ServiceChanged, whose SetEditContext would otherwise find the written
    // marks still held and settle them a second time.
    cxGrid->ReleaseWrittenEdits();
    // Reads the open lists of the service again and empties the grid, so the user starts from a
    // fresh choice of list.
    ServiceChanged();
    MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// ---- TfrmPrsFeeUpSearch ------------------------------------------------------------------

TfrmPrsFeeUpSearch::TfrmPrsFeeUpSearch(QWidget* parent) : TfrmPrsFeeUpBase(QStringLiteral("费用上缴查询"), parent)
{
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSearch"), QStringLiteral("查询"), true, [this] { bbSearchClick(); });
    AddToolItem(bar, QStringLiteral("bbSaveAs"), QStringLiteral("导出"), true, [this] { bbSaveAsClick(); });
    AddToolItem(bar, QStringLiteral("bbExit"), QStringLiteral("退出"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    Conditions()->addWidget(new QLabel(QStringLiteral("上缴单号：")));
    cmbUpCode = NewUpCodeBox();
    Conditions()->addWidget(cmbUpCode);
    Conditions()->addWidget(new QLabel(QStringLiteral("姓名：")));
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"));
    Conditions()->addWidget(edtPrsName);
    Conditions()->addStretch(1);
    FormLayout()->addWidget(Conditions()->parentWidget());
    FormLayout()->addWidget(cxGrid, 1);
    // Picking a code shows that list at once, without regard to the name typed; 查询 combines
    // service, code and name.
    connect(cmbUpCode, &QComboBox::currentIndexChanged, this, [this](int) {
        const SqlFragment f = feeremit::ListRowsSql(cmbUpCode->currentText());
        OpenRows(f.sql, f.params);
    });
}

void TfrmPrsFeeUpSearch::ServiceChanged()
{
    // Refilling the codes is kept from loading rows. The blank entry goes in first and so becomes
    // the current one, and the rows already shown stay until the next pick or search.
    const QSignalBlocker block(cmbUpCode);
    cmbUpCode->clear();
    cmbUpCode->addItem(QString());
    cmbUpCode->addItems(feeremit::AllLists(ServiceID()));
}

void TfrmPrsFeeUpSearch::bbSearchClick()
{
    // Passes all three conditions as they stand, blank ones included, and leaves their meaning to
    // SearchSql.
    const SqlFragment f = feeremit::SearchSql(ServiceID(), cmbUpCode->currentText(), edtPrsName->text());
    OpenRows(f.sql, f.params);
}
