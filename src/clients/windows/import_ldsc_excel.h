#pragma once
#include "clients/windows/import_parts.h"

class QComboBox;

// "人员部分信息导入": up to five chosen person columns updated from a sheet
// whose column A holds the identity number.
class TfrmImportLDSCExcel : public TfrmSheetImport
{
    Q_OBJECT
public:
    explicit TfrmImportLDSCExcel(QWidget* parent = nullptr);

    QComboBox* cmbStatFieldName[5] = {};   // cmbStatFieldName1..5: the captions
    QComboBox* cmbStatField[5] = {};       // cmbStatField1..5 (hidden): the database names

    // cmbStatFieldNamePropertiesChange .. cmbStatFieldName5PropertiesChange
    virtual void cmbStatFieldNamePropertiesChange(int list);
    void bbSaveClick() override;

protected:
    void FormShow() override;
};
