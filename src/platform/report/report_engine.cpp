/*
 * Lays a banded report out into pages, paints them and exports them to PDF, images, spreadsheets
 * and HTML. prepare only decides which band stands where, for which row and over which range of
 * rows; texts are evaluated later, when a page is painted or its texts are read, through a Context
 * built from that placement. Setting a layout or data drops the pages, and the next reader
 * prepares them again through ensurePrepared. PDF and images go through paintPage, while
 * spreadsheets and HTML arrange the result of pageTexts on a grid. Positions are millimetres until
 * paintPage scales them.
 */
#include "platform/report/report_engine.h"

#include "foundation/app_path.h"
#include "platform/report/report_expr.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextStream>
#include <map>
#include <set>
#include <zint.h>

namespace report {

// Takes the suffix without its dot, in any letter case. An unknown suffix returns false and leaves
// *format as it was.
bool ExportFormatFromSuffix(const QString& suffix, ExportFormat* format)
{
    const QString s = suffix.toLower();
    if (s == QLatin1String("pdf")) *format = ExportFormat::Pdf;
    else if (s == QLatin1String("xlsx")) *format = ExportFormat::Xlsx;
    else if (s == QLatin1String("html") || s == QLatin1String("htm")) *format = ExportFormat::Html;
    else if (s == QLatin1String("png")) *format = ExportFormat::Png;
    else if (s == QLatin1String("jpg") || s == QLatin1String("jpeg")) *format = ExportFormat::Jpeg;
    else return false;
    return true;
}

// ---- evaluation context ----------------------------------------------------------

class Report::Context : public ExprContext
{
public:
    // `row` is the current record, counted from 0, or -1 for none. `first` to `last` is the
    // inclusive range that aggregates run over, and `page` counts from 1.
    Context(const Report& r, int row, int first, int last, int page, int pages)
        : m_r(r), m_row(row), m_first(first), m_last(last), m_page(page), m_pages(pages)
    {
    }
    bool field(const QString& name, Value* value) const override
    {
        // Only an unknown name fails. A known field with no current row is still found and is
        // built from an empty QVariant.
        const int idx = m_r.m_data.fieldIndex(name);
        if (idx < 0)
            return false;
        *value = Value::fromVariant(m_r.m_data.value(m_row, idx));
        return true;
    }
    bool variable(const QString& name, QString* expression) const override
    {
        // Values set on the report win over the layout's variables of the same name. The keys of
        // m_vars are stored in lower case, so the lookup must lower the name too.
        const auto it = m_r.m_vars.constFind(name.toLower());
        if (it != m_r.m_vars.constEnd()) {
            *expression = it.value();
            return true;
        }
        for (const ReportVariable& v : m_r.m_layout.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
                *expression = v.value;
                return true;
            }
        return false;
    }
    // Evaluates the argument once for every row of the range and combines the results. Null values
    // and failed evaluations are skipped rather than counted as zero.
    Value aggregate(Aggregate kind, const QString& argument) const override
    {
        // With no rows, sums, counts and averages alike are 0.
        if (m_first < 0 || m_last < m_first)
            return kind == Aggregate::Count ? Value::ofNumber(Decimal::fromInt(0)) : Value::ofNumber(Decimal::fromInt(0));
        // The range is part of the key because the same expression gives another result in each
        // group. Without the cache, a total used in the data band would walk its whole range again
        // for every row.
        const QString key = QString::number(int(kind)) + QLatin1Char('|') + QString::number(m_first) +
                            QLatin1Char('|') + QString::number(m_last) + QLatin1Char('|') + argument;
        const auto hit = m_r.m_aggCache.constFind(key);
        if (hit != m_r.m_aggCache.constEnd())
            return hit.value();
        Decimal sum = Decimal::fromInt(0);
        qint64 count = 0;
        for (int row = m_first; row <= m_last; ++row) {
            // Without an argument the rows themselves are counted.
            if (argument.isEmpty()) {
                ++count;
                continue;
            }
            // The inner context moves only the row; the range stays, so an aggregate inside the
            // argument sees the same group.
            Context rc(m_r, row, m_first, m_last, m_page, m_pages);
            bool ok = false;
            const Value v = EvaluateExpression(argument, rc, &ok);
            if (!ok || v.type == Value::Null)
                continue;
            if (kind == Aggregate::Count) {
                ++count;
                continue;
            }
            const Decimal d = v.toDecimal();
            if (!d.isValid())
                continue;
            sum = sum + d;
            // Only values that went into the sum are counted here, so texts that are no number do
            // not lower an average.
            ++count;
        }
        Value result;
        if (kind == Aggregate::Count)
            result = Value::ofNumber(Decimal::fromInt(count));
        else if (kind == Aggregate::Sum)
            result = Value::ofNumber(sum);
        else
            result = count ? Value::ofNumber(sum.dividedBy(count, qMax(sum.scale(), 2))) : Value();
        // An average keeps at least two decimals: 1 and 2 sum to 3 with scale 0, and 3 / 2 is
        // worked out to two places as 1.50. When no value counted, the average is an empty Value.
        m_r.m_aggCache.insert(key, result);
        return result;
    }
    int page() const override { return m_page; }
    int pages() const override { return m_pages; }
    // Line numbers start at 1 and run through the whole data, without a restart per group or page.
    int line() const override { return m_row + 1; }

private:
    const Report& m_r;
    int m_row, m_first, m_last, m_page, m_pages;
};

// ---- report ------------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

// Placements refer to bands by index, so pages made for the old layout cannot be used with the new
// one.
void Report::setLayout(const ReportLayout& layout)
{
    m_layout = layout;
    m_prepared = false;
    m_aggCache.clear();
}

void Report::setData(const ReportDataSet& data)
{
    m_data = data;
    m_prepared = false;
    m_aggCache.clear();
}

// The pages stay valid because prepare never evaluates a variable. Cached aggregates must go,
// since their arguments may use this one.
void Report::setVariable(const QString& name, const QString& expression)
{
    m_vars.insert(name.toLower(), expression);
    m_aggCache.clear();
}

// Variables hold expressions, so plain text is quoted before it is stored.
void Report::setTextVariable(const QString& name, const QString& text) { setVariable(name, QuoteText(text)); }

// Gives the expression itself, not its result; empty when the name is unknown.
QString Report::variable(const QString& name) const
{
    QString e;
    Context(*this, -1, -1, -1, 1, 1).variable(name, &e);
    return e;
}

// Lets const readers trigger the layout on first use. Because of the const_cast, a Report that was
// itself declared const must not get here unprepared.
void Report::ensurePrepared() const
{
    if (!m_prepared)
        const_cast<Report*>(this)->prepare();
}

int Report::pageCount() const
{
    ensurePrepared();
    return int(m_pages.size());
}

// Rebuilds the pages from the band heights and the data, and returns their number. It walks the
// rows once, closing and opening groups as their values change. Empty data still gives one page
// with the title, headers, summary and footer that the layout has.
int Report::prepare()
{
    m_pages.clear();
    m_aggCache.clear();
    const auto& bands = m_layout.bands;
    const int n = m_data.rowCount();
    // Gives the index of the first band of a type, or -1; further bands of the same type are not
    // placed.
    auto find = [&](BandType t) {
        for (size_t i = 0; i < bands.size(); ++i)
            if (bands[i].type == t)
                return int(i);
        return -1;
    };
    const int title = find(BandType::Title), pageHeader = find(BandType::PageHeader),
              columnHeader = find(BandType::ColumnHeader), dataBand = find(BandType::MasterData),
              summary = find(BandType::Summary), pageFooter = find(BandType::PageFooter);

    // Group levels in the order their bands appear; a header and a footer on
    // the same field make one level.
    struct Level {
        QString field;
        // `header` and `footer` are band indexes, -1 when the level lacks one. `column` is -1 for
        // an unknown field; its values then all read as empty, so such a level never starts a new
        // group by itself.
        int header = -1, footer = -1, column = -1;
    };
    std::vector<Level> levels;
    for (size_t i = 0; i < bands.size(); ++i) {
        const ReportBand& b = bands[i];
        if (b.type != BandType::GroupHeader && b.type != BandType::GroupFooter)
            continue;
        auto it = std::find_if(levels.begin(), levels.end(), [&](const Level& l) {
            return l.field.compare(b.groupField, Qt::CaseInsensitive) == 0;
        });
        if (it == levels.end()) {
            levels.push_back({b.groupField, -1, -1, m_data.fieldIndex(b.groupField)});
            // push_back may have moved the levels, so the iterator is taken anew.
            it = levels.end() - 1;
        }
        (b.type == BandType::GroupHeader ? it->header : it->footer) = int(i);
    }
    const int L = int(levels.size());
    // Compares the outer levels as well: when the region changes, the city group inside it ends
    // even if the next city has the same name.
    auto sameAt = [&](int level, int a, int b) {
        for (int k = 0; k <= level; ++k)
            if (m_data.value(a, levels[size_t(k)].column).toString() != m_data.value(b, levels[size_t(k)].column).toString())
                return false;
        return true;
    };
    // groupEnd[level][row]: the last row of the group that row belongs to.
    std::vector<std::vector<int>> groupEnd(size_t(L), std::vector<int>(size_t(n), 0));
    // Runs from the last row upwards, so each row can take over the end found for the row below.
    // Values A, A, B give the ends 1, 1, 2. A header needs this end before its rows are placed,
    // for totals over its group.
    for (int lv = 0; lv < L; ++lv)
        for (int i = n - 1; i >= 0; --i)
            groupEnd[size_t(lv)][size_t(i)] = (i + 1 < n && sameAt(lv, i, i + 1)) ? groupEnd[size_t(lv)][size_t(i + 1)] : i;

    const double footerHeight = pageFooter >= 0 ? bands[size_t(pageFooter)].height : 0;
    // The footer's height is taken off on every page, so the bands above can never run into it.
    const double bottom = m_layout.paperHeight() - m_layout.marginBottom - footerHeight;
    double y = 0;
    // Set by `place` alone; titles and page headers do not count as content.
    bool contentOnPage = false;

    auto finishPage = [&]() {
        Page& p = m_pages.back();
        // The footer's range is the data rows of this page, so an aggregate in it is a page total.
        // That is why it is added last, once those rows are known.
        if (pageFooter >= 0)
            p.bands.push_back({pageFooter, bottom, p.lastRow, p.firstRow, p.lastRow});
    };
    std::function<void(int, int, int, int)> place;
    auto newPage = [&]() {
        m_pages.emplace_back();
        y = m_layout.marginTop;
        contentOnPage = false;
        // The title and the page and column headers get the whole data as their range, with the
        // first row as the current one.
        const int firstRow = n > 0 ? 0 : -1, lastRow = n - 1;
        if (m_pages.size() == 1 && title >= 0) {
            m_pages.back().bands.push_back({title, y, firstRow, firstRow, lastRow});
            y += bands[size_t(title)].height;
        }
        if (pageHeader >= 0) {
            m_pages.back().bands.push_back({pageHeader, y, firstRow, firstRow, lastRow});
            y += bands[size_t(pageHeader)].height;
        }
        if (columnHeader >= 0) {
            m_pages.back().bands.push_back({columnHeader, y, firstRow, firstRow, lastRow});
            y += bands[size_t(columnHeader)].height;
        }
    };
    // Puts a band at the current height and starts a new page first if it does not fit. A negative
    // index is ignored, so callers pass missing headers and footers without a check.
    place = [&](int band, int row, int first, int last) {
        if (band < 0)
            return;
        const double h = bands[size_t(band)].height;
        // The small tolerance keeps a band that exactly fills the page from moving on because of
        // rounding. A band taller than the free space of an empty page is placed anyway; without
        // contentOnPage an empty page would be left before it.
        if (y + h > bottom + 1e-6 && contentOnPage) {
            finishPage();
            newPage();
        }
        // Taken only now, because newPage may have moved the pages in memory.
        Page& p = m_pages.back();
        p.bands.push_back({band, y, row, first, last});
        // Records which data rows stand on the page, for finishPage.
        if (row >= 0 && bands[size_t(band)].type == BandType::MasterData) {
            if (p.firstRow < 0)
                p.firstRow = row;
            p.lastRow = row;
        }
        y += h;
        contentOnPage = true;
    };

    newPage();
    std::vector<int> groupStart(size_t(L), 0);
    for (int i = 0; i < n; ++i) {
        // The outermost level that changes at this row; L means that none does. The first row
        // opens every level.
        int changed = L;
        if (i == 0)
            changed = 0;
        else
            for (int lv = 0; lv < L; ++lv)
                if (!sameAt(lv, i - 1, i)) {
                    changed = lv;
                    break;
                }
        // Footers of ended groups come innermost first and belong to the previous row. They must
        // be placed before the loop below overwrites groupStart. When level 0 of two levels
        // changes, the order is footer 1, footer 0, header 0, header 1.
        if (i > 0)
            for (int lv = L - 1; lv >= changed; --lv)
                place(levels[size_t(lv)].footer, i - 1, groupStart[size_t(lv)], i - 1);
        for (int lv = changed; lv < L; ++lv) {
            groupStart[size_t(lv)] = i;
            place(levels[size_t(lv)].header, i, i, groupEnd[size_t(lv)][size_t(i)]);
        }
        // The data band works with the range of the innermost group, so a total or share in a row
        // refers to that group. Without groups it is the whole data.
        if (L > 0)
            place(dataBand, i, groupStart[size_t(L - 1)], groupEnd[size_t(L - 1)][size_t(i)]);
        else
            place(dataBand, i, 0, n - 1);
    }
    // No later row shows that the last groups have ended, so they are closed here.
    if (n > 0)
        for (int lv = L - 1; lv >= 0; --lv)
            place(levels[size_t(lv)].footer, n - 1, groupStart[size_t(lv)], n - 1);
    // The summary covers all rows and stands on the last one; with no data its row and range are
    // -1.
    place(summary, n - 1, n > 0 ? 0 : -1, n - 1);
    // newPage does not finish the page before it, and `place` finishes only pages that it leaves,
    // so the last one is closed here.
    finishPage();
    m_prepared = true;
    return int(m_pages.size());
}

// ---- painting ----------------------------------------------------------------------

namespace {

int zintSymbology(const QString& type)
{
    const QString t = type.toLower();
    if (t == QLatin1String("code39")) return BARCODE_CODE39;
    if (t == QLatin1String("ean13") || t == QLatin1String("ean")) return BARCODE_EANX;
    if (t == QLatin1String("qrcode") || t == QLatin1String("qr")) return BARCODE_QRCODE;
    if (t == QLatin1String("pdf417")) return BARCODE_PDF417;
    if (t == QLatin1String("datamatrix")) return BARCODE_DATAMATRIX;
    // Any other name, the empty one included, becomes Code 128.
    return BARCODE_CODE128;
}

// Encodes the data with zint and draws its vector form scaled into the rectangle. Data that cannot
// be encoded leaves the place empty, without a message.
void drawBarcode(QPainter& p, const QRectF& r, const QString& type, const QString& data)
{
    if (data.isEmpty() || r.isEmpty())
        return;
    zint_symbol* sym = ZBarcode_Create();
    if (!sym)
        return;
    sym->symbology = zintSymbology(type);
    // Tells zint that the bytes are UTF-8, which is what toUtf8 delivers below.
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     int(utf8.size()), 0);
    // Codes below ZINT_ERROR are success or warnings, and a symbol with a warning is still drawn.
    if (rc < ZINT_ERROR && sym->vector && sym->vector->width > 0 && sym->vector->height > 0) {
        const bool square = sym->symbology == BARCODE_QRCODE || sym->symbology == BARCODE_DATAMATRIX;
        // Other codes are stretched to fill the rectangle, but QR and Data Matrix need equal
        // scales to keep their modules square. A 50 x 50 symbol in 100 x 80 gets the scale 1.6, is
        // 80 wide and starts 10 from the left edge.
        double sx = r.width() / sym->vector->width, sy = r.height() / sym->vector->height;
        if (square)
            sx = sy = qMin(sx, sy);
        const QPointF o = r.topLeft() + QPointF((r.width() - sym->vector->width * sx) / 2,
                                                (r.height() - sym->vector->height * sy) / 2);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (zint_vector_rect* v = sym->vector->rectangles; v; v = v->next)
            if (v->colour != 8)   // white
                p.drawRect(QRectF(o.x() + v->x * sx, o.y() + v->y * sy, v->width * sx, v->height * sy));
        p.setPen(Qt::black);
        for (zint_vector_string* s = sym->vector->strings; s; s = s->next) {
            QFont f = p.font();
            // setPixelSize refuses sizes below 1, which small scales could give.
            f.setPixelSize(qMax(1, int(s->fsize * sy)));
            p.setFont(f);
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
            const double w = sym->vector->width * sx;
            // the string's y is its baseline
            p.drawText(QRectF(o.x(), o.y() + s->y * sy - s->fsize * sy, w, s->fsize * sy * 1.2),
                       Qt::AlignHCenter | Qt::AlignTop, text);
        }
        p.restore();
    }
    // This also frees the vector shapes, so it has to come after the drawing.
    ZBarcode_Delete(sym);
}

QFont objectFont(const ReportObject& o)
{
    QFont f(o.fontFamily);
    // A size of zero or less falls back to 10.5 points, as Qt accepts only positive sizes.
    f.setPointSizeF(o.fontSize > 0 ? o.fontSize : 10.5);
    f.setBold(o.bold);
    f.setItalic(o.italic);
    f.setUnderline(o.underline);
    return f;
}

}  // namespace

