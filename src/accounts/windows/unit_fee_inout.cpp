/*
 * Manages a client's fee entries in B_UnitFeeInOut, from typing them in to having finance confirm
 * or revoke them. The account window lists one client's entries in one of two modes and opens the
 * entry dialog, which can take its amount from a picker of open ledger rows; a separate finance
 * window works on the same table. SQL text and changes to the stored entries come from the
 * unitaccount functions, so the windows here gather input, check the chosen row, show a failed
 * outcome and read the list again. Dialog and picker are set up by their opener in a fixed order:
 * hidden id fields first, then Prepare or Search, then ExecDialog.
 */
#include "accounts/windows/unit_fee_inout.h"

#include "accounts/logic/unit_account.h"
#include "accounts/windows/account_widgets.h"
#include "forms/base/filter_panel.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

using namespace gridcol;
using unitaccount::EntryKind;

namespace {

// Both modes share one column list, so a field added here appears in each. The income flag hides
// FeeIn and FeeBalance and gives FeeOut the caption 服务费 instead of 代缴: service income is read from
// the same FeeOut field as payments made for the client.
std::vector<TGridColumn> accountColumns(bool income)
{
    TGridColumn in = money(QStringLiteral("FeeIn"), QStringLiteral("代收"), !income);
    TGridColumn out = money(QStringLiteral("FeeOut"), income ? QStringLiteral("服务费") : QStringLiteral("代缴"));
    return {text(QStringLiteral("FeeMonth"), QStringLiteral("费用月份"), 70),
            col(QStringLiteral("FeeDate"), QStringLiteral("发生日期"), TGridColumn::Date, 90),
            text(QStringLiteral("FeeRemark"), QStringLiteral("摘要"), 180),
            in,
            out,
            money(QStringLiteral("FeeBalance"), QStringLiteral("余额"), !income),
            text(QStringLiteral("Remark"), QStringLiteral("备注"), 120),
            text(QStringLiteral("ByPrsName"), QStringLiteral("操作员"), 70),
            col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90),
            text(QStringLiteral("AccountCode"), QStringLiteral("科目代码"), 80),
            text(QStringLiteral("AccountName"), QStringLiteral("科目名称"), 100),
            col(QStringLiteral("boolSubmit"), QStringLiteral("提交给财务"), TGridColumn::Check, 70),
            col(QStringLiteral("booleffect"), QStringLiteral("财务确认"), TGridColumn::Check, 60),
            text(QStringLiteral("FeePrs"), QStringLiteral("缴费人员"), 70, false)};
}
}  // namespace

// ---- 单位帐户管理 ----

TfrmUnitFeeInOut::TfrmUnitFeeInOut(QWidget* parent) : TfrmListForm(parent) {}

// Describes the list to the base form and then picks up the editors it made. The order matters:
// the filters are handed over in Describe, so the editor pointers can be fetched only after it,
// and bbSearchClick reads them without a null check.
void TfrmUnitFeeInOut::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位帐户管理");
    d.table = QStringLiteral("B_UnitFeeInOut");
    d.columns = accountColumns(false);
    d.summaries = {{QStringLiteral("FeeIn")}, {QStringLiteral("FeeOut")}};
    d.hide = {QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh")};
    d.show = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSelect"),
              QStringLiteral("bbSearch")};
    // The button handler captures this and runs on a later click, so it may use edtUnitID although
    // that pointer is set further down.
    d.filters = {{.name = "edtUnitName", .caption = "选择单位：", .kind = TQuickFilter::Unit, .readOnly = true,
                  .onButton = [this] { edtUnitNamePropertiesButtonClick(); }, .width = 220},
                 {.name = "edtFeeMonth", .caption = "月份大于：", .kind = TQuickFilter::Month, .width = 70},
                 {.name = "radMode", .kind = TQuickFilter::Radios, .items = {"代收代缴", "服务费收入"},
                  .names = {"rad_fee", "rad_manage"}}};
    // There is no client to list when the window opens, so the first query waits for a choice in
    // the filter panel.
    d.openOnShow = false;
    Describe(d);
    bbSearch->setText(QStringLiteral("查询"));
    bbAdd->setText(QStringLiteral("增加"));
    bbEdit->setText(QStringLiteral("修改"));
    bbDel->setText(QStringLiteral("删除"));
    bbSelect->setText(QStringLiteral("提交"));
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
    edtFeeMonth = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtFeeMonth"));
    rad_fee = findChild<QRadioButton*>(QStringLiteral("rad_fee"));
    rad_manage = findChild<QRadioButton*>(QStringLiteral("rad_manage"));
    // A change of mode needs other columns and another statement, so a click on either button runs
    // the whole search again. Qt emits clicked for the user's click and not for setChecked.
    for (QRadioButton* rb : {rad_fee, rad_manage})
        connect(rb, &QRadioButton::clicked, this, [this] { bbSearchClick(); });
}

