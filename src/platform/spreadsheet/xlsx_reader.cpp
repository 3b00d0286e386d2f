// .xlsx workbooks: the zip package through QuaZip, the parts through
// QXmlStreamReader. Element names are compared without their namespace, so
// both the transitional and the strict form of the format are read.
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/spreadsheet/xlsx_package.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace sheets {
namespace detail {

bool ReadPart(QuaZip& zip, const QString& name, QByteArray& out)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return false;
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    f.close();
    return f.getZipError() == 0;
}

QString ResolveTarget(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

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
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                const int h = hexValue(s[i + k]);
                ok = ok && h >= 0;
                v = v * 16 + h;
            }
            if (ok) {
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
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) {
            out += QStringLiteral("_x%1_").arg(u, 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
            continue;
        }
        // a literal "_xHHHH_" must not be read back as an escape
        if (ch == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')
            && hexValue(s[i + 2]) >= 0 && hexValue(s[i + 3]) >= 0 && hexValue(s[i + 4]) >= 0 && hexValue(s[i + 5]) >= 0) {
            out += QLatin1String("_x005F_");
            continue;
        }
        out += ch;
    }
    return out;
}

bool ParseCellRef(const QString& ref, int* row, int* col)
{
    int i = 0, c = 0, r = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const int letters = i;
    for (; i < ref.size(); ++i) {
        const ushort u = ref[i].toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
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
        const int rem = (c - 1) % 26;
        letters.prepend(QChar(ushort('A' + rem)));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row + 1);
}

}  // namespace detail

namespace {
using namespace detail;

bool isTrue(QStringView v)
{
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// The text of an <si> or <is> element: its <t> parts in order, without the
// phonetic runs (<rPh>) that East Asian files carry beside the text.
QString readRichText(QXmlStreamReader& x)
{
    QString text;
    const int depthEnd = 1;
    int depth = depthEnd;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh") || x.name() == QLatin1String("phoneticPr")) {
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("t")) {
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

struct Styles {
    QVector<int> xfFormat;          // cellXfs index -> numFmtId
    QHash<int, QString> customFormats;

    bool isDate(int xf) const
    {
        if (xf < 0 || xf >= xfFormat.size())
            return false;
        const int id = xfFormat[xf];
        if (customFormats.contains(id))
            return IsDateFormatCode(customFormats.value(id));
        return IsBuiltinDateFormat(id);
    }
    bool isTimeOnly(int xf) const
    {
        const int id = xfFormat.value(xf, 0);
        if (customFormats.contains(id)) {
            const QString code = customFormats.value(id).toLower();
            QString plain = code;
            plain.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]")));
            return !plain.contains(QLatin1Char('y')) && !plain.contains(QLatin1Char('d'));
        }
        return (id >= 18 && id <= 21) || (id >= 45 && id <= 47);
    }
};

Styles readStyles(const QByteArray& xml)
{
    Styles st;
    QXmlStreamReader x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("numFmt")) {
                st.customFormats.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                        x.attributes().value(QLatin1String("formatCode")).toString());
            } else if (n == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (n == QLatin1String("xf") && inCellXfs) {
                st.xfFormat.append(x.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return st;
}

QStringList readSharedStrings(const QByteArray& xml)
{
    QStringList list;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            list.append(readRichText(x));
    }
    return list;
}

bool isIntegerLiteral(const QString& v)
{
    if (v.isEmpty() || v.size() > 40)
        return false;
    int i = v[0] == QLatin1Char('-') ? 1 : 0;
    if (i == v.size())
        return false;
    for (; i < v.size(); ++i)
        if (!v[i].isDigit() || v[i].unicode() > 127)
            return false;
    return true;
}

void readSheet(const QByteArray& xml, const QStringList& strings, const Styles& styles, bool date1904, Worksheet& ws)
{
    QXmlStreamReader x(xml);
    int row = -1, col = -1;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("row")) {
            const auto r = x.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            col = -1;
            continue;
        }
        if (x.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes a = x.attributes();
        int r = row, c = col + 1;
        const QString ref = a.value(QLatin1String("r")).toString();
        if (!ref.isEmpty() && !ParseCellRef(ref, &r, &c)) {
            x.skipCurrentElement();
            continue;
        }
        col = c;
        const QString t = a.value(QLatin1String("t")).toString();
        const int s = a.value(QLatin1String("s")).toInt();
        QString value;
        QString inlineText;
        bool hasValue = false, hasInline = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("c"))
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("v")) {
                value = x.readElementText();
                hasValue = true;
            } else if (x.name() == QLatin1String("is")) {
                inlineText = readRichText(x);
                hasInline = true;
            } else {
                x.skipCurrentElement();
            }
        }
        if (r < 0)
            continue;
        Cell cell;
        if (t == QLatin1String("s")) {
            bool ok = false;
            const int idx = value.trimmed().toInt(&ok);
            if (!ok || idx < 0 || idx >= strings.size())
                continue;
            cell.kind = CellKind::Text;
            cell.text = strings[idx];
        } else if (t == QLatin1String("inlineStr")) {
            if (!hasInline)
                continue;
            cell.kind = CellKind::Text;
            cell.text = inlineText;
        } else if (t == QLatin1String("str")) {
            cell.kind = CellKind::Text;
            cell.text = DecodeXString(value);
        } else if (t == QLatin1String("b")) {
            if (!hasValue)
                continue;
            cell.kind = CellKind::Bool;
            cell.number = isTrue(value.trimmed()) ? 1 : 0;
            cell.text = cell.number ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (t == QLatin1String("e")) {
            cell.kind = CellKind::Error;
            cell.text = value;
        } else if (t == QLatin1String("d")) {
            const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
            cell.kind = CellKind::Date;
            if (dt.isValid())
                cell.text = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                     : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                cell.text = value.trimmed();
        } else {
            const QString v = value.trimmed();
            if (v.isEmpty())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                continue;
            cell.number = d;
            if (styles.isDate(s)) {
                cell.kind = CellKind::Date;
                cell.text = FormatSheetDate(d, date1904, d < 1 && styles.isTimeOnly(s));
            } else {
                cell.kind = CellKind::Number;
                // a whole number written out in full keeps its digits as written
                cell.text = isIntegerLiteral(v) ? v : FormatSheetNumber(d);
            }
        }
        if (cell.text.isEmpty() && cell.kind == CellKind::Text)
            continue;
        ws.setCell(r, c, cell);
    }
}
}  // namespace