// `k` is the number of device units per millimetre, so the same placements serve a printer, a PDF
// or an image. An index outside the pages paints nothing.
void Report::paintPage(QPainter& painter, int pageIndex, double k) const
{
    ensurePrepared();
    if (pageIndex < 0 || pageIndex >= int(m_pages.size()))
        return;
    const Page& page = m_pages[size_t(pageIndex)];
    const int pages = int(m_pages.size());
    const double left = m_layout.marginLeft;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Placed& pl : page.bands) {
        const ReportBand& band = m_layout.bands[size_t(pl.band)];
        // Rebuilt for each placed band, as the row and the range belong to the placement and not
        // to the band.
        const Context ctx(*this, pl.row, pl.first, pl.last, pageIndex + 1, pages);
        for (const ReportObject& o : band.objects) {
            // Object positions are relative to the band and the left margin; pl.y already includes
            // the top margin.
            const QRectF r((left + o.rect.x()) * k, (pl.y + o.rect.y()) * k, o.rect.width() * k, o.rect.height() * k);
            QPen pen(Qt::black);
            // At least one device unit wide, so thin lines do not fade at low resolutions.
            pen.setWidthF(qMax(1.0, o.frameWidth * k));
            switch (o.kind) {
            case ObjectKind::Text: {
                painter.setFont(objectFont(o));
                painter.setPen(Qt::black);
                const QString text = ExpandText(o.text, o.format, ctx);
                // Half a millimetre of space on both sides keeps the text off the frame.
                const double pad = 0.5 * k;
                int flags = o.align;
                flags |= o.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
                painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, text);
                break;
            }
            case ObjectKind::Line:
                painter.setPen(pen);
                // The line is the rectangle's diagonal: a height of 0 makes it horizontal, a width
                // of 0 vertical.
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Picture: {
                QImage img;
                Value v;
                // The object's text names the field that holds the image data. Once that field
                // exists the picture file is not tried, even if the data gives no image. Text
                // values are turned back into bytes one character at a time.
                if (!o.text.trimmed().isEmpty() && ctx.field(o.text.trimmed(), &v))
                    img.loadFromData(v.type == Value::Bytes ? v.bytes : v.text.toLatin1());
                else if (!o.pictureFile.isEmpty()) {
                    // Relative picture paths start from the application's folder.
                    const QString f = QFileInfo(o.pictureFile).isAbsolute() ? o.pictureFile : GetAppPath() + o.pictureFile;
                    img.load(f);
                }
                if (!img.isNull()) {
                    // Fitted inside the rectangle without distortion and centred in it.
                    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
                }
                break;
            }
            case ObjectKind::BarCode:
                drawBarcode(painter, r, o.barcodeType, ExpandText(o.text, QString(), ctx));
                break;
            }
            // Drawn after the content, so a picture cannot cover its own frame. For a line object
            // frameWidth is the thickness of the line itself.
            if (o.frame && o.kind != ObjectKind::Line) {
                painter.setPen(pen);
                if (o.frame & FrameLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
                if (o.frame & FrameTop) painter.drawLine(r.topLeft(), r.topRight());
                if (o.frame & FrameRight) painter.drawLine(r.topRight(), r.bottomRight());
                if (o.frame & FrameBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
            }
        }
    }
    painter.restore();
}

