#pragma once
#include "forms/base/mainten_form.h"
#include "forms/base/step_run.h"
#include "forms/sheets/import_book.h"

#include <QStringList>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class TSpreadsheetView;

// What a sheet import dialog shows.
struct TBookImportDescription {
    QString caption;
    QString pageCaption{};                           // the page's tab; the tab bar hidden when empty
    QString pathCaption;                             // before the file, e.g. "文件路径："
    QString pathName = QStringLiteral("edit_path");  // the file field's objectName (its button's: + "Button")
    QString pathButtonCaption = QStringLiteral("选择");
    QString note{};                                  // a line below the file, none when empty
    QString loadedMessage{};                         // said under "提示" once a file is loaded, none when empty
    QStringList headings{};                          // written into the sheet's first row on show
    QString saveCaption = QStringLiteral("导入");     // 保存's caption
};

// The base of the dialogs that import one sheet of a chosen workbook: the
// file row (the path and its browse button), the sheet, and a progress bar
// in the status line while the import runs over the sheet's rows. A dialog
// describes itself in its constructor and codes its import in bbSaveClick
// through RunImport.
class TfrmBookImport : public TfrmMaintenForm
{
    Q_OBJECT
public:
    explicit TfrmBookImport(QWidget* parent = nullptr);

    QLineEdit* edit_path = nullptr;
    QPushButton* edit_pathButton = nullptr;
    TSpreadsheetView* ssExcel = nullptr;
    QProgressBar* cxProgressBar1 = nullptr;

public Q_SLOTS:
    // Asks for a workbook and loads it.
    void edit_pathPropertiesButtonClick();
    // Loads a workbook into the sheet; an unreadable one is said under
    // "提示" and the sheet stays as it was.
    bool LoadFile(const QString& file);

protected:
    void DescribeBookImport(const TBookImportDescription& d);
    // Runs `run(cells, progress)` over the sheet's cells as a TStepRun, with
    // the progress bar shown from the first row to the last; returns what it
    // returns.
    template <class Run>
    auto RunImport(Run run)
    {
        const dataimport::SheetCells cells = dataimport::SheetCellsOf(ActiveSheet());
        const TStepRun step;
        const std::function<bool(int, int)> progress = beginProgress(cells.rowCount(), step);
        auto out = run(cells, progress);
        endProgress();
        return out;
    }
    void FormShow() override;

private:
    sheets::Worksheet& ActiveSheet();
    std::function<bool(int, int)> beginProgress(int rows, const TStepRun& step);
    void endProgress();
    TBookImportDescription m_import;
};
