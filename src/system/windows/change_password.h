#pragma once
#include "forms/base/base_form.h"

class QLineEdit;
class QPushButton;

// "修改操作员口令": the logged-in operator changes his password. The old one
// is checked against the stored hash; the new one is stored as a hash, and
// a failed write says so (the old password stays valid).
class TChangePasswordForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TChangePasswordForm(QWidget* parent = nullptr);

    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtConfirmPassword = nullptr;
    QPushButton* BitBtn1 = nullptr;   // 确定(&O)
    QPushButton* BitBtn2 = nullptr;   // 取消(&C)

    virtual void BitBtn1Click();
};
