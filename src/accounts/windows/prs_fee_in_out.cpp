/*
 * Takes a person's fee from entry to confirmed payment through two lists and one dialog. The
 * dialog gathers a new entry for prsfee::EnterFee; the register list cancels or submits entered
 * rows; the confirmation list derives from it, keeps its columns and overrides both actions to
 * work on submitted rows. The list actions ask the user, call prsfee with the current key, show a
 * refusal and refresh. The decision whether a row may change lies in prsfee, and the windows only
 * pass on its answer.
 */
#include "accounts/windows/prs_fee_in_out.h"

#include "accounts/logic/prs_fee.h"
#include "forms/base/form_seams.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Success says nothing, and neither does a refusal without text; the refresh that follows is then
// the only visible answer.
void showRefusal(const charges::Outcome& out)
{
    if (!out.ok && !out.message.isEmpty())
        MsgBox(out.message, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// ---- TfrmPrsFeeInOut ---------------------------------------------------------------------

TfrmPrsFeeInOut::TfrmPrsFeeInOut(QWidget* parent) : TfrmListForm(parent) {}

// Leaves sql and actions empty for the caller: each window's FormCreate adds its own before
// Describe. A column added here appears in both lists.
TListDescription TfrmPrsFeeInOut::FeeList(const QString& caption)
{
    using C = TGridColumn;
    TListDescription d;
    d.caption = caption;
    d.table = QStringLiteral("B_PrsFeeInOut");
    d.columns = {{"PrsName", "姓名", 80},       {"FeeDate", "发生日期", 85, C::Date}, {"FeeType", "费用类型", 90},
                 {"FeeRemark", "补缴区间", 120}, {"FeeMonth", "费用月份", 70},       {"FeeIn", "应收金额", 85, C::Money},
                 {"ByPrsName", "操作员", 70},     {"ByTime", "操作日期", 85, C::Date}};
    d.summaries = {{QStringLiteral("PrsName"), TGridSummary::Count}, {QStringLiteral("FeeIn")}};
    d.hide = {QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbSetCol")};
    return d;
}

void TfrmPrsFeeInOut::FormCreate()
{
    TfrmListForm::FormCreate();
    TListDescription d = FeeList(QStringLiteral("个人缴费登记"));
    // The administrator flag is text, and "1" alone counts as set; it goes into the SQL, so it can
    // change which rows are listed.
    const SqlFragment f = prsfee::RegisterListSql(OperatorInfo.IfAdmin == QStringLiteral("1"));
    d.sql = f.sql;
    d.params = f.params;
    d.actions = {{QStringLiteral("bbCancel"), QStringLiteral("取消"), [this] { bbCancelClick(); }},
                 {QStringLiteral("bbEffect"), QStringLiteral("提交确认"), [this] { bbEffectClick(); }}};
    Describe(d);
}

void TfrmPrsFeeInOut::bbAddClick()
{
    auto* dlg = NewForm<TfrmPrsFeeInOutMainten>(this);
    // The callback captures this list, which is sound because the dialog is run and deleted before
    // the method returns.
    dlg->AfterSave = [this] { bbRefreshClick(); };
    ExecDialog(dlg);
    delete dlg;
}

void TfrmPrsFeeInOut::bbCancelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    // Taken before the message boxes open, so the answer applies to the row that was current at
    // the click.
    const QVariant id = CurrentKey();
    // A filled WageListID marks a row brought in by the wage import, which is submitted when the
    // wages are posted and so is turned away here. A null or blank value becomes an empty string
    // after trimming and lets the row through.
    if (!ADOQuery->Value(cxGrid->CurrentRow(), QStringLiteral("WageListID")).toString().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("此记录来自工资导入，不能手工提交，工资记账时会自动提交此项！"), QStringLiteral("警告"),
               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("取消后不能再收费，确定取消吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    showRefusal(prsfee::CancelEntered(id));
    // Refreshed after a refusal as well, since that can mean the row is no longer in the state the
    // list shows.
    bbRefreshClick();
}

void TfrmPrsFeeInOut::bbEffectClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    const QVariant id = CurrentKey();
    // The same guard as in bbCancelClick: wage rows are not submitted by hand.
    if (!ADOQuery->Value(cxGrid->CurrentRow(), QStringLiteral("WageListID")).toString().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("此记录来自工资导入，不能手工提交，工资记账时会自动提交此项！"), QStringLiteral("警告"),
               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("提交后，财务就可以收款，确定提交吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    showRefusal(prsfee::Submit(id));
    bbRefreshClick();
}

// ---- TfrmPrsFeeInOutMainten --------------------------------------------------------------

TfrmPrsFeeInOutMainten::TfrmPrsFeeInOutMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    SetCaption(QStringLiteral("添加缴费记录"));
    using namespace fd;
    DescribeFields(
        {.table = "B_PrsFeeInOut",
         .fields = {Text("PrsName", "edtPrsName", "姓名：")
                        .ReadOnly()
                        .With({.control = "edtPrsNameButton", .caption = "...",
                               .clicked = [this] { edtPrsNamePropertiesButtonClick(); }}),
                    Dict("FeeType", "cmbType", "费用类型：", "个人缴费类型"),
                    Text("FeeRemark", "edtFeeRemark", "补缴区间："),
                    Money("FeeIn", "edtFee", "应收金额："),
                    Text("FeeDate", "edtFeeDate", "发生日期："),
                    Text("FeeMonth", "edtFeeMonth", "费用月份："),
                    Text("FeePrs", "edtFeePrs", "缴费人员："),
                    Memo("Remark", "edtMemo", "备注："),
                    Text("PrsID", "edtPrsID").Hidden(),
                    Text("UnitID", "edtUnitID").Hidden(),
                    Text("UnitName", "edtUnitName").Hidden()}});
    // The defaults come after DescribeFields, because the editors they look up by name are created
    // from that description.
    Editor<QLineEdit>(QStringLiteral("edtFeeDate"))->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Editor<QLineEdit>(QStringLiteral("edtFeeMonth"))->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    Editor<QLineEdit>(QStringLiteral("edtFeePrs"))->setText(OperatorInfo.OprName);
}

void TfrmPrsFeeInOutMainten::edtPrsNamePropertiesButtonClick()
{
    auto* picker = NewForm<TfrmSelectPerson>(this);
    // Accepting a picker without a current row leaves the fields as they were. The picker and this
    // form use the same four column names, so one loop copies them, including the hidden PrsID,
    // UnitID and UnitName that the save needs.
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        for (const char* f : {"PrsID", "PrsName", "UnitID", "UnitName"})
            Fields()->SetValue(QString::fromLatin1(f), picker->CurrentValue(QString::fromLatin1(f)));
    }
    delete picker;
}

void TfrmPrsFeeInOutMainten::bbSaveClick()
{
    // Every field is passed as text, the amount too, so checking it is left to EnterFee.
    auto text = [this](const char* column) { return Fields()->Value(QString::fromLatin1(column)).toString(); };
    prsfee::FeeEntry e;
    e.prsId = text("PrsID");
    e.prsName = text("PrsName");
    e.unitId = text("UnitID");
    e.unitName = text("UnitName");
    e.feeType = text("FeeType");
    e.feeRemark = text("FeeRemark");
    e.fee = text("FeeIn");
    e.feeDate = text("FeeDate");
    e.feeMonth = text("FeeMonth");
    e.feePrs = text("FeePrs");
    e.memo = text("Remark");
    const auto out = prsfee::EnterFee(e);
    if (!out.ok) {
        MsgBox(out.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        // The field to focus is found from the wording of the message: an exact match for the fee
        // type, a prefix for the amount. Rewording these in prsfee would lose the focus without an
        // error. With other messages the focus is not moved.
        if (out.message == QStringLiteral("费用类型不可为空！"))
            Editor<QWidget>(QStringLiteral("cmbType"))->setFocus();
        else if (out.message.startsWith(QStringLiteral("费用金额")) || out.message.startsWith(QStringLiteral("应收金额")))
            Editor<QWidget>(QStringLiteral("edtFee"))->setFocus();
        return;
    }
    // Runs before accept, so the list behind is already fresh when the dialog closes; a dialog
    // opened without a callback simply skips it.
    if (AfterSave)
        AfterSave();
    accept();
}

// ---- TfrmPrsFeeInOutEffect ---------------------------------------------------------------

TfrmPrsFeeInOutEffect::TfrmPrsFeeInOutEffect(QWidget* parent) : TfrmPrsFeeInOut(parent) {}

void TfrmPrsFeeInOutEffect::FormCreate()
{
    // Calls the grandparent on purpose: the parent's FormCreate would describe the register list,
    // with its own SQL and actions, first.
    TfrmListForm::FormCreate();
    TListDescription d = FeeList(QStringLiteral("个人缴费确认"));
    d.sql = prsfee::EffectListSql();
    // Adds to the three buttons FeeList already hides, since fees are not entered in this window.
    d.hide << QStringLiteral("bbAdd");
    d.actions = {{QStringLiteral("bbCancel"), QStringLiteral("取消"), [this] { bbCancelClick(); }},
                 {QStringLiteral("bbEffect"), QStringLiteral("缴费确认"), [this] { bbEffectClick(); }}};
    Describe(d);
}

void TfrmPrsFeeInOutEffect::bbCancelClick()
{
    if (MsgBox(QStringLiteral("取消后不能再收费，确定取消吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // CurrentKey is read only once the list is known to be open and to have rows.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    showRefusal(prsfee::CancelSubmitted(CurrentKey()));
    bbRefreshClick();
}

void TfrmPrsFeeInOutEffect::bbEffectClick()
{
    if (MsgBox(QStringLiteral("确定已经收费吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    showRefusal(prsfee::Confirm(CurrentKey()));
    bbRefreshClick();
}
