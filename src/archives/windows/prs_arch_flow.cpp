#include "archives/windows/prs_arch_flow.h"

#include "archives/logic/arch_flow.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/choose_persons.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"

#include <QLineEdit>

TfrmPrsArchFlow::TfrmPrsArchFlow(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsArchFlow::FormCreate()
{
    TPrsFlowList::FormCreate();
    using C = TGridColumn;
    DescribeFlowList(QStringLiteral("人员内部流转"),
                     {{QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                      {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                      {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                      {QStringLiteral("ArchCode"), QStringLiteral("档案号"), 80},
                      {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                      {QStringLiteral("ToUnitName"), QStringLiteral("调往单位名称"), 150},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 150, C::Text, -1, true, C::Typed},
                      {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 80, C::Date},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ID"), QStringLiteral("ID"), 40, C::Auto, -1, false},
                      {QStringLiteral("UnitID"), QStringLiteral("UnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("ToUnitID"), QStringLiteral("ToUnitID"), 60, C::Auto, -1, false}},
                     QStringLiteral("Remark"),
                     {{QStringLiteral("tbSelect"), QStringLiteral("选择人员"), [this] { tbSelectClick(); }},
                      {QStringLiteral("btnToUnit"), QStringLiteral("调往单位名称"), [this] { btnToUnitClick(); }},
                      {QStringLiteral("tbOK"), QStringLiteral("流转提交"), [this] { tbOKClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}});
}

SqlFragment TfrmPrsArchFlow::ListSql() const { return archflow::RegisterSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsArchFlow::tbSelectClick()
{
    const QStringList ids = ChoosePersons(this);
    if (!ids.isEmpty()) {
        QString error;
        if (archflow::RegisterFlows(ids, &error) < 0)
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    btnSearchClick();
}

// The target is any active client company: the picker offers all of them,
// whatever the operator's own charge (his rights stay as they are).
void TfrmPrsArchFlow::btnToUnitClick()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    dlg->SetAllUnits(true);
    QString toId, toName;
    if (ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow()) {
        toId = dlg->UnitID();
        toName = dlg->UnitName();
    }
    delete dlg;
    QString error;
    if (!prsflow::SetFlowDestination(id, toId, toName, &error) && error.isEmpty())
        if (const std::optional<prsflow::TFlowRow> row = prsflow::ReadFlow(id))
            MsgBox(prsflow::FlowStaleMessage(row->prsName), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    const int row = cxGrid->CurrentRow();
    btnSearchClick();
    if (row >= 0 && ADOQuery->EnsureRow(row))
        cxGrid->SetCurrentRow(row);
}

void TfrmPrsArchFlow::tbOKClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要提交申请？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<prsflow::TFlowNotice> notices;
    const bool ok = archflow::SubmitFlows(SelectedIDs(), &error, &notices);
    ShowNotices(notices);
    if (!ok) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    btnSearchClick();
}

void TfrmPrsArchFlow::tbCancelClick()
{
    if (!ADOQuery->Active() || ADOQuery->IsEmpty())
        return;
    if (MsgBox(QStringLiteral("确定要撤销申请吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<prsflow::TFlowNotice> notices;
    const bool ok = prsflow::WithdrawFlows(SelectedIDs(), prsflow::TFlowState::Pending, &error, &notices);
    ShowNotices(notices);
    if (!ok)
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    btnSearchClick();
}
