#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"


// Spreadsheet template parameters (D_ExcelPara): the list "Excel参数设置" and
// its edit dialog. Values are stored as typed (bound, never spliced), so a
// "变量" statement keeps its quotes exactly.

class TfrmExcelParaSet : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmExcelParaSet(QWidget* parent = nullptr);

    void bbAddClick() override;
    void bbEditClick() override;

protected:
    void FormCreate() override;
};

// The edit dialog: the parameter's fields; 保存 stores them as typed.
class TfrmExcelParaMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmExcelParaMainten(QWidget* parent = nullptr);
};
