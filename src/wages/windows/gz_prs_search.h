/*
 * Declares the window for persons' wage rows: the constructor fills these widget pointers,
 * bbSearchClick reads the conditions from them, and cxTableViewCellClick passes the current result
 * row on to the person grid.
 */
#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// "个人费用查询": persons' wage rows across wage lists.
class TfrmGZPrsSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmGZPrsSearch(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtthemonth = nullptr, *edtthemonth1 = nullptr;
    QRadioButton *rbAllJZ = nullptr, *rbYesJZ = nullptr, *rbNoJZ = nullptr;
    // The buttons come in groups with one for "all". That one is not read by the search; it counts
    // through the others being unchecked.
    QRadioButton *rbAllSend = nullptr, *rbYesSend = nullptr, *rbNoSend = nullptr;
    QRadioButton *rbAllBoon = nullptr, *rad_0 = nullptr, *rad_1 = nullptr, *rad_2 = nullptr, *rad_3 = nullptr;
    QRadioButton *rbPart = nullptr, *rbAll = nullptr;
    QLineEdit *edtprsname = nullptr, *edtprscode = nullptr;
    QComboBox *edtsex = nullptr, *cmbChargeBy = nullptr;
    QLineEdit *edtdeptname = nullptr, *edtdeptid = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    // Holds the person of the current result row, apart from the search result itself.
    TQueryDataSet* ADOPerson = nullptr;
    TDataGrid* cxGridPerson = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void cxTableViewCellClick();
protected:
    void FormCreate() override;
};
