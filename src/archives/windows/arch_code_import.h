#pragma once
#include "forms/base/mainten_form.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class TSpreadsheetView;

// "人员档案号导入": archive numbers, types, states and remarks of persons by
// identity number from a sheet (headings in row 1, written on show).
class TfrmImportArchCodeExcel : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmImportArchCodeExcel(QWidget* parent = nullptr);

    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;   // 选择
    TSpreadsheetView* ssExcel = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

public Q_SLOTS:
    void edit_pathPropertiesButtonClick();
    void bbSaveClick() override;   // 导入
    // Loads a sheet file as 选择 does (tests and the button).
    bool LoadFile(const QString& file);

protected:
    void FormShow() override;
};
