/*
 * Serves application fees in two ways. The panel follows one application: SetApplication stores
 * its keys in hidden edits, loadFees lists its fees from them, and the two buttons register a fee
 * or a refund at once through appfees. The window instead lists fees for the tab shown and holds
 * the clerk's ticks in the grid until they are confirmed or settled. Its grid hands each pending
 * row to a writer that picks collection or refund by m_tab, so m_tab may change only after the
 * ticks of the old tab are settled.
 */
#include "recruitment/windows/app_job_fee.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "recruitment/logic/applicant_fees.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace app_job_fee {

// First index is the tab (0 收费, 1 退费), second is the role: tick, its date, its operator.
// tickChanged relies on this order and SelectTab shows or hides a whole row of it, so a new field
// must keep both.
const char* const kTickColumns[2][3] = {{"BoolFactRecv", "FactRecvDate", "FactRecvByOprName"},
                                         {"BoolFactBack", "FactBackDate", "FactBackByOprName"}};

// Display columns of the panel's list. The refund button also reads ID and BoolToCW from the same
// data set, so the query must deliver these two although no column shows them.
std::vector<TGridColumn> panelColumns()
{
    using C = TGridColumn;
    return {{"PrsName", "姓名", 70},
            {"FeeType", "费用类型", 70},
            {"FeeNum", "收费金额", 80, C::Money},
            {"ByTime", "登记日期", 90, C::Date},
            {"ByOprName", "登记人员", 70},
            {"BoolFactRecv", "已收费", 50, C::Check},
            {"FactRecvDate", "收费日期", 90, C::Date},
            {"FactRecvByOprName", "收费人员", 70},
            {"BoolBack", "退费登记", 60, C::Check},
            {"BackByTime", "退费登记日期", 90, C::Date},
            {"BackByOprName", "退费登记人员", 80},
            {"BoolFactBack", "已退费", 50, C::Check},
            {"FactBackDate", "退费日期", 90, C::Date},
            {"FactBackByOprName", "退费操作员", 80}};
}

// One column list serves both tabs; SelectTab hides the three columns of the other tab. Each field
// named in kTickColumns must be present here, as it is looked up by name.
std::vector<TGridColumn> inOutColumns()
{
    using C = TGridColumn;
    // the ticks are the clerk's; their dates and operators the window fills
    auto typed = [](const char* field, const char* caption, C::Kind kind, int width, bool filled = false) {
        // Field names are plain ASCII, while the captions are Chinese and have to be decoded as
        // UTF-8.
        TGridColumn c{QLatin1String(field), QString::fromUtf8(caption), width, kind};
        c.edit = C::Typed;
        c.filledByWindow = filled;
        return c;
    };
    return {{"PrsName", "姓名", 70},
            {"PrsCode", "身份证号", 140},
            {"FeeType", "费用类型", 70},
            {"FeeNum", "费用金额", 80, C::Money},
            typed("BoolFactRecv", "收费", C::Check, 50),
            typed("FactRecvDate", "收费日期", C::Date, 90, true),
            typed("FactRecvByOprName", "收费人员", C::Text, 70, true),
            typed("BoolFactBack", "退费", C::Check, 50),
            typed("FactBackDate", "退费日期", C::Date, 90, true),
            typed("FactBackByOprName", "退费人员", C::Text, 70, true)};
}

// Gives a flag as text without surrounding blanks, so a padded value reaches the refund rules in
// the same form as a bare one.
QString flagText(const QVariant& v) { return VariantToText(v).trimmed(); }

}  // namespace app_job_fee

using namespace app_job_fee;

// ---- the fee panel ----------------------------------------------------------------------------

