#pragma once
#include <QString>

class TDataGrid;

// The find step of "万能查找", without the dialog.
enum class TFindResult { Found, NotFound, Unbound };
// Searches the grid's dataset in its record order (the query's order, not the
// grid's sort) for the text in the field (empty: a column bound to no field):
// direction 0 from the first row, otherwise from the row after the current
// one; `whole` = whole-value match. Found: the grid stands on the row.
// Otherwise it returns to the row it was on and shows the message.
TFindResult FindInGridField(TDataGrid* grid, const QString& field, const QString& text, int direction, bool whole);
