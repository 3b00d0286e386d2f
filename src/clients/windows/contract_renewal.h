#pragma once
#include "forms/base/search_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDateEdit;
class TFrameSingleSearch;
class TQueryDataSet;

// "人员合同续签": finds the persons whose contracts are due (or who have
// none), registers a new period for the selected ones, and lists and undoes
// the registrations.
class TfrmPrsContractCheck : public TfrmSearchForm
{
    Q_OBJECT
public:
    explicit TfrmPrsContractCheck(QWidget* parent = nullptr);

    // tab "合同续签登记"
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr, *edtPrsName = nullptr;
    QComboBox* cmbContractType = nullptr;
    TDateEdit *edtByDate1 = nullptr, *edtByDate2 = nullptr, *edtBeginDate = nullptr, *edtEndDate = nullptr;
    QSpinBox* edtPrsContractDayCount = nullptr;
    QRadioButton *rb_new = nullptr, *rb_limit = nullptr;
    QPushButton *btnSelectUnit = nullptr, *btnFind = nullptr, *btnAdd = nullptr;
    QCheckBox* chkAutoSubmit = nullptr;
    TQueryDataSet* qryCandidates = nullptr;
    TDataGrid* cxGridCandidates = nullptr;
    // tab "已续签列表" (the register: ADOQuery and cxGrid)
    QLineEdit *edtUnitName1 = nullptr, *edtUnitID1 = nullptr, *edtPrsName1 = nullptr, *edtTheMonth = nullptr;
    QRadioButton *rbAll = nullptr, *rbChecked = nullptr, *rbUnchecked = nullptr;
    TDateEdit *edtTime1 = nullptr, *edtTime2 = nullptr;
    QPushButton *btnSelectUnit1 = nullptr, *btnSearch2 = nullptr;
    TFrameSingleSearch* FrameSingleSearch1 = nullptr;
    QAction* bbCancel = nullptr;

public Q_SLOTS:
    void btnFindClick();
    void btnAddClick();
    void btnSearch2Click();
    void bbCancelClick();
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;

private:
    void pickUnits();
    void printRegister(bool design);
    bool m_tabChanged = false;
};
