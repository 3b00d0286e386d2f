#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// "批量更改基数与扣补": which column of a wage list's rows to set (an
// insurance base, the management fee or a client or personal back
// payment), the value and the rows (全部, 当前行, 全部选中的行). Its save
// checks the choice and the value and closes with OK; the workbench does
// the update.
class TfrmGZUpdateBase : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmGZUpdateBase(QWidget* parent = nullptr);

    QComboBox* cmbType = nullptr;            // 基数类型
    QRadioButton* rbAll = nullptr;           // 全部
    QRadioButton* rbNow = nullptr;           // 当前行
    QRadioButton* rbAllSelected = nullptr;   // 全部选中的行
    QLineEdit* edtBase = nullptr;            // 更新成为
    QLineEdit* edtWageListID = nullptr;      // hidden; nothing writes it

    void bbSaveClick() override;
};
