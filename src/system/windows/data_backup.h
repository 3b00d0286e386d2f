#pragma once
#include "forms/base/base_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "数据备份": writes the database's tables into a cabinet file.
class TDataBackupForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TDataBackupForm(QWidget* parent = nullptr);

    QLineEdit* edtDirectory = nullptr;
    QPushButton* BitBtn1 = nullptr;    // ...
    QCheckBox* chkSys = nullptr;       // 导出系统表
    QCheckBox* chkSingleTable = nullptr;   // 指定表名
    QLineEdit* edtTableName = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* lblText = nullptr;
    QPushButton* btnBackUp = nullptr;  // 备份
    QPushButton* BitBtn2 = nullptr;    // 关闭

    virtual void btnBackUpClick();
    virtual void BitBtn1Click();

private:
    bool m_running = false;
};

// "数据导入": reads a backup cabinet into the database.
class TImportDataForm : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TImportDataForm(QWidget* parent = nullptr);

    QRadioButton* Rad_1 = nullptr;     // 覆盖数据
    QRadioButton* Rad_2 = nullptr;     // 追加数据
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblText = nullptr;
    QPushButton* btnImportData = nullptr;   // 导 入(&I)
    QPushButton* TeThemeButton1 = nullptr;  // 关 闭(&X)

    virtual void btnImportDataClick();

private:
    bool m_running = false;
};
