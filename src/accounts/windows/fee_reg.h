#pragma once
#include "accounts/logic/fee_register.h"
#include "forms/base/base_form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDataGrid;
class TQueryDataSet;

// The charge registration dialogs: the payer's services on the left (the
// contracted ones with their history, or the other non-periodic types), the
// new charges on the right (and, for a client, the persons its periodic
// charges are spread over). The callers fill the header fields by name
// before the dialog is shown; 保存 writes the new charges in one transaction.
class TfrmFeeRegBase : public TfrmBaseForm
{
    Q_OBJECT
public:
    TfrmFeeRegBase(bool personal, QWidget* parent);

    QTabWidget* cxPageControl1 = nullptr;   // 现有服务项目 / 其他服务项目
    QTableWidget* cxGridService = nullptr;
    TQueryDataSet* ADOQueryHistory = nullptr;
    TDataGrid* cxGridHistory = nullptr;
    QTableWidget* cxGridFee = nullptr;
    QTableWidget* cxGridPrs = nullptr;      // client dialog only
    QPushButton *btnSelected = nullptr, *btnNoSelected = nullptr, *btnDelete = nullptr, *btnComputer = nullptr,
                *btnsave = nullptr, *btnExit = nullptr;
    QLineEdit *edtPrsName2 = nullptr, *edtByDate = nullptr, *edtTotalFee = nullptr;

    const feereg::Batch& Batch() const { return m_batch; }

public Q_SLOTS:
    void btnSelectedClick();
    void btnNoSelectedClick();
    void btnDeleteClick();
    void edtComputerClick();
    void btnsaveClick();

protected:
    void FormShow() override;
    // The payer as the header fields hold it.
    virtual feereg::Payer HeaderPayer() const = 0;
    QWidget* Header() const { return m_header; }
    QLineEdit* HeaderEdit(const QString& name, const QString& caption);

private:
    void tabChanged(int tab);
    void serviceClicked(int row);
    void showCharges();
    void showShares();
    void chargeEdited(int row, int column);
    void showTotal();
    bool m_personal;
    QWidget* m_header = nullptr;
    feereg::Batch m_batch;
    QList<feereg::ServiceOffer> m_offers;
    bool m_filling = false;
};

class TfrmUnitFeeReg : public TfrmFeeRegBase
{
    Q_OBJECT
public:
    explicit TfrmUnitFeeReg(QWidget* parent = nullptr);
    QLineEdit *edtUnitID, *edtUnitName, *edtCustomType, *edtChargeBy, *edtServiceItem;

protected:
    feereg::Payer HeaderPayer() const override;
};

class TfrmPrsFeeReg : public TfrmFeeRegBase
{
    Q_OBJECT
public:
    explicit TfrmPrsFeeReg(QWidget* parent = nullptr);
    QLineEdit *edtPrsID, *edtPrsName, *edtPrsCode, *edtBirthday, *edtSex;
    QCheckBox* chkArchManage = nullptr;

protected:
    feereg::Payer HeaderPayer() const override;
};
