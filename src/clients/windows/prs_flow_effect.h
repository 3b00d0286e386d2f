#pragma once
#include "clients/windows/prs_flow.h"

// "单位个人流转确认": submitted requests get the person's new archive code and
// are confirmed (the person moves) or withdrawn.
class TfrmPrsFlowEffect : public TPrsFlowList
{
    Q_OBJECT
public:
    explicit TfrmPrsFlowEffect(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbCancelClick();
    void tbOKClick();

protected:
    void FormCreate() override;
    SqlFragment ListSql() const override;
};
