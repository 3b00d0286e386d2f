#pragma once
#include "forms/grid/data_grid.h"

class TQueryDataSet;

// What the wage list windows build alike: the hint and question boxes, a grid
// over a data set of its own, the column builders of their banded grids and
// the text of a settled row's 处理方式.
namespace wagewin {
void info(const QString& text);
bool askYes(const QString& text);
TDataGrid* newGrid(const QString& name, TQueryDataSet** ds, QWidget* parent);
TGridColumn col(const QString& field, const QString& caption, TGridColumn::Kind kind = TGridColumn::Auto, bool visible = true,
                bool editable = false);
TGridColumn money(const QString& field, const QString& caption, bool visible = true, bool editable = false);
QString doneText(const QVariant& v);
}  // namespace wagewin
