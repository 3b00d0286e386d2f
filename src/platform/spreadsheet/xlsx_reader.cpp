// .xlsx workbooks: the zip package through QuaZip, the parts through
// QXmlStreamReader. Element names are compared with their namespace: the
// spreadsheet namespace of the transitional or the strict form of the format
// (an extension's element of the same local name, such as x15:workbookPr,
// is another element).
#include "platform/spreadsheet/read_meter.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/spreadsheet/xlsx_package.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <cctype>
#include <cstring>

namespace sheets {
namespace detail {

// Finds the entry, refuses it on its stated size, unpacks it piece by piece under the same limit
// and judges the checksum last. Whatever the result, unless it is Ok, out is left empty, which
// lets readBook reuse one buffer for part after part.
PartResult ReadPart(QuaZip& zip, const QString& name, QByteArray& out, ReadMeter* meter)
{
    out.clear();
    bool found = zip.setCurrentFile(name, QuaZip::csInsensitive);
    if (!found) {
        // The direct lookup fails for names stored with backslashes or a leading slash. Each entry
        // name is normalised for the comparison only: "\xl\workbook.xml" becomes
        // "/xl/workbook.xml" and then "xl/workbook.xml". The name passed in must already use
        // forward slashes.
        for (const QString& entry : zip.getFileNameList()) {
            QString normal = entry;
            normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
            while (normal.startsWith(QLatin1Char('/')))
                normal.remove(0, 1);
            if (normal.compare(name, Qt::CaseInsensitive) == 0) {
                // The entry is selected by its name as stored, not by the normalised one, since
                // the package knows it only in that form.
                found = zip.setCurrentFile(entry, QuaZip::csSensitive);
                break;
            }
        }
    }
    if (!found)
        return PartResult::Missing;
    const qint64 limit = readLimits().maxPartBytes;
    QuaZipFileInfo64 info;
    // Stays 0 if the entry's information cannot be had, so the reserve below then asks for
    // nothing.
    info.uncompressedSize = 0;
    if (zip.getCurrentFileInfo(&info) && info.uncompressedSize > quint64(limit))
        return PartResult::TooLarge;
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return PartResult::Corrupt;
    // The stated size is only a hint for the allocation and is capped at the limit.
    out.reserve(qsizetype(std::min<quint64>(info.uncompressedSize, quint64(limit))));
    // the sizes in the entry's header may lie: read in pieces up to the limit
    char buf[1 << 16];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0) {
            f.close();
            out.clear();
            return PartResult::Corrupt;
        }
        if (n == 0)
            break;
        // Tested before the append, so out never holds more than the limit, even when the header
        // states a smaller size than the entry unpacks to.
        if (out.size() + n > limit) {
            f.close();
            out.clear();
            return PartResult::TooLarge;
        }
        out.append(buf, n);
        if (meter)
            meter->add(n);
    }
    f.close();
    // The checksum can be compared only after the whole entry has been read, and closing it is
    // what reports a mismatch. The error must therefore be asked for after close(), and data
    // already collected is thrown away.
    if (f.getZipError() != 0) {
        out.clear();
        return PartResult::Corrupt;
    }
    return PartResult::Ok;
}

QString ResolveTarget(const QString& sourcePart, const QString& target)
{
    // An absolute target starts at the package root: "/xl/worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml", without the slash, as zip entries are named.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    // cleanPath also folds parent steps: "xl/" + "../custom/a.xml" gives "custom/a.xml". A source
    // part without a folder leaves the target relative to the root.
    return QDir::cleanPath(folder + target);
}

