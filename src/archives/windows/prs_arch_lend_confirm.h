#pragma once
#include "archives/windows/arch_lend_list.h"

// "人员档案借出确认": the submitted loans are confirmed (the
// material is out) or withdrawn.
class TfrmPrsArchLendConfirm : public TArchLendList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchLendConfirm(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
};
