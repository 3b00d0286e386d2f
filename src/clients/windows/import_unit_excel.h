#pragma once
#include "clients/windows/import_parts.h"

class QRadioButton;

// "单位导入" (frmImportUnitExcel): client companies through the client
// column map (its page "导入参数设置"); a name found once is updated, a new
// one added.
class TfrmImportUnitExcel : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmImportUnitExcel(QWidget* parent = nullptr);

    QRadioButton* rad_2 = nullptr;   // 追加
    QRadioButton* rad_1 = nullptr;   // 覆盖

    void bbSaveClick() override;
};