TAppJobFeePanel::TAppJobFeePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlFeeBody"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("费用登记"), this);
    auto* row = new QHBoxLayout(group);
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), group);
    edtPrsName->setReadOnly(true);
    edtPrsID = NewNamed<QLineEdit>(QStringLiteral("edtPrsID"), group);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), group);
    edtJobID = NewNamed<QLineEdit>(QStringLiteral("edtJobID"), group);
    edtAppID = NewNamed<QLineEdit>(QStringLiteral("edtAppID"), group);
    // These edits are never shown: they hold the current application's keys between SetApplication
    // and the button clicks.
    for (QLineEdit* hidden : {edtPrsID, edtPrsCode, edtJobID, edtAppID})
        hidden->hide();
    cmbFeeType = NewNamed<QComboBox>(QStringLiteral("cmbFeeType"), group);
    // The last entry is empty, so a chosen type can be taken back. Filling an empty combo box
    // selects its first entry; the index -1 below undoes that, and until the clerk picks a type an
    // empty text goes to the check.
    cmbFeeType->addItems({appfees::kFeeTypeRegistration, appfees::kFeeTypePlacement, QString()});
    cmbFeeType->setCurrentIndex(-1);
    edtFeeNum = NewNamed<QLineEdit>(QStringLiteral("edtFeeNum"), group);
    edtFeeNum->setPlaceholderText(QStringLiteral("0.00"));
    btnRecvFeeReg = NewButton(QStringLiteral("btnRecvFeeReg"), QStringLiteral("收费登记"), group);
    // Placed outside the group because it works on the fee current in the list, not on the type
    // and amount typed in the group.
    btnFeeBackReg = NewButton(QStringLiteral("btnFeeBackReg"), QStringLiteral("退费登记"), this);
    row->addWidget(new QLabel(QStringLiteral("当前人员"), group));
    row->addWidget(edtPrsName);
    row->addWidget(new QLabel(QStringLiteral("收费类型"), group));
    row->addWidget(cmbFeeType);
    row->addWidget(new QLabel(QStringLiteral("收费金额"), group));
    row->addWidget(edtFeeNum);
    row->addWidget(btnRecvFeeReg);
    auto* top = new QHBoxLayout;
    top->addWidget(group, 1);
    top->addWidget(btnFeeBackReg);
    box->addLayout(top);
    cxGridFee = NewDetailGrid(QStringLiteral("cxGridFee"), this, this, panelColumns());
    box->addWidget(cxGridFee, 1);
    connect(btnRecvFeeReg, &QPushButton::clicked, this, [this] { btnRecvFeeRegClick(); });
    connect(btnFeeBackReg, &QPushButton::clicked, this, [this] { btnFeeBackRegClick(); });
}

// Re-targets the panel. The edits are filled before loadFees, which reads its keys from them; an
// empty prsId leaves the list closed.
void TAppJobFeePanel::SetApplication(const QString& id, const QString& jobId, const QString& prsId, const QString& prsName,
                                     const QString& prsCode)
{
    edtAppID->setText(id);
    edtJobID->setText(jobId);
    edtPrsID->setText(prsId);
    edtPrsName->setText(prsName);
    edtPrsCode->setText(prsCode);
    loadFees();
}

void TAppJobFeePanel::loadFees()
{
    TQueryDataSet* ds = cxGridFee->DataSet();
    // Without a person the list is closed, otherwise the fees of the previous applicant would stay
    // on show under an empty name.
    if (edtPrsID->text().trimmed().isEmpty()) {
        ds->Close();
        return;
    }
    const SqlFragment f = appfees::FeesOfApplicationSql(edtJobID->text().trimmed(), edtPrsID->text().trimmed());
    ds->SetSQL(f.sql, f.params);
    ds->Open();
}

