/*
 * Shows a report in a dialog with page navigation, zoom, page setup, print and export. The preview
 * widget asks for its pages through paintRequested, and the handler paints the whole report onto
 * the printer it is given. refresh() prepares the report again, makes the widget ask anew and
 * updates the page label. Page setup writes its result into the report's own layout and ends in
 * refresh(), so a later print uses the same paper.
 */
#include "forms/report/report_preview.h"

#include "forms/base/form_seams.h"
#include "forms/base/window_size.h"
#include "forms/report/report_output.h"
#include "foundation/app_path.h"
#include "foundation/message_box.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace report;

ReportPreviewDialog::ReportPreviewDialog(Report& report, const QString& title, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览") + (title.isEmpty() ? QString() : QStringLiteral(" - ") + title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    FitWindowToScreen(this, QSize(900, 700));
    // Done before the view is built around this printer, so that the first preview already has the
    // layout's paper.
    ApplyLayoutToPrinter(m_report.layout(), *m_printer);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    // Adds a named action to the toolbar and connects it. slot may be a lambda or a member
    // function, since connect takes both with this dialog as the context.
    auto add = [&](const char* name, const char* caption, auto slot) {
        QAction* a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("previewWidget"));
    add("actZoomIn", "放大", [this] { m_view->zoomIn(); });
    add("actZoomOut", "缩小", [this] { m_view->zoomOut(); });
    add("actFitWidth", "页宽", [this] { m_view->fitToWidth(); });
    add("actFitPage", "整页", [this] { m_view->fitInView(); });
    bar->addSeparator();
    add("actFirst", "第一页", &ReportPreviewDialog::actFirstClick);
    add("actPrior", "上一页", &ReportPreviewDialog::actPriorClick);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    add("actNext", "下一页", &ReportPreviewDialog::actNextClick);
    add("actLast", "最后一页", &ReportPreviewDialog::actLastClick);
    bar->addSeparator();
    add("actPageSetup", "页面设置", &ReportPreviewDialog::actPageSetupClick);
    add("actPrint", "打印", &ReportPreviewDialog::actPrintClick);
    add("actExport", "导出", &ReportPreviewDialog::actExportClick);
    add("actClose", "退出", &QDialog::reject);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(m_view, 1);

    // Every page is painted in one pass, because the widget builds its page list from what it
    // receives here. The painter starts on the first page, so newPage() is called only from the
    // second on. k is pixels per millimetre, about 47.2 at 1200 dots per inch.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QPainter p(printer);
        const double k = printer->resolution() / 25.4;
        for (int i = 0; i < m_report.pageCount(); ++i) {
            if (i > 0)
                printer->newPage();
            m_report.paintPage(p, i, k);
        }
    });
    // The current page can also change without the buttons, by scrolling; this signal keeps the
    // label in step.
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updatePageLabel);
    m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    refresh();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

int ReportPreviewDialog::currentPage() const { return m_view->currentPage(); }
int ReportPreviewDialog::pageCount() const { return m_view->pageCount(); }

void ReportPreviewDialog::refresh()
{
    // Must precede updatePreview(), whose paint request reads the prepared pages and their count.
    m_report.prepare();
    m_view->updatePreview();
    updatePageLabel();
}

void ReportPreviewDialog::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral(" 第 %1/%2 页 ").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreviewDialog::actFirstClick()
{
    m_view->setCurrentPage(1);
    updatePageLabel();
}
void ReportPreviewDialog::actPriorClick()
{
    m_view->setCurrentPage(qMax(1, m_view->currentPage() - 1));
    updatePageLabel();
}
void ReportPreviewDialog::actNextClick()
{
    // Stops at the last page: on page 5 of 5 the smaller of 5 and 6 is 5.
    m_view->setCurrentPage(qMin(m_view->pageCount(), m_view->currentPage() + 1));
    updatePageLabel();
}
void ReportPreviewDialog::actLastClick()
{
    m_view->setCurrentPage(m_view->pageCount());
    updatePageLabel();
}

// PrintReportDocument makes its own QPrinter from the report's layout, so the preview's printer,
// zoom and current page play no part.
void ReportPreviewDialog::actPrintClick() { PrintReportDocument(m_report, this); }

void ReportPreviewDialog::actPageSetupClick()
{
    // A reference into the report: the assignments after the dialog change the layout that later
    // prints use.
    ReportLayout& l = m_report.layout();
    // the dialog shows the layout's own margins; the pages are painted on
    // the full paper, so the printer goes back to no margins afterwards
    QPageLayout shown = m_printer->pageLayout();
    // The unit is set first, because the margins given below are read in the page layout's current
    // unit.
    shown.setUnits(QPageLayout::Millimeter);
    // With a printer's own minimum left in place, setMargins could refuse a layout margin smaller
    // than it.
    shown.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    shown.setMargins(QMarginsF(l.marginLeft, l.marginTop, l.marginRight, l.marginBottom));
    m_printer->setFullPage(false);
    m_printer->setPageLayout(shown);
    QPageSetupDialog dlg(m_printer.get(), this);
    dlg.setObjectName(QStringLiteral("PageSetup"));
    // On cancel the layout is untouched; only the margins put on the printer for the dialog are
    // undone.
    if (ExecDialog(&dlg) != QDialog::Accepted) {
        ApplyLayoutToPrinter(l, *m_printer);
        return;
    }
    // The paper, its orientation and the margins go into the layout of this print.
    const QPageLayout pl = m_printer->pageLayout();
    const QSizeF size = pl.pageSize().size(QPageSize::Millimeter);
    // The layout keeps the paper upright and the turn in landscape, so the shorter side becomes
    // the width: 420 by 297 is stored as 297 by 420.
    l.pageWidth = qMin(size.width(), size.height());
    l.pageHeight = qMax(size.width(), size.height());
    l.landscape = pl.orientation() == QPageLayout::Landscape;
    const QMarginsF m = pl.margins(QPageLayout::Millimeter);
    l.marginLeft = m.left();
    l.marginTop = m.top();
    l.marginRight = m.right();
    l.marginBottom = m.bottom();
    ApplyLayoutToPrinter(l, *m_printer);
    refresh();
}

bool ReportPreviewDialog::exportTo(const QString& file)
{
    ExportFormat format;
    // An unknown or absent suffix is written as PDF, under the file name exactly as given.
    if (!ExportFormatFromSuffix(QFileInfo(file).suffix(), &format))
        format = ExportFormat::Pdf;
    return exportTo(file, format);
}

bool ReportPreviewDialog::exportTo(const QString& file, ExportFormat format)
{
    QString error;
    if (!m_report.exportTo(file, format, &error)) {
        MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return false;
    }
    if (format == ExportFormat::Xlsx)   // the sheet opens after the export
        ShellOpenFile(file);
    return true;
}

void ReportPreviewDialog::actExportClick()
{
    const QString file = PromptReportExportFile(this);
    // An empty name means the prompt was cancelled. The result of exportTo is not needed, as it
    // shows its own error message.
    if (!file.isEmpty())
        exportTo(file);
}

namespace {
ReportPreviewRunner& previewRunner()
{
    static ReportPreviewRunner r;
    return r;
}
}  // namespace

void SetReportPreviewRunner(ReportPreviewRunner runner) { previewRunner() = std::move(runner); }

void RunReportPreview(Report& report, const QString& title, QWidget* parent)
{
    report.prepare();
    // The dialog lives on this stack frame and only refers to the report, so a runner must be done
    // with it when it returns.
    ReportPreviewDialog d(report, title, parent);
    if (previewRunner())
        previewRunner()(d);
    else
        d.exec();
}
