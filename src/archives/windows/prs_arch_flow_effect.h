#pragma once
#include "clients/windows/prs_flow.h"

// "人员内部流转确认": the submitted flows into the chosen target company get
// their new archive number and are carried out, or withdrawn.
class TfrmPrsArchFlowEffect : public TPrsFlowList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchFlowEffect(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
    SqlFragment ListSql() const override;
};
