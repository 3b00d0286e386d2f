#pragma once
#include "insurance/windows/medi_list_form.h"

class QLineEdit;
class TDateEdit;

// 生育津贴领用: computes the amount due to the person on fully received
// entitlements and registers its pay-out.
class TfrmMediSYJTLY : public TfrmMediListForm
{
    Q_OBJECT
public:
    explicit TfrmMediSYJTLY(QWidget* parent = nullptr);

    QLineEdit *edtCurPrsName = nullptr, *edtCurUnitName = nullptr, *edtCurFact = nullptr;
    QLineEdit* edtDoneOprName = nullptr;   // 领取人
    TDateEdit* dtDoneDate = nullptr;       // 领取时间

public Q_SLOTS:
    virtual void tbComputerClick();
    virtual void tbSaveClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void showCurrent();
};
