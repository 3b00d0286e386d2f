/*
 * Turns a ReportLayout into XML and back, stores that XML in files, and builds a ready table
 * layout from a dataset. WriteLayout and ReadLayout mirror each other: what one writes as a tag, a
 * letter or a word, the other parses with the matching helper or literal, so a new attribute needs
 * a change in both. Missing or unreadable numbers fall back to the defaults of the layout structs.
 * LoadLayoutFile and SaveLayoutFile add only disk access and error text around this pair.
 * DefaultTabularLayout stands apart and computes its bands from column widths.
 */
#include "platform/report/report_layout.h"

#include "platform/report/report_data.h"

#include <QFile>
#include <QFontMetricsF>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {
const QString RootTag = QStringLiteral("corvane-report");

// One row ties a band type to its name in the XML and its caption for display. The name is part of
// the saved format: after renaming one, ReadLayout would reject layouts stored under the old name.
struct BandName {
    BandType type;
    const char* name;
    const char* caption;
};
const BandName BandNames[] = {
    {BandType::Title, "title", "报表标题"},           {BandType::PageHeader, "pageheader", "页眉"},
    {BandType::ColumnHeader, "columnheader", "列标题"}, {BandType::GroupHeader, "groupheader", "分组头"},
    {BandType::MasterData, "data", "主数据"},          {BandType::GroupFooter, "groupfooter", "分组尾"},
    {BandType::Summary, "summary", "报表合计"},         {BandType::PageFooter, "pagefooter", "页脚"},
};

QString num(double v) { return QString::number(v, 'g', 10); }

// One letter per side: FrameLeft | FrameBottom (9) gives "lb", FrameAll gives "ltrb", and no frame
// gives an empty text.
QString frameText(int f)
{
    QString s;
    if (f & FrameLeft) s += QLatin1Char('l');
    if (f & FrameTop) s += QLatin1Char('t');
    if (f & FrameRight) s += QLatin1Char('r');
    if (f & FrameBottom) s += QLatin1Char('b');
    return s;
}

// Each letter is searched for anywhere, so "bl" and "lb" both give 9. Other characters are
// ignored, and an empty or missing attribute means no frame.
int frameFromText(const QString& s)
{
    int f = 0;
    if (s.contains(QLatin1Char('l'))) f |= FrameLeft;
    if (s.contains(QLatin1Char('t'))) f |= FrameTop;
    if (s.contains(QLatin1Char('r'))) f |= FrameRight;
    if (s.contains(QLatin1Char('b'))) f |= FrameBottom;
    return f;
}

QString hAlignText(int a)
{
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}
QString vAlignText(int a)
{
    if (a & Qt::AlignTop) return QStringLiteral("top");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("center");
}
// Unknown or missing words become left and vertically centred, 0x01 | 0x80 = 0x81, which is also
// the default of ReportObject::align.
int alignFromText(const QString& h, const QString& v)
{
    int a = h == QLatin1String("center") ? Qt::AlignHCenter : h == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft;
    a |= v == QLatin1String("top") ? Qt::AlignTop : v == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// Text is covered by the default branch. ReadLayout compares against the same four words as
// literals, so both places change together.
const char* kindTag(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Line: return "line";
    case ObjectKind::Picture: return "picture";
    case ObjectKind::BarCode: return "barcode";
    default: return "text";
    }
}
}  // namespace

// The cast only reuses the lookup below; the pointer is compared with null and nothing is modified
// through it.
bool ReportLayout::declaresVariable(const QString& name) const
{
    return const_cast<ReportLayout*>(this)->variable(name) != nullptr;
}

