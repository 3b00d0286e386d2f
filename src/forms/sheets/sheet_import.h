#pragma once
#include "forms/base/mainten_form.h"
#include "forms/grid/data_grid.h"

#include <QStringList>

class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TSpreadsheetView;

// The sheet of an import and, in its place after a run with errors, the
// result panel Panel2 with the error list Memo1 (in front) and the success
// list Memo2.
struct TSheetResultArea {
    QStackedWidget* stack = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    void build(QWidget* parent);
    void showSheet();
    // Fills both lists; the results come to the front when there are errors.
    void showResults(const QStringList& errors, const QStringList& successes);
};

// What a spreadsheet import window shows besides its own fields.
struct TSheetImportDescription {
    QString caption;
    QString pageCaption = QStringLiteral("导入信息");          // the sheet's page
    QString pathCaption = QStringLiteral("选择Excel文件：");   // before the file; none when empty
    QString note{};            // a red note after the file (e.g. where the data starts)
    bool noteBelow = false;    // the note on a line of its own below the file, in plain text
    bool fromRow = false;      // 数据起始行 (edtFromRow, 2) after the file
    // The column map (A_SysImportPara or A_ChangeImportPara rows of one
    // d_table) with 保存参数: on a page of its own (导入参数设置), where
    // 保存参数 shows in place of 保存, or below the sheet.
    QString mapTable{};
    QString mapDTable{};
    bool mapOnPage = true;
    QString saveCaption = QStringLiteral("导入");   // 保存's caption; as it is when empty
};

// The base of the spreadsheet import windows: a maintenance window whose
// page holds the file row (edit_path, 选择), the sheet with its results and
// the column map. A window describes itself in its constructor, adds its
// own fields (FileRow, SheetLayout, or above the page), and codes its
// import in bbSaveClick, which opens with ConfirmImport.
class TfrmSheetImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmSheetImport(QWidget* parent = nullptr);

    QWidget* Panel3 = nullptr;             // the file panel
    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    QLineEdit* edtFromRow = nullptr;       // 数据起始行, when described
    TSheetResultArea result;
    QWidget* cxTabSheet1 = nullptr;        // "导入参数设置", when the map has a page
    TDataGrid* cxGridPara = nullptr;       // the column map, when described
    QAction* bbParaSet = nullptr;          // 保存参数, with the map

    // Loads a chosen spreadsheet file into the sheet ("加载成功！").
    virtual void edit_pathPropertiesButtonClick();
    // Writes the map's held edits; "保存完成！" when done.
    virtual void bbParaSetClick();

protected:
    void DescribeImport(const TSheetImportDescription& d);
    // The file row, for fields after the file.
    QHBoxLayout* FileRow() const { return m_fileRow; }
    // The sheet page's layout (file row, then the sheet).
    QVBoxLayout* SheetLayout() const { return m_sheetLayout; }
    // The opening of 保存: asks "确认要导入数据吗？" and, on 是, brings the
    // sheet to the front. False when the clerk declined, and without asking
    // while a step runs (TStepRun): one run at a time.
    bool ConfirmImport();
    // Loads a chosen file into the sheet; false when the prompt was
    // cancelled or the file could not be read (a message says why).
    bool LoadChosenFile();
    void FormShow() override;

private:
    void showMapItems();
    TSheetImportDescription m_import;
    QHBoxLayout* m_fileRow = nullptr;
    QVBoxLayout* m_sheetLayout = nullptr;
};

// The map grid of a column map table (A_SysImportPara or
// A_ChangeImportPara): 序号, 字段名, 字段类型, 主键, 是否必须, 默认值,
// 是否导入, Excel列, 字段说明; only 默认值, 是否导入 and Excel列 are
// edited, written on leaving the row or by 保存参数. The rows of one d_table
// of every operator; the window opens its dataset when shown.
TDataGrid* NewImportMapGrid(QWidget* parent, const QString& mapTable, const QString& dTable);
