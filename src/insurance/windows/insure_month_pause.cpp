/*
 * Takes insurance pauses from entry to release in three windows over the pause register. Entered
 * rows are put in force by ConfirmPauses directly from the entry window, without the separate
 * submit and confirm windows that base changes have. The release window lists the confirmed rows
 * and lifts one at a time through ReleasePause, and the browse window shows rows in any state. All
 * three build their grids from the same column helpers, so a change to a helper reaches several
 * windows.
 */
#include "insurance/windows/insure_month_pause.h"

#include "foundation/message_box.h"

using namespace monthreg;

namespace {
// The list order is the order in which the columns are passed to the grid. TheInsureMonth is part
// of it although each of the three windows hides it, so dropping it here would leave their hidden
// lists naming a missing column.
QStringList personColumns()
{
    return {QStringLiteral("TheMonth"), QStringLiteral("TheInsureMonth"), QStringLiteral("Unitid"),
            QStringLiteral("UnitName"), QStringLiteral("PrsID"),          QStringLiteral("PrsName"),
            QStringLiteral("PrsCode"),  QStringLiteral("PrsInsureCode"),  QStringLiteral("InsureSubType"),
            QStringLiteral("InsureBasic"), QStringLiteral("UnitRate"),    QStringLiteral("PrsRate")};
}
// Kept apart from the person columns because the release window shows no fees.
QStringList feeColumns() { return {QStringLiteral("UnitFee"), QStringLiteral("PrsFee"), QStringLiteral("InsureFixed")}; }
}  // namespace

// ---- 保险暂停登记 ----

TfrmInsureMonthPause::TfrmInsureMonthPause(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthPause::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保暂停登记");
    s.title = QStringLiteral("保险暂停登记");
    s.reg = Register::Pause;
    s.state = ListState::Entered;
    s.columns = QStringList{QString()} + personColumns() + feeColumns();
    // Of the three fee columns only InsureFixed remains visible, and it is also the only one of
    // them that can be edited.
    s.hidden = {QStringLiteral("TheInsureMonth"), QStringLiteral("UnitFee"), QStringLiteral("PrsFee")};
    s.editable = {QStringLiteral("InsureSubType"), QStringLiteral("InsureBasic"), QStringLiteral("UnitRate"),
                  QStringLiteral("PrsRate"), QStringLiteral("InsureFixed")};
    return s;
}

void TfrmInsureMonthPause::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddItem(QStringLiteral("tbAdd"), QStringLiteral("新加人员"), [this] { tbAddClick(); });
    AddItem(QStringLiteral("tbImport"), QStringLiteral("导入"), [this] { tbImportClick(); });
    AddItem(QStringLiteral("tbOK"), QStringLiteral("确定"), [this] { tbOKClick(); });
    AddItem(QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); });
    AddItem(QStringLiteral("btnAllDo"), QStringLiteral("全选"), [this] { btnAllDoClick(); });
    AddCommonItems(false);
}

void TfrmInsureMonthPause::tbAddClick() { AddPersonsClick(QStringLiteral("确定添加人员保险暂停记录吗？")); }

void TfrmInsureMonthPause::tbImportClick() { ImportClick(QStringLiteral("人员保险暂停导入")); }

// Puts the ticked rows in force after a yes/no question. There is no later confirmation window for
// pauses, so this answer is the last check before ConfirmPauses runs.
void TfrmInsureMonthPause::tbOKClick()
{
    if (MsgBox(QStringLiteral("确定要提交确认？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    RunStep(ConfirmPauses, TickedIds());
}

// Deletes the ticked rows while they are still in the entered list. An empty list returns before
// the question.
void TfrmInsureMonthPause::tbCancelClick()
{
    if (!HasRows())
        return;
    if (MsgBox(QStringLiteral("确定撤销选中的人员吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    RunStep(DeletePauses, TickedIds());
}

// ---- 保险暂停浏览 ----

TfrmInsureMonthPauseBrower::TfrmInsureMonthPauseBrower(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthPauseBrower::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保暂停浏览");
    s.title = QStringLiteral("保险暂停浏览");
    s.reg = Register::Pause;
    s.state = ListState::Any;
    // Both flags stay visible here, and there is no StateName column as in the base-change browse
    // window, so a row's state is read from the flags.
    s.columns = personColumns() + feeColumns() + QStringList{QStringLiteral("boolSubmit"), QStringLiteral("boolEffect")};
    s.hidden = {QStringLiteral("TheInsureMonth"), QStringLiteral("UnitFee"), QStringLiteral("PrsFee")};
    s.adminChargeBy = true;
    return s;
}

void TfrmInsureMonthPauseBrower::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddCommonItems(false);
}

// ---- 保险暂停解除 ----

TfrmInsureMonthPauseConfirmNo::TfrmInsureMonthPauseConfirmNo(QWidget* parent) : TfrmMonthRegisterWindow(parent) {}

TfrmMonthRegisterWindow::Shape TfrmInsureMonthPauseConfirmNo::WindowShape() const
{
    Shape s;
    s.caption = QStringLiteral("社保暂停解除");
    s.title = QStringLiteral("保险暂停解除");
    s.reg = Register::Pause;
    s.state = ListState::Confirmed;
    // Neither the unnamed first column nor any editable column is set: a row is only selected
    // here, and the step uses the current one.
    s.columns = personColumns();
    s.hidden = {QStringLiteral("TheInsureMonth")};
    s.basicCaption = QStringLiteral("基数");
    s.adminChargeBy = true;
    return s;
}

void TfrmInsureMonthPauseConfirmNo::FormCreate()
{
    TfrmMonthRegisterWindow::FormCreate();
    AddItem(QStringLiteral("tbOK"), QStringLiteral("解除"), [this] { tbOKClick(); });
    AddCommonItems(true);
}

// Lifts the pause of the current row only. The id is read before the question, so the step runs on
// the row that was current when the button was clicked.
void TfrmInsureMonthPauseConfirmNo::tbOKClick()
{
    const QString id = CurrentId();
    if (!HasRows() || id.isEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要解除保险暂停状态吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The lambda fits ReleasePause, which takes a single id, to the kind-and-list form that
    // RunStep calls. It captures nothing, since the id travels in the list and comes back through
    // value(0).
    RunStep([](const QString& kind, const QStringList& ids) { return ReleasePause(kind, ids.value(0)); }, {id});
}
