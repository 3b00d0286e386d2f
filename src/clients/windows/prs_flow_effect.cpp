/*
 * Lists the submitted requests of the chosen company and withdraws or confirms the current one,
 * never the whole selection. Confirming posts the typed archive code, reads the request afresh,
 * asks, and lets the result of ConfirmFlow choose the message. The list is searched again after
 * each outcome of ConfirmFlow.
 */
#include "clients/windows/prs_flow_effect.h"

#include "clients/logic/person_flow.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"

#include <QLineEdit>

using namespace prsflow;

TfrmPrsFlowEffect::TfrmPrsFlowEffect(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsFlowEffect::FormCreate()
{
    TPrsFlowList::FormCreate();
    DescribeConfirmList(QStringLiteral("单位个人流转确认"),
                        {{QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); }},
                         {QStringLiteral("tbOK"), QStringLiteral("人员流转确认"), [this] { tbOKClick(); }}});
}

SqlFragment TfrmPrsFlowEffect::ListSql() const { return FlowSubmittedSql(edtUnitID->text()); }

void TfrmPrsFlowEffect::tbCancelClick()
{
    WithdrawRequests(QStringLiteral("确定要撤销吗？"), TFlowState::Submitted, true, [](const QString& error) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    });
}

void TfrmPrsFlowEffect::tbOKClick()
{
    const qint64 id = CurrentID();
    if (id == 0 || !PostEdits())
        return;
    // Read after PostEdits, so the checks and the question use the stored request with the code
    // just typed, not the possibly older grid row.
    const std::optional<TFlowRow> row = ReadFlow(id);
    // The name is blank in the message when the request cannot be read at all.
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
    // The request can still change while the question is open, which is why Stale is possible
    // after the check above.
    switch (ConfirmFlow(id, &error)) {
    case TFlowConfirm::Confirmed:
        MsgBox(QStringLiteral("流转成功请查看！"), kHint, MB_OK | MB_ICONINFORMATION);
        break;
    case TFlowConfirm::Stale:
        MsgBox(FlowStaleMessage(row->prsName), kWarn, MB_OK | MB_ICONEXCLAMATION);
        break;
    case TFlowConfirm::NoUnit:
        MsgBox(kFlowNoUnit, kWarn, MB_OK | MB_ICONEXCLAMATION);
        break;
    case TFlowConfirm::Failed:
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), kWarn, MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    btnSearchClick();
}
