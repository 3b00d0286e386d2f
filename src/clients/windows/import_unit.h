#pragma once
#include "clients/windows/import_parts.h"
#include "forms/base/mainten_form.h"

class QLineEdit;
class QPushButton;

// "单位导入" (FrmImportUnit): client companies from a sheet in the fixed
// layout of 32 columns whose header row the window writes itself; only new
// names are added.
class TfrmImportUnit : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmImportUnit(QWidget* parent = nullptr);

    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    dataimport::ResultArea result;   // Memo1 holds the error text

    virtual void edit_pathPropertiesButtonClick();
    void bbSaveClick() override;

protected:
    void FormShow() override;
};
