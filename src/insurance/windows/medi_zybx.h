/*
 * Declares the list window that edits, cancels and prints the reimbursement form, supplying its
 * own print data.
 */
#pragma once
#include "insurance/windows/medi_list_form.h"

// 医保住院报销退款单: the reimbursement form of approved filings.
class TfrmMediZYBX : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediZYBX(QWidget* parent = nullptr);

public Q_SLOTS:
    virtual void tbSaveClick();
    virtual void tbCancelClick();

protected:
    void FormCreate() override;
    void FillPrintData() override;
};
