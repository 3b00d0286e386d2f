#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

// "操作员管理": the operators (never "admin", never a password), a
// non-administrator seeing his own department (and those below it).
class TfrmOperatorManage : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmOperatorManage(QWidget* parent = nullptr);

    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    // Requeries and returns to the same record number when it still exists.
    void RefreshKeepingRow();

protected:
    void FormCreate() override;
};

// "操作员维护": adds or edits one operator. Editing starts with empty
// password fields; an empty pair keeps the stored password.
class TfrmOperatorManageMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmOperatorManageMainten(QWidget* parent = nullptr);

    QPointer<TfrmOperatorManage> FList;   // refreshed after a save

    QLineEdit* edtCode = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtConfirmPassword = nullptr;
    QLineEdit* edtDept = nullptr;
    QPushButton* btnDept = nullptr;
    QLineEdit* edtDeptID = nullptr;
    QComboBox* cmbGroup = nullptr;
    QGroupBox* grpDataRight = nullptr;   // "数据权限"
    QCheckBox* chkAdmin = nullptr;
    QRadioButton* radDept1 = nullptr;
    QRadioButton* radDept0 = nullptr;
    QGroupBox* cgDataLevel = nullptr;
    QCheckBox* cgDataLevelItems[6] = {};
    QLabel* cxLabel1 = nullptr;
    QCheckBox* chkContinue = nullptr;
    QLineEdit* edtID = nullptr;

    void LoadOperator();
    void ClearEntries();
    virtual void edtDeptButtonClick();
    void bbSaveClick() override;

protected:
    void FormCreate() override;
};
