/*
 * Declares the income tax query window: the constructor fills the widget pointers, a search reads
 * them, and the current row of the result grid drives the person grid.
 */
#pragma once
#include "forms/base/search_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// "个人所得税查询": the stored income tax per person, client and natural
// month beside the figures it rests on.
class TfrmGZPrsSDSSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmGZPrsSDSSearch(QWidget* parent = nullptr);
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QLineEdit *edtwagemonth = nullptr, *edtwagemonth1 = nullptr, *edtthemonth = nullptr, *edtthemonth1 = nullptr;
    QLineEdit *edtdeptname = nullptr, *edtdeptid = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    // The search reads the last two; rbAllJZ matters only by leaving both of them unchecked.
    QRadioButton *rbAllJZ = nullptr, *rbYesJZ = nullptr, *rbNoJZ = nullptr;
    QTabWidget* cxPageControl2 = nullptr;
    TQueryDataSet* ADOPerson = nullptr;
    TDataGrid* cxGridPerson = nullptr;
public Q_SLOTS:
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void cxGridDBTableViewCellClick();
protected:
    void FormCreate() override;
};