bool ReadXlsx(const QString& fileName, Workbook& book, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法读取文件 %1：%2").arg(fileName, why);
        return false;
    };
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("不是有效的Excel文件"));

    QByteArray workbookXml, relsXml;
    if (!ReadPart(zip, QStringLiteral("xl/workbook.xml"), workbookXml))
        return fail(QStringLiteral("找不到工作簿"));
    ReadPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), relsXml);

    // relationships of the workbook: id -> part; the shared strings and styles parts
    QHash<QString, QString> targets;
    QString sstPart = QStringLiteral("xl/sharedStrings.xml"), stylesPart = QStringLiteral("xl/styles.xml");
    {
        QXmlStreamReader x(relsXml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
                continue;
            const auto a = x.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            const QString part = ResolveTarget(QStringLiteral("xl/workbook.xml"), a.value(QLatin1String("Target")).toString());
            const QString type = a.value(QLatin1String("Type")).toString();
            targets.insert(a.value(QLatin1String("Id")).toString(), part);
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
            if (x.name() == QLatin1String("workbookPr")) {
                date1904 = isTrue(a.value(QLatin1String("date1904")));
            } else if (x.name() == QLatin1String("workbookView")) {
                if (a.hasAttribute(QLatin1String("activeTab")))
                    activeTab = a.value(QLatin1String("activeTab")).toInt();
            } else if (x.name() == QLatin1String("sheet")) {
                QString rid;
                for (const auto& attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        rid = attr.value().toString();
                refs.append({a.value(QLatin1String("name")).toString(), targets.value(rid)});
            }
        }
        if (x.hasError())
            return fail(x.errorString());
    }

    QByteArray part;
    const QStringList strings = ReadPart(zip, sstPart, part) ? readSharedStrings(part) : QStringList();
    const Styles styles = ReadPart(zip, stylesPart, part) ? readStyles(part) : Styles();

    book.sheets.clear();
    for (const SheetRef& ref : refs) {
        Worksheet ws;
        ws.name = ref.name;
        ws.partName = ref.part;
        // chart sheets and missing parts stay empty
        if (!ref.part.isEmpty() && ReadPart(zip, ref.part, part))
            readSheet(part, strings, styles, date1904, ws);
        book.sheets.append(ws);
    }
    book.activeIndex = activeTab;
    zip.close();
    return true;
}

}  // namespace sheets
