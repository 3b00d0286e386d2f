#pragma once
#include "insurance/windows/medi_list_form.h"

// 医保备案审批: approves confirmed filings and prints their declaration.
class TfrmMediBAAudit : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediBAAudit(QWidget* parent = nullptr);

public Q_SLOTS:
    virtual void tbSelectClick();
    virtual void tbSaveClick();
    virtual void tbCancelClick();
    // 打印备案表: the filing form of the ticked (confirmed) filings.
    virtual void tbPrintFilingClick();

protected:
    void FormCreate() override;
    void FillPrintData() override;
};

// The reimbursement data typed in the approval and form windows.
std::vector<TGridColumn> MediFormColumns();
