#pragma once
#include <QString>
#include <functional>

#include "forms/grid/grid_find.h"

class QTableView;
class QTextStream;

// The grid services for a window's own table (a plain view over rows the
// window holds): find over the texts shown, the column chooser and the stored
// layout (order, widths, shown columns), matched by the header's captions.

// The find dialog over the view's shown columns, with the caller's last text
// and column; both are handed back as last used.
void FindInView(QTableView* view, QString& findText, int& findColumn);
// The find step without the dialog: searches the texts the column shows, in
// the view's row order, direction 0 from the first row, otherwise from the
// row after the current one; `whole` = whole-text match. Found: the view
// stands on the cell. Not found: the message, the view stays where it was.
TFindResult FindInViewColumn(QTableView* view, int column, const QString& text, int direction, bool whole);
// The column chooser; the choice is written to Column.ini under the section.
void CustomizeViewColumns(const QString& section, QTableView* view);
// SysIni/<name>.ini, the data grids' layout file format.
bool SaveViewLayout(QTableView* view, const QString& name);
bool LoadViewLayout(QTableView* view, const QString& name);

// Writes SysIni/<name>.ini whole or not at all; `body` writes its sections.
// The folder that cannot be made is named to the clerk.
bool WriteLayoutFile(const QString& name, const std::function<void(QTextStream&)>& body);
