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

// Printing of the program: every print command prints a dataset under a
// report name through a stored layout (report_files.h), in one of two ways:
//  - PrintReport / ShowPrintForm, the generic print window (modes 1-4);
//  - the shared grid report GridReport(), which window-specific print
//    commands and the query windows load, fill and run themselves.
// A missing layout previews and prints as a plain table of the dataset's
// columns under the report name.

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

// A window's list printed through the shared grid report: the stored layout
// of the name (a missing one is said, and the rows print as a plain table),
// previewed with the text variables the layout declares, or opened in the
// designer and stored back.
void PrintListReport(const QAbstractItemModel* data, const QString& reportName, const QHash<QString, QString>& variables,
                     bool design, QWidget* parent);

// Installs PrintReport and PrintGridReport as the form framework's print hooks.
void InstallReportHooks();
