/*
 * Runs the review of open change rows, additions and removals together. The reviewer corrects
 * cells, ticks rows and either submits them or sends them back to the open state. Edits are
 * written as the cursor leaves a row, so there is no separate button for saving them: the save
 * item submits. The overrides describe the window to the base class, and both actions end in
 * RunStep.
 */
#include "insurance/windows/insure_prs_app_check.h"

#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace prschange;
using C = TGridColumn;

TfrmInsurePrsAppCheck::TfrmInsurePrsAppCheck(QWidget* parent) : TfrmPrsChangeWindow(parent) {}

TfrmPrsChangeWindow::Shape TfrmInsurePrsAppCheck::WindowShape() const
{
    Shape s;
    s.title = QStringLiteral("人员变动审核");
    s.state = ListState::Open;
    s.fields = {QStringLiteral("cmbChangeType"), QStringLiteral("cmbPrs"), QStringLiteral("chkSucceed")};
    // Matches the toolbar, which has no plain save item. With OnSave the user would have no button
    // here that is meant just for storing edits.
    s.editWrite = TEditWrite::OnRowLeave;
    s.unitCodeOfKind = true;
    return s;
}

void TfrmInsurePrsAppCheck::FormCreate()
{
    TfrmPrsChangeWindow::FormCreate();
    SetCaption(QStringLiteral("社保人员变动申请确认"));
    // These choices do not depend on the kind, so they are filled once here. KindSetUp leaves this
    // list alone; adding them there without clearing would double them at each change of kind.
    cmbChangeType->addItems({QStringLiteral("全部"), QStringLiteral("新增"), QStringLiteral("恢复"), QStringLiteral("中断"),
                             QStringLiteral("终止")});
    ToolButton3 = AddItem(QStringLiteral("ToolButton3"), QStringLiteral("全部选中"), [this] { btnAllDoClick(); });
    // Bound to tbSaveCheckClick, which submits, and not to the tbSaveClick used by the save items
    // of the application and confirmation windows.
    tbSave = AddItem(QStringLiteral("tbSave"), QStringLiteral("审核保存"), [this] { tbSaveCheckClick(); });
    tbCancel = AddItem(QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); });
    btnExport = AddItem(QStringLiteral("btnExport"), QStringLiteral("导出Excel"), [this] { btnExportClick(); });
    tbClose = AddItem(QStringLiteral("tbClose"), QStringLiteral("退出(&X)"), [this] { tbCloseClick(); });
}

std::vector<TGridColumn> TfrmInsurePrsAppCheck::KindColumns(const QString& kind) const
{
    // The columns are the same for every kind: the wage caption is fixed text, and the choices
    // come from general dictionaries where the other windows ask for lists by kind.
    Q_UNUSED(kind);
    std::vector<TGridColumn> cols{
        {QString(), QStringLiteral("选择"), 40, C::Check, -1, true, C::WindowTick},
        {QStringLiteral("TheMonth"), QStringLiteral("自然月份"), 70},
        {QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70},
        {QStringLiteral("boolSucceed"), QStringLiteral("是否成功"), 50},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险号"), 90},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("个人保险号"), 90, C::Text, -1, true, C::Typed},
        {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("WageBasic"), QStringLiteral("申报基数"), 80, C::Money},
        {QStringLiteral("AgedBookState"), QStringLiteral("保险本状态"), 80, C::List, -1, true, C::Typed,
         GetDictValues(QStringLiteral("保险本状态"))},
        {QStringLiteral("ChangeType"), QStringLiteral("业务类型"), 70, C::List, -1, true, C::Typed,
         GetDictValues(QStringLiteral("社会保险人员变动状态"))},
        {QStringLiteral("Remark"), QStringLiteral("专员备注"), 100},
        {QStringLiteral("Reason"), QStringLiteral("未成功原因"), 100, C::Text, -1, true, C::Typed},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
    };
    // The captions are narrow UTF-8 literals, which QLatin1String would garble; it is used for the
    // ASCII field names alone.
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"DoInsureMonth", "上报月份"}, {"AddDelType", "变动类型"}, {"Sex", "性别"}, {"ByOprName", "操作员"},
             {"ByTime", "登记日期"}, {"ID", "序号"}})
        cols.push_back({QLatin1String(field), QString::fromUtf8(caption), 70, C::Auto, -1, false});
    return cols;
}

void TfrmInsurePrsAppCheck::KindSetUp(const QString& kind)
{
    edtWageMonth->clear();   // the review lists every month at first
    // The list of people depends on the kind, so the old entries are removed before the new ones
    // are added.
    cmbPrs->clear();
    cmbPrs->addItems(WithBlank(GetInsureChargeByList(kind)));
}

// Uses the same step as the application window's submit, but without asking first.
void TfrmInsurePrsAppCheck::tbSaveCheckClick() { RunStep(SubmitChanges, true); }

void TfrmInsurePrsAppCheck::tbCancelClick()
{
    // Leaves before the question when no list is open or it has no rows.
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要撤销选中的人员申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Unlike the application window, which runs WithdrawChanges for the same caption, this runs
    // ReturnChangesToOpen.
    RunStep(ReturnChangesToOpen, true);
}
