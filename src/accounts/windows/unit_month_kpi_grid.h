#pragma once
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_bands.h"

#include <QHash>
#include <QString>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QWidget;

// The banded grid of the monthly figures, shared by the generation window,
// the reports and the summary: band 0 the client (单位信息), 1 the
// specialists, 2 the wages, 3..8 the kinds A01..A06 (captioned with the
// kinds' names), 9 welfare, 10 the dispatched persons, 11 the paying clients;
// its footer the number of clients and the sums of the figures.
namespace kpigrid {

enum Band { Unit = 0, Charge = 1, Wage = 2, FirstKind = 3, Boon = 9, PrsCount = 10, UnitCount = 11 };

// How the generation window lets the figures be typed: every column but
// the client's, the specialists', the management fee, tax subsidy, union
// fee and other fee, and the contributions and counts of kinds A01, A02,
// A03, A05 and A06 (their opening counts too unless `openingOpen`).
enum class Editing { None, Generation };

std::vector<TGridColumn> Columns(Editing editing = Editing::None, bool openingOpen = false);
std::vector<TGridBand> Bands();
std::vector<TGridSummary> Summaries();
// Columns, bands and footer on the grid (every band shown).
void Setup(TDataGrid* grid, Editing editing = Editing::None, bool openingOpen = false);

// The band check boxes of "显示内容：" (chkCharge, chkWage, chkA01..chkA06,
// chkBoon, chkPrsCount, chkUnitCount), the kind boxes captioned with the
// kinds' names, only chkA01 ticked and the other bands hidden; a click
// shows or hides its band. `shown` names the boxes on view.
struct BandBoxes {
    QWidget* row = nullptr;
    QHash<QString, QCheckBox*> boxes;   // by objectName
};
BandBoxes MakeBandBoxes(QWidget* parent, TDataGrid* grid, const QStringList& shown);
// Applies the boxes' ticks to the grid again (after a new description).
void ApplyBandBoxes(const BandBoxes& boxes, TDataGrid* grid);

}  // namespace kpigrid

class QComboBox;
class QLineEdit;
class QRadioButton;

// The conditions above the monthly figures' grids: the month (or a range),
// the client picker (codes "/"-joined in the hidden edtUnitID), the
// department picker (hidden edtdeptid), the customer type buttons, and the
// further filters of the reports. Which ones a window shows is its choice.
class TKpiConditions : public QWidget
{
    Q_OBJECT
public:
    enum Part { Month = 1, MonthRange = 2, Units = 4, Dept = 8, CustomTypes = 16, OnlyNew = 32, Specialist = 64 };
    TKpiConditions(int parts, QWidget* parent = nullptr);

    QLineEdit *edtMonth = nullptr, *edtMonth1 = nullptr, *edtMonth2 = nullptr;
    QLineEdit *edtUnitName = nullptr, *edtUnitID = nullptr;
    QLineEdit *edtdeptname = nullptr, *edtdeptid = nullptr;
    QRadioButton *rad_All = nullptr, *rad_1 = nullptr, *rad_2 = nullptr;
    QCheckBox* chkNew = nullptr;
    QComboBox *cmbChargeBy = nullptr, *edtUnitSource = nullptr;
    QLineEdit *edtJzDate = nullptr, *edtJzDate1 = nullptr;   // hidden posting dates
    QHBoxLayout* extra = nullptr;   // a row for a window's own controls

    QString CustomType() const;   // "劳务派遣", "人事代理" or empty (全部)
    QStringList UnitIds() const;
    // After the rows were to be shown for the customer type checked: taken
    // as the type shown when they were; when they could not be (what was
    // typed in the old rows was refused) the type shown is checked again.
    void TypeShown(bool shown);

Q_SIGNALS:
    void unitsPicked();           // the client picker closed with OK
    void deptPicked();            // OK with a code and a name, taken over
    void deptCancelled();         // the picker cancelled
    void deptCleared();           // the name cleared by hand (the code with it)
    void customTypeClicked();

private:
    QRadioButton* m_shownType = nullptr;
};


namespace kpigrid {
// "请填写月份！" under "提示" with the focus on the month, when it is blank.
bool MonthFilled(QLineEdit* month, const QString& message = QStringLiteral("请填写月份！"));
// The month of the workstation's date some days back, yyyyMM.
QString MonthDaysBack(int days);
}  // namespace kpigrid