// Gives the expanded texts of a page with their places in millimetres. Lines, pictures and bar
// codes are left out, and therefore do not appear in the spreadsheet and HTML exports.
std::vector<PageText> Report::pageTexts(int pageIndex) const
{
    ensurePrepared();
    std::vector<PageText> out;
    if (pageIndex < 0 || pageIndex >= int(m_pages.size()))
        return out;
    const Page& page = m_pages[size_t(pageIndex)];
    for (const Placed& pl : page.bands) {
        const ReportBand& band = m_layout.bands[size_t(pl.band)];
        // Must match the context in paintPage, so that an export shows the same values as the
        // printed page.
        const Context ctx(*this, pl.row, pl.first, pl.last, pageIndex + 1, int(m_pages.size()));
        for (const ReportObject& o : band.objects) {
            if (o.kind != ObjectKind::Text)
                continue;
            out.push_back({m_layout.marginLeft + o.rect.x(), pl.y + o.rect.y(), o.rect.width(), o.rect.height(),
                           ExpandText(o.text, o.format, ctx), o.align, o.bold});
        }
    }
    return out;
}

// ---- exports -----------------------------------------------------------------------

bool Report::exportPdf(const QString& file, QString* error) const
{
    ensurePrepared();
    QPdfWriter w(file);
    w.setResolution(300);
    w.setCreator(QStringLiteral("Corvane"));
    // The page has no margins of its own because paintPage already adds those of the layout;
    // otherwise they would count twice.
    w.setPageLayout(QPageLayout(QPageSize(QSizeF(m_layout.pageWidth, m_layout.pageHeight), QPageSize::Millimeter),
                                m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&w)) {
        if (error)
            *error = QStringLiteral("不能写入文件：") + file;
        return false;
    }
    // 300 dots per inch make about 11.8 units per millimetre.
    const double k = w.resolution() / 25.4;
    for (int i = 0; i < pageCount(); ++i) {
        // The writer begins on its first page, so only later pages ask for a new one.
        if (i > 0)
            w.newPage();
        paintPage(p, i, k);
    }
    return p.end();
}

