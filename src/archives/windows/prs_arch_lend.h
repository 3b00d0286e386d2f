#pragma once
#include "archives/windows/arch_lend_list.h"

// "人员档案借出": loans are registered for a person's archive
// material, edited, submitted or withdrawn.
class TfrmPrsArchLend : public TArchLendList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchLend(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbSelectClick();
    void tbSubmitClick();
    void tbCancelClick();

protected:
    void FormCreate() override;
};
