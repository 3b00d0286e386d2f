/*
 * Sends a report to a printer and asks for the file name of an export. PrintReportDocument
 * prepares the report, sets the printer's page from the layout, settles the printer and page
 * range, and paints page by page. Both modal steps can be replaced by a function kept in a static;
 * while it is empty the default behaviour applies.
 */
#include "forms/report/report_output.h"

#include "forms/base/form_seams.h"
#include "foundation/message_box.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

using namespace report;

namespace {
ReportPrinterSetup& printerSetup()
{
    static ReportPrinterSetup s;
    return s;
}
ReportExportPrompt& exportPrompt()
{
    static ReportExportPrompt p;
    return p;
}
}  // namespace

void SetReportPrinterSetup(ReportPrinterSetup setup) { printerSetup() = std::move(setup); }
void SetReportExportPrompt(ReportExportPrompt prompt) { exportPrompt() = std::move(prompt); }

void ApplyLayoutToPrinter(const ReportLayout& layout, QPrinter& printer)
{
    printer.setFullPage(true);
    // The layout holds the upright paper and the orientation turns it: 210 by 297 in landscape
    // prints 297 wide.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(layout.pageWidth, layout.pageHeight), QPageSize::Millimeter),
                                      layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

bool PrintReportDocument(Report& report, QWidget* parent)
{
    // Comes first because the range, the dialog's limits and the loop all use pageCount().
    report.prepare();
    QPrinter printer(QPrinter::HighResolution);
    ApplyLayoutToPrinter(report.layout(), printer);
    printer.setFromTo(1, report.pageCount());
    const bool ask = report.layout().printDialog;
    if (printerSetup()) {
        if (!printerSetup()(printer, ask, parent))
            return false;
    } else if (ask) {
        QPrintDialog dlg(&printer, parent);
        dlg.setMinMax(1, report.pageCount());
        if (dlg.exec() != QDialog::Accepted)
            return false;
    }
    QPainter p;
    if (!p.begin(&printer)) {
        MsgBox(QStringLiteral("打印机没有准备好，不能打印！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // A page number of 0 means no range was chosen, so the whole report prints. The end is capped:
    // 3 to 9 in a report of 5 pages prints 3, 4 and 5.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? printer.toPage() : report.pageCount();
    to = qMin(to, report.pageCount());
    // Pixels per millimetre: 600 dots per inch gives about 23.6.
    const double k = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        report.paintPage(p, i - 1, k);
    }
    return p.end();
}

QString PromptReportExportFile(QWidget* parent)
{
    const QString filter = QStringLiteral(
        "PDF 文件 (*.pdf);;Excel 文件 (*.xlsx);;网页文件 (*.html *.htm);;PNG 图片 (*.png);;JPEG 图片 (*.jpg *.jpeg)");
    if (exportPrompt())
        return exportPrompt()(parent, filter);
    QString selected;
    QString file = RunFileDialog(parent, true, QStringLiteral("导出"), QString(), filter, &selected);
    ExportFormat f;
    // A name without a known suffix takes the first one of the chosen filter: from "(*.html
    // *.htm)" the text after the star up to the space, ".html", is appended.
    if (!file.isEmpty() && !ExportFormatFromSuffix(QFileInfo(file).suffix(), &f)) {
        const int star = int(selected.indexOf(QLatin1String("*.")));
        if (star >= 0)
            file += selected.mid(star + 1, selected.indexOf(QRegularExpression(QStringLiteral("[ )]")), star) - star - 1);
    }
    return file;
}
