#pragma once
#include <QDialog>
#include <functional>
#include <memory>

#include "platform/report/report_engine.h"

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;

// The preview of a prepared report: page navigation, zoom, page setup,
// print and export (PDF, Excel, HTML, pictures).
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    // The report must outlive the dialog.
    ReportPreviewDialog(report::Report& report, const QString& title, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    report::Report& report() { return m_report; }
    int currentPage() const;   // 1-based
    int pageCount() const;
    // Writes the report to a file; the format from the file's suffix
    // unless given. Messages as the export action shows them.
    bool exportTo(const QString& file);
    bool exportTo(const QString& file, report::ExportFormat format);

public Q_SLOTS:
    void actFirstClick();
    void actPriorClick();
    void actNextClick();
    void actLastClick();
    void actPrintClick();
    void actPageSetupClick();
    void actExportClick();

private:
    void refresh();
    void updatePageLabel();
    report::Report& m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};

// Prepares the report and runs its preview.
void RunReportPreview(report::Report& report, const QString& title, QWidget* parent = nullptr);
// The seam of the modal preview: runs the dialog; by default its exec().
using ReportPreviewRunner = std::function<void(ReportPreviewDialog& dialog)>;
void SetReportPreviewRunner(ReportPreviewRunner runner);
