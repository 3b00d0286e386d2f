#pragma once
#include "forms/grid/data_grid.h"
#include "wages/logic/wage_layouts.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class TGridReport;
class TQueryDataSet;

// What the wage list windows build alike: the hint and question boxes, a grid
// over a data set of its own, the column builders of their banded grids and
// the text of a settled row's 处理方式, the empty opening of their data sets
// and the prints and designs of a client's own layouts.
namespace wagewin {
void info(const QString& text);
bool askYes(const QString& text);
TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent);
TGridColumn col(const QString& field, const QString& caption, TGridColumn::Kind kind = TGridColumn::Auto, bool visible = true,
                bool editable = false);
TGridColumn money(const QString& field, const QString& caption, bool visible = true, bool editable = false);
// 是否提交 of a list grid: ticked for a list submitted by the workbenches
// ("1") and by the fee calculation ("2").
TGridColumn submittedColumn(int width = 60);
QString doneText(const QVariant& v);
// The columns of a banded grid gathered band by band.
struct Banded {
    std::vector<TGridColumn> columns;
    std::vector<TGridBand> bands;
    // Appends the columns under a band of this caption.
    void add(const QString& caption, const std::vector<TGridColumn>& cols);
};
// The person rows of a list in a banded grid: the columns and bands, the
// count of persons and the sums of the pay and fee columns, the text of 处理方式.
void setRowGrid(TDataGrid* grid, const std::vector<TGridColumn>& columns, const std::vector<TGridBand>& bands);
// Shows or hides the back-payment columns (UBK<kind>Fee) of the grids that have them.
void showBackPayColumns(std::initializer_list<TDataGrid*> grids, bool visible);

// "单位名称：", a filter of the client names and its button, in a row; the
// filter is as wide as a company name filter of a bar and takes `stretch` of the row.
QHBoxLayout* unitFilterRow(QWidget* parent, QLineEdit** filter, QToolButton** button, const QString& buttonCaption,
                           int stretch = 0);
// Takes the client (UnitID, UnitName) of a row of the client list; false without one.
bool takeUnitRow(TQueryDataSet* units, int row, QLineEdit* unitId, QLineEdit* unitName);
// A field of the current row of a grid (its first row when none is current); "" on no row.
QString currentValue(TQueryDataSet* ds, TDataGrid* grid, const QString& field);
// The persons chosen in the person picker over the client's persons as `sql`
// (bound: the client) selects them; the current one when none is ticked.
QStringList pickPersons(QWidget* owner, const QString& sql, const QString& unitId);

// Opens the data set over the fragment's statement.
void openSql(TQueryDataSet* ds, const SqlFragment& f);
// Opens each data set over no row of its table.
void openEmpty(std::initializer_list<std::pair<TQueryDataSet*, const char*>> tables);

// The client's layout of a slot, prepared (a refusal is said) and loaded
// into the shared grid report over the rows `rows` gives once the layout is
// ready; nothing when a step fails. The working file lives as long as the
// result.
std::optional<wagelayouts::WorkingLayout> openSlotPrint(const QString& unitId, int slot, const std::function<SqlFragment()>& rows);
// Runs the designer on the loaded layout and stores the result into the
// slot (and into the pay slip's when `alsoPaySlip` answers yes); a failure
// is said.
void designSlot(QWidget* owner, const QString& unitId, int slot, const wagelayouts::WorkingLayout& work,
                const std::function<bool()>& alsoPaySlip = {});
// Gives a layout's variables named after the client's wage items in use their captions.
void wageItemTexts(TGridReport& g, const QString& unitId);
}  // namespace wagewin
