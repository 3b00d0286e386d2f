/*
 * Shows the submitted flows and settles them one at a time: the current flow is confirmed, which
 * moves the person to the new company, or it is withdrawn. ConfirmFlow reports one of four
 * outcomes, each with its own message, and the list is reloaded after every one of them.
 */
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
    DescribeConfirmList(QStringLiteral("人员内部流转确认"),
                        {{QStringLiteral("tbOK"), QStringLiteral("人员流转确认"), [this] { tbOKClick(); }},
                         {QStringLiteral("tbCancel"), QStringLiteral("撤销"), [this] { tbCancelClick(); }}});
    // tbOKClick confirms just the row given by CurrentID, so the view allows one selected row and
    // the selection cannot suggest that several are meant.
    cxGrid->View()->setSelectionMode(QAbstractItemView::SingleSelection);
}

SqlFragment TfrmPrsArchFlowEffect::ListSql() const { return archflow::ConfirmSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsArchFlowEffect::tbOKClick()
{
    const qint64 id = CurrentID();
    // An id of 0 stands for no current row. Edits are posted before the question is asked; if that
    // fails, nothing is confirmed.
    if (id == 0 || !PostEdits())
        return;
    if (MsgBox(QStringLiteral("确定后，人员将转入新单位，确认吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    // Read before ConfirmFlow so that the Stale message can name the person. When no row is read
    // the optional is empty and the message gets an empty name.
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
    case archflow::TConfirm::NoUnit:
        MsgBox(prsflow::kFlowNoUnit, QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    case archflow::TConfirm::Failed:
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    btnSearchClick();
}

void TfrmPrsArchFlowEffect::tbCancelClick()
{
    WithdrawRequests(QStringLiteral("确定要撤销吗？"), prsflow::TFlowState::Submitted, true, [](const QString&) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    });
}
