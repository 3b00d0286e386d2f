/*
 * Lists the flow registrations of one company and takes them through their first steps: persons
 * are picked and registered, given a destination, then submitted or withdrawn. The toolbar actions
 * gather the choice and the consent, archflow supplies the SQL and does the registering and
 * submitting, and the inherited list does the selecting, withdrawing and searching.
 */
#include "archives/windows/prs_arch_flow.h"

#include "archives/logic/arch_flow.h"
#include "forms/pickers/choose_persons.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"

#include <QLineEdit>

TfrmPrsArchFlow::TfrmPrsArchFlow(QWidget* parent) : TPrsFlowList(parent) {}

void TfrmPrsArchFlow::FormCreate()
{
    TPrsFlowList::FormCreate();
    DescribeRequestList(QStringLiteral("人员内部流转"),
                        {{QStringLiteral("tbSelect"), QStringLiteral("选择人员"), [this] { tbSelectClick(); }},
                         {QStringLiteral("btnToUnit"), QStringLiteral("调往单位名称"), [this] { btnToUnitClick(); }},
                         {QStringLiteral("tbOK"), QStringLiteral("流转提交"), [this] { tbOKClick(); }},
                         {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}});
}

// Built from the company id at the moment of the query; an operator without the admin flag passes
// true as the second argument, an administrator false.
SqlFragment TfrmPrsArchFlow::ListSql() const { return archflow::RegisterSql(edtUnitID->text(), !HasAdminFlag()); }

void TfrmPrsArchFlow::tbSelectClick()
{
    const QStringList ids = ChoosePersons(this);
    if (!ids.isEmpty()) {
        QString error;
        // A negative result is the failure signal, so a result of 0 shows no error.
        if (archflow::RegisterFlows(ids, &error) < 0)
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    // Runs after a cancelled picker or a failed registration too, so the list is read anew in each
    // case.
    btnSearchClick();
}

// The target is any active client company: the picker offers all of them,
// whatever the operator's own charge (his rights stay as they are).
void TfrmPrsArchFlow::btnToUnitClick() { ChooseDestination(true); }

void TfrmPrsArchFlow::tbOKClick() { SubmitSelected(archflow::SubmitFlows); }

void TfrmPrsArchFlow::tbCancelClick()
{
    WithdrawRequests(QStringLiteral("确定要撤销申请吗？"), prsflow::TFlowState::Pending, false, [](const QString&) {
        MsgBox(QStringLiteral("确认失败，请稍候继续！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    });
}
