#pragma once
#include "clients/windows/import_parts.h"

// "单位导入" (FrmImportUnit): client companies from a sheet in the fixed
// layout of 32 columns whose header row the window writes itself; only new
// names are added. Memo1 holds the error text.
class TfrmImportUnit : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmImportUnit(QWidget* parent = nullptr);

    void bbSaveClick() override;

protected:
    void FormShow() override;
};
