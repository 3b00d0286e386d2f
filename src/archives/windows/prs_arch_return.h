#pragma once
#include "archives/windows/arch_lend_list.h"

// "人员档案归还": the return of loans lent out is
// registered.
class TfrmPrsArchReturn : public TArchLendList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchReturn(QWidget* parent = nullptr);

public Q_SLOTS:
    void tbReturnClick();

protected:
    void FormCreate() override;
};
