#include "clients/windows/prs_flow_effect.h"

#include "clients/logic/person_flow.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QLineEdit>

using namespace prsflow;

namespace {


}  // namespace

TfrmPrsFlowEffect::TfrmPrsFlowEffect(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsFlowEffect::FormCreate()
{
    TPrsFlowList::FormCreate();
    using C = TGridColumn;
    DescribeFlowList(QStringLiteral("单位个人流转确认"),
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
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); }},
                      {QStringLiteral("tbOK"), QStringLiteral("人员流转确认"), [this] { tbOKClick(); }}});
}

SqlFragment TfrmPrsFlowEffect::ListSql() const { return FlowSubmittedSql(edtUnitID->text()); }

void TfrmPrsFlowEffect::ToolButton3Click() { ReassignArchCode(); }

void TfrmPrsFlowEffect::tbCancelClick()
{
    const qint64 id = CurrentID();
    if (id == 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    if (!PostEdits())
        return;
    QString error;
    QList<TFlowNotice> notices;
    const bool ok = WithdrawFlows({id}, TFlowState::Submitted, &error, &notices);
    ShowNotices(notices);
    if (!ok)
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    btnSearchClick();
}

void TfrmPrsFlowEffect::tbOKClick()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    const std::optional<TFlowRow> row = ReadFlow(id);
    if (!row || !row->inState(TFlowState::Submitted)) {
        MsgBox(FlowStaleMessage(row ? row->prsName : QString()), kWarn, MB_OK | MB_ICONEXCLAMATION);
        btnSearchClick();
        return;
    }
    if (row->unitId.isEmpty() && row->toUnitId.isEmpty()) {
        MsgBox(QStringLiteral("个人之间不能进行流转吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(FlowConfirmQuestion(*row), kWarn, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    QString error;
    switch (ConfirmFlow(id, &error)) {
    case TFlowConfirm::Confirmed:
        MsgBox(QStringLiteral("流转成功请查看！"), kHint, MB_OK | MB_ICONINFORMATION);
        break;
    case TFlowConfirm::Stale:
        MsgBox(FlowStaleMessage(row->prsName), kWarn, MB_OK | MB_ICONEXCLAMATION);
        break;
    case TFlowConfirm::Failed:
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    btnSearchClick();
}
