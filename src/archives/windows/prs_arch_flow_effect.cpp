#include "archives/windows/prs_arch_flow_effect.h"

#include "archives/logic/arch_flow.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"

#include <QLineEdit>
#include <QTableView>

TfrmPrsArchFlowEffect::TfrmPrsArchFlowEffect(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsArchFlowEffect::FormCreate()
{
    TPrsFlowList::FormCreate();
    using C = TGridColumn;
    DescribeFlowList(QStringLiteral("人员内部流转确认"),
                     {{QStringLiteral("PrsID"), QStringLiteral("个人编号"), 70},
                      {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
                      {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                      {QStringLiteral("ArchCode"), QStringLiteral("原档案号"), 80},
                      {QStringLiteral("ToArchCode"), QStringLiteral("现档案号"), 90, C::Text, -1, true, C::Typed},
                      {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 150},
                      {QStringLiteral("ToUnitName"), QStringLiteral("调往单位名称"), 150},
                      {QStringLiteral("ByDate"), QStringLiteral("登记日期"), 80, C::Date},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ID"), QStringLiteral("ID"), 40, C::Auto, -1, false},
                      {QStringLiteral("UnitID"), QStringLiteral("UnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("ToUnitID"), QStringLiteral("ToUnitID"), 60, C::Auto, -1, false},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 100, C::Auto, -1, false}},
                     QStringLiteral("ToArchCode"),
                     {{QStringLiteral("ToolButton3"), QStringLiteral("重新分配档案号"), [this] { ToolButton3Click(); }},
                      {QStringLiteral("tbOK"), QStringLiteral("人员流转确认"), [this] { tbOKClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); }}});
    cxGrid->View()->setSelectionMode(QAbstractItemView::SingleSelection);
}

SqlFragment TfrmPrsArchFlowEffect::ListSql() const { return archflow::ConfirmSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsArchFlowEffect::ToolButton3Click() { ReassignArchCode(); }

void TfrmPrsArchFlowEffect::tbOKClick()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    if (MsgBox(QStringLiteral("确定后，人员将转入新单位，确认吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    const std::optional<prsflow::TFlowRow> row = prsflow::ReadFlow(id);
    QString error;
    switch (archflow::ConfirmFlow(id, &error)) {
    case archflow::TConfirm::Confirmed:
        MsgBox(QStringLiteral("流转成功请查看！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        break;
    case archflow::TConfirm::Stale:
        MsgBox(prsflow::FlowStaleMessage(row ? row->prsName : QString()), QStringLiteral("警告"),
               MB_OK | MB_ICONEXCLAMATION);
        break;
    case archflow::TConfirm::Failed:
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    btnSearchClick();
}

void TfrmPrsArchFlowEffect::tbCancelClick()
{
    const qint64 id = CurrentID();
    if (id == 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<prsflow::TFlowNotice> notices;
    const bool ok = prsflow::WithdrawFlows({id}, prsflow::TFlowState::Submitted, &error, &notices);
    ShowNotices(notices);
    if (!ok)
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    btnSearchClick();
}
