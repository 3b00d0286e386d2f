#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDataGrid;
class TQueryDataSet;
class TRecordPanel;

// "费用收取": the payers with open service charges, a payer's open charges
// (all, or of one invoice type) and a free invoice number; 保存 collects
// them in one transaction.
class TfrmUnitPrsFeeRecv : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmUnitPrsFeeRecv(QWidget* parent = nullptr);

    QLineEdit* edtCondition = nullptr;
    QPushButton *btnSearch = nullptr, *btnRefresh = nullptr, *btnsave = nullptr, *btnExit = nullptr;
    TQueryDataSet *ADOQueryPayer = nullptr, *ADOQueryFee = nullptr;
    TDataGrid *cxGridPayer = nullptr, *cxGridFee = nullptr;
    QLineEdit *edtCurrUnitPrsID = nullptr, *edtBoolPersonal = nullptr, *edtTotalFee = nullptr;
    TRecordPanel *pnlUnit = nullptr, *pnlPrs = nullptr;   // the payer's details, one shown
    QRadioButton *radAll = nullptr, *rad1 = nullptr, *rad2 = nullptr, *rad3 = nullptr, *rad4 = nullptr;
    QComboBox* cmbInvoice = nullptr;

    // The invoice type of the chosen button (empty for 所有).
    QString InvoiceType() const;

public Q_SLOTS:
    void btnSearchClick();
    void btnRefreshClick();
    void cxGridPayerClick(int row);
    void radAllClick();
    void btnsaveClick();

protected:
    void FormShow() override;

private:
    void reset();
    void loadCharges();
    QString m_payerName;
};
