/*
 * Sets up the shared loan list for loans in the ReturnRegistered state. Its two buttons each hand
 * RunStep a step and a question.
 */
#include "archives/windows/prs_arch_return_confirm.h"

using namespace archlend;

TfrmPrsArchReturnConfirm::TfrmPrsArchReturnConfirm(QWidget* parent) : TArchLendList(parent) {}

void TfrmPrsArchReturnConfirm::FormCreate()
{
    TArchLendList::FormCreate();
    // Columns and row-leave writing match the return registration list; the caption, state,
    // boolean argument and buttons differ.
    DescribeLendList(QStringLiteral("人员档案归还确认"), TLendState::ReturnRegistered, false,
                     LoanColumns({QStringLiteral("Remark")}, true),
                     {{QStringLiteral("tbOK"), QStringLiteral("归还确认"), [this] { tbOKClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}},
                     TEditWrite::OnRowLeave);
}

void TfrmPrsArchReturnConfirm::tbOKClick() { RunStep(TLendStep::ConfirmReturn, QStringLiteral("确定档案已还回吗？")); }

void TfrmPrsArchReturnConfirm::tbCancelClick() { RunStep(TLendStep::WithdrawReturn, QStringLiteral("确定要撤销登记吗？")); }
