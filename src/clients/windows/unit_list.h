#pragma once
#include "forms/base/list_form.h"

class QLineEdit;
class QToolBar;
class TfrmUnitAdd;

// The client company ledger ("单位信息管理") in its four modes: approved
// ledger "2", initial entry "", new entry "0" and checking "1".
class TfrmUnit : public TfrmListForm
{
    Q_OBJECT
public:
    explicit TfrmUnit(QWidget* parent = nullptr);

    QLineEdit* edtUnitIntState = nullptr;
    QToolBar* tbUnitContractPnl = nullptr;
    QToolBar* tbUnitServicePnl = nullptr;

    Q_INVOKABLE void ApplyIntState();

    void bbAddClick() override;
    void bbEditClick() override;
    void bbDelClick() override;
    void bbSubmitClick();
    void bbCheckPassClick();
    void bbCheckNoPassClick();
    void bbUnitFeeClick();
    void bbContractRenewClick();
    void bbContractDelClick();
    void bbServiceSaveClick();
    void bbServiceStopClick();

    // Requeries and returns to the same row number when the list still has it.
    void RefreshKeepingRow();

protected:
    bool SettleDetailEdits(TDataGrid* grid) override;
    void FormCreate() override;

private:
    void prepareEntry(TfrmUnitAdd& f);
    void buildFieldPages();
    void showFieldPages();
    std::vector<std::pair<QString, QLineEdit*>> m_fieldViews;
    QString m_serviceRefusal;   // why the services grid's last write was refused
    void step(int which);
    QString currentText(const QString& field) const;
};
