#pragma once
#include "forms/base/mainten_form.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TDataGrid;

// "<kind>每月保险费用汇总": the kind's figures of the monthly statement
// summed per client for a month: fees, back payments, head counts and the
// settled amounts; printed and exported. Every operator sees every client.
class TfrmUnitMonthInsureKPI : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthInsureKPI(QWidget* parent = nullptr);

    QLineEdit* edtInsureType = nullptr;   // hidden: the kind
    QLineEdit* edtMonth = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    QComboBox* cmbChargeBy = nullptr;
    QComboBox* cmbPrs = nullptr;          // hidden, filled only
    TDataGrid* cxGrid = nullptr;

public Q_SLOTS:
    void InitInsureType();
    void LoadInsureKPI();
    void bbSearchClick() override;
    void bbSaveAsClick() override;
    void bbPrintClick() override;
    void pbbPrintViewClick() override;
    void pbbPrintCustomClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void fillLists();
    void print(bool design, bool allVariables);
};
