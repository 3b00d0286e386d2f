#pragma once
#include "clients/logic/import_outcome.h"
#include "clients/windows/import_sheet.h"
#include "forms/grid/data_grid.h"

#include <functional>
#include <vector>

class QPlainTextEdit;
class QStackedWidget;
class QWidget;
class TDataGrid;
class TQueryDataSet;
class TSpreadsheetView;
namespace sheets {
class Worksheet;
}

// Pieces the spreadsheet import windows of the clients wing share.
namespace dataimport {

// Runs an import under a progress dialog whose 取消 cancels it (the whole
// run is then undone). The dialog blocks the other windows while the run's
// transaction is open.
Outcome RunWithProgress(QWidget* parent, const std::function<Outcome(const Progress&)>& run);
// The same dialog around a run with an outcome of its own.
void RunUnderProgress(QWidget* parent, const std::function<void(const Progress&)>& run);

// Shows a run's outcome: a refusal as a warning, an undone run as an error,
// otherwise the closing message. True when the run was stored.
bool ShowOutcome(const Outcome& out);

// The spreadsheet view and, in its place after a run with errors, the
// result panel Panel2 with the error list Memo1 (in front) and the success
// list Memo2.
struct ResultArea {
    QStackedWidget* stack = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    void build(QWidget* parent);
    void showSheet();
    void showResults(const Outcome& out);
};

// The map grid of a column map table (A_SysImportPara or
// A_ChangeImportPara): 序号, 字段名, 字段类型, 主键, 是否必须, 默认值,
// 是否导入, Excel列, 字段说明; only 默认值, 是否导入 and Excel列 are
// edited, written on leaving the row or by 保存参数. The rows of one d_table
// of every operator; the window opens its dataset when shown.
TDataGrid* NewImportMapGrid(QWidget* parent, const QString& mapTable, const QString& dTable);
// Writes the edits still held; "保存完成！" (title "提示") when done.
void SaveImportMap(TDataGrid* grid);

// Loads a chosen spreadsheet file into the view ("加载成功！"); false when
// the prompt was cancelled or the file could not be read.
bool LoadSheetFile(QWidget* parent, TSpreadsheetView* view, QString* fileName);

}  // namespace dataimport
