/*
 * Declares the hand-out window, whose entry fields sit in a panel beside the list.
 */
#pragma once
#include "insurance/windows/medi_list_form.h"

class QLineEdit;
class TDateEdit;

// 医保住院报销退款单(领取): registers who received the reimbursement and when.
class TfrmMediZYBXDone : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediZYBXDone(QWidget* parent = nullptr);

    // Null until FormCreate has added the hand-out panel; they mirror the current row.
    QLineEdit *edtCurPrsName = nullptr, *edtCurUnitName = nullptr, *edtCurFee = nullptr;
    QLineEdit* edtDoneOprName = nullptr;   // 领取人
    TDateEdit* dtDoneDate = nullptr;       // 领取时间

public Q_SLOTS:
    virtual void tbSaveClick();

protected:
    void FormCreate() override;

private:
    void showCurrent();
};