// Writes one image per page and stops at the first that cannot be saved; images saved before that
// stay on disk and are listed in `written`.
bool Report::exportImages(const QString& file, const char* format, int dpi, QStringList* written, QString* error) const
{
    ensurePrepared();
    const double k = dpi / 25.4;
    const QFileInfo fi(file);
    for (int i = 0; i < pageCount(); ++i) {
        // At 150 dpi a width of 210 mm becomes 1240 pixels.
        QImage img(qRound(m_layout.paperWidth() * k), qRound(m_layout.paperHeight() * k), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dpi / 0.0254));
        img.setDotsPerMeterY(qRound(dpi / 0.0254));
        // A new QImage holds undefined pixels, so the paper has to be filled first.
        img.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&img);
            paintPage(p, i, k);
        }
        // A single page keeps the given name; with more, "report.png" becomes "report_1.png",
        // "report_2.png" and so on.
        const QString name = pageCount() == 1 ? file
                                              : fi.path() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('_') +
                                                    QString::number(i + 1) + QLatin1Char('.') + fi.suffix();
        if (!img.save(name, format)) {
            if (error)
                *error = QStringLiteral("不能写入文件：") + name;
            return false;
        }
        if (written)
            written->append(name);
    }
    return true;
}

namespace {

// The page texts laid on a grid: a column per distinct left edge, a row per
// distinct top edge.
struct Grid {
    std::vector<double> columns;   // left edges (mm)
    struct Cell {
        int row, column;
        // Points into the texts given to buildGrid, which must outlive the grid.
        const PageText* text;
    };
    std::vector<std::vector<Cell>> pages;   // cells of each page, rows counted from 0 per page
    std::vector<int> rowsPerPage;
};

// Rounds to half millimetres, so edges that differ slightly share a row or column: 10.2 becomes
// 10.0 and 10.3 becomes 10.5.
double snap(double v) { return std::round(v * 2) / 2; }

// Columns are collected over all pages, so that they line up from page to page; rows are collected
// for each page by itself.
Grid buildGrid(const std::vector<std::vector<PageText>>& texts)
{
    Grid g;
    std::set<double> cols;
    for (const auto& page : texts)
        for (const PageText& t : page)
            cols.insert(snap(t.x));
    g.columns.assign(cols.begin(), cols.end());
    for (const auto& page : texts) {
        std::set<double> rows;
        for (const PageText& t : page)
            rows.insert(snap(t.y));
        const std::vector<double> rowList(rows.begin(), rows.end());
        std::vector<Grid::Cell> cells;
        for (const PageText& t : page) {
            // The snapped edge is in the list, so lower_bound finds exactly its index.
            const int r = int(std::lower_bound(rowList.begin(), rowList.end(), snap(t.y)) - rowList.begin());
            const int c = int(std::lower_bound(g.columns.begin(), g.columns.end(), snap(t.x)) - g.columns.begin());
            cells.push_back({r, c, &t});
        }
        g.pages.push_back(cells);
        g.rowsPerPage.push_back(int(rowList.size()));
    }
    return g;
}

// A cell text that a sheet should hold as a number: plain decimals, no codes
// with leading zeros, no long digit strings such as identity numbers.
bool numericCell(const QString& text, double* value, int* decimals)
{
    const QString t = text.trimmed();
    // A double holds 15 significant digits exactly; longer digit strings would lose their last
    // ones as numbers.
    if (t.isEmpty() || t.size() > 15)
        return false;
    const Decimal d = Decimal::fromString(t);
    // An exponent or a plus sign suggests a code: "1e3" stays text instead of turning into 1000.
    if (!d.isValid() || t.contains(QLatin1Char('e'), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('+')))
        return false;
    const QString digits = t.startsWith(QLatin1Char('-')) ? t.mid(1) : t;
    // The sign is set aside first, so "-012" is refused like "012", while "0" and "0.5" pass.
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0')) && digits.at(1) != QLatin1Char('.'))
        return false;
    if (digits.startsWith(QLatin1Char('.')) || digits.endsWith(QLatin1Char('.')))
        return false;
    *value = t.toDouble();
    *decimals = d.scale();
    return true;
}

}  // namespace

