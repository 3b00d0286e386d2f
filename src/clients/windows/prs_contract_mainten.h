#pragma once
#include "forms/base/mainten_form.h"

class QLineEdit;

// The labour-contract dialog "员工派遣合同管理": renews the contract of one
// person (edtStop empty) or terminates it (edtStop "1").
class TfrmPrsContractMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmPrsContractMainten(QWidget* parent = nullptr);

    QLineEdit *edtID = nullptr, *edtPrsID = nullptr, *edtUnitID = nullptr, *edtStop = nullptr;

    // Fills the fields from the person row edtID, with the proposed next
    // period on a renewal.
    void LoadContract();

public Q_SLOTS:
    void bbSaveClick() override;

private:
    bool stopping() const;
};
