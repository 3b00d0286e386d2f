/*
 * Second step of a loan: the list holds loans in the Submitted state and either confirms or
 * withdraws them through the inherited RunStep.
 */
#include "archives/windows/prs_arch_lend_confirm.h"

using namespace archlend;

TfrmPrsArchLendConfirm::TfrmPrsArchLendConfirm(QWidget* parent) : TArchLendList(parent) {}

void TfrmPrsArchLendConfirm::FormCreate()
{
    TArchLendList::FormCreate();
    DescribeLendList(QStringLiteral("人员档案借出确认"), TLendState::Submitted, false,
                     LoanColumns({QStringLiteral("LendPrsInfo"), QStringLiteral("LendUseInfo"), QStringLiteral("Remark")},
                                 false),
                     {{QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); }},
                      {QStringLiteral("tbOK"), QStringLiteral("借出确认"), [this] { tbOKClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}},
                     TEditWrite::OnSave);
    SetPrintSelected(true);
}

void TfrmPrsArchLendConfirm::tbOKClick() { RunStep(TLendStep::Confirm, QStringLiteral("确定要进行借出吗？")); }

// The withdrawal has its own step for submitted loans; the registration list uses
// WithdrawRegistered, so the two must not be swapped.
void TfrmPrsArchLendConfirm::tbCancelClick() { RunStep(TLendStep::WithdrawSubmitted, QStringLiteral("确定要撤销申请吗？")); }
