#pragma once
#include "forms/base/mainten_form.h"
#include "wages/logic/wage_import.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TSpreadsheetView;

// "工资导入": a client's wage list of a month from its sheet (read through
// the client's column map) or copied from the previous ordinary list. The
// workbench writes the client and its selected list, shows it modally and
// reloads afterwards.
class TfrmGZImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmGZImport(QWidget* parent = nullptr);

    QLineEdit* edtunitname = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QLineEdit* edtWageListID = nullptr;
    QComboBox* cmbSubUnitName = nullptr;
    QLineEdit* edtmonth = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    QLineEdit* edtPath = nullptr;
    QPushButton* edtPathButton = nullptr;   // "浏览"
    QRadioButton *rad_0, *rad_1, *rad_2, *rad_3;
    TSpreadsheetView* ssExcel = nullptr;
    QWidget* Panel6 = nullptr;              // the problem panel
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* Button1 = nullptr;         // "x"
    QProgressBar* cxProgressBar1 = nullptr;
    QAction* bbFromLastMonth = nullptr;     // "来自上月"

    void edtPathPropertiesButtonClick();
    void bbSaveClick() override;            // "导入Excel"
    void bbFromLastMonthClick();
    void Button1Click();

protected:
    TfrmGZImport(wageimport::Kind kind, QWidget* parent);
    void FormShow() override;

    wageimport::Target CurrentTarget() const;
    // Runs a step; asks the overwrite question when the month has a list and
    // runs it again on Yes; shows the outcome (closes after a finished one).
    void RunStep(const std::function<wageimport::Result(const wageimport::Target&)>& step);
    void ShowProblems(const QStringList& lines);

    wageimport::Kind m_kind;
    QLabel* lblMonth = nullptr;
    QLabel* lblSubUnit = nullptr;
};

// "保险导入": the insurance-only twin, keyed by natural month; it can also
// build the list from the client's insured persons ("来自台帐").
class TfrmGZImport_BX : public TfrmGZImport
{
    Q_OBJECT
public:
    explicit TfrmGZImport_BX(QWidget* parent = nullptr);

    QAction* dxBarLargeButton1 = nullptr;   // "导入Excel"
    QAction* bbFromPersonInfo = nullptr;    // "来自台帐"

    void bbSaveClick() override;
    void bbFromPersonInfoClick();
};