// Registers a fee in a fixed order: check, question, write, message, reload. Cancelling or a
// refusal ends it before anything is written.
void TAppJobFeePanel::btnRecvFeeRegClick()
{
    const appfees::TFeeApplication app{edtJobID->text().trimmed(), edtPrsID->text().trimmed(), edtPrsName->text(),
                                       edtPrsCode->text()};
    // Filled by the check from the typed text, and used only once the refusal came back empty.
    Decimal amount;
    const QString refusal = appfees::CheckFeeRegistration(app, cmbFeeType->currentText(), edtFeeNum->text(), &amount);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要收费登记吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const appfees::TFeeOutcome out = appfees::RegisterFee(app, cmbFeeType->currentText(), amount);
    MsgBox(out.message, out.caption, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
    // Reloaded after a failure too, so the list shows what is stored rather than what was
    // attempted.
    loadFees();
}

// Registers a refund for the current fee. The row is copied into a TFeeRow, and the refusal, the
// question and the write all work from that copy, so they concern the same fee even though the
// list is reread afterwards.
void TAppJobFeePanel::btnFeeBackRegClick()
{
    TQueryDataSet* ds = cxGridFee->DataSet();
    if (!ds->Active() || ds->rowCount() == 0)
        return;
    const int row = CurrentOrFirst(cxGridFee->CurrentRow(), ds->rowCount());
    if (row < 0)
        return;
    appfees::TFeeRow fee;
    fee.id = ds->Value(row, QStringLiteral("ID")).toLongLong();
    fee.prsName = ds->Value(row, QStringLiteral("PrsName")).toString();
    fee.feeType = ds->Value(row, QStringLiteral("FeeType")).toString();
    fee.boolFactRecv = flagText(ds->Value(row, QStringLiteral("BoolFactRecv")));
    fee.boolBack = flagText(ds->Value(row, QStringLiteral("BoolBack")));
    fee.boolFactBack = flagText(ds->Value(row, QStringLiteral("BoolFactBack")));
    fee.boolToCW = flagText(ds->Value(row, QStringLiteral("BoolToCW")));
    const QString refusal = appfees::RefundRefusal(fee);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, kWarn, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(appfees::RefundQuestion(fee), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const appfees::TFeeOutcome out = appfees::RegisterRefund(fee);
    // Reread before the message, so the list behind the box already shows the outcome. The
    // selection is restored by row number, not by fee ID.
    ds->Requery();
    if (ds->EnsureRow(row))
        cxGridFee->SetCurrentRow(row);
    MsgBox(out.message, out.caption, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// ---- the confirmation window --------------------------------------------------------------------

TfrmZPFeeInOut::TfrmZPFeeInOut(QWidget* parent) : TfrmListForm(parent) {}

// Builds the window on top of the base form. The base runs first because the grid, Panel1 and the
// tool items used below belong to it. The list is not opened on show, since its query depends on
// the tab and SelectTab opens it.
void TfrmZPFeeInOut::FormCreate()
{
    TfrmListForm::FormCreate();
    Describe({.caption = QStringLiteral("招聘收费与退费"),
              .table = QStringLiteral("B_AppJobFee"),
              .columns = inOutColumns(),
              .summaries = {{QStringLiteral("PrsCode"), TGridSummary::Count}},
              .hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol"),
                       QStringLiteral("bbSave")},
              .actions = {{QStringLiteral("bbEffect"), QStringLiteral("缴费确认"), [this] { bbEffectClick(); }}},
              .openOnShow = false});
    // Looked up only after Describe, which declares this action; SelectTab later changes its
    // caption.
    bbEffect = ToolItem(QStringLiteral("bbEffect"));
    // The ticks are held here and written only as the confirmation writes
    // them, whichever way they are written (缴费确认/退费确认, the question
    // before another tab, 刷新 or 全部 is read, the dispatcher's settle):
    // each row from the tab's starting state only.
    cxGrid->SetEditTarget(QStringLiteral("B_AppJobFee"), QStringLiteral("ID"), TEditWrite::OnSave);
    // A row another clerk handled meanwhile refuses the confirmation the
    // clerk presses (all of his ticks or none, held to mend); at any other
    // settle it is closed to the tick (told, the tick let go).
    cxGrid->SetAnswerRowWriter([this](const QString& key, const QHash<QString, QString>& fields, QString* reason) {
        // m_tab is read when a row is written, not when it was ticked. This holds because
        // SelectTab settles the pending ticks before it moves m_tab.
        switch (appfees::WriteFeeTick(m_tab == 0 ? appfees::TFeeTab::Collect : appfees::TFeeTab::Refund, key.toLongLong(), fields,
                                      reason)) {
        case appfees::TTickAnswer::Stored:
            return TRowAnswer::Stored;
        case appfees::TTickAnswer::RowGone:
            return TRowAnswer::RowGone;
        case appfees::TTickAnswer::Handled:
            return m_confirming ? TRowAnswer::Refused : TRowAnswer::RowClosed;
        // Leaves the switch for the final return, so a failed write counts as refused whether or
        // not the clerk pressed the confirmation.
        case appfees::TTickAnswer::Failed:
            break;
        }
        return TRowAnswer::Refused;
    });
    cxGrid->SetRefusalBox(kWarn, MB_ICONEXCLAMATION);
    cxTabControl1 = NewNamed<QTabBar>(QStringLiteral("cxTabControl1"), Panel1);
    cxTabControl1->addTab(QStringLiteral("收费"));
    cxTabControl1->addTab(QStringLiteral("退费"));
    // Index 0 puts the tabs above everything else in Panel1. The cast needs Panel1 to keep a
    // vertical box layout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, cxTabControl1);
    // Connected after the tabs are added: the first tab added becomes current and emits
    // currentChanged, which would run SelectTab during construction.
    connect(cxTabControl1, &QTabBar::currentChanged, this, [this](int tab) { SelectTab(tab); });
    connect(cxGrid, &TDataGrid::cellEdited, this, [this](int row, int column) { tickChanged(row, column); });
}

// Starts on 收费 each time the window is shown. The signal is blocked and SelectTab called directly,
// because setCurrentIndex(0) emits nothing when tab 0 is already current and would otherwise load
// the list twice.
void TfrmZPFeeInOut::FormShow()
{
    TfrmListForm::FormShow();
    const QSignalBlocker quiet(cxTabControl1);
    cxTabControl1->setCurrentIndex(0);
    SelectTab(0);
}

void TfrmZPFeeInOut::FormClose(TCloseAction& action)
{
    // ticks not confirmed are asked about as before another tab: 是
    // confirms them (a row another clerk handled meanwhile told and let
    // go), 否 drops them; a refused confirmation keeps the window open
    if (!cxGrid->SettleEdits()) {
        action = TCloseAction::caNone;
        return;
    }
    TfrmListForm::FormClose(action);
}

// Settles the old tab's ticks, then switches caption, columns and query together. m_tab changes
// only after the settle succeeded, so until then it still names the tab the ticks belong to.
void TfrmZPFeeInOut::SelectTab(int tab)
{
    // the ticks belong to the tab shown: asked about before the other tab's
    // list is read; refused, the tab goes back to them
    if (!cxGrid->SetEditContext(tab == 1 ? QStringLiteral("退费") : QStringLiteral("收费"))) {
        // Without the block, putting the tab back would emit currentChanged and enter this method
        // again.
        const QSignalBlocker quiet(cxTabControl1);
        cxTabControl1->setCurrentIndex(m_tab);
        return;
    }
    // Anything but 1 counts as 0, even the -1 of a tab bar without a current tab, so m_tab is
    // always a valid index into kTickColumns.
    m_tab = tab == 1 ? 1 : 0;
    bbEffect->setText(m_tab == 0 ? QStringLiteral("缴费确认") : QStringLiteral("退费确认"));
    // With m_tab 1, the pass t = 0 hides BoolFactRecv and its date and operator, and the pass t =
    // 1 shows BoolFactBack and its two.
    for (int t = 0; t < 2; ++t)
        for (const char* field : kTickColumns[t])
            cxGrid->SetColumnVisible(cxGrid->ColumnByField(QLatin1String(field)), t == m_tab);
    const SqlFragment f = appfees::FeeInOutSql(m_tab == 0 ? appfees::TFeeTab::Collect : appfees::TFeeTab::Refund);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

// Fills or clears the date and operator beside a tick. On tab 1, ticking BoolFactBack sets
// FactBackDate and FactBackByOprName; unticking empties both. Nothing is stored here, the values
// wait in the grid with the tick.
void TfrmZPFeeInOut::tickChanged(int row, int column)
{
    const char* const* fields = kTickColumns[m_tab];
    // Only the tick column of the current tab goes further, so an edit reported for the date or
    // operator cell cannot start another fill.
    if (column != cxGrid->ColumnByField(QLatin1String(fields[0])))
        return;
    const bool on = cxGrid->IsTicked(row, column);
    cxGrid->SetCellText(row, cxGrid->ColumnByField(QLatin1String(fields[1])), on ? GetServerDate() : QString());
    cxGrid->SetCellText(row, cxGrid->ColumnByField(QLatin1String(fields[2])), on ? OperatorInfo.OprName : QString());
}

// Confirms the ticks of the tab shown. m_confirming is set only around SaveEdits, where the row
// writer reads it; left on, a later settle at close or tab change would refuse a row handled
// elsewhere instead of letting its tick go.
void TfrmZPFeeInOut::bbEffectClick()
{
    if (!ADOQuery->Active() || ADOQuery->rowCount() == 0)
        return;
    const bool collect = m_tab == 0;
    if (MsgBox(collect ? QStringLiteral("确定要收费吗？") : QStringLiteral("确定要退费吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    // all of the ticks or none: a row another clerk handled meanwhile
    // refuses the confirmation, the ticks stay for the clerk to mend
    m_confirming = true;
    const bool written = cxGrid->SaveEdits();
    m_confirming = false;
    if (!written)
        return;
    MsgBox(collect ? QStringLiteral("收费完成！") : QStringLiteral("退费完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    ADOQuery->Requery();
}
