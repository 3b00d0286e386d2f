#pragma once
#include "forms/base/base_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "系统锁定，请输入当前用户口令": stays up until the logged-in operator types
// his own password; Esc, the close button and Alt+F4 do not close it.
class TfrmLock : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmLock(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLineEdit* edtPass = nullptr;
    QPushButton* cxButton1 = nullptr;   // 确定(&O)

    virtual void cxButton1Click();

public Q_SLOTS:
    void reject() override;

protected:
    void FormClose(TCloseAction& action) override;

private:
    bool m_unlocked = false;
};
