#pragma once
#include "forms/base/mainten_form.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QTableWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The spreadsheet control of the import and template windows: the active
// sheet of a workbook in a table (cells as text, editable; an edit goes into
// the workbook).
class TSpreadsheetView : public QTableWidget
{
    Q_OBJECT
public:
    explicit TSpreadsheetView(QWidget* parent = nullptr);

    sheets::Workbook& Book() { return m_book; }
    sheets::Worksheet& ActiveSheet() { return m_book.activeSheet(); }
    // Loads a file (the previous content stays when it cannot be read).
    bool LoadFromFile(const QString& fileName, QString* error);
    void SetCellText(int row, int col, const QString& text);
    // Shows the workbook's active sheet again (after it was changed in code).
    void Refresh();
    // Room for a dozen rows and the usual columns of an import sheet.
    QSize sizeHint() const override;

private:
    sheets::Workbook m_book;
    bool m_refreshing = false;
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