// Value of one hex digit in either case, or -1, which both the decoder and the encoder use as the
// test for "not a hex digit".
static int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString DecodeXString(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // An escape is seven characters long, so i + 6 must still be inside the string before the
        // closing underscore is looked at.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(s[i + k]);
                ok = ok && h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
                // The loop's own ++i steps over the seventh character. The decoded character is
                // not scanned again: "_x005F_x000D_" yields "_" and then the plain text "x000D_",
                // which gives back the literal "_x000D_".
                out += QChar(ushort(v));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString EncodeXString(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        const ushort u = ch.unicode();
        // Tab, line feed and carriage return are legal in XML and pass through; the other control
        // characters and U+FFFE and U+FFFF are not and get escaped. U+000B becomes "_x000B_".
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) {
            // toUpper is there for the hex digits but also turns the "x" into "X", which
            // DecodeXString would not recognise, so that letter is put back.
            out += QStringLiteral("_x%1_").arg(u, 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
            continue;
        }
        // a literal "_xHHHH_" must not be read back as an escape
        if (ch == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')
            && hexValue(s[i + 2]) >= 0 && hexValue(s[i + 3]) >= 0 && hexValue(s[i + 4]) >= 0 && hexValue(s[i + 5]) >= 0) {
            // Only the underscore is replaced; the loop goes on with the "x". "_x000D_" is thus
            // written as "_x005F_x000D_", which DecodeXString turns back into the same seven
            // characters.
            out += QLatin1String("_x005F_");
            continue;
        }
        out += ch;
    }
    return out;
}

