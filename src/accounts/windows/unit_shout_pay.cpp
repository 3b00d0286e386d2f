/*
 * Shows one client's planned fees and settled differences in two list windows, each with an entry
 * dialog for a single row. A search hands the client id, and in the planned list also the month
 * and side, to settlement for the SQL, and the rows land in ADOQuery. Editing copies the current
 * row into a dialog through TakeRow, after which the list window fills in amounts and summary and
 * calls ApplySide. The dialog's save packs its fields into a settlement input and closes when the
 * outcome is ok. The list is then read again at the same row number, whether or not anything was
 * saved.
 */
#include "accounts/windows/unit_shout_pay.h"

#include "accounts/logic/settlement.h"
#include "accounts/windows/account_widgets.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace gridcol;

namespace {

// The field names are the same for both sides and just the captions change, so the summaries named
// once in FormCreate still match after bbSearchClick swaps the columns.
std::vector<TGridColumn> plannedColumns(bool receivable)
{
    return {text(QStringLiteral("ID"), QStringLiteral("编号"), 60, false),
            text(QStringLiteral("InOutMemo"), QStringLiteral("收付标志"), 60),
            text(QStringLiteral("PayMonth"), QStringLiteral("费用月份"), 70),
            text(QStringLiteral("FeeName"), QStringLiteral("费用说明"), 200),
            money(QStringLiteral("TotalPay"), receivable ? QStringLiteral("应收费用") : QStringLiteral("应付费用")),
            money(QStringLiteral("PayFee"), receivable ? QStringLiteral("实收费用") : QStringLiteral("实付费用")),
            money(QStringLiteral("DiffFee"), QStringLiteral("差额"), false),
            text(QStringLiteral("ByOprName"), QStringLiteral("登记员"), 70),
            col(QStringLiteral("ByTime"), QStringLiteral("登记日期"), TGridColumn::Date, 90),
            text(QStringLiteral("PayOprName"), receivable ? QStringLiteral("收费人员") : QStringLiteral("付费人员"), 70),
            col(QStringLiteral("PayDate"), receivable ? QStringLiteral("收费日期") : QStringLiteral("付费日期"), TGridColumn::Date, 90)};
}

// The row 费用登记 works on: false (and why, `emptyList` when the list has
// no rows) without a client or a row.
bool entryRow(TfrmListForm* list, const QLineEdit* unitId, const QString& emptyList, int* row)
{
    // The client is checked before the list, so without one the user is asked for a client rather
    // than told that no fee is selected.
    if (unitId->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A list that was never opened gives no message; the caller just stops on false.
    if (!list->ADOQuery->Active())
        return false;
    // Past this point the row count handed to CurrentOrFirst is above zero. `*row` is written on
    // the successful path alone, so callers must not use it after false.
    if (list->ADOQuery->IsEmpty()) {
        MsgBox(emptyList, kHint, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    *row = CurrentOrFirst(list->cxGrid->CurrentRow(), list->ADOQuery->rowCount());
    return true;
}

// Re-reads the list and returns to the row number it was on.
void requeryAt(TfrmListForm* list, int row, const std::function<void()>& search)
{
    // The row is remembered as a position, not by its ID. If settling row 3 takes it out of the
    // result, the row that was number 4 moves up and becomes current, so the user can carry on
    // down the list.
    search();
    // The search may have closed the query (no client), or the result may now be too short for the
    // old number. In both cases the grid's current row is left alone.
    if (row >= 0 && list->ADOQuery->Active() && list->ADOQuery->EnsureRow(row))
        list->cxGrid->SetCurrentRow(row);
}
}  // namespace

// ---- 计划收付款列表 ----

TfrmUnitShoutPay::TfrmUnitShoutPay(QWidget* parent) : TfrmListForm(parent) {}

// Describes the window first and picks up its widgets afterwards: the filter editors and radio
// buttons are looked up by the names given in the description, so a renamed filter must be renamed
// in both places.
void TfrmUnitShoutPay::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("计划收付款列表");
    d.table = QStringLiteral("B_ShoutPay");
    d.columns = plannedColumns(true);
    d.summaries = {{QStringLiteral("DiffFee")}, {QStringLiteral("TotalPay")}, {QStringLiteral("PayFee")}};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol")};
    d.show = {QStringLiteral("bbEdit")};
    d.actions = {{QStringLiteral("dxBarLargeButton1"), QStringLiteral("批量登记"), [this] { dxBarLargeButton1Click(); }}};
    d.filters = {{.name = "edtUnitName", .caption = "选择单位：", .kind = TQuickFilter::Unit, .readOnly = true,
                  .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .width = 220},
                 {.name = "edtFeeMonth", .caption = "费用月份大于：", .kind = TQuickFilter::Month, .width = 70},
                 {.name = "radShout", .kind = TQuickFilter::Radios, .items = {"应收", "应付"},
                  .names = {"radShoutRecv", "radShoutPay"}}};
    // Nothing is queried on show, because there is no client to search for until one is picked.
    d.openOnShow = false;
    Describe(d);
    bbEdit->setText(QStringLiteral("费用登记"));
    dxBarLargeButton1 = ToolItem(QStringLiteral("dxBarLargeButton1"));
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    // The client filter has a second editor for the id, reached under the filter's own name.
    // Searches go by this id, not by the name on display.
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
    edtFeeMonth = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtFeeMonth"));
    // The month starts at the current one in yyyyMM form, the format of the text passed on to
    // PlannedParams.
    edtFeeMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    radShoutRecv = findChild<QRadioButton*>(QStringLiteral("radShoutRecv"));
    radShoutPay = findChild<QRadioButton*>(QStringLiteral("radShoutPay"));
    // clicked comes from the user and not from setChecked, so code that sets a side does not start
    // a search by itself.
    for (QRadioButton* rb : {radShoutRecv, radShoutPay})
        connect(rb, &QRadioButton::clicked, this, [this] { bbSearchClick(); });
}

// Asks the payable button, so with neither button checked the window counts as receivable.
bool TfrmUnitShoutPay::Receivable() const { return !radShoutPay->isChecked(); }

// Searches whatever PickUnit returns: a kept client is simply read again, and with the id still
// empty bbSearchClick closes the list.
void TfrmUnitShoutPay::edtUnitNamePropertiesButtonClick()
{
    PickUnit(this, edtUnitID, edtUnitName);
    bbSearchClick();
}

void TfrmUnitShoutPay::bbSearchClick()
{
    // Set ahead of the client check, so the captions follow the chosen side even while no client
    // is selected.
    cxGrid->SetColumns(plannedColumns(Receivable()));
    const QString unitId = edtUnitID->text().trimmed();
    // Closing the query clears the former rows; otherwise they would stay under a side or client
    // they don't belong to.
    if (unitId.isEmpty()) {
        ADOQuery->Close();
        return;
    }
    ADOQuery->SetSQL(settlement::PlannedSql(), settlement::PlannedParams(unitId, edtFeeMonth->text().trimmed(), Receivable()));
    ADOQuery->Open();
}

// Settles the current row by dialog. The row must have an ID and must not be settled yet; both are
// checked before the dialog is built, so the user doesn't fill in a form that can't be saved.
void TfrmUnitShoutPay::bbEditClick()
{
    TfrmListForm::bbEditClick();
    int row = 0;
    if (!entryRow(this, edtUnitID, QStringLiteral("请选择单位的一项费用!"), &row))
        return;
    // Reads from the row number by reference, so it is valid until the list is queried again. All
    // uses come before requeryAt.
    const auto v = [&](const char* f) { return ADOQuery->Value(row, QLatin1String(f)); };
    if (v("ID").toString().isEmpty()) {
        MsgBox(QStringLiteral("当前选择的记录无效！"), kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (v("boolPay").toString() == QLatin1String("1")) {
        MsgBox(settlement::AlreadySettledMessage(Receivable()), kHint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    {
        // The inner block destroys the dialog before the list is read again. It is also a child of
        // this window, but a deleted QObject leaves its parent's child list, so it isn't deleted
        // twice.
        std::unique_ptr<TfrmUnitShoutPayMainten> dlg(NewForm<TfrmUnitShoutPayMainten>(this));
        dlg->TakeRow(ADOQuery, row, edtUnitID, edtUnitName);
        dlg->edtFeeDate->setText(GetServerDate());
        // The due amount goes in before the paid one, because setting edtFactFee fires
        // edtFactFeeChange, which subtracts it from edtFee. The explicit 0 afterwards fills the
        // difference even when the amounts don't parse and the handler writes nothing.
        const QString due = MoneyText(v("TotalPay"));
        dlg->edtFee->setText(due);
        dlg->edtFactFee->setText(due);
        dlg->edtDiffFee->setText(QStringLiteral("0"));
        dlg->cmbType->setEditText(v("FeeName").toString());
        // Needed although rad_In's toggled signal is connected: the button starts checked, so for
        // an incoming row nothing toggles.
        dlg->ApplySide();
        ExecDialog(dlg.get());
    }
    requeryAt(this, row, [this] { bbSearchClick(); });
}

// Settles all selected rows at their planned amounts, without a dialog per row. The question tells
// the user that rows settled this way carry no difference.
void TfrmUnitShoutPay::dxBarLargeButton1Click()
{
    if (MsgBox(QStringLiteral("自动登记的不存在差额，确定要将选中的费用批量进行登记吗？"), QStringLiteral("警告"),
               MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Stays empty both for a closed list and for no selection, so the one check below covers the
    // two cases.
    QStringList ids;
    if (ADOQuery->Active())
        for (int row : cxGrid->SelectedRows())
            ids << ADOQuery->Value(row, QStringLiteral("ID")).toString();
    if (ids.isEmpty()) {
        MsgBox(QStringLiteral("请通过Ctrl或Shift键选择一条或多条记录！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The list is read again on success alone, and before the message box opens, so the rows
    // behind the message are already current. After a failure the selection is kept for another
    // try.
    const settlement::Outcome out = settlement::SettleBatch(edtUnitID->text().trimmed(), ids);
    if (out.ok)
        bbSearchClick();
    MsgBox(out.message, kHint, MB_OK | (out.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// ---- the entry dialogs ----

TfrmShoutPayEntry::TfrmShoutPayEntry(QWidget* parent, const QString& caption, const QString& page)
    : TfrmMaintenForm(parent), m_entry(cxTabSheet2)
{
    // Builds the rows both dialogs share. The other pointers of the class, such as edtFactFee,
    // edtFeePrs and cmbType, are not set here; the derived constructor must create them before
    // TakeRow or the list window touches them.
    SetCaption(caption);
    cxPageControl1->setTabText(0, page);
    TEntryLayout& f = m_entry;
    edtID = f.hidden(QStringLiteral("edtID"));
    edtUnitID = f.hidden(QStringLiteral("edtUnitID"));
    edtWageListID = f.hidden(QStringLiteral("edtWageListID"));
    edtFeeType = f.hidden(QStringLiteral("edtFeeType"));
    edtUnitName = f.line(QStringLiteral("edtUnitName"), QStringLiteral("单位名称："), true);
    edtFeeMonth = f.line(QStringLiteral("edtFeeMonth"), QStringLiteral("费用月份："), true);
    rad_In = NewNamed<QRadioButton>(QStringLiteral("rad_In"), QStringLiteral("收入"));
    rad_Out = NewNamed<QRadioButton>(QStringLiteral("rad_Out"), QStringLiteral("支出"));
    // The side belongs to the row and can't be chosen by the user. setChecked still works on a
    // disabled button, which is how TakeRow sets it.
    rad_In->setEnabled(false);
    rad_Out->setEnabled(false);
    rad_In->setChecked(true);
    f.pair(QStringLiteral("收付类型："), rad_In, rad_Out);
    edtFee = f.line(QStringLiteral("edtFee"), QStringLiteral("应收金额："), true);
    // lastLabel is the label of the line added just before, so it has to be taken before another
    // line is added. ApplySide rewrites its text.
    lblFee = f.lastLabel;
}

// The keys and side come from the row, the client from the list window's filter boxes. Amounts and
// summary are left to the caller, since the two lists fill them differently.
void TfrmShoutPayEntry::TakeRow(const TQueryDataSet* list, int row, const QLineEdit* unitId, const QLineEdit* unitName)
{
    const auto v = [&](const char* f) { return list->Value(row, QLatin1String(f)); };
    edtID->setText(v("ID").toString());
    edtUnitID->setText(unitId->text());
    edtUnitName->setText(unitName->text());
    // Case and blanks around the value don't matter: " in " counts as incoming. Anything else, an
    // empty value included, counts as outgoing.
    const bool in = v("InOut").toString().trimmed().toUpper() == QLatin1String("IN");
    // Both buttons are set, because in an exclusive group Qt ignores unchecking the checked
    // button. For an outgoing row it is then checking rad_Out that releases rad_In.
    rad_In->setChecked(in);
    rad_Out->setChecked(!in);
    edtFeeMonth->setText(v("PayMonth").toString());
    edtFeeType->setText(v("FeeType").toString());
    edtWageListID->setText(v("WageListID").toString());
    edtFeePrs->setText(OperatorInfo.OprName);
}

// ---- 收付费用登记 ----

TfrmUnitShoutPayMainten::TfrmUnitShoutPayMainten(QWidget* parent)
    : TfrmShoutPayEntry(parent, QStringLiteral("收付费用登记"), QStringLiteral("费用登记"))
{
    TEntryLayout& f = m_entry;
    edtFactFee = f.line(QStringLiteral("edtFactFee"), QStringLiteral("实收金额："));
    lblFactFee = f.lastLabel;
    edtDiffFee = f.line(QStringLiteral("edtDiffFee"), QStringLiteral("相差金额："), true);
    edtDiffReason = f.line(QStringLiteral("edtDiffReason"), QStringLiteral("差额原因："));
    edtFeeDate = f.line(QStringLiteral("edtFeeDate"), QStringLiteral("发生日期："));
    edtFeePrs = f.line(QStringLiteral("edtFeePrs"), QStringLiteral("操作人员："));
    cmbType = f.combo(QStringLiteral("cmbType"), QStringLiteral("摘要："), true,
                      {QStringLiteral("上缴养老"), QStringLiteral("上缴工伤"), QStringLiteral("上缴失业"), QStringLiteral("上缴医疗"),
                       QStringLiteral("上缴生育"), QStringLiteral("收单位费用"), QStringLiteral("下发工资")});
    edtMemo = f.line(QStringLiteral("edtMemo"), QStringLiteral("备注："));
    // textChanged also fires on setText, so the difference is worked out while the list window
    // fills the dialog as well as while the user types.
    connect(edtFactFee, &QLineEdit::textChanged, this, [this] { edtFactFeeChange(); });
    connect(rad_In, &QRadioButton::toggled, this, [this] { ApplySide(); });
}

void TfrmUnitShoutPayMainten::ApplySide()
{
    const bool in = rad_In->isChecked();
    lblFee->setText(in ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："));
    lblFactFee->setText(in ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："));
}

// The difference is due minus paid: 1000 due and 950.50 paid give 49.50, and 1100 paid gives
// -100.00. While either text isn't a number, the last difference stays on show.
void TfrmUnitShoutPayMainten::edtFactFeeChange()
{
    const Decimal due = Decimal::fromString(edtFee->text()), fact = Decimal::fromString(edtFactFee->text());
    if (due.isValid() && fact.isValid())
        edtDiffFee->setText((due - fact).toString(2));
}

// Sends the texts as entered and leaves the verdict to SettleRow. The shown difference isn't sent,
// just the two amounts it comes from. After a failure the dialog stays open with its entries.
void TfrmUnitShoutPayMainten::bbSaveClick()
{
    settlement::SettleInput in;
    in.id = edtID->text().trimmed();
    in.unitId = edtUnitID->text().trimmed();
    in.receivable = rad_In->isChecked();
    in.fee = edtFee->text();
    in.factFee = edtFactFee->text();
    in.diffReason = edtDiffReason->text();
    in.feeDate = edtFeeDate->text();
    in.feeMonth = edtFeeMonth->text().trimmed();
    in.feePrs = edtFeePrs->text().trimmed();
    in.summary = cmbType->currentText().trimmed();
    in.memo = edtMemo->text().trimmed();
    const settlement::Outcome out = settlement::SettleRow(in);
    ShowOutcome(this, out);
    if (out.ok)
        accept();
}

// ---- 单位应收应付差额列表 ----

TfrmUnitShoutPayDiff::TfrmUnitShoutPayDiff(QWidget* parent) : TfrmListForm(parent) {}

// There is no side to choose in this list, so the columns are set once here and not at each
// search.
void TfrmUnitShoutPayDiff::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位应收应付差额列表");
    d.table = QStringLiteral("B_ShoutPay");
    d.columns = SettledRowColumns();
    d.summaries = SettledRowSums();
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol")};
    d.show = {QStringLiteral("bbEdit")};
    d.filters = {{.name = "edtUnitName", .caption = "选择单位：", .kind = TQuickFilter::Unit, .readOnly = true,
                  .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .width = 220}};
    d.openOnShow = false;
    Describe(d);
    bbEdit->setText(QStringLiteral("费用登记"));
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
}

void TfrmUnitShoutPayDiff::edtUnitNamePropertiesButtonClick()
{
    // After a cancelled pick the list is still read again if a client was chosen earlier; just a
    // cancel with no client does nothing.
    if (PickUnit(this, edtUnitID, edtUnitName) || !edtUnitID->text().isEmpty())
        bbSearchClick();
}

void TfrmUnitShoutPayDiff::bbSearchClick()
{
    // Without a client the list is left as it is, with no message.
    if (edtUnitID->text().trimmed().isEmpty())
        return;
    ADOQuery->SetSQL(settlement::DifferencesSql(), {edtUnitID->text().trimmed()});
    ADOQuery->Open();
}

void TfrmUnitShoutPayDiff::bbEditClick()
{
    TfrmListForm::bbEditClick();
    int row = 0;
    if (!entryRow(this, edtUnitID, QStringLiteral("请选择单位的一项差额费用!"), &row))
        return;
    const auto v = [&](const char* f) { return ADOQuery->Value(row, QLatin1String(f)); };
    {
        std::unique_ptr<TfrmUnitShoutPayDiffMainten> dlg(NewForm<TfrmUnitShoutPayDiffMainten>(this));
        dlg->TakeRow(ADOQuery, row, edtUnitID, edtUnitName);
        dlg->edtFeeDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        dlg->edtFee->setText(MoneyText(v("TotalPay")));
        dlg->edtFactFee->setText(MoneyText(v("TotalPay")));
        dlg->edtDiffFee->setText(MoneyText(v("DiffFee")));
        dlg->edtDiffReason->setText(v("DiffReason").toString());
        // The summary is built from the fee's name: 养老 becomes 养老费用差额. The dialog shows it in a
        // disabled box.
        dlg->cmbType->setEditText(v("FeeName").toString() + QStringLiteral("费用差额"));
        dlg->ApplySide();
        ExecDialog(dlg.get());
    }
    requeryAt(this, row, [this] { bbSearchClick(); });
}

// ---- 收付差额费用处理 ----

TfrmUnitShoutPayDiffMainten::TfrmUnitShoutPayDiffMainten(QWidget* parent)
    : TfrmShoutPayEntry(parent, QStringLiteral("收付差额费用处理"), QStringLiteral("差额处理"))
{
    // Amounts, reason and summary describe what was already settled. What the user supplies is the
    // date, the person and, in edtMemo, the way the difference was handled.
    TEntryLayout& f = m_entry;
    edtFactFee = f.line(QStringLiteral("edtFactFee"), QStringLiteral("实收金额："), true);
    edtDiffFee = f.line(QStringLiteral("edtDiffFee"), QStringLiteral("相差金额："), true);
    edtDiffReason = f.line(QStringLiteral("edtDiffReason"), QStringLiteral("差额原因："), true);
    cmbType = f.combo(QStringLiteral("cmbType"), QStringLiteral("摘要："), true, {});
    cmbType->setEnabled(false);
    edtFeeDate = f.line(QStringLiteral("edtFeeDate"), QStringLiteral("发生日期："));
    edtFeePrs = f.line(QStringLiteral("edtFeePrs"), QStringLiteral("处理人员："));
    edtMemo = f.line(QStringLiteral("edtMemo"), QStringLiteral("处理方式："));
}

// No signal is connected to this one, so the caller has to run it after TakeRow has set the side.
void TfrmUnitShoutPayDiffMainten::ApplySide()
{
    lblFee->setText(rad_In->isChecked() ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："));
}

void TfrmUnitShoutPayDiffMainten::bbSaveClick()
{
    // The two amounts have to be present but are not passed on; DifferenceInput identifies the row
    // by its id.
    if (edtFee->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("费用金额不可为空！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (edtFactFee->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("实际费用金额不可为空！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    settlement::DifferenceInput in;
    in.id = edtID->text().trimmed();
    in.unitId = edtUnitID->text().trimmed();
    in.feeDate = edtFeeDate->text();
    in.feeMonth = edtFeeMonth->text().trimmed();
    in.feePrs = edtFeePrs->text().trimmed();
    in.summary = cmbType->currentText().trimmed();
    in.handling = edtMemo->text().trimmed();
    const settlement::Outcome out = settlement::HandleDifference(in);
    ShowOutcome(this, out);
    if (out.ok)
        accept();
}