// The first match wins when a name occurs twice. The pointer leads into the vector, so it must not
// be kept while variables are added or removed.
ReportVariable* ReportLayout::variable(const QString& name)
{
    for (ReportVariable& v : variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Null when the layout has no such band. As with variable(), the pointer is valid only until the
// vector of bands changes.
ReportBand* ReportLayout::band(BandType type)
{
    for (ReportBand& b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

QString BandTypeName(BandType t)
{
    for (const BandName& b : BandNames)
        if (b.type == t)
            return QString::fromLatin1(b.name);
    return QString();
}

QString BandTypeCaption(BandType t)
{
    for (const BandName& b : BandNames)
        if (b.type == t)
            return QString::fromUtf8(b.caption);
    return QString();
}

// The match is exact, including case. On false *t keeps its former value.
bool BandTypeFromName(const QString& name, BandType* t)
{
    for (const BandName& b : BandNames)
        if (name == QLatin1String(b.name)) {
            *t = b.type;
            return true;
        }
    return false;
}

// Bands and objects are written in vector order, and ReadLayout appends them in file order, so
// their sequence survives a round trip.
QByteArray WriteLayout(const ReportLayout& l)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(RootTag);
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    // The attributes that follow still belong to this element; the writer closes the tag when the
    // next element starts.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(l.pageWidth));
    w.writeAttribute(QStringLiteral("height"), num(l.pageHeight));
    w.writeAttribute(QStringLiteral("orientation"), l.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(l.marginLeft));
    w.writeAttribute(QStringLiteral("top"), num(l.marginTop));
    w.writeAttribute(QStringLiteral("right"), num(l.marginRight));
    w.writeAttribute(QStringLiteral("bottom"), num(l.marginBottom));
    w.writeAttribute(QStringLiteral("printdialog"), l.printDialog ? QStringLiteral("1") : QStringLiteral("0"));
    for (const ReportVariable& v : l.variables) {
        w.writeEmptyElement(QStringLiteral("variable"));
        w.writeAttribute(QStringLiteral("name"), v.name);
        w.writeAttribute(QStringLiteral("value"), v.value);
    }
    for (const ReportBand& b : l.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), BandTypeName(b.type));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.groupField.isEmpty())
            w.writeAttribute(QStringLiteral("field"), b.groupField);
        for (const ReportObject& o : b.objects) {
            w.writeStartElement(QString::fromLatin1(kindTag(o.kind)));
            w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), num(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), num(o.rect.height()));
            if (o.frame)
                w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
            // A line needs its width even without a frame, since that is its thickness. For other
            // unframed objects the width is left out and reads back as the default 0.2.
            if (o.frame || o.kind == ObjectKind::Line)
                w.writeAttribute(QStringLiteral("framewidth"), num(o.frameWidth));
            if (o.kind == ObjectKind::Text) {
                w.writeAttribute(QStringLiteral("font"), o.fontFamily);
                w.writeAttribute(QStringLiteral("size"), num(o.fontSize));
                if (o.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (o.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), hAlignText(o.align));
                w.writeAttribute(QStringLiteral("valign"), vAlignText(o.align));
                if (o.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (!o.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.format);
            } else if (o.kind == ObjectKind::Picture) {
                if (!o.pictureFile.isEmpty()) w.writeAttribute(QStringLiteral("file"), o.pictureFile);
            } else if (o.kind == ObjectKind::BarCode) {
                w.writeAttribute(QStringLiteral("type"), o.barcodeType);
            }
            // The text is element content, not an attribute; writeCharacters escapes characters
            // such as < and &.
            if (o.kind != ObjectKind::Line)
                w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Everything is parsed into a local layout that is copied out only at the very end, so after a
// failure the caller's layout is unchanged. Unknown elements beside the bands are skipped, but an
// unknown band type or object tag rejects the whole layout.
bool ReadLayout(const QByteArray& bytes, ReportLayout* layout, QString* error)
{
    ReportLayout l;
    QXmlStreamReader r(bytes);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!r.readNextStartElement() || r.name() != RootTag)
        return fail(QStringLiteral("不是报表格式文件"));
    // Reads from the element the reader stands on, so d and s must be called before the reader
    // moves on. A missing attribute is an empty text, fails the conversion and yields def.
    auto d = [&](const char* name, double def) {
        bool ok = false;
        const double v = r.attributes().value(QLatin1String(name)).toDouble(&ok);
        return ok ? v : def;
    };
    auto s = [&](const char* name) { return r.attributes().value(QLatin1String(name)).toString(); };
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("page")) {
            l.pageWidth = d("width", l.pageWidth);
            l.pageHeight = d("height", l.pageHeight);
            l.landscape = s("orientation") == QLatin1String("landscape");
            l.marginLeft = d("left", l.marginLeft);
            l.marginTop = d("top", l.marginTop);
            l.marginRight = d("right", l.marginRight);
            l.marginBottom = d("bottom", l.marginBottom);
            l.printDialog = s("printdialog") == QLatin1String("1");
            // Moves to the end tag of this element. Without it the next readNextStartElement would
            // meet that end tag, return false and end the loop early.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("variable")) {
            l.variables.push_back({s("name"), s("value")});
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("band")) {
            ReportBand b;
            if (!BandTypeFromName(s("type"), &b.type))
                return fail(QStringLiteral("未知的报表区域：") + s("type"));
            b.height = d("height", b.height);
            b.groupField = s("field");
            while (r.readNextStartElement()) {
                // A new object is already of kind Text, so the chain below assigns nothing for
                // "text" and only refuses tags it doesn't know.
                ReportObject o;
                const QString tag = r.name().toString();
                if (tag == QLatin1String("line")) o.kind = ObjectKind::Line;
                else if (tag == QLatin1String("picture")) o.kind = ObjectKind::Picture;
                else if (tag == QLatin1String("barcode")) o.kind = ObjectKind::BarCode;
                else if (tag != QLatin1String("text")) return fail(QStringLiteral("未知的报表对象：") + tag);
                o.rect = QRectF(d("x", 0), d("y", 0), d("w", 20), d("h", 5));
                o.frame = frameFromText(s("frame"));
                o.frameWidth = d("framewidth", o.frameWidth);
                if (o.kind == ObjectKind::Text) {
                    // s() gives an empty text for a missing attribute, which would wipe out the
                    // default font; the barcode type below is guarded for the same reason.
                    if (r.attributes().hasAttribute(QLatin1String("font")))
                        o.fontFamily = s("font");
                    o.fontSize = d("size", o.fontSize);
                    o.bold = s("bold") == QLatin1String("1");
                    o.italic = s("italic") == QLatin1String("1");
                    o.underline = s("underline") == QLatin1String("1");
                    o.align = alignFromText(s("align"), s("valign"));
                    o.wordWrap = s("wrap") == QLatin1String("1");
                    o.format = s("format");
                } else if (o.kind == ObjectKind::Picture) {
                    o.pictureFile = s("file");
                } else if (o.kind == ObjectKind::BarCode) {
                    if (r.attributes().hasAttribute(QLatin1String("type")))
                        o.barcodeType = s("type");
                }
                // Must stay after all attribute reads, because it moves the reader to the end tag
                // of the object. Nested elements are skipped instead of raising an error.
                o.text = r.readElementText(QXmlStreamReader::SkipChildElements);
                b.objects.push_back(o);
            }
            l.bands.push_back(b);
        } else {
            r.skipCurrentElement();
        }
    }
    // Broken or truncated XML ends the loops above just as a normal end tag does; only this check
    // tells the two apart.
    if (r.hasError())
        return fail(r.errorString());
    *layout = l;
    return true;
}

