#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "forms/grid/grid_find.h"

class TDataGrid;
class QAbstractItemModel;
class QWidget;

// The services every data grid gets: find, filter, column chooser, export,
// and storing / restoring its layout. Banded grids use the same functions.

// The find dialog on the grid with the caller's last text and column; both
// are handed back as last used.
void FindInGrid(TDataGrid* grid, QString& findText, int& findColumn);
void ShowFindDialog(TDataGrid* grid, QString& findText, int& findColumn);

// The filter dialog "万能过滤" on the grid's dataset.
void FilterGrid(TDataGrid* grid);
void FilterBandedGrid(TDataGrid* grid);
void ShowFilterDialog(TDataGrid* grid);

// The column chooser; the choice is written to Column.ini in the program
// folder under the section (the window caption).
void CustomizeColumns(const QString& section, TDataGrid* grid);

// Asks for the format and the file, then writes every row of the grid.
void ExportGrid(TDataGrid* grid);
enum class TExportFormat { Xlsx, Txt, Xml, Html };
// Writes every row of the grid (visible columns in their order, captions as
// the first row) without asking; false when the file cannot be written,
// or with no error when the clerk pressed 取消 while the rest of the list
// was read or the file written (no file is left then). A tick box is written as "√" when ticked; numbers are written as numbers.
bool ExportGridToFile(TDataGrid* grid, TExportFormat format, const QString& fileName, QString* error = nullptr);
// The same for a plain table model (a window's own result rows): its header
// captions, its cells' display texts; a column whose header holds true under
// Qt::UserRole is written as numbers. The export dialogs open over owner.
void ExportModel(const QAbstractItemModel* model, QWidget* owner);
bool ExportModelToFile(const QAbstractItemModel* model, TExportFormat format, const QString& fileName,
                       const QString& title, QString* error = nullptr);
// A file name typed without an extension gets the format's.
QString ExportFileName(const QString& fileName, TExportFormat format);

// SysIni/<name>.ini in the program folder. The name (a window caption, maybe
// followed by the grid's number) is made safe for a file name first.
bool SaveGridLayout(TDataGrid* grid, const QString& name);
bool LoadGridLayout(TDataGrid* grid, const QString& name);
inline bool SaveBandedGridLayout(TDataGrid* grid, const QString& name) { return SaveGridLayout(grid, name); }
inline bool LoadBandedGridLayout(TDataGrid* grid, const QString& name) { return LoadGridLayout(grid, name); }
QString GridLayoutFileName(const QString& name);
// A caption made usable as a file name: no path separators, no "..", no
// characters that file systems refuse.
QString SafeFileName(const QString& caption);
