/*
 * Registers loans of archive material and keeps them until they are submitted or withdrawn. A new
 * loan is put together in the person picker, whose lending panel holds the material and the
 * borrower; changing the state of existing loans goes through the inherited RunStep with a step
 * and a question. The list holds loans in the Registered state, so a submitted loan belongs to
 * another list.
 */
#include "archives/windows/prs_arch_lend.h"

#include "forms/base/form_seams.h"
#include "forms/pickers/pickers.h"
#include "forms/grid/query_dataset.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QLineEdit>

using namespace archlend;

TfrmPrsArchLend::TfrmPrsArchLend(QWidget* parent) : TArchLendList(parent) {}

void TfrmPrsArchLend::FormCreate()
{
    TArchLendList::FormCreate();
    DescribeLendList(QStringLiteral("人员档案借出"), TLendState::Registered, true,
                     LoanColumns({QStringLiteral("TypeName"), QStringLiteral("LendPrsInfo"), QStringLiteral("LendUseInfo"),
                                  QStringLiteral("Remark")},
                                 false),
                     {{QStringLiteral("tbSelect"), QStringLiteral("选择人员"), [this] { tbSelectClick(); }},
                      {QStringLiteral("tbSave"), QStringLiteral("修改保存"), [this] { tbSaveClick(); }},
                      {QStringLiteral("tbSubmit"), QStringLiteral("借出登记"), [this] { tbSubmitClick(); }},
                      {QStringLiteral("tbCancel"), QStringLiteral("撤销申请"), [this] { tbCancelClick(); }}},
                     TEditWrite::OnSave);
    SetPrintSelected(true);
}

// One loan of one material: the person clicked in the picker, the material,
// the borrower's contact and the purpose typed in its lending panel.
void TfrmPrsArchLend::tbSelectClick()
{
    // Edits pending in the list are posted before the picker opens, because the reload at the end
    // replaces the rows. A failed post ends the action with the list untouched.
    if (!PostEdits())
        return;
    auto* picker = NewForm<TfrmSelectPerson>(this);
    // The panel has to be shown here, since the loan's material, borrower and purpose are taken
    // from its fields.
    picker->pnlArch->setVisible(true);
    // Accepting without a current person registers nothing; the list is still reloaded below.
    if (ExecDialog(picker) == QDialog::Accepted && picker->HasCurrentRow()) {
        TLoanInput loan;
        loan.prsId = VariantToText(picker->CurrentValue(QStringLiteral("PrsID")));
        loan.typeName = picker->edtArchName->text();
        loan.lendPrs = picker->edtLendPrs->text();
        loan.lendPrsInfo = picker->edtLink->text();
        loan.lendUseInfo = picker->edtUse->text();
        QString error;
        if (!RegisterLoan(loan, &error))
            MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
    }
    // Deleted once its fields have been copied into the loan; with this form as its parent it
    // would otherwise stay until the form is destroyed.
    delete picker;
    btnSearchClick();
}

void TfrmPrsArchLend::tbSubmitClick() { RunStep(TLendStep::Submit, QStringLiteral("确定要进行借出吗？")); }

void TfrmPrsArchLend::tbCancelClick() { RunStep(TLendStep::WithdrawRegistered, QStringLiteral("确定要撤销申请吗？")); }
