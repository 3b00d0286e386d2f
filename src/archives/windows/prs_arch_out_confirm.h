#pragma once
#include "forms/base/company_filter_list.h"

class QLineEdit;
class QTreeWidget;

// "人员档案转出确认": pending transfer-out registrations are confirmed, a
// person going to a client company moving there.
class TfrmPrsArchOutConfirm : public TCompanyFilterList
{
    Q_OBJECT
public:
    explicit TfrmPrsArchOutConfirm(QWidget* parent = nullptr);

    QLineEdit *edtPrsName = nullptr, *edtPrsCode2 = nullptr;
    QTreeWidget* tvArchOut = nullptr;

public Q_SLOTS:
    void btnSearchClick() override;
    void tbOKClick();
    void cxGridCellClick();

protected:
    void FormCreate() override;
    void PrintGrid(int mode) override;
};