void TfrmUnitFeeInOut::edtUnitNamePropertiesButtonClick()
{
    // The list is read again only when the picker reports a choice; otherwise the client and the
    // rows shown stay as they were.
    if (PickUnit(this, edtUnitID, edtUnitName))
        bbSearchClick();
}

// Every action of this window ends here, so this is the one place where the rows are refreshed.
// Without a client it returns before touching the grid or the dataset.
void TfrmUnitFeeInOut::bbSearchClick()
{
    const QString unitId = edtUnitID->text().trimmed();
    if (unitId.isEmpty()) {
        MsgBox(QStringLiteral("请首先选择一个单位！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const bool income = rad_manage->isChecked();
    // The columns are replaced before the query opens, so that the rows arriving are shown under
    // the captions and visibility of their own mode.
    cxGrid->SetColumns(accountColumns(income));
    SqlParams params;
    QString sql;
    if (income) {
        sql = unitaccount::IncomeSql(unitId, edtFeeMonth->text(), &params);
    } else {
        // The collected and paid mode needs two steps: the totals are read first and handed to
        // AccountSql along with the same client and month. Both calls must take the same month
        // text, or the totals would belong to another range than the rows.
        const unitaccount::AccountTotals totals = unitaccount::Totals(unitId, edtFeeMonth->text());
        sql = unitaccount::AccountSql(unitId, edtFeeMonth->text(), totals, &params);
    }
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

// The checks run from the general to the particular: client, open list, a real entry, not yet
// submitted. An empty or closed list gives -1 without a message; the other refusals tell the user
// why. Callers must stop on a negative row before they read any value.
int TfrmUnitFeeInOut::entryRow(bool needClient)
{
    if (needClient && edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return -1;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    // The ID of this row becomes the key for changing, deleting or submitting, so a row that lacks
    // it, or has no date, cannot be acted on.
    if (ADOQuery->Value(row, QStringLiteral("FeeDate")).isNull() || ADOQuery->Value(row, QStringLiteral("ID")).isNull()) {
        MsgBox(QStringLiteral("请选择一项费用!"), kHint, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    // Only the text 1 counts as submitted; a null or empty value lets the action go on.
    if (ADOQuery->Value(row, QStringLiteral("boolSubmit")).toString() == QLatin1String("1")) {
        MsgBox(QStringLiteral("已提交不能再操作!"), kHint, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    return row;
}

void TfrmUnitFeeInOut::bbAddClick()
{
    if (edtUnitID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请选择单位!"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    {
        // edtID is left empty, which is how the dialog knows that it is adding: Prepare then stops
        // after the defaults, and the row for a linked fee stays available. The client must be
        // filled in here, as the dialog has no way of choosing one.
        std::unique_ptr<TfrmUnitFeeInOutMainten> dlg(NewForm<TfrmUnitFeeInOutMainten>(this));
        dlg->SetCaption(QStringLiteral("添加往来费用"));
        dlg->edtUnitID->setText(edtUnitID->text());
        dlg->edtUnitName->setText(edtUnitName->text());
        dlg->Prepare();
        ExecDialog(dlg.get());
    }
    // The list is read again however the dialog was closed, so a cancelled dialog costs one extra
    // query and nothing else.
    bbSearchClick();
}

void TfrmUnitFeeInOut::bbEditClick()
{
    TfrmListForm::bbEditClick();
    const int row = entryRow(true);
    if (row < 0)
        return;
    {
        std::unique_ptr<TfrmUnitFeeInOutMainten> dlg(NewForm<TfrmUnitFeeInOutMainten>(this));
        dlg->SetCaption(QStringLiteral("修改往来费用"));
        // The ID has to be in place before Prepare, which loads the stored entry only when edtID
        // is filled.
        dlg->edtID->setText(ADOQuery->Value(row, QStringLiteral("ID")).toString());
        dlg->edtUnitID->setText(edtUnitID->text());
        dlg->edtUnitName->setText(edtUnitName->text());
        // A stored entry cannot be linked to a ledger row from here. KindClick also keeps that row
        // hidden while edtID is filled, so switching the kind in the dialog does not bring it
        // back.
        dlg->lblDYFee->hide();
        dlg->edtDYFee->hide();
        dlg->btnDYFee->hide();
        dlg->Prepare();
        ExecDialog(dlg.get());
    }
    bbSearchClick();
}

void TfrmUnitFeeInOut::bbDelClick()
{
    // Deleting needs no client in the filter, because the loaded row already carries the key.
    const int row = entryRow(false);
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("删除后不能恢复，确定要删除吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const settlement::Outcome out = unitaccount::DeleteEntry(ADOQuery->Value(row, QStringLiteral("ID")).toString());
    if (!out.ok)
        ShowOutcome(this, out);
    // Runs after a failure too, so the list shows what is stored and not what was expected.
    bbSearchClick();
}

void TfrmUnitFeeInOut::bbSelectClick()
{
    const int row = entryRow(true);
    if (row < 0)
        return;
    if (MsgBox(QStringLiteral("确定要提交吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Once the list read below shows the entry with boolSubmit at 1, entryRow refuses to change,
    // delete or submit it again.
    const settlement::Outcome out = unitaccount::SubmitEntry(ADOQuery->Value(row, QStringLiteral("ID")).toString());
    if (!out.ok)
        ShowOutcome(this, out);
    bbSearchClick();
}

// ---- 往来帐登记 ----

TfrmUnitFeeInOutMainten::TfrmUnitFeeInOutMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("往来帐登记"));
    cxPageControl1->setTabText(0, QStringLiteral("往来费用"));
    TEntryLayout f(cxTabSheet2);
    // The hidden fields carry the dialog's state: an empty edtID means a new entry, edtFeeType
    // holds the code that is saved, and edtDYFeeID the ledger row linked to it.
    edtID = f.hidden(QStringLiteral("edtID"));
    edtUnitID = f.hidden(QStringLiteral("edtUnitID"));
    edtFeeType = f.hidden(QStringLiteral("edtFeeType"));
    edtFeeType->setText(QStringLiteral("UnitFee"));
    edtDYFeeID = f.hidden(QStringLiteral("edtDYFeeID"));
    // This hidden list runs parallel to cmbFeeType: the code at index i belongs to the name at
    // index i. Both must be cleared, filled and moved together.
    cmbFeeTypeCode = NewNamed<QComboBox>(QStringLiteral("cmbFeeTypeCode"), cxTabSheet2);
    cmbFeeTypeCode->hide();
    edtUnitName = f.line(QStringLiteral("edtUnitName"), QStringLiteral("单位名称："), true);
    rad_In = NewNamed<QRadioButton>(QStringLiteral("rad_In"), QStringLiteral("代收"));
    rad_Out = NewNamed<QRadioButton>(QStringLiteral("rad_Out"), QStringLiteral("代缴"));
    rad_OutSR = NewNamed<QRadioButton>(QStringLiteral("rad_OutSR"), QStringLiteral("收入"));
    rad_In->setChecked(true);
    f.pair(QStringLiteral("费用性质："), rad_In, rad_Out);
    // The pair call lays out two buttons, so the third is moved into the same parent by hand and
    // inserted at index 2, after 代收 at 0 and 代缴 at 1. Qt makes radio buttons exclusive among
    // siblings, so with another parent 收入 could be checked along with one of the others.
    rad_OutSR->setParent(rad_Out->parentWidget());
    static_cast<QBoxLayout*>(rad_Out->parentWidget()->layout())->insertWidget(2, rad_OutSR);
    cmbFeeType = f.combo(QStringLiteral("cmbFeeType"), QStringLiteral("费用类型："), false, {});
    // The editor and its button share this container, so KindClick can hide both through the
    // editor's parentWidget.
    auto* dy = new QWidget(cxTabSheet2);
    auto* dyRow = new QHBoxLayout(dy);
    dyRow->setContentsMargins(0, 0, 0, 0);
    edtDYFee = NewNamed<QLineEdit>(QStringLiteral("edtDYFee"), dy);
    edtDYFee->setReadOnly(true);
    btnDYFee = NewButton(QStringLiteral("btnDYFee"), QStringLiteral("选择"), dy);
    dyRow->addWidget(edtDYFee);
    dyRow->addWidget(btnDYFee);
    f.row(QStringLiteral("对应费用："), dy);
    // lastLabel has to be read right after the row is added, before the next row is laid out.
    lblDYFee = f.lastLabel;
    lblDYFee->setObjectName(QStringLiteral("lblDYFee"));
    cmbType = f.combo(QStringLiteral("cmbType"), QStringLiteral("摘要："), true, {});
    edtFee = f.line(QStringLiteral("edtFee"), QStringLiteral("金额："));
    edtFeeDate = f.line(QStringLiteral("edtFeeDate"), QStringLiteral("发生日期："));
    edtFeeMonth = f.line(QStringLiteral("edtFeeMonth"), QStringLiteral("费用月份："));
    edtFeePrs = f.line(QStringLiteral("edtFeePrs"), QStringLiteral("缴费人员："));
    cmbAccountCode = f.combo(QStringLiteral("cmbAccountCode"), QStringLiteral("科目代码："), false, {});
    cmbAccountName = f.combo(QStringLiteral("cmbAccountName"), QStringLiteral("科目名称："), false, {});
    edtMemo = f.line(QStringLiteral("edtMemo"), QStringLiteral("备注："));
    chkSubmit = f.check(QStringLiteral("chkSubmit"), QStringLiteral("保存后自动提交给财务"));

    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select DictCode,DictValue from D_BaseDict where DictType='会计科目' order by ID")))
        while (q.next()) {
            cmbAccountCode->addItem(q.value(0).toString());
            cmbAccountName->addItem(q.value(1).toString());
        }
    // An index of -1 leaves currentText empty, so no account is sent on saving until the user
    // picks one.
    cmbAccountCode->setCurrentIndex(-1);
    cmbAccountName->setCurrentIndex(-1);
    // Codes and names were added in one loop, so equal indexes belong together. Qt emits activated
    // only for the user's choice, so the two lists can move each other without calling back and
    // forth.
    connect(cmbAccountCode, &QComboBox::activated, this, [this](int i) { cmbAccountName->setCurrentIndex(i); });
    connect(cmbAccountName, &QComboBox::activated, this, [this](int i) { cmbAccountCode->setCurrentIndex(i); });
    connect(cmbFeeType, &QComboBox::activated, this, [this](int i) {
        cmbFeeTypeCode->setCurrentIndex(i);
        cmbType->setEditText(cmbFeeType->itemText(i));
        edtFeeType->setText(cmbFeeTypeCode->itemText(i));
    });
    for (QRadioButton* rb : {rad_In, rad_Out, rad_OutSR})
        connect(rb, &QRadioButton::clicked, this, [this] { KindClick(); });
    connect(btnDYFee, &QPushButton::clicked, this, [this] { edtDYFeePropertiesButtonClick(); });
    // Checking rad_In above does not emit clicked, so the lists of the first kind are filled by
    // this call, which also replaces the starting text of edtFeeType.
    KindClick();
}

void TfrmUnitFeeInOutMainten::KindClick()
{
    const EntryKind kind = rad_In->isChecked() ? EntryKind::Collect : rad_OutSR->isChecked() ? EntryKind::Income : EntryKind::Pay;
    // A linked fee belongs to the kind under which it was picked, so it is dropped here; otherwise
    // its ID would be saved with an entry of another kind. The amount in edtFee is left alone.
    edtDYFee->clear();
    edtDYFeeID->clear();
    cmbFeeType->clear();
    cmbFeeTypeCode->clear();
    cmbFeeType->addItems(unitaccount::KindNames(kind));
    cmbFeeTypeCode->addItems(unitaccount::KindCodes(kind));
    // Collected and income entries start on their first fee type, while a payment starts with
    // none: both lists stand at -1 and edtFeeType is empty until the user chooses. The code is set
    // by hand because setCurrentIndex does not emit activated.
    const bool single = kind != EntryKind::Pay;
    cmbFeeType->setCurrentIndex(single ? 0 : -1);
    cmbFeeTypeCode->setCurrentIndex(single ? 0 : -1);
    edtFeeType->setText(single ? cmbFeeTypeCode->itemText(0) : QString());
    const bool linkable = kind != EntryKind::Pay && edtID->text().trimmed().isEmpty();
    lblDYFee->setVisible(linkable);
    edtDYFee->parentWidget()->setVisible(linkable);
}

void TfrmUnitFeeInOutMainten::Prepare()
{
    // The defaults go in first for both cases; a stored entry then overwrites the date, the month
    // and the person with its own.
    edtFeeDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    edtFeeMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    edtFeePrs->setText(OperatorInfo.OprName);
    if (edtID->text().trimmed().isEmpty())
        return;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select FeeType,FeeIn,FeeOut,FeeDate,FeeMonth,FeePrs,FeeRemark,Remark from B_UnitFeeInOut where ID=?"),
                   {edtID->text().trimmed().toLongLong()}) ||
        !q.next())
        return;
    const QString type = q.value(0).toString();
    const EntryKind kind = unitaccount::KindOfFeeType(type);
    (kind == EntryKind::Collect ? rad_In : kind == EntryKind::Income ? rad_OutSR : rad_Out)->setChecked(true);
    // Must run before the fields are filled, because it empties and refills the type lists;
    // checking the button from code does not trigger it.
    KindClick();
    // A collected amount is in column 1, FeeIn; payments and income are both in column 2, FeeOut.
    edtFee->setText(MoneyText(q.value(kind == EntryKind::Collect ? 1 : 2)));
    edtFeeDate->setText(q.value(3).toDate().toString(QStringLiteral("yyyy-MM-dd")));
    edtFeeMonth->setText(q.value(4).toString());
    edtFeePrs->setText(q.value(5).toString());
    // findText gives -1 for a code that the kind's list lacks. Both lists then show nothing, but
    // edtFeeType still gets the stored code, so saving sends it back unchanged.
    const int i = cmbFeeTypeCode->findText(type);
    cmbFeeTypeCode->setCurrentIndex(i);
    cmbFeeType->setCurrentIndex(i);
    edtFeeType->setText(type);
    cmbType->setEditText(q.value(6).toString());
    edtMemo->setText(q.value(7).toString());
}

void TfrmUnitFeeInOutMainten::edtDYFeePropertiesButtonClick()
{
    std::unique_ptr<TfrmUnitShoutPayList> picker(NewForm<TfrmUnitShoutPayList>(this));
    // Search reads these two fields, so they are set before it.
    picker->edtUnitID->setText(edtUnitID->text());
    picker->edtFeeType->setText(edtFeeType->text());
    picker->Search();
    if (ExecDialog(picker.get()) != QDialog::Accepted || !picker->ADOQuery->Active() || picker->ADOQuery->IsEmpty())
        return;
    const int row = CurrentOrFirst(picker->cxGrid->CurrentRow(), picker->ADOQuery->rowCount());
    // The picked row supplies the link, the name shown and the amount, which replaces whatever was
    // typed in edtFee.
    edtDYFeeID->setText(picker->ADOQuery->Value(row, QStringLiteral("ID")).toString());
    edtDYFee->setText(picker->ADOQuery->Value(row, QStringLiteral("FeeName")).toString());
    edtFee->setText(MoneyText(picker->ADOQuery->Value(row, QStringLiteral("TotalPay"))));
}

void TfrmUnitFeeInOutMainten::bbSaveClick()
{
    // Collects the fields as they stand and leaves the storing to SaveEntry. On failure the dialog
    // stays open with the input intact; on success AfterSaved runs, if one was set, before the
    // dialog closes as accepted.
    unitaccount::EntryInput in;
    in.id = edtID->text().trimmed();
    in.unitId = edtUnitID->text().trimmed();
    in.kind = rad_In->isChecked() ? EntryKind::Collect : rad_OutSR->isChecked() ? EntryKind::Income : EntryKind::Pay;
    in.feeType = edtFeeType->text().trimmed();
    in.summary = cmbType->currentText().trimmed();
    in.amount = edtFee->text();
    in.date = edtFeeDate->text();
    in.month = edtFeeMonth->text();
    in.feePrs = edtFeePrs->text().trimmed();
    in.accountCode = cmbAccountCode->currentText();
    in.accountName = cmbAccountName->currentText();
    in.memo = edtMemo->text().trimmed();
    in.linkedId = edtDYFeeID->text().trimmed();
    in.submit = chkSubmit->isChecked();
    const settlement::Outcome out = unitaccount::SaveEntry(in);
    if (!out.ok) {
        ShowOutcome(this, out);
        return;
    }
    if (AfterSaved)
        AfterSaved();
    accept();
}

// ---- 单位费用计算列表 (picker) ----

TfrmUnitShoutPayList::TfrmUnitShoutPayList(QWidget* parent) : TfrmListForm(parent) {}

void TfrmUnitShoutPayList::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("单位费用计算列表");
    d.table = QStringLiteral("B_ShoutPay");
    d.columns = {text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180), text(QStringLiteral("ID"), QStringLiteral("编号"), 60, false),
                 text(QStringLiteral("PayMonth"), QStringLiteral("费用月份"), 70), text(QStringLiteral("FeeName"), QStringLiteral("费用说明"), 200),
                 money(QStringLiteral("TotalPay"), QStringLiteral("费用合计"))};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol")};
    d.show = {QStringLiteral("bbSelect")};
    d.openOnShow = false;
    // The opener reads the chosen row after the dialog has closed, so the form must outlive its
    // closing; the opener's unique_ptr deletes it.
    d.freeOnClose = false;
    d.keepLayout = false;
    Describe(d);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), this);
    edtUnitID->hide();
    edtFeeType = NewNamed<QLineEdit>(QStringLiteral("edtFeeType"), this);
    edtFeeType->hide();
    // Activating a row is the same as choosing it. With no rows there is nothing to hand back, so
    // the dialog is not accepted.
    connect(cxGrid, &TDataGrid::rowActivated, this, [this](int) {
        if (ADOQuery->Active() && !ADOQuery->IsEmpty())
            accept();
    });
}

void TfrmUnitShoutPayList::Search()
{
    ADOQuery->SetSQL(unitaccount::OpenRowsSql(), unitaccount::OpenRowsParams(edtUnitID->text().trimmed(), edtFeeType->text().trimmed()));
    ADOQuery->Open();
}

// ---- 财务收费确认 ----

TfrmUnitFeeInOutEffect::TfrmUnitFeeInOutEffect(QWidget* parent) : TfrmListForm(parent) {}

void TfrmUnitFeeInOutEffect::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d;
    d.caption = QStringLiteral("财务收费确认");
    d.table = QStringLiteral("B_UnitFeeInOut");
    d.columns = {text(QStringLiteral("CWCode"), QStringLiteral("财务代码"), 70),
                 text(QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180),
                 text(QStringLiteral("FeeMonth"), QStringLiteral("费用月份"), 70),
                 col(QStringLiteral("FeeDate"), QStringLiteral("发生日期"), TGridColumn::Date, 90),
                 text(QStringLiteral("FeeRemark"), QStringLiteral("摘要"), 180),
                 money(QStringLiteral("FeeIn"), QStringLiteral("代收/收入")),
                 money(QStringLiteral("FeeOut"), QStringLiteral("代缴")),
                 text(QStringLiteral("ByPrsName"), QStringLiteral("操作员"), 70),
                 col(QStringLiteral("ByTime"), QStringLiteral("操作日期"), TGridColumn::Date, 90),
                 text(QStringLiteral("AccountCode"), QStringLiteral("科目代码"), 80),
                 text(QStringLiteral("AccountName"), QStringLiteral("科目名称"), 100),
                 col(QStringLiteral("boolSubmit"), QStringLiteral("提交给财务"), TGridColumn::Check, 70),
                 col(QStringLiteral("booleffect"), QStringLiteral("财务确认"), TGridColumn::Check, 60),
                 money(QStringLiteral("FeeBalance"), QStringLiteral("余额"), false),
                 text(QStringLiteral("FeePrs"), QStringLiteral("缴费人员"), 70, false)};
    d.summaries = {{QStringLiteral("FeeOut")}, {QStringLiteral("FeeIn")}};
    d.hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh"),
              QStringLiteral("bbSaveAs")};
    d.show = {QStringLiteral("bbSelect"), QStringLiteral("bbDel"), QStringLiteral("bbSearch")};
    // Unlike in the account window, the search follows whatever PickUnit returns, as this list can
    // also be read without a client.
    d.filters = {{.name = "edtUnitName", .caption = "选择单位：", .kind = TQuickFilter::Unit, .readOnly = true,
                  .onButton = [this] {
                      PickUnit(this, edtUnitID, edtUnitName);
                      bbSearchClick();
                  },
                  .width = 220}};
    // FormShow runs the search itself, so the base form is told not to open the list as well.
    d.openOnShow = false;
    Describe(d);
    bbSelect->setText(QStringLiteral("收费确认"));
    // The delete button is reused under another caption: here it calls RevokeEntry for the current
    // row, not DeleteEntry.
    bbDel->setText(QStringLiteral("撤销"));
    edtUnitName = FilterPanel()->Editor<QLineEdit>(QStringLiteral("edtUnitName"));
    edtUnitID = FilterPanel()->IdEditor(QStringLiteral("edtUnitName"));
}

void TfrmUnitFeeInOutEffect::FormShow()
{
    TfrmListForm::FormShow();
    bbSearchClick();
}

void TfrmUnitFeeInOutEffect::bbSearchClick()
{
    SqlParams params;
    // An empty client is passed on as it is, so the list can be filled as soon as the window
    // shows.
    const QString sql = unitaccount::FinanceSql(edtUnitID->text().trimmed(), &params);
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
}

void TfrmUnitFeeInOutEffect::bbSelectClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要收费确认吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const settlement::Outcome out = unitaccount::ConfirmEntry(CurrentKey().toString());
    if (!out.ok)
        ShowOutcome(this, out);
    bbSearchClick();
}

void TfrmUnitFeeInOutEffect::bbDelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const settlement::Outcome out = unitaccount::RevokeEntry(CurrentKey().toString());
    if (!out.ok)
        ShowOutcome(this, out);
    bbSearchClick();
}
