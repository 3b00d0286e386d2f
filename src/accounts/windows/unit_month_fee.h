#pragma once
#include "accounts/windows/unit_month_window.h"

// 单位月管理费计算: the clerk picks a client and month, generates its fee
// rows from the persons on the job, corrects and recomputes them and posts
// the month. With `reversal` (单位月管理费反记账) the window lists the posted
// rows only, read-only, and takes a posting back.
class TfrmUnitMonthFee : public TfrmUnitMonthWindow
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthFee(QWidget* parent = nullptr);

    QRadioButton *rad_All = nullptr, *rad_YesSubmit = nullptr, *rad_NoSubmit = nullptr;
    TDataGrid* cxGridList = nullptr;
    TQueryDataSet* ADOQueryList = nullptr;
    QAction *bbCreate = nullptr, *bbSave = nullptr, *bbComputer = nullptr, *bbExport = nullptr, *barsubmit = nullptr;

public Q_SLOTS:
    void LoadUnitList() override;
    void bbCreateClick();
    void bbSaveClick();
    void bbComputerClick();
    void bbExportClick();
    void barsubmitClick();

protected:
    TfrmUnitMonthFee(bool reversal, QWidget* parent);
    void FormCreate() override;
    void OpenClient() override;
    bool SettleShown() override;

private:
    void radioClick();
    void enableSubmitRadios();
    void openFeeRows();
    void emptyFeeRows();
    void setEditable(bool on);
    bool currentRow(int* row);
    bool postEdits();

    bool m_reversal = false;
    // the choice the client list was last read with
    struct {
        bool generated = false;
        int submitted = 0;
    } m_listed;
};

// 单位月管理费反记账
class TfrmUnitMonthFeeNo : public TfrmUnitMonthFee
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthFeeNo(QWidget* parent = nullptr);
};