bool ParseCellRef(const QString& ref, int* row, int* col)
{
    // Reads letters as a base 26 number with digits 1 to 26, then a decimal row. "AB12" gives c =
    // 1 * 26 + 2 = 28 and r = 12, returned as column 27 and row 11. The outputs are written only
    // on success, and "$" marks and lower-case letters are accepted.
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const int letters = i;
    for (; i < ref.size(); ++i) {
        const ushort u = ref[i].toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
        // Checked at every letter rather than at the end, so that a long run of letters cannot
        // overflow the int. 16384 is column XFD, the last one of the format; the row limit below
        // works the same way.
        if (c > 16384)
            return false;
    }
    if (i == letters)
        return false;
    if (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const int digits = i;
    for (; i < ref.size(); ++i) {
        const ushort u = ref[i].unicode();
        if (u < '0' || u > '9')
            return false;
        r = r * 10 + (u - '0');
        if (r > 1048576)
            return false;
    }
    // A reference needs both halves and rows count from 1, so "AB" and "A0" are refused here and
    // "12" was already refused above for having no letters.
    if (i == digits || r == 0)
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

QString CellRef(int row, int col)
{
    QString letters;
    int c = col + 1;
    while (c > 0) {
        // There is no letter for zero, hence the c - 1 in both steps. Column 27 starts as c = 28:
        // remainder 1 gives "B", c becomes 1, remainder 0 gives "A", so "AB". Column 25 gives "Z"
        // and stops.
        const int rem = (c - 1) % 26;
        letters.prepend(QChar(ushort('A' + rem)));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row + 1);
}

}  // namespace detail

namespace {
using namespace detail;

// Thrown from any depth of the read when a limit is passed. ReadXlsx catches it, empties the book
// and reports the too-large message, so the functions between need no result for this case.
class XlsxTooLarge
{};

const QLatin1String nsMain("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QLatin1String nsStrictMain("http://purl.oclc.org/ooxml/spreadsheetml/main");
const QLatin1String nsRel("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QLatin1String nsStrictRel("http://purl.oclc.org/ooxml/officeDocument/relationships");
const QLatin1String nsPackageRel("http://schemas.openxmlformats.org/package/2006/relationships");

// An element of the spreadsheet namespace (or of none: some writers leave
// the namespace out) with this local name.
bool is(const QXmlStreamReader& x, QLatin1String name)
{
    if (x.name() != name)
        return false;
    const auto ns = x.namespaceUri();
    return ns.isEmpty() || ns == nsMain || ns == nsStrictMain;
}

// The two spellings of a true XML boolean. Anything else is false, including the empty value of an
// attribute that is absent.
bool isTrue(QStringView v)
{
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// The text of an <si> or <is> element: its <t> parts in order, without the
// phonetic runs (<rPh>) that East Asian files carry beside the text.
QString readRichText(QXmlStreamReader& x)
{
    QString text;
    // The caller stands on the start tag of the <si> or <is>, which counts as depth 1.
    // skipCurrentElement and readElementText consume their own end tags and leave the depth alone;
    // other elements, such as a run <r>, raise it until their end tag. The loop ends on the
    // caller's own end tag, or at the end of broken XML.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (is(x, QLatin1String("rPh")) || is(x, QLatin1String("phoneticPr"))) {
                x.skipCurrentElement();
            } else if (is(x, QLatin1String("t"))) {
                text += x.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                ++depth;
            }
        } else if (x.isEndElement()) {
            --depth;
        }
    }
    return DecodeXString(text);
}

// Number formats of the workbook's cell styles. xfFormat and xfClass run in parallel, and
// classify() must be called once both the formats and the custom codes have been collected; until
// then format() answers Number for every index.
struct Styles {
    QVector<int> xfFormat;          // cellXfs index -> numFmtId
    QHash<int, QString> customFormats;

    QVector<FormatClass> xfClass;   // cellXfs index -> what its format shows

    // Worked out once per style, not once per cell.
    void classify()
    {
        xfClass.resize(xfFormat.size());
        for (qsizetype i = 0; i < xfFormat.size(); ++i) {
            const auto it = customFormats.constFind(xfFormat[i]);
            // A code defined in the workbook wins over the built-in meaning of the same id.
            xfClass[i] = it != customFormats.constEnd() ? ClassifyFormatCode(*it) : ClassifyBuiltinFormat(xfFormat[i]);
        }
    }
    FormatClass format(int xf) const
    {
        // An index outside the table, or a workbook without a styles part, counts as a plain
        // number.
        return xf < 0 || xf >= xfClass.size() ? FormatClass::Number : xfClass[xf];
    }
};

// A reader over a part already in memory that decodes it a block at a time:
// given the whole array at once, the XML reader first turns all of it into
// one string twice its size, for a large sheet the biggest allocation of the
// read.
class PartXml
{
public:
    explicit PartXml(const QByteArray& xml)
    {
        m_buffer.setData(xml);   // shares the bytes, no copy
        m_buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&m_buffer);
    }
    QXmlStreamReader reader;
    // Tells the meter the bytes the reader took since the last call.
    void measure(ReadMeter& meter)
    {
        // The position in the buffer runs in the blocks the reader fetches, not in elements, so
        // only the difference to the last call is reported. The sum over all calls is the position
        // last seen.
        const qint64 pos = m_buffer.pos();
        meter.add(pos - m_measured);
        m_measured = pos;
    }

private:
    QBuffer m_buffer;
    qint64 m_measured = 0;
};

Styles readStyles(const QByteArray& xml)
{
    Styles st;
    QXmlStreamReader x(xml);
    // <xf> elements also stand in <cellStyleXfs>, but a cell's "s" attribute indexes <cellXfs>
    // alone. Counting the others would shift every style.
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (is(x, QLatin1String("numFmt"))) {
                st.customFormats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                        x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (is(x, QLatin1String("cellXfs"))) {
                inCellXfs = true;
            } else if (is(x, QLatin1String("xf")) && inCellXfs) {
                st.xfFormat.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (x.isEndElement() && is(x, QLatin1String("cellXfs"))) {
            inCellXfs = false;
        }
    }
    // Must come after the loop, when the custom format codes and the style list are both complete.
    st.classify();
    return st;
}

// The shared strings, the first texts of the workbook's pool (string i is
// text i).
void readSharedStrings(const QByteArray& xml, TextPool& texts, ReadMeter& meter)
{
    PartXml part(xml);
    QXmlStreamReader& x = part.reader;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && is(x, QLatin1String("si"))) {
            // A string table may hold no more texts than a workbook may hold cells; the test
            // precedes the add, so the pool stops exactly at the limit.
            if (qint64(texts.size()) >= readLimits().maxCells)
                throw XlsxTooLarge();
            // Every <si> is added, an empty one too, because cells refer to the strings by
            // position and leaving one out would shift all that follow.
            texts.add(readRichText(x));
            part.measure(meter);
        }
    }
    part.measure(meter);
}