bool Report::exportXlsx(const QString& file, QString* error) const
{
    ensurePrepared();
    // Kept in a local variable until the end because the grid points into it.
    std::vector<std::vector<PageText>> texts;
    for (int i = 0; i < pageCount(); ++i)
        texts.push_back(pageTexts(i));
    const Grid g = buildGrid(texts);
    sheets::Workbook book;
    book.sheets.clear();
    int rowBase = 0;
    for (size_t p = 0; p < g.pages.size(); ++p) {
        // Page 11 has p = 10 and opens Sheet2, where the rows start from 0 again.
        if (p % 10 == 0) {   // ten pages to a sheet
            book.sheets.append(sheets::Worksheet());
            book.sheets.last().name = QStringLiteral("Sheet%1").arg(p / 10 + 1);
            rowBase = 0;
        }
        sheets::Worksheet& ws = book.sheets.last();
        for (const Grid::Cell& cell : g.pages[p]) {
            sheets::Cell c;
            double value = 0;
            int decimals = 0;
            c.text = cell.text->text;
            // When numericCell refuses the text, `value` keeps its 0 and the cell is stored as
            // text.
            c.kind = numericCell(c.text, &value, &decimals) ? sheets::CellKind::Number : sheets::CellKind::Text;
            c.number = value;
            if (!c.text.isEmpty())
                ws.setCell(rowBase + cell.row, cell.column, c);
        }
        // The next page continues directly below: after a page of 12 rows it starts at row 12,
        // counted from 0.
        rowBase += g.rowsPerPage[p];
    }
    if (book.sheets.isEmpty())
        book.reset();
    book.activeIndex = 0;
    if (!sheets::WriteNewXlsx(book, file, error)) {
        // A reason given by the writer is kept; the general message only fills an empty one.
        if (error && error->isEmpty())
            *error = QStringLiteral("不能写入文件：") + file;
        return false;
    }
    return true;
}

