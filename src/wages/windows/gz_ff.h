#pragma once
#include "forms/base/base_form.h"

class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;
class TDataGrid;
class TGridRowGuard;
class TQueryDataSet;

// 工资发放: the cashier picks a client and one of its posted, unpaid wage
// lists, checks the person rows (by sub-unit and department), loads the bank
// card numbers, builds the banks' files, prints pay slips and wage tables
// with the client's own layouts and records the payment.
class TfrmGZFF : public TfrmBaseForm
{
    Q_OBJECT
public:
    explicit TfrmGZFF(QWidget* parent = nullptr);

    QToolBar* dxBarManager1 = nullptr;
    QAction *bbExportBankText = nullptr, *bbPrintReport1 = nullptr, *bbDesignReport1 = nullptr, *dxBarButton2 = nullptr,
            *dxBarButton4 = nullptr, *bbSendFinished = nullptr, *btnLoadBankCode = nullptr, *btnSave = nullptr,
            *dxBarButton1 = nullptr, *barClose = nullptr;
    // the client list
    QLineEdit* edtselectunitname = nullptr;
    QToolButton* Image1 = nullptr;
    TDataGrid* cxGridUnit = nullptr;
    TQueryDataSet* ADOQueryUnitList = nullptr;
    // the chosen client, its lists and the list's rows
    QLineEdit *edtUnitID = nullptr, *edtunitname = nullptr;
    TDataGrid* cxGridDBTableView3 = nullptr;
    TQueryDataSet* ADOQueryGZ = nullptr;
    QComboBox *cmbSubUnitName = nullptr, *cmbDeptName = nullptr;
    TDataGrid* cxGridDBBandedTableView1 = nullptr;
    TQueryDataSet* ADOQueryliu = nullptr;

    // The list chosen in the list grid; empty when none.
    QString ListId() const;

public Q_SLOTS:
    void LoadUnitList();
    void LoadWageLists();
    bool LoadWagePersons();
    void cxGridUnitCellClick(int row);
    void cxGridListCellClick(int row);
    void FilterChange();
    void bbExportBankTextClick();
    void bbPrintReport1Click() { PrintSlot(1, false); }
    void bbDesignReport1Click() { PrintSlot(1, true); }
    void dxBarButton2Click() { PrintSlot(2, false); }
    void dxBarButton4Click() { PrintSlot(2, true); }
    void bbSendFinishedClick();
    void btnLoadBankCodeClick();
    void btnSaveClick();
    void dxBarButton1Click();

protected:
    void FormCreate() override;

private:
    // the person grid's bank card numbers go through the list's guard
    TGridRowGuard* m_rowGuard = nullptr;
    void PrintSlot(int slot, bool design);
    bool openPersons();
    void backToShown();
    bool m_filtering = false;
    // the list and filters of the person rows shown
    QString m_shownList, m_shownSubUnit, m_shownDept;
};
