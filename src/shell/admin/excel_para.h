#pragma once
#include "forms/base/list_form.h"
#include "forms/base/mainten_form.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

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

class TfrmExcelParaMainten : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmExcelParaMainten(QWidget* parent = nullptr);

    QPointer<TfrmListForm> FList;   // refreshed after a save

    QComboBox* cmbParaType = nullptr;
    QLineEdit* edtParaTitle = nullptr;
    QLineEdit* edtParaGroup = nullptr;
    QLineEdit* edtParaName = nullptr;
    QPlainTextEdit* edtParaValue = nullptr;
    QLineEdit* edtID = nullptr;

    void bbSaveClick() override;
};