bool Report::exportHtml(const QString& file, QString* error) const
{
    ensurePrepared();
    std::vector<std::vector<PageText>> texts;
    for (int i = 0; i < pageCount(); ++i)
        texts.push_back(pageTexts(i));
    const Grid g = buildGrid(texts);
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
        << (m_layout.bands.empty() ? QString() : QFileInfo(file).completeBaseName().toHtmlEscaped())
        << "</title>\n<style>table{border-collapse:collapse;margin-bottom:2em}"
           "td{padding:1px 4px;font-size:10pt;white-space:nowrap}.r{text-align:right}.c{text-align:center}"
           ".b{font-weight:bold}</style></head><body>\n";
    for (size_t p = 0; p < g.pages.size(); ++p) {
        out << "<table class=\"page\" id=\"page" << (p + 1) << "\">\n";
        // HTML needs a cell for each position, so the page is spread over a full table in which
        // null marks an empty place. If two texts snap to the same place, the later one is shown.
        std::vector<std::vector<const PageText*>> rows(size_t(g.rowsPerPage[p]),
                                                        std::vector<const PageText*>(g.columns.size(), nullptr));
        for (const Grid::Cell& cell : g.pages[p])
            rows[size_t(cell.row)][size_t(cell.column)] = cell.text;
        for (const auto& row : rows) {
            out << "<tr>";
            for (const PageText* t : row) {
                if (!t) {
                    out << "<td></td>";
                    continue;
                }
                QStringList cls;
                // The alignment flags become the short style classes defined in the page head.
                if (t->align & Qt::AlignRight) cls << QStringLiteral("r");
                if (t->align & Qt::AlignHCenter) cls << QStringLiteral("c");
                if (t->bold) cls << QStringLiteral("b");
                // Report texts may contain < or &, which would otherwise be read as markup.
                out << "<td" << (cls.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(cls.join(QLatin1Char(' '))))
                    << ">" << t->text.toHtmlEscaped() << "</td>";
            }
            out << "</tr>\n";
        }
        out << "</table>\n";
    }
    out << "</body></html>\n";
    out.flush();
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("不能写入文件：") + file;
        return false;
    }
    return true;
}

bool Report::exportTo(const QString& file, ExportFormat format, QString* error) const
{
    switch (format) {
    case ExportFormat::Pdf: return exportPdf(file, error);
    case ExportFormat::Xlsx: return exportXlsx(file, error);
    case ExportFormat::Html: return exportHtml(file, error);
    // Images are written at 150 dpi; the list of written files is not passed on here.
    case ExportFormat::Png: return exportImages(file, "PNG", 150, nullptr, error);
    case ExportFormat::Jpeg: return exportImages(file, "JPEG", 150, nullptr, error);
    }
    // Reached only by a value outside the enum; `error` is then left untouched.
    return false;
}

}  // namespace report