bool isIntegerLiteral(const QString& v)
{
    if (v.isEmpty() || v.size() > 40)
        return false;
    int i = v[0] == QLatin1Char('-') ? 1 : 0;
    if (i == v.size())
        return false;
    // isDigit also accepts the digits of other scripts, so anything beyond ASCII is turned away as
    // well. A lone "-" was refused above.
    for (; i < v.size(); ++i)
        if (!v[i].isDigit() || v[i].unicode() > 127)
            return false;
    return true;
}

// A whole number written out in full whose digits its stored value does not
// show as they were written (more digits than a double holds, leading zeros).
bool literalDiffers(const QString& v, double d)
{
    if (!isIntegerLiteral(v))
        return false;
    const int sign = v[0] == QLatin1Char('-') ? 1 : 0;
    const int digits = int(v.size()) - sign;
    // A whole number of up to 15 digits is exact in a double, so only leading zeros can make a
    // difference there. "0" is settled here, while "007", "-0" and a 19-digit identifier go on to
    // the comparison with the displayed form.
    if (digits <= 15 && (v[sign] != QLatin1Char('0') || (digits == 1 && !sign)))
        return false;   // exact in a double: the number shows the same digits
    return FormatSheetNumber(d) != v;
}

// A date of the strict format's t="d" cells ("2008-08-08T12:00:00",
// "2008-08-08", "12:00:00") as a serial day number of the 1900 system.
bool isoSerial(const QString& v, double* serial, bool* timeOnly)
{
    *timeOnly = false;
    QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(v, Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) {
        const QTime t = QTime::fromString(v, Qt::ISODateWithMs);
        if (!t.isValid())
            return false;
        *timeOnly = true;
        *serial = t.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    // Counted from 1899-12-30, 2008-08-08 is day 39668, and with 12:00:00 the serial is 39668.5.
    qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    // 1900-03-01 is day 61 and stays so. 1900-02-28 counts as 60 and is moved to 59, which leaves
    // 60 for the day that did not exist. 1899-12-31 becomes 0; earlier dates turn negative and are
    // refused.
    if (days < 61)
        days -= 1;   // the 1900 system counts a 29 February 1900
    if (days < 0)
        return false;
    *serial = double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}

// The cell elements of a sheet's XML ("<c ...>", with or without a namespace
// prefix), counted over the bytes: room for them is made once, so the cell
// table never grows by copying.
size_t countCellElements(const QByteArray& xml)
{
    size_t count = 0;
    const char* p = xml.constData();
    const char* const end = p + xml.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        const char* name = p;
        while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.'))
            ++p;
        if (p < end && *p == ':') {
            name = ++p;
            while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.'))
                ++p;
        }
        // The name must be exactly "c", followed by a character that can end a tag name, so "<col"
        // and "<cols" do not count. For "</c>" the scanned name is empty. The count only sizes a
        // reservation; a wrong count affects memory, not the cells read.
        if (p - name == 1 && *name == 'c' && p < end && (*p == ' ' || *p == '>' || *p == '/' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++count;
    }
    return count;
}

void readSheet(const QByteArray& xml, const std::shared_ptr<TextPool>& texts, size_t sharedCount, const Styles& styles,
               bool date1904, qint64& cellCount, ReadMeter& meter, Worksheet& ws)
{
    std::vector<Worksheet::Slot> cells;
    std::vector<double> numbers;   // of whole numbers that keep their digits as written
    TextPool& pool = *texts;
    // Capped because reading stops once the workbook passes maxCells anyway.
    cells.reserve(std::min<size_t>(countCellElements(xml), size_t(readLimits().maxCells)));
    PartXml part(xml);
    QXmlStreamReader& x = part.reader;
    int row = -1, col = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (is(x, QLatin1String("row"))) {
            // Progress is reported once per row; what follows the last row is reported after the
            // loop.
            part.measure(meter);
            const auto r = x.attributes().value(QLatin1String("r"));
            // Row and cell numbers are optional. A row without "r" follows the previous one, and
            // the first such row is 0 because row starts at -1.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            col = -1;
            continue;
        }
        if (!is(x, QLatin1String("c")))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        int r = row, c = col + 1;
        const QString ref = a.value(QLatin1String("r")).toString();
        // Without a reference the cell takes the next column of the current row. One with an
        // unreadable reference is dropped whole, and col is not advanced for it.
        if (!ref.isEmpty() && !ParseCellRef(ref, &r, &c)) {
            x.skipCurrentElement();
            continue;
        }
        // Set before the cell's content is judged, so a cell dropped below for being empty still
        // moves the position of a following cell without a reference.
        col = c;
        const QString t = a.value(QLatin1String("t")).toString();
        const int s = a.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasValue = false, hasInline = false;
        // Runs to the cell's end tag, collecting <v> and <is>. Other children are skipped, the
        // formula <f> among them, so a formula cell counts with its stored result.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && is(x, QLatin1String("c")))
                break;
            if (!x.isStartElement())
                continue;
            if (is(x, QLatin1String("v"))) {
                value = x.readElementText();
                hasValue = true;
            } else if (is(x, QLatin1String("is"))) {
                inlineText = readRichText(x);
                hasInline = true;
            } else {
                x.skipCurrentElement();
            }
        }
        // Positions from ParseCellRef are already in range, but counted ones and a row number
        // taken from the <row> element are not.
        if (r < 0 || r > 1048575 || c > 16383)
            continue;
        Worksheet::Slot cell;
        // Stores a text in the shared pool and makes the slot for it. It refuses only an empty
        // text of kind Text; the calls that ignore the result pass another kind or a text already
        // known not to be empty.
        const auto pooled = [&](CellKind kind, const QString& text) {
            if (kind == CellKind::Text && text.isEmpty())
                return false;
            cell = Worksheet::Slot::ofText(r, c, kind, pool.add(text));
            return true;
        };
        if (t == QLatin1String("s")) {
            bool ok = false;
            const int idx = value.trimmed().toInt(&ok);
            // The index is checked against sharedCount, not the pool's current size: texts of
            // earlier cells are added behind the shared strings, and too large an index would
            // otherwise pick up one of them.
            if (!ok || idx < 0 || size_t(idx) >= sharedCount || pool.isEmptyAt(size_t(idx)))
                continue;
            cell = Worksheet::Slot::ofText(r, c, CellKind::Text, quint32(idx));
        } else if (t == QLatin1String("inlineStr")) {
            if (!hasInline || !pooled(CellKind::Text, inlineText))
                continue;
        } else if (t == QLatin1String("str")) {
            if (!pooled(CellKind::Text, DecodeXString(value)))
                continue;
        } else if (t == QLatin1String("b")) {
            if (!hasValue)
                continue;
            cell = Worksheet::Slot::ofNumber(r, c, CellKind::Bool, isTrue(value.trimmed()) ? 1 : 0, 0);
        } else if (t == QLatin1String("e")) {
            pooled(CellKind::Error, value.trimmed());
        } else if (t == QLatin1String("d")) {
            const QString v = value.trimmed();
            if (v.isEmpty())
                continue;
            double serial = 0;
            bool timeOnly = false;
            if (isoSerial(v, &serial, &timeOnly)) {
                FormatClass f = styles.format(s);
                // A cell with a date value but a plain number format would show as a bare serial,
                // so the class is taken from the value itself.
                if (f == FormatClass::Number)
                    f = timeOnly ? FormatClass::Time : FormatClass::Date;
                // the value is a date of the 1900 system whatever the workbook's
                cell = NumberSlot(r, c, serial, f, false);
            } else {
                pooled(CellKind::Text, v);
            }
        } else {
            const QString v = value.trimmed();
            if (v.isEmpty())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                continue;
            const FormatClass f = styles.format(s);
            cell = NumberSlot(r, c, d, f, date1904);
            // a whole number written out in full keeps its digits as written
            if (cell.kind == CellKind::Number && literalDiffers(v, d)) {
                quint32 number = Worksheet::Slot::kNoNumber;
                // A zero written unusually, such as "000", keeps its digits as text but gets no
                // entry in numbers.
                if (d != 0) {
                    number = quint32(numbers.size());
                    numbers.push_back(d);
                }
                cell = Worksheet::Slot::ofText(r, c, CellKind::Number, pool.add(v), number);
            }
        }
        // cellCount belongs to readBook and runs on from sheet to sheet, so the limit holds for
        // the whole workbook. Only cells that are kept are counted.
        if (++cellCount > readLimits().maxCells)
            throw XlsxTooLarge();
        cells.push_back(cell);
    }
    part.measure(meter);
    ws.assignCells(std::move(cells), texts, std::move(numbers));
}

