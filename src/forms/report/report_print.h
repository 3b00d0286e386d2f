#pragma once
#include <QHash>
#include <QString>
#include <functional>

#include "forms/report/report_designer.h"
#include "forms/report/report_output.h"
#include "forms/report/report_preview.h"
#include "platform/report/report_engine.h"

class QAbstractItemModel;
class QPrinter;
class QSqlQuery;
class QWidget;
class TDataGrid;

// Printing of the program: every print command prints a dataset under a
// report name through a stored layout (report_files.h), in one of two ways:
//  - PrintReport / ShowPrintForm, the generic print window (modes 1-4);
//  - the shared grid report GridReport(), which window-specific print
//    commands and the query windows load, fill and run themselves.
// A missing layout previews and prints as the plain table (PlainTableLayout)
// under the report name: the columns of the window's grid where the dataset
// carries them (GridPrintData, TDataGrid::PublishShownColumns), else every
// column of the dataset.

// The plain table: the title, the captions and one framed row per record,
// the columns as the dataset's shown columns give them (else every field),
// fitted to the page width: turned to landscape when wider than a portrait
// page and narrowed with their type to the paper's width; only a table too
// wide to be read so narrowed prints its columns across pages.
report::ReportLayout PlainTableLayout(const QString& title, const report::ReportDataSet& data);

// The rows a window prints with its grid's columns: `data` (the grid's own
// dataset when null; a print dataset holding the grid's fields and more)
// read whole, its shown columns the grid's visible ones in the grid's order
// under their captions. Grid columns the dataset lacks are left out. Without
// a grid, the grid on screen that shows `data` gives them; a dataset no grid
// shows prints the columns it carries (TDataGrid::PublishShownColumns), else
// every one.
report::ReportDataSet GridPrintData(const TDataGrid* grid, const QAbstractItemModel* data = nullptr);
// The grid's visible columns bound to a field, in the grid's order, as
// shown (field, caption, width, value format).
std::vector<report::ReportDataSet::ShownColumn> GridShownColumns(const TDataGrid* grid);
// The grid on screen that shows the dataset; null when none does.
const TDataGrid* GridShowing(const QAbstractItemModel* data);

enum : int { PrintModePreview = 1, PrintModePrint = 2, PrintModeDesign = 3, PrintModeNewDesign = 4 };

// The generic print window: 1 preview ("打印预览"), 2 print ("报表打印"),
// 3 design the layout and store it ("自定义打印"), 4 design a new layout
// ("初始化报表"). Modes 1 and 2 fill OprName and CorpName where the layout
// declares them.
void PrintReport(const report::ReportDataSet& data, int mode, const QString& reportName);
void PrintReport(const QAbstractItemModel* data, int mode, const QString& reportName);
void PrintReport(QSqlQuery& data, int mode, const QString& reportName);
void ShowPrintForm(const report::ReportDataSet& data, int mode, const QString& reportName);

// The non-visual holder behind ShowPrintForm; made per call.
class TfrmPrintForm
{
public:
    TfrmPrintForm(const report::ReportDataSet& data, int mode, const QString& reportName);
    void Run();

    QString FFileName;     // the layout file
    QString FReportName;
    int FMode = 0;
    bool FNewReport = false;   // no layout was loaded
    report::Report RMGridReport1;
};

// The shared grid report (the data module's report): each print sets its
// layout and dataset anew.
class TGridReport
{
public:
    // Fetches the stored layout of the name (LoadReportFile) and loads its
    // file; false (and the plain table as the layout) when there is none.
    bool Load(const QString& reportName);
    // As Load, and a missing layout is said (SayReportLayoutMissing): the
    // print goes on with the plain table.
    bool LoadOrSayMissing(const QString& reportName);
    // Loads a layout file directly; false when it cannot be read.
    bool LoadFromFile(const QString& file, const QString& reportName = QString());
    void SetDataSet(const report::ReportDataSet& data);
    void SetDataSet(const QAbstractItemModel* data);
    void SetDataSet(QSqlQuery& data);
    // Report variables are expressions: texts go through SetTextVariable.
    bool HasVariable(const QString& name) const { return m_report.hasVariable(name); }
    void SetVariable(const QString& name, const QString& expression) { m_report.setVariable(name, expression); }
    void SetTextVariable(const QString& name, const QString& text) { m_report.setTextVariable(name, text); }
    // OprName and CorpName, where the layout declares them.
    void SetStandardVariables();

    void ShowReport(QWidget* parent = nullptr);    // preview
    bool PrintReport(QWidget* parent = nullptr);   // print (the print dialog when the layout asks)
    // Opens the designer on the layout; its save writes FileName(). True
    // when the layout was saved.
    bool DesignReport(QWidget* parent = nullptr);

    QString FileName() const { return m_file; }
    QString ReportName() const { return m_name; }
    bool IsNewReport() const { return m_new; }
    report::Report& Report() { return m_report; }

private:
    void useDefaultLayout();
    report::Report m_report;
    QString m_file, m_name;
    bool m_new = true;
};
TGridReport& GridReport();

// The query windows' printing through the grid report: 0 the print button
// (preview, no checks), 1 preview, 3 design and store. The closed and empty
// checks are the window's own.
void PrintGridReport(const QAbstractItemModel* data, int mode, const QString& reportName);

// "报表文件【<file>】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！"
// under "提示": the layout of the name is missing.
void SayReportLayoutMissing(const QString& reportName);

// The print of a window's list through the shared grid report: the stored
// layout of the name, or, when there is none (which is said), the plain table
// of the grid's columns (GridPrintData over `data`, the grid's own dataset
// when null); previewed with the text variables the layout declares, or
// opened in the designer and stored back.
void PrintListReport(const TDataGrid* grid, const QAbstractItemModel* data, const QString& reportName,
                     const QHash<QString, QString>& variables, bool design, QWidget* parent);

// Installs PrintReport and PrintGridReport as the form framework's print hooks.
void InstallReportHooks();
