#pragma once
#include "clients/windows/prs_flow.h"

// "人员内部流转": persons of a client company are registered for a move to
// another client company, given their target company and submitted.
class TfrmPrsArchFlow : public TPrsFlowList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchFlow(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbSelectClick();
    void btnToUnitClick();
    void tbOKClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
    SqlFragment ListSql() const override;
};
