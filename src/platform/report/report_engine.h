#pragma once
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/report/report_data.h"
#include "platform/report/report_expr.h"
#include "platform/report/report_layout.h"

class QPainter;

namespace report {

// One text of a prepared page, as the table exports see it (mm on the paper).
struct PageText {
    double x = 0, y = 0, w = 0, h = 0;
    QString text;
    int align = 0;
    bool bold = false;
};

enum class ExportFormat { Pdf, Xlsx, Html, Png, Jpeg };
// "pdf", "xlsx", "html"/"htm", "png", "jpg"/"jpeg" -> format; false otherwise.
bool ExportFormatFromSuffix(const QString& suffix, ExportFormat* format);

// A layout over a dataset with its variables: paginated by prepare(), then
// painted page by page (preview, printer, PDF, pictures) or exported.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void setLayout(const ReportLayout& layout);
    const ReportLayout& layout() const { return m_layout; }
    ReportLayout& layout() { return m_layout; }
    void setData(const ReportDataSet& data);
    const ReportDataSet& data() const { return m_data; }

    // Variables are expressions ("'text'", "12.5", "'202401'"). A caller
    // asks whether the layout declares one before setting it.
    bool hasVariable(const QString& name) const { return m_layout.declaresVariable(name); }
    void setVariable(const QString& name, const QString& expression);
    void setTextVariable(const QString& name, const QString& text);   // quoted for the caller
    QString variable(const QString& name) const;
    void clearVariables() { m_vars.clear(); m_aggCache.clear(); }
    const QMap<QString, QString>& variables() const { return m_vars; }

    // Lays the bands out on pages; returns the page count (at least 1).
    int prepare();
    int pageCount() const;
    // Paints one page (0-based) with its top-left paper corner at the
    // painter's origin, `pxPerMm` device pixels to the millimetre.
    void paintPage(QPainter& painter, int page, double pxPerMm) const;
    // The texts of a page as printed.
    std::vector<PageText> pageTexts(int page) const;

    bool exportPdf(const QString& file, QString* error = nullptr) const;
    // One picture per page: the file itself for one page, else <name>_<n>.<ext>.
    bool exportImages(const QString& file, const char* format, int dpi = 150, QStringList* written = nullptr,
                      QString* error = nullptr) const;
    // The page texts as cells of a sheet (10 pages per sheet), numbers as numbers.
    bool exportXlsx(const QString& file, QString* error = nullptr) const;
    // The page texts as one table per page.
    bool exportHtml(const QString& file, QString* error = nullptr) const;
    bool exportTo(const QString& file, ExportFormat format, QString* error = nullptr) const;

private:
    struct Placed {
        int band = 0;
        double y = 0;          // mm from the paper's top
        int row = -1;          // the current row of the band
        int first = -1, last = -1;   // the rows its aggregates run over
    };
    struct Page {
        std::vector<Placed> bands;
        int firstRow = -1, lastRow = -1;
        // A layout wider than the paper prints its columns across pages: the
        // column bands show the objects starting within [sliceLeft, sliceRight)
        // moved left by sliceLeft (mm of the layout).
        double sliceLeft = 0, sliceRight = 1e9;
    };
    // Whether an object of the band shows on the page, and how far left it moves.
    bool onPage(const Page& page, const ReportBand& band, const ReportObject& o, double* shift) const;
    void splitAcross();
    class Context;
    friend class Context;
    void ensurePrepared() const;

    ReportLayout m_layout;
    ReportDataSet m_data;
    QMap<QString, QString> m_vars;   // lower-case name -> expression
    std::vector<Page> m_pages;
    bool m_prepared = false;
    mutable QHash<QString, Value> m_aggCache;
};

}  // namespace report
