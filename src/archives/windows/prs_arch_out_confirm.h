#pragma once
#include "forms/base/list_form.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

// "人员档案转出确认": pending transfer-out registrations are confirmed, a
// person going to a client company moving there.
class TfrmPrsArchOutConfirm : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmPrsArchOutConfirm(QWidget* parent = nullptr);

    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr, *edtPrsCode2 = nullptr;
    QPushButton *btnUnitName = nullptr, *btnSearch = nullptr;
    QTreeWidget* tvArchOut = nullptr;

public Q_SLOTS:
    void btnSearchClick();
    void btnUnitNameClick();
    void tbOKClick();
    void cxGridCellClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void PrintGrid(int mode) override;
};
