#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDataGrid;
class TFilterPanel;
class TQueryDataSet;

// "<kind>每月保险费用汇总查询": the clients' month totals with their finance
// code, and below them the totals per sub-unit of the client clicked;
// printed through a layout with the insurance month, and exported.
class TfrmInsureMonthFeeSearch : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmInsureMonthFeeSearch(QWidget* parent = nullptr) : TfrmInsureMonthFeeSearch(false, parent) {}

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QWidget* pnlInsureTypeSel = nullptr;
    QRadioButton* rbType[6] = {};
    QLineEdit* edtUnitName = nullptr;
    QLineEdit* edtUnitID = nullptr;       // hidden: "/"-separated codes
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    QLineEdit* edtdeptname = nullptr;
    QLineEdit* edtdeptid = nullptr;
    QComboBox* edtUnitSource = nullptr;
    QLabel* lblChargeBy = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    TDataGrid* cxGrid = nullptr;          // the clients' totals
    TDataGrid* cxGrid1 = nullptr;         // the sub-units' totals
    TQueryDataSet* ADOQuery1 = nullptr;

    QString InsureType() const;

public Q_SLOTS:
    void InitInsureType();
    void LoadFeeSummary();
    void rbType1Click();
    void edtUnitNamePropertiesButtonClick();
    void edtdeptnamePropertiesButtonClick();
    void cxGridDBTableViewCellClick(int row);
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    TfrmInsureMonthFeeSearch(bool a04, QWidget* parent);
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void print(bool design);
    bool m_a04;
    TFilterPanel* m_panel = nullptr;
};

// The same of kind A04 with the coupled contribution; no kind chooser.
class TfrmInsureA04MonthFeeSearch : public TfrmInsureMonthFeeSearch
{
    Q_OBJECT
public:
    explicit TfrmInsureA04MonthFeeSearch(QWidget* parent = nullptr) : TfrmInsureMonthFeeSearch(true, parent) {}
};