bool LoadLayoutFile(const QString& file, ReportLayout* layout, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return ReadLayout(f.readAll(), layout, error);
}

bool SaveLayoutFile(const QString& file, const ReportLayout& layout, QString* error)
{
    QSaveFile f(file);
    // The steps run in order and stop at the first failure. QSaveFile replaces the target only in
    // commit(), so a failed save leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(WriteLayout(layout)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// Widths are collected first, then the orientation and scale are settled, and only then are the
// bands laid out, since each step depends on the one before.
ReportLayout DefaultTabularLayout(const QString& title, const ReportDataSet& data)
{
    ReportLayout l;
    const double fontSize = 9;
    // Pixels are taken at 96 to the inch: a grid column of 100 px becomes about 26.5 mm.
    const double mmPerPx = 25.4 / 96.0;
    struct Col {
        int field;
        QString caption;
        double width;   // mm
        QString format;
    };
    std::vector<Col> cols;
    double total = 0;
    if (!data.shownColumns().empty()) {
        // the grid's own columns: its captions, order, widths and formats
        for (const ReportDataSet::ShownColumn& c : data.shownColumns()) {
            // A very narrow column is widened: 20 px would be 5.3 mm and becomes 8.
            const double w = qMax(8.0, c.widthPx * mmPerPx);
            cols.push_back({data.fieldIndex(c.field), c.caption, w, c.format});
            total += w;
        }
    } else {
        // Width of each column from its caption and its longest value (sampled).
        QFont font(QStringLiteral("宋体"));
        // Same family and size as the cells get below, so the measured widths apply to the printed
        // text. Font metrics need a running QGuiApplication.
        font.setPointSizeF(fontSize);
        const QFontMetricsF fm(font);
        // Only the first 200 rows are measured; a longer value further down doesn't widen its
        // column.
        const int sample = qMin(data.rowCount(), 200);
        for (int c = 0; c < data.fieldCount(); ++c) {
            double w = fm.horizontalAdvance(data.captions().value(c)) * mmPerPx;
            for (int r = 0; r < sample; ++r)
                w = qMax(w, fm.horizontalAdvance(data.value(r, c).toString()) * mmPerPx);
            // Adds 3 mm of room, then keeps the width within 12 to 60 mm: 5 becomes 12, 30 becomes
            // 33, 80 becomes 60.
            w = qBound(12.0, w + 3, 60.0);
            cols.push_back({c, data.captions().value(c), w, QString()});
            total += w;
        }
    }
    // Must precede avail, because contentWidth() depends on the orientation: with the default page
    // and margins 190 mm upright and 277 mm in landscape.
    if (total > l.contentWidth())
        l.landscape = true;
    // Columns wider than the paper keep their widths and print across pages
    // (Report splits them); a little too wide is narrowed to fit.
    const double avail = l.contentWidth();
    // With 277 mm available the limit is about 318.5: a total of 300 is scaled by 0.923 to fit,
    // while 400 keeps factor 1.
    const double factor = total > avail && total <= avail * 1.15 ? avail / total : 1.0;

    ReportBand titleBand{BandType::Title, 14, QString(), {}};
    ReportObject t;
    t.rect = QRectF(0, 0, avail, 10);
    t.text = title;
    t.fontSize = 16;
    t.bold = true;
    t.align = Qt::AlignCenter;
    titleBand.objects.push_back(t);

    ReportBand header{BandType::ColumnHeader, 7, QString(), {}};
    ReportBand rows{BandType::MasterData, 6, QString(), {}};
    // Left edge of the next column, advanced by the scaled width so that neighbouring frames
    // touch.
    double x = 0;
    for (const Col& c : cols) {
        const double w = c.width * factor;
        ReportObject h;
        h.rect = QRectF(x, 0, w, 7);
        h.text = c.caption;
        h.fontSize = fontSize;
        h.bold = true;
        h.align = Qt::AlignCenter;
        h.frame = FrameAll;
        header.objects.push_back(h);
        // Starts as a copy of the caption cell, so position, width, frame and font agree and the
        // column borders line up; only the differences are set.
        ReportObject v = h;
        v.rect.setHeight(6);
        v.text = QLatin1Char('[') + data.fields().at(c.field) + QLatin1Char(']');
        v.bold = false;
        v.format = c.format;
        // A given format decides before the data type: "N2" and "M2" align right, while "CN" or a
        // date pattern aligns left even for a numeric field. Without a format the field's own type
        // decides.
        const bool number = !c.format.isEmpty() ? c.format.startsWith(QLatin1Char('N')) || c.format.startsWith(QLatin1Char('M'))
                                                : data.isNumeric(c.field);
        v.align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        rows.objects.push_back(v);
        x += w;
    }
    ReportBand footer{BandType::PageFooter, 8, QString(), {}};
    ReportObject p;
    p.rect = QRectF(0, 2, avail, 5);
    p.text = QStringLiteral("第[PAGE]页 共[PAGES]页");
    p.fontSize = fontSize;
    p.align = Qt::AlignCenter;
    footer.objects.push_back(p);

    l.bands = {titleBand, header, rows, footer};
    return l;
}

}  // namespace report
