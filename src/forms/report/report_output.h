#pragma once
#include <QString>
#include <functional>

#include "platform/report/report_engine.h"

class QPrinter;
class QWidget;

// The printing and exporting of a prepared report, shared by the preview, the
// designer and the print commands (report_print.h).

// ---- seams: the modal parts run through these, so that tests drive them ----
// Makes a printer ready: by default the print dialog when `askDialog`, else
// the default printer. False cancels the print.
using ReportPrinterSetup = std::function<bool(QPrinter& printer, bool askDialog, QWidget* parent)>;
void SetReportPrinterSetup(ReportPrinterSetup setup);
// The export file prompt; by default a save-file dialog. Empty cancels.
using ReportExportPrompt = std::function<QString(QWidget* parent, const QString& filter)>;
void SetReportExportPrompt(ReportExportPrompt prompt);

bool PrintReportDocument(report::Report& report, QWidget* parent = nullptr);
// The printer's page set from the layout: paper, orientation, no margins
// (the layout places everything from the paper's corner).
void ApplyLayoutToPrinter(const report::ReportLayout& layout, QPrinter& printer);
QString PromptReportExportFile(QWidget* parent);
