#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TDataGrid;
class TQueryDataSet;

// "社保数据核对" / "公积金数据核对": the ledger's bases against the bases the
// agency returned for a month.
class TfrmA01RecvDataCheck : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01RecvDataCheck(QWidget* parent = nullptr);
    QLineEdit* edtInsureType = nullptr;
    QLineEdit* edtArea = nullptr;
    QLineEdit* edtSendMonth = nullptr;
    QPushButton* btnLoadWageDataToSend = nullptr;
    TDataGrid* cxGrid = nullptr;
    TQueryDataSet* qryCheck = nullptr;
    QAction* bbExport = nullptr;

public Q_SLOTS:
    virtual void btnLoadWageDataToSendClick();
    virtual void bbExportClick();

protected:
    void FormShow() override;
    void SetColumns(bool pension);
};

class TfrmA02RecvDataCheck : public TfrmA01RecvDataCheck
{
    Q_OBJECT
public:
    explicit TfrmA02RecvDataCheck(QWidget* parent = nullptr);
};

// "单位费用核对": booked client fees of the wage lists against the settled ones.
class TfrmRecvDataUnitFeeCheck : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmRecvDataUnitFeeCheck(QWidget* parent = nullptr);
    QLineEdit* edtUnitInsureCode = nullptr;
    QLineEdit* edtSendMonth = nullptr;
    QPushButton* btnLoadWageDataToSend = nullptr;
    QPushButton* btnSave = nullptr;
    TDataGrid* cxGrid = nullptr;
    TQueryDataSet* qryFee = nullptr;

public Q_SLOTS:
    virtual void btnLoadWageDataToSendClick();
    virtual void btnSaveClick();
    virtual void bbSaveClick();

private:
    QString m_code, m_month;   // of the loaded rows
    bool loaded();
};

// "社保数据核对" of the city agency: every client's wage list of the natural
// month against the contributions the agency settled.
class TfrmA01RecvDataCheck_SJZ : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmA01RecvDataCheck_SJZ(QWidget* parent = nullptr);
    QLineEdit* edtInsureType = nullptr;
    QComboBox* cmbUnitName = nullptr;
    QComboBox* cmbUnitID = nullptr;
    QLineEdit* edtSendMonth = nullptr;
    QLineEdit* edtTheMonth = nullptr;
    QLineEdit* edtUnitInsureCode = nullptr;
    QPushButton* btnLoadWageDataToSend = nullptr;
    TDataGrid* cxGrid = nullptr;
    TQueryDataSet* qryWage = nullptr;

public Q_SLOTS:
    virtual void btnLoadWageDataToSendClick();
    virtual void bbSaveClick();
    virtual void cmbUnitNameChange();

protected:
    void FormShow() override;

private:
    void showClient(bool withInsureCode);
};
