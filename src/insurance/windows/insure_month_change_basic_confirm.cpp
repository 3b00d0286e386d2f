/*
 * Confirms, refuses or reverses base changes in two windows, each with a plain and an A04 variant.
 * The variant is held in m_coupled, which is set once during construction and then selects the
 * hidden columns, some wording and the function that RunStep is given. Confirming and refusing
 * take submitted rows that are ticked; reversing takes the single current row of the confirmed
 * list.
 */
#include "insurance/windows/insure_month_change_basic_confirm.h"

#include "foundation/message_box.h"

using namespace monthreg;

// ---- 基数变更确认 ----

TfrmInsureMonthChangeBasicConfirm::TfrmInsureMonthChangeBasicConfirm(QWidget* parent)
    : TfrmInsureMonthChangeBasicConfirm(false, parent)
{
}

// The public constructor delegates here with false and the A04 subclass passes true. The flag has
// to be fixed at construction because WindowShape and FormCreate both read it.
TfrmInsureMonthChangeBasicConfirm::TfrmInsureMonthChangeBasicConfirm(bool coupled, QWidget* parent)
    : TfrmMonthRegisterWindow(parent), m_coupled(coupled)
{
}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthChangeBasicConfirm::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保基数变更确认");
    s.title = QStringLiteral("基数变更确认");
    s.reg = Register::BaseChange;
    s.state = ListState::Submitted;
    // Reason is added to the shared columns and made editable below, so that the reason for a
    // refusal can be typed in the row before 不成功 is clicked.
    s.columns = QStringList{QString()} + BaseChangeColumns() + QStringList{QStringLiteral("Reason")};
    if (!m_coupled)   // the A04 windows show the insurance month
        s.hidden = {QStringLiteral("TheInsureMonth")};
    s.editable = {QStringLiteral("InsureSubType"), QStringLiteral("FromBasic"), QStringLiteral("Reason")};
    s.adminChargeBy = true;
    return s;
}

void TfrmInsureMonthChangeBasicConfirm::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddItem(QStringLiteral("tbOK"), QStringLiteral("确认"), [this] { tbOKClick(); });
    AddItem(QStringLiteral("tbNo"), m_coupled ? QStringLiteral("撤销申请") : QStringLiteral("不成功"), [this] { tbNoClick(); });
    AddItem(QStringLiteral("btnAllDo"), QStringLiteral("全选"), [this] { btnAllDoClick(); });
    AddCommonItems(false);
}

void TfrmInsureMonthChangeBasicConfirm::tbOKClick()
{
    if (!HasRows())
        return;
    if (MsgBox(QStringLiteral("确定要确认选中的申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Only the step differs between the variants; both get the same ticked ids.
    RunStep(m_coupled ? ConfirmCoupledBaseChanges : ConfirmBaseChanges, TickedIds());
}

void TfrmInsureMonthChangeBasicConfirm::tbNoClick()
{
    if (!HasRows())
        return;
    // %1 takes the word of the variant, so the question ends in 确定撤销吗 for A04 and 确定不成功吗
    // otherwise.
    const QString text = QStringLiteral("该员工不再办理保险变动业务,如以后再做变动还需从费用计算模块重新提交，确定%1吗？")
                             .arg(m_coupled ? QStringLiteral("撤销") : QStringLiteral("不成功"));
    if (MsgBox(text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Refusing asks twice, the second time with 重复提示 in front of the same text, and both answers
    // must be OK. Both variants then call the same RefuseBaseChanges; in this method the flag
    // changes only the wording.
    if (MsgBox(QStringLiteral("重复提示：") + text, QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(RefuseBaseChanges, TickedIds());
}

// ---- 每月基数变更反确认 ----

TfrmInsureMonthChangeBasicConfirmNo::TfrmInsureMonthChangeBasicConfirmNo(QWidget* parent)
    : TfrmInsureMonthChangeBasicConfirmNo(false, parent)
{
}

TfrmInsureMonthChangeBasicConfirmNo::TfrmInsureMonthChangeBasicConfirmNo(bool coupled, QWidget* parent)
    : TfrmMonthRegisterWindow(parent), m_coupled(coupled)
{
}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthChangeBasicConfirmNo::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保每月基数变更反确认");
    s.title = QStringLiteral("每月基数变更反确认");
    s.reg = Register::BaseChange;
    s.state = ListState::Confirmed;
    // There is no unnamed first column here, as this window works on the current row and not on
    // ticks.
    s.columns = BaseChangeColumns();
    if (!m_coupled)   // the A04 windows show the insurance month
        s.hidden = {QStringLiteral("TheInsureMonth")};
    s.editable = {QStringLiteral("InsureSubType"), QStringLiteral("FromBasic")};
    s.adminChargeBy = true;
    return s;
}

void TfrmInsureMonthChangeBasicConfirmNo::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddItem(QStringLiteral("tbOK"), QStringLiteral("反确认"), [this] { tbOKClick(); });
    AddCommonItems(true);
}

void TfrmInsureMonthChangeBasicConfirmNo::tbOKClick()
{
    const QString id = CurrentId();
    if (!HasRows() || id.isEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要反确认当前基数变更人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The flag is copied to a local so that the lambda captures a plain value and does not depend
    // on this window.
    const bool coupled = m_coupled;
    RunStep(
        [coupled](const QString& kind, const QStringList& ids) {
            // RunStep hands over a list of ids, while the reversal functions take one id. The list
            // holds just the current id, so value(0) gives it back.
            return coupled ? ReverseCoupledBaseChange(kind, ids.value(0)) : ReverseBaseChange(kind, ids.value(0));
        },
        {id});
}
