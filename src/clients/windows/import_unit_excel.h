#pragma once
#include "clients/windows/import_parts.h"
#include "forms/base/mainten_form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

// "单位导入" (frmImportUnitExcel): client companies through the client
// column map; a name found once is updated, a new one added.
class TfrmImportUnitExcel : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmImportUnitExcel(QWidget* parent = nullptr);

    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    QLineEdit* edtFromRow = nullptr;
    QRadioButton* rad_2 = nullptr;   // 追加
    QRadioButton* rad_1 = nullptr;   // 覆盖
    dataimport::ResultArea result;
    QWidget* cxTabSheet1 = nullptr;   // "导入参数设置"
    TDataGrid* cxGridPara = nullptr;
    QAction* bbParaSet = nullptr;

    virtual void edit_pathPropertiesButtonClick();
    virtual void cxPageControl1Change();
    virtual void bbParaSetClick();
    void bbSaveClick() override;

protected:
    void FormShow() override;
};
