#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"


// Spreadsheet template parameters (D_ExcelPara): the list "Excel参数设置" and
// its edit dialog. Values are stored as typed (bound, never spliced), so a
// "变量" statement keeps its quotes exactly.

struct TExcelParaInput {
    QString ID;   // empty: a new row
    QString ParaTitle, ParaGroup, ParaType, ParaName, ParaValue;
};

enum class TExcelParaSaveResult { Saved, MissingType, MissingTitle, Failed };

// Checks and writes one parameter row (insert when ID is empty, else update).
// Failed: the statement failed (ExecSQLCmd has shown and logged the error).
TExcelParaSaveResult SaveExcelPara(const TExcelParaInput& input);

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
