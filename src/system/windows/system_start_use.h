/*
 * Declares a dialog whose widget pointers are filled by the constructor and whose start handler is
 * virtual, so a subclass can replace it.
 */
#pragma once
#include "forms/base/base_form.h"

class QLineEdit;
class QPushButton;

// "系统启用": ends the initial-entry period once.
class TfrmSystemStartUse : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmSystemStartUse(QWidget* parent = nullptr);

    QLineEdit* edtTheMonth = nullptr;
    QPushButton* btnInit = nullptr;    // 系统启用(&I)
    QPushButton* btnClose = nullptr;   // 关闭(&C)

    void FormShow() override;
    virtual void btnInitClick();
};
