#pragma once
#include "forms/base/mainten_form.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class TDataGrid;
class TQueryDataSet;

// The alert window: the cases of the eight alert kinds on eight tabs, the
// day counts of the five date alerts and whether it opens by itself.
class TfrmAlert : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmAlert(QWidget* parent = nullptr);

    QCheckBox* chkAutoPopup = nullptr;
    QLineEdit* edtLinkManDayCount = nullptr;
    QLineEdit* edtUnitDayCount = nullptr;
    QLineEdit* edtUnitContractDayCount = nullptr;
    QLineEdit* edtPrsContractDayCount = nullptr;
    QLineEdit* edtSendWageDayCount = nullptr;
    // tab order: PrsAge, SendWage, LinkMan, Unit, UnitContract, PrsContract, UnitPrsCount, PrsFlow
    std::vector<TDataGrid*> Grids;
    std::vector<TQueryDataSet*> Queries;

    void bbSaveAsClick() override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
};
