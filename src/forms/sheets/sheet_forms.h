#pragma once
#include "forms/base/mainten_form.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QTableView>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TSheetModel;

// The spreadsheet control of the import and template windows: the active
// sheet of a workbook in a table (cells as text, editable; an edit goes into
// the workbook). The table reads the cells it shows from the workbook as it
// paints them and keeps nothing per cell, so a sheet of any length shows at
// once after it was read.
class TSpreadsheetView : public QTableView
{
    Q_OBJECT
public:
    explicit TSpreadsheetView(QWidget* parent = nullptr);
    ~TSpreadsheetView() override;

    sheets::Workbook& Book() { return m_book; }
    sheets::Worksheet& ActiveSheet() { return m_book.activeSheet(); }

    // What a load came to: read and shown, not readable (*error says why),
    // or ended by the clerk's 取消. The view shows what it showed before
    // unless the file was loaded.
    enum class LoadOutcome { Loaded, Failed, Cancelled };
    // Reads a file into the view while the progress dialog "正在加载数据，请稍候……"
    // (objectName "LoadProgress", shown once the read lasts 0.8 s) shows how
    // far the read got; its 取消 ends the read. *error as Workbook::load
    // words it.
    LoadOutcome Load(const QString& fileName, QString* error);
    // The same for an import: *error as LoadImportBook words it.
    LoadOutcome LoadImportFile(const QString& fileName, QString* error);
    // Loads a file (the previous content stays when it cannot be read or
    // the read was cancelled).
    bool LoadFromFile(const QString& fileName, QString* error) { return Load(fileName, error) == LoadOutcome::Loaded; }
    void SetCellText(int row, int col, const QString& text);
    // Shows the workbook's active sheet again (after it was changed in code).
    void Refresh();
    // Room for a dozen rows and the usual columns of an import sheet.
    QSize sizeHint() const override;

    // The rows and columns the table shows: the used ones and one more, at
    // least 20 rows and 8 columns.
    int rowCount() const;
    int columnCount() const;
    // What a cell shows; none for an empty cell or one outside the table.
    struct ShownCell {
        QString shown;
        QString text() const { return shown; }
    };
    std::optional<ShownCell> item(int row, int col) const;

private:
    LoadOutcome load(const std::function<bool(sheets::Workbook&, const sheets::ReadProgress&)>& read);
    sheets::Workbook m_book;
    TSheetModel* m_model = nullptr;
};

// "人员导入": the caller writes the header row, runs the dialog, and on OK
// reads rows 1 .. UsedRowCount()-1 of the active sheet.
class TfrmNormalImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmNormalImport(QWidget* parent = nullptr);

    QLabel* lblPath = nullptr;
    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;   // "选择"
    QLabel* lblNote = nullptr;
    TSpreadsheetView* ssExcel = nullptr;

    virtual void edit_pathPropertiesButtonClick();
    void bbSearchClick() override;

protected:
    void FormShow() override;
};

// "Excel导入": fills a spreadsheet template from the template parameters.
class TfrmExcelReplace : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmExcelReplace(QWidget* parent = nullptr);

    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    QComboBox* cmbParaGroup = nullptr;
    QLineEdit* edtUnitName = nullptr;
    QPushButton* edtUnitNameButton = nullptr;
    QLineEdit* edtUnitID = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

    virtual void edit_pathPropertiesButtonClick();
    virtual void edtUnitNamePropertiesButtonClick();
    void bbSaveClick() override;     // 替换
    void bbSaveAsClick() override;   // 另存

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
};

// The open dialog's filter of both windows: .xls and .xlsx files.
extern const QString SpreadsheetOpenFilter;