QString partProblem(PartResult r, const QString& part)
{
    // Words only the two results that readBook reports as text. TooLarge travels as an exception
    // instead.
    switch (r) {
    case PartResult::Corrupt:
        return QStringLiteral("文件已损坏（%1 校验错误）").arg(part);
    case PartResult::Missing:
        return QStringLiteral("找不到 %1").arg(part);
    default:
        return QString();
    }
}

// The unpacked size a part's entry states (0 for a part not there).
qint64 statedSize(QuaZip& zip, const QString& name)
{
    // Selecting the entry moves the package's current entry, as ReadPart does too, so this must
    // not be called while an entry is being read.
    QuaZipFileInfo64 info;
    if (name.isEmpty() || !zip.setCurrentFile(name, QuaZip::csInsensitive) || !zip.getCurrentFileInfo(&info))
        return 0;
    return qint64(std::min<quint64>(info.uncompressedSize, quint64(readLimits().maxPartBytes)));
}

bool readBook(QuaZip& zip, Workbook& book, QString* why, const ReadProgress& progress)
{
    // The order is fixed by dependence: relationships give each sheet its part, and shared strings
    // and styles must be loaded before the first cell. A damaged part ends the read with false and
    // a reason; a passed limit is thrown.
    QByteArray workbookXml, relsXml;
    PartResult pr = ReadPart(zip, QStringLiteral("xl/workbook.xml"), workbookXml);
    if (pr == PartResult::TooLarge)
        throw XlsxTooLarge();
    if (pr == PartResult::Missing) {
        *why = QStringLiteral("找不到工作簿");
        return false;
    }
    if (pr != PartResult::Ok) {
        *why = partProblem(pr, QStringLiteral("xl/workbook.xml"));
        return false;
    }
    pr = ReadPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml);
    if (pr == PartResult::TooLarge)
        throw XlsxTooLarge();
    // A missing relationships part is not refused. The usual names below still serve for strings
    // and styles, but the sheets then find no part and stay empty.
    if (pr == PartResult::Corrupt) {
        *why = partProblem(pr, QStringLiteral("xl/_rels/workbook.xml.rels"));
        return false;
    }

    // relationships of the workbook: id -> part; the shared strings and styles parts
    QHash<QString, QString> targets;
    QString sstPart = QStringLiteral("xl/sharedStrings.xml"), stylesPart = QStringLiteral("xl/styles.xml");
    {
        QXmlStreamReader x(relsXml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("Relationship")
                || (!x.namespaceUri().isEmpty() && x.namespaceUri() != nsPackageRel))
                continue;
            const auto a = x.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            QString target = a.value(QLatin1String("Target")).toString();
            target.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString part = ResolveTarget(QStringLiteral("xl/workbook.xml"), target);
            const QString type = a.value(QLatin1String("Type")).toString();
            targets.insert(a.value(QLatin1String("Id")).toString(), part);
            // Only the end of the type is compared, because the transitional and strict forms
            // share it and differ in front.
            if (type.endsWith(QLatin1String("/sharedStrings")))
                sstPart = part;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart = part;
        }
    }

    bool date1904 = false;
    int activeTab = 0;
    struct SheetRef {
        QString name, part;
    };
    QVector<SheetRef> refs;
    {
        QXmlStreamReader x(workbookXml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            if (is(x, QLatin1String("workbookPr"))) {
                date1904 = isTrue(a.value(QLatin1String("date1904")));
            } else if (is(x, QLatin1String("workbookView"))) {
                if (a.hasAttribute(QLatin1String("activeTab")))
                    activeTab = a.value(QLatin1String("activeTab")).toInt();
            } else if (is(x, QLatin1String("sheet"))) {
                QString rid;
                // The relationship id is found by namespace, not by the prefix "r:", which a file
                // may choose freely. An id unknown to targets gives an empty part name.
                for (const auto& attr : a)
                    if (attr.name() == QLatin1String("id")
                        && (attr.namespaceUri() == nsRel || attr.namespaceUri() == nsStrictRel))
                        rid = attr.value().toString();
                refs.append({a.value(QLatin1String("name")).toString(), targets.value(rid)});
            }
        }
        if (x.hasError()) {
            *why = x.errorString();
            return false;
        }
    }

    // the work ahead: each part's bytes unpacked, then parsed
    qint64 work = statedSize(zip, sstPart) + statedSize(zip, stylesPart);
    for (const SheetRef& ref : refs)
        work += statedSize(zip, ref.part);
    // Doubled because each byte is reported twice, by ReadPart when unpacked and by the parsing
    // step afterwards.
    ReadMeter meter(progress, 2 * work);

    QByteArray part;
    const auto texts = std::make_shared<TextPool>();
    Styles styles;
    pr = ReadPart(zip, sstPart, part, &meter);
    if (pr == PartResult::Ok)
        readSharedStrings(part, *texts, meter);
    else if (pr == PartResult::TooLarge)
        throw XlsxTooLarge();
    else if (pr == PartResult::Corrupt) {
        *why = partProblem(pr, sstPart);
        return false;
    }
    pr = ReadPart(zip, stylesPart, part, &meter);
    if (pr == PartResult::Ok) {
        styles = readStyles(part);
        // The styles are parsed in one go without PartXml, so their second count is added here.
        meter.add(part.size());
    } else if (pr == PartResult::TooLarge)
        throw XlsxTooLarge();
    else if (pr == PartResult::Corrupt) {
        *why = partProblem(pr, stylesPart);
        return false;
    }

    qint64 cellCount = 0;
    // Taken before any sheet is read, since readSheet adds further texts to the same pool.
    const size_t sharedCount = texts->size();
    book.sheets.clear();
    // Every <sheet> yields an entry, even an empty one, so positions in the list match the tab
    // numbers that activeTab refers to.
    for (const SheetRef& ref : refs) {
        Worksheet ws;
        ws.name = ref.name;
        ws.partName = ref.part;
        // chart sheets and missing parts stay empty
        if (!ref.part.isEmpty()) {
            pr = ReadPart(zip, ref.part, part, &meter);
            if (pr == PartResult::TooLarge)
                throw XlsxTooLarge();
            if (pr == PartResult::Corrupt) {
                *why = partProblem(pr, ref.part);
                return false;
            }
            if (pr == PartResult::Ok)
                readSheet(part, texts, sharedCount, styles, date1904, cellCount, meter, ws);
        }
        book.sheets.append(std::move(ws));
    }
    book.activeIndex = activeTab;
    meter.finish();
    return true;
}
}  // namespace

bool ReadXlsx(const QString& fileName, Workbook& book, QString* error, const ReadProgress& progress)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1：%2").arg(fileName, why);
        return false;
    };
    // Tested before the package is opened. A file that does not exist has size 0 here and fails at
    // the open below.
    if (QFileInfo(fileName).size() > readLimits().maxFileBytes) {
        if (error)
            *error = TooLargeMessage();
        return false;
    }
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("不是有效的Excel文件"));
    QString why;
    bool ok = false;
    // Damage comes back as false with why filled in; cancelling, a passed limit and lack of memory
    // come as exceptions. Each handler empties the sheets, so no partly read workbook is left
    // behind. Running out of memory is reported like a file that is too large.
    try {
        ok = readBook(zip, book, &why, progress);
    } catch (const ReadCancelled&) {
        book.sheets.clear();
        if (error)
            *error = ReadCancelledMessage();
        return false;
    } catch (const XlsxTooLarge&) {
        book.sheets.clear();
        if (error)
            *error = TooLargeMessage();
        return false;
    } catch (const std::bad_alloc&) {
        book.sheets.clear();
        if (error)
            *error = TooLargeMessage();
        return false;
    }
    zip.close();
    return ok ? true : fail(why);
}

}  // namespace sheets
