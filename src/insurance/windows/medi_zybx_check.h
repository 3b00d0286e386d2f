#pragma once
#include "insurance/logic/medical_affairs.h"
#include "insurance/windows/medi_list_form.h"

// The check family of the reimbursement form: each step lists the rows
// waiting for it and ticks its own flag.
class TfrmMediZYBXCheck : public TfrmMediListForm
{
    Q_OBJECT
public:
    TfrmMediZYBXCheck(medical::CheckStep step, QWidget* parent);
    medical::CheckStep Step() const { return m_step; }

public Q_SLOTS:
    virtual void tbSaveClick();

protected:
    void FormCreate() override;

private:
    medical::CheckStep m_step;
};

// 医保住院报销退款单(财务核实)
class TfrmMediZYBXCheck1 : public TfrmMediZYBXCheck
{
    Q_OBJECT
public:
    explicit TfrmMediZYBXCheck1(QWidget* parent = nullptr) : TfrmMediZYBXCheck(medical::CheckStep::FinanceAudit, parent) {}
};

// 医保住院报销退款单(财务经理审批)
class TfrmMediZYBXCheck2 : public TfrmMediZYBXCheck
{
    Q_OBJECT
public:
    explicit TfrmMediZYBXCheck2(QWidget* parent = nullptr) : TfrmMediZYBXCheck(medical::CheckStep::FinanceManager, parent) {}
};

// 医保住院报销退款单(领导审批)
class TfrmMediZYBXCheck3 : public TfrmMediZYBXCheck
{
    Q_OBJECT
public:
    explicit TfrmMediZYBXCheck3(QWidget* parent = nullptr) : TfrmMediZYBXCheck(medical::CheckStep::Leader, parent) {}
};
