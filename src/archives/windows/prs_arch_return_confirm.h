#pragma once
#include "archives/windows/arch_lend_list.h"

// "人员档案归还确认": registered returns are confirmed (the
// loans move into the history) or withdrawn (lent out again).
class TfrmPrsArchReturnConfirm : public TArchLendList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchReturnConfirm(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbOKClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
};
