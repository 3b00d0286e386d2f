#pragma once
#include "accounts/windows/unit_month_kpi_grid.h"
#include "forms/base/mainten_form.h"

class QLineEdit;
class QRadioButton;
class TDataGrid;

// 每月汇总数据生成: the month's summary per department and customer type
// made from the clients' figures (生成, with the labour-dispatch counts) and
// its totals and differences recomputed (重新生成).
class TfrmMonthInsureFeeKPICreate : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmMonthInsureFeeKPICreate(QWidget* parent = nullptr);

    TKpiConditions* conditions = nullptr;
    QLineEdit* edtMonth = nullptr;
    kpigrid::BandBoxes bandBoxes;
    TDataGrid* cxGrid = nullptr;

    void LoadMonthRows();

public Q_SLOTS:
    void bbSearchClick() override;   // 生成
    void bbFilterClick() override;   // 重新生成
    void bbSaveClick() override {}   // the grid takes no edits
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool m_shown = false;
};

// 每月保险费用汇总KPI: the summary over a range of months, per department
// and customer type, shown and printed.
class TfrmMonthInsureFeeKPI : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmMonthInsureFeeKPI(QWidget* parent = nullptr);

    TKpiConditions* conditions = nullptr;
    QLineEdit *edtMonth1 = nullptr, *edtMonth2 = nullptr;
    QRadioButton *rad_fee = nullptr, *rad_count = nullptr;
    kpigrid::BandBoxes bandBoxes;
    TDataGrid* cxGrid = nullptr;

    void LoadSummary();

public Q_SLOTS:
    void bbSearchClick() override { LoadSummary(); }
    void pbbPrintClick() override;    // 报表打印
    void bbPrintClick() override;     // 打印
    void pbbPrintCustomClick() override;
    void bbSaveAsClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    bool printable();
    bool m_shown = false;
};
