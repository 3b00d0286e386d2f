#pragma once
#include "accounts/windows/unit_month_kpi_grid.h"
#include "forms/base/mainten_form.h"

class QLineEdit;
class QRadioButton;
class TDataGrid;

// The reports over the clients' monthly figures, one row per client summed
// over a range of months: the insurance fees of one kind
// (TfrmUnitMonthFeeKPI), its insured persons (TfrmUnitMonthPrsKPI) and all
// figures with the chosen bands (TfrmUnitMonthKPISearch). They only read.
class TfrmUnitMonthKPIReport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    enum Mode { Fee, Prs, Search };
    TfrmUnitMonthKPIReport(Mode mode, QWidget* parent);

    TKpiConditions* conditions = nullptr;
    QLineEdit *edtMonth1 = nullptr, *edtMonth2 = nullptr;
    QLineEdit* edtInsureType = nullptr;          // the chosen kind (fee and person windows)
    QList<QRadioButton*> kindButtons;            // rad_A01..rad_A06
    kpigrid::BandBoxes bandBoxes;                // the figures query only
    TDataGrid* cxGrid = nullptr;
    QWidget* tabChange = nullptr;                // hidden
    TDataGrid* cxGrid2 = nullptr;
    TQueryDataSet* ADOQuery2 = nullptr;

    void LoadSummary();
    QString ReportName() const;

public Q_SLOTS:
    void bbSearchClick() override { LoadSummary(); }
    void bbPrintClick() override { print(false); }
    void pbbPrintViewClick() override { print(false); }
    void pbbPrintCustomClick() override;
    void bbSaveAsClick() override;
    void rad_A01Click(int kind);

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    void print(bool design);
    Mode m_mode;
    bool m_shown = false;
};

class TfrmUnitMonthFeeKPI : public TfrmUnitMonthKPIReport
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthFeeKPI(QWidget* parent = nullptr) : TfrmUnitMonthKPIReport(Fee, parent) {}
};

class TfrmUnitMonthPrsKPI : public TfrmUnitMonthKPIReport
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthPrsKPI(QWidget* parent = nullptr) : TfrmUnitMonthKPIReport(Prs, parent) {}
};

class TfrmUnitMonthKPISearch : public TfrmUnitMonthKPIReport
{
    Q_OBJECT
public:
    explicit TfrmUnitMonthKPISearch(QWidget* parent = nullptr) : TfrmUnitMonthKPIReport(Search, parent) {}
};
