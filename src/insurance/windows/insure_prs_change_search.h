/*
 * Declares a search form whose conditions sit in plain editors and radio buttons and are gathered
 * by Conditions() into one prsquery::ChangeSearch value. Beside the search it has its own grid and
 * data set for a person, and slots for the unit and department buttons.
 */
#pragma once
#include "forms/base/search_form.h"
#include "insurance/logic/prs_change_query.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "社保人员变动查询": the change rows of one kind by client, person, month
// range, department, specialist and state, with the clicked row's person.
class TfrmInsurePrsChangeSearch : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmInsurePrsChangeSearch(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;
    // Six fixed slots, null until a button is put in, so an index runs from 0 to 5.
    QRadioButton* rad_A[6] = {};
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtUnitID = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtunitInsurecode = nullptr;
    QLineEdit* edtprsname = nullptr;
    QLineEdit* edtprsInsurecode = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    QLineEdit* edtTheMonth1 = nullptr;
    QLineEdit* edtdeptname = nullptr;
    QLineEdit* edtdeptid = nullptr;
    QPushButton* edtdeptnameButton = nullptr;
    QComboBox* cmbPrs = nullptr;
    QLineEdit* edtChangeType = nullptr;
    QRadioButton *rad_ADAll, *rad_add, *rad_del;
    QRadioButton *rad_EfAll, *rad_EfYes, *rad_EfNo;
    QRadioButton *rad_CancelAll, *rad_CancelYes, *rad_CancelNo;
    TDataGrid* cxGridPerson = nullptr;   // 基本信息
    TQueryDataSet* ADOPerson = nullptr;

    prsquery::ChangeSearch Conditions() const;

public Q_SLOTS:
    void rad_A01Click();
    // Overrides of virtual handlers: a call through the base class lands here too.
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void edtUnitNamePropertiesButtonClick();
    void edtdeptnamePropertiesButtonClick();
    void cxGridDBTableView1CellClick();

protected:
    void FormCreate() override;
    void FormShow() override;
};
