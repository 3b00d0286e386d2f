// Writing workbooks as .xlsx.
//
// A workbook read from an .xlsx file is written by copying the package part
// by part and editing only the changed cells inside the sheet XML: the text
// of the sheet is kept and just the <c> elements of the changed cells are
// replaced (or inserted), so styles, merged cells, widths, pictures and every
// other part stay as the template had them.
//
// Any other workbook (read from .xls) is written as a new .xlsx holding its
// cell contents.
#include "platform/spreadsheet/spreadsheet.h"
#include "platform/spreadsheet/xlsx_package.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <map>

namespace sheets {

using namespace detail;

namespace {

// EncodeXString goes first and deals with characters XML cannot hold; the markup characters are
// escaped afterwards, and its "_xHHHH_" forms contain none of them. Serves both element text and
// attribute values, hence the quote.
QString xmlEscape(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar ch : EncodeXString(s)) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        // An XML parser turns a literal carriage return into a line feed, so only the character
        // reference brings it back unchanged.
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += ch;
        }
    }
    return out;
}

// Builds a cell that carries its text inline, which spares the shared string table any change. Row
// and column are 0-based, so 11 and 27 give r="AB12". The style is the raw "s" attribute, left out
// when empty.
QString cellXml(int row, int col, const QString& style, const QString& text)
{
    QString x = QStringLiteral("<c r=\"") + CellRef(row, col) + QLatin1Char('"');
    if (!style.isEmpty())
        x += QStringLiteral(" s=\"") + style + QLatin1Char('"');
    // An emptied cell is still written, so that its style, and with it borders and fill, stays.
    if (text.isEmpty())
        return x + QStringLiteral("/>");
    // Without xml:space="preserve" leading and trailing blanks may be dropped when the file is
    // opened.
    return x + QStringLiteral(" t=\"inlineStr\"><is><t xml:space=\"preserve\">") + xmlEscape(text)
           + QStringLiteral("</t></is></c>");
}

// Place of one <c> element in the sheet's text, as character positions with end exclusive. end is
// filled in only when the closing tag is met; style is the attribute as written, to be handed back
// to cellXml.
struct CellSpan {
    int col = 0;
    qint64 start = 0, end = 0;
    QString style;
    bool formula = false;
};

// Place of one <row>: start to tagEnd is its start tag, closeStart is where </row> begins. The
// cells are ordered by column, which lets upper_bound find the neighbour to the right of a new
// cell.
struct RowSpan {
    int row = 0;
    qint64 start = 0, tagEnd = 0, end = 0, closeStart = 0;
    bool selfClosing = false;
    std::map<int, CellSpan> cells;
};

// Replaces the characters from start up to, not including, end; with start equal to end it is a
// pure insertion. Positions refer to the text before any edit.
struct Edit {
    qint64 start, end;
    QString text;
};

// Rewrites the changed cells of one sheet. *droppedFormula is set when a
// replaced cell held a formula (the calculation chain must then go).
bool editSheetXml(const QString& xml, const Worksheet& ws, QString& out, bool* droppedFormula, QString* error)
{
    // Works in three steps: the reader scans the sheet only to note where rows and cells stand,
    // the changes are turned into edits at those positions, and the edits are applied to the text.
    // Untouched XML is thereby copied and not written anew, which keeps elements this code knows
    // nothing of.
    QXmlStreamReader x(xml);
    std::map<int, RowSpan> rows;
    qint64 sheetDataInsert = -1;     // where rows are appended (start of </sheetData>)
    qint64 sheetDataStart = -1, sheetDataTagEnd = -1;
    bool sheetDataSelfClosing = false;

    qint64 prev = 0;
    RowSpan* row = nullptr;
    CellSpan* cell = nullptr;
    int lastRow = -1, lastCol = -1;
    int depthInCell = 0;
    while (!x.atEnd()) {
        x.readNext();
        const qint64 tokStart = prev;
        // The reader tells only where the current token ends, so its start is the end of the token
        // before. prev must therefore be updated for every token, not just for tags.
        const qint64 tokEnd = x.characterOffset();
        prev = tokEnd;
        if (x.isStartElement()) {
            const auto n = x.name();
            // Inside a cell only the nesting is followed, so that the cell's own end tag can be
            // told from those of its children. A <f> on the way marks it as a formula cell.
            if (cell) {
                ++depthInCell;
                if (n == QLatin1String("f"))
                    cell->formula = true;
            } else if (n == QLatin1String("sheetData")) {
                sheetDataStart = tokStart;
                sheetDataTagEnd = tokEnd;
            } else if (n == QLatin1String("row") && sheetDataStart >= 0) {
                const auto r = x.attributes().value(QLatin1String("r"));
                // The same rule for a missing number as in the reader: the row after the previous
                // one.
                const int rowNo = r.isEmpty() ? lastRow + 1 : r.toInt() - 1;
                // Rows are looked up by number when the edits are made, so a number that occurs
                // twice would leave it open which row to change. The sheet is refused instead.
                if (rowNo < 0 || rows.count(rowNo)) {
                    if (error)
                        *error = QStringLiteral("工作表的行号有误");
                    return false;
                }
                lastRow = rowNo;
                lastCol = -1;
                RowSpan rs;
                rs.row = rowNo;
                rs.start = tokStart;
                rs.tagEnd = tokEnd;
                // The pointer stays valid while further rows are added, because a std::map does
                // not move its elements; the cell pointer below relies on the same.
                row = &(rows[rowNo] = rs);
            } else if (n == QLatin1String("c") && row) {
                const auto a = x.attributes();
                int r = row->row, c = lastCol + 1;
                const QString ref = a.value(QLatin1String("r")).toString();
                // Stricter than the reader, which just skips such a cell: here an unknown position
                // would make it impossible to place an edit correctly.
                if (!ref.isEmpty() && !ParseCellRef(ref, &r, &c)) {
                    if (error)
                        *error = QStringLiteral("工作表的单元格地址有误：") + ref;
                    return false;
                }
                lastCol = c;
                CellSpan cs;
                cs.col = c;
                cs.start = tokStart;
                cs.style = a.value(QLatin1String("s")).toString();
                cell = &(row->cells[c] = cs);
                depthInCell = 0;
            }
        } else if (x.isEndElement()) {
            const auto n = x.name();
            if (cell) {
                if (depthInCell == 0) {
                    // For <c r="A1"/> the reader reports a start and then an end token of no
                    // length, so end falls right behind the "/>".
                    cell->end = tokEnd;
                    cell = nullptr;
                } else {
                    --depthInCell;
                }
            } else if (n == QLatin1String("row") && row) {
                row->end = tokEnd;
                // An end token without characters means the element was written as <row .../>. For
                // <row></row> the end token covers the closing tag, so the two differ.
                row->selfClosing = tokStart == tokEnd;
                row->closeStart = tokStart;
                row = nullptr;
            } else if (n == QLatin1String("sheetData")) {
                sheetDataSelfClosing = tokStart == tokEnd;
                // The position just before </sheetData>, or right behind the tag when the element
                // closes itself, which needs the special step further down.
                sheetDataInsert = tokStart;
            }
        }
    }
    // Nothing can be placed in a sheet without <sheetData>, so it is refused along with XML that
    // does not parse.
    if (x.hasError() || sheetDataStart < 0) {
        if (error)
            *error = QStringLiteral("工作表内容有误：") + x.errorString();
        return false;
    }

    // the changed cells, by row and column
    std::map<int, std::map<int, QString>> changes;
    for (quint64 k : ws.changedCells()) {
        // The key packs the row into the upper 32 bits and the column into the lower: row 2,
        // column 3 is (2 << 32) | 3. The nested maps then give rows and columns in ascending
        // order.
        const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
        changes[r][c] = ws.text(r, c);
    }

    std::vector<Edit> edits;
    std::map<qint64, QString> inserts;   // position -> text, kept in order
    for (const auto& [r, cols] : changes) {
        auto rit = rows.find(r);
        if (rit == rows.end()) {
            QString text = QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (const auto& [c, value] : cols)
                text += cellXml(r, c, QString(), value);
            text += QStringLiteral("</row>");
            // A new row goes in front of the next higher existing one, or before the end of the
            // sheet data if there is none. With rows 1 and 10 present, new rows 4 and 6 share the
            // start of row 10 as their position, and += joins them in that order.
            auto next = rows.upper_bound(r);
            const qint64 at = next != rows.end() ? next->second.start : sheetDataInsert;
            inserts[at] += text;
            continue;
        }
        RowSpan& rs = rit->second;
        // A row that closes itself has no inside to insert into. Its tag is kept with all
        // attributes, such as the height, but opened, filled with the new cells and closed with
        // </row>.
        if (rs.selfClosing) {
            QString tag = xml.mid(rs.start, rs.tagEnd - rs.start);
            const int close = tag.lastIndexOf(QLatin1String("/>"));
            tag = tag.left(close) + QLatin1Char('>');
            for (const auto& [c, value] : cols)
                tag += cellXml(r, c, QString(), value);
            edits.push_back({rs.start, rs.end, tag + QStringLiteral("</row>")});
            continue;
        }
        for (const auto& [c, value] : cols) {
            auto cit = rs.cells.find(c);
            if (cit != rs.cells.end()) {
                // The replacement holds only the text, so the formula is gone. The caller must
                // know, because the calculation chain lists formula cells.
                if (cit->second.formula)
                    *droppedFormula = true;
                // Reuses the old cell's style; the cells made for new positions have none to take
                // over and get no "s" attribute.
                edits.push_back({cit->second.start, cit->second.end, cellXml(r, c, cit->second.style, value)});
            } else {
                auto next = rs.cells.upper_bound(c);
                const qint64 at = next != rs.cells.end() ? next->second.start : rs.closeStart;
                inserts[at] += cellXml(r, c, QString(), value);
            }
        }
    }
    if (sheetDataSelfClosing && inserts.count(sheetDataInsert)) {
        // <sheetData/>: open it up
        QString tag = xml.mid(sheetDataStart, sheetDataTagEnd - sheetDataStart);
        tag = tag.left(tag.lastIndexOf(QLatin1String("/>"))) + QLatin1Char('>');
        // Such a sheet had no rows, so all new ones are gathered under this single position. They
        // are written between the reopened tag and a closing one, and the entry is erased to keep
        // them from being added a second time.
        edits.push_back({sheetDataStart, sheetDataTagEnd, tag + inserts[sheetDataInsert] + QStringLiteral("</sheetData>")});
        inserts.erase(sheetDataInsert);
    }
    for (const auto& [at, text] : inserts)
        edits.push_back({at, at, text});

    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    out.clear();
    out.reserve(xml.size() + 256);
    qint64 pos = 0;
    for (const Edit& e : edits) {
        out += QStringView(xml).mid(pos, e.start - pos);
        out += e.text;
        pos = e.end;
    }
    out += QStringView(xml).mid(pos);
    return true;
}

// Removes the calculation chain from the content types and the workbook's
// relationships (the program rebuilds it when the file is opened).
QByteArray dropCalcChainReference(const QByteArray& xml, const QByteArray& marker)
{
    QByteArray out = xml;
    int at;
    // Cuts the whole element around each hit, from the last "<" before the marker to the next ">"
    // after it. The marker must therefore be text from an attribute of an element without content,
    // such as an <Override .../>. Each cut removes a hit, so the loop comes to an end.
    while ((at = out.indexOf(marker)) >= 0) {
        const int start = out.lastIndexOf('<', at);
        const int end = out.indexOf('>', at);
        // With no brackets around the hit nothing would be removed and the same hit would be found
        // for ever.
        if (start < 0 || end < 0)
            break;
        out.remove(start, end - start + 1);
    }
    return out;
}

bool writePart(QuaZip& zip, const QuaZipFileInfo64& info, const QByteArray& data)
{
    QuaZipNewInfo ni(info.name);
    ni.dateTime = info.dateTime;
    QuaZipFile f(&zip);
    // An entry stored without compression stays that way; whatever else the source used is written
    // deflated. data is the unpacked content in both cases.
    const int method = info.method == 0 ? 0 : Z_DEFLATED;
    if (!f.open(QIODevice::WriteOnly, ni, nullptr, 0, method, Z_DEFAULT_COMPRESSION))
        return false;
    const bool ok = f.write(data) == data.size();
    f.close();
    // Compressed data may still be flushed while closing, so the zip error is asked for after
    // close(), and a short write counts as failure too.
    return ok && f.getZipError() == 0;
}

QString tempNameBeside(const QString& target)
{
    const QFileInfo fi(target);
    // In the target's own folder, so the later rename stays within one file system.
    // "/data/book.xlsx" gives "/data/.book.xlsx.part".
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part");
}

bool replaceFile(const QString& temp, const QString& target, QString* error)
{
    // QFile::rename does not overwrite an existing file, so the old target has to go first. If it
    // cannot be removed, the temporary file is deleted and the target stays as it was.
    if (QFile::exists(target) && !QFile::remove(target)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法覆盖文件：") + target;
        return false;
    }
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法写入文件：") + target;
        return false;
    }
    return true;
}

}  // namespace

// Reads the source package fully into memory, editing the changed sheets on the way, writes
// everything to a temporary file and puts that in the target's place. book.sourceFile must still
// be there and be a zip package, since the workbook itself holds only cells.
bool FillXlsxPackage(const Workbook& book, const QString& target, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // the edited sheets, by part name
    QMap<QString, const Worksheet*> edited;
    for (const Worksheet& ws : book.sheets)
        if (!ws.changedCells().isEmpty() && !ws.partName.isEmpty())
            edited.insert(ws.partName.toLower(), &ws);

    QuaZip in(book.sourceFile);
    if (!in.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("无法读取原文件：") + book.sourceFile);

    // read every part first: the target may be the loaded file itself
    struct Part {
        QuaZipFileInfo64 info;
        QByteArray data;
    };
    QVector<Part> parts;
    bool dropCalcChain = false;
    // Parts are collected in the order of the source, and the write loop keeps it.
    for (bool more = in.goToFirstFile(); more; more = in.goToNextFile()) {
        Part p;
        if (!in.getCurrentFileInfo(&p.info))
            return fail(QStringLiteral("无法读取原文件：") + book.sourceFile);
        QuaZipFile f(&in);
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("无法读取原文件：") + book.sourceFile);
        p.data = f.readAll();
        f.close();
        if (f.getZipError() != 0)
            return fail(QStringLiteral("原文件已损坏：") + book.sourceFile);
        if (const Worksheet* ws = edited.value(p.info.name.toLower())) {
            QString xml = QString::fromUtf8(p.data);
            // A byte order mark still in front is taken off, so that the XML starts at position 0
            // of the text that gets edited.
            if (xml.startsWith(QChar(0xFEFF)))
                xml.remove(0, 1);
            QString out, why;
            bool dropped = false;
            if (!editSheetXml(xml, *ws, out, &dropped, &why))
                return fail(why);
            // One lost formula in any sheet decides for the whole package. The content types and
            // relationships may come before that sheet, so the decision has to be complete before
            // the first part is written.
            dropCalcChain = dropCalcChain || dropped;
            p.data = out.toUtf8();
        }
        parts.append(p);
    }
    in.close();

    const QString temp = tempNameBeside(target);
    QuaZip out(temp);
    if (!out.open(QuaZip::mdCreate))
        return fail(QStringLiteral("无法写入文件：") + target);
    out.setUtf8Enabled(true);
    bool ok = true;
    for (Part& p : parts) {
        const QString lname = p.info.name.toLower();
        // The calculation chain is named in three places: the part itself, its entry in the
        // content types and its relationship from the workbook. All go together, as a reference
        // left behind would point to a part that is no longer there.
        if (dropCalcChain) {
            if (lname == QLatin1String("xl/calcchain.xml"))
                continue;
            if (lname == QLatin1String("[content_types].xml"))
                p.data = dropCalcChainReference(p.data, "/xl/calcChain.xml");
            else if (lname == QLatin1String("xl/_rels/workbook.xml.rels"))
                p.data = dropCalcChainReference(p.data, "/relationships/calcChain\"");
        }
        if (!writePart(out, p.info, p.data)) {
            ok = false;
            break;
        }
    }
    // Closing writes the zip's central directory, so a full disk may show only now. The error is
    // checked after it, and up to this point the target has not been touched.
    out.close();
    if (!ok || out.getZipError() != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("无法写入文件：") + target);
    }
    return replaceFile(temp, target, error);
}

namespace {
// Serial day number (1900 system) of a "yyyy-MM-dd[ HH:mm:ss]" or "HH:mm:ss" text.
bool dateSerial(const QString& text, double* serial, bool* hasDate, bool* hasTime)
{
    const QString t = text.trimmed();
    QDate d;
    QTime tm(0, 0);
    *hasDate = false;
    *hasTime = false;
    // Ten characters or more must begin with a date, and anything after it must be a time; the
    // character between them may be any. Shorter text must be a time alone. When no form fits, the
    // result is false and sheetXml writes the cell as text.
    if (t.size() >= 10) {
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return false;
        *hasDate = true;
        if (t.size() > 10) {
            tm = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
            if (!tm.isValid())
                return false;
            *hasTime = true;
        }
    } else {
        tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!tm.isValid())
            return false;
        *hasTime = true;
    }
    double days = 0;
    if (*hasDate) {
        days = double(QDate(1899, 12, 30).daysTo(d));
        // The 1900 system counts a 29 February 1900, so earlier dates lie one lower than the plain
        // difference: 1900-02-28 gives 59 and 1900-03-01 gives 61. A time alone has day 0, so
        // "06:00:00" is 0.25.
        if (d < QDate(1900, 3, 1))
            days -= 1;
    }
    *serial = days + tm.msecsSinceStartOfDay() / 86400000.0;
    return true;
}
}  // namespace

namespace {
// Deliberately left without its closing tag: WriteNewXlsx appends one <Override> for each sheet
// and then </Types>.
const char* kContentTypesHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";

// Complete as it stands, since the main part has the same name in every new workbook.
const char* kRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// cell styles: 0 general, 1 date, 2 date and time, 3 time
const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd hh:mm:ss\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><charset val=\"134\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"21\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Writes one sheet from the stored cells. It relies on cells of the same row standing next to each
// other, as each run of equal row numbers becomes one <row>.
QString sheetXml(const Worksheet& s, bool active)
{
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    // Should agree with the activeTab written to the workbook part; the caller compares the
    // sheet's index with the same activeIndex.
    x += active ? QStringLiteral("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>")
                : QStringLiteral("<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>");
    x += QStringLiteral("<sheetData>");
    const auto& stored = s.cells();
    // The outer loop has no step of its own. The inner one advances i, by at least one, since the
    // first cell always matches its own row.
    for (size_t i = 0; i < stored.size();) {
        const int r = stored[i].row();
        QString cells;
        for (; i < stored.size() && stored[i].row() == r; ++i) {
            const int c = stored[i].col();
            const Cell cell = s.cellOf(stored[i]);
            if (cell.kind == CellKind::Empty || cell.text.isEmpty())
                continue;
            const QString ref = CellRef(r, c);
            // Inside the switch, continue means the cell is written and the next one follows,
            // while break falls through to the text form below. Kinds without a case, and dates
            // that cannot be read, thus end up as inline text.
            switch (cell.kind) {
            case CellKind::Number:
                cells += QStringLiteral("<c r=\"%1\"><v>%2</v></c>")
                             .arg(ref, QString::number(cell.number, 'g', QLocale::FloatingPointShortest));
                continue;
            case CellKind::Bool:
                cells += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(ref).arg(cell.number != 0 ? 1 : 0);
                continue;
            case CellKind::Date: {
                double serial = 0;
                bool hasDate = false, hasTime = false;
                if (dateSerial(cell.text, &serial, &hasDate, &hasTime)) {
                    // Picks the matching entry of kStyles. "2008-08-08 12:00:00" has both halves
                    // and becomes 39668.5 with style 2; a date alone takes 1 and a time alone 3.
                    // Without the style the cell would show the bare serial.
                    const int style = hasDate && hasTime ? 2 : hasDate ? 1 : 3;
                    cells += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                                 .arg(ref)
                                 .arg(style)
                                 .arg(QString::number(serial, 'g', QLocale::FloatingPointShortest));
                    continue;
                }
                break;
            }
            default:
                break;
            }
            cells += cellXml(r, c, QString(), cell.text);
        }
        // A row whose cells were all skipped is left out altogether.
        if (!cells.isEmpty())
            x += QStringLiteral("<row r=\"%1\">").arg(r + 1) + cells + QStringLiteral("</row>");
    }
    x += QStringLiteral("</sheetData></worksheet>");
    return x;
}
}  // namespace

// Written through the same zip layer as the reader: libxlsxwriter cannot be
// used in a program that also links QuaZip (both bring the minizip functions
// under the same names, and the dynamic linker binds one library's calls to
// the other's).
bool WriteNewXlsx(const Workbook& book, const QString& target, QString* error)
{
    // One number ties the pieces of a sheet together: sheet i has part sheet(i+1).xml, sheetId i+1
    // and relationship rId(i+1). Content types, workbook and relationships are built in the same
    // loop so that they agree. Texts go inline, so no shared string part is needed.
    const int n = int(book.sheets.size());
    QString types = QString::fromUtf8(kContentTypesHead);
    QString sheetsXml, rels;
    for (int i = 0; i < n; ++i) {
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" "
                                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(i + 1);
        QString name = book.sheets[i].name;
        if (name.isEmpty())
            name = QStringLiteral("Sheet%1").arg(i + 1);
        sheetsXml += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(xmlEscape(name)).arg(i + 1);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                               "Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(i + 1);
    }
    types += QStringLiteral("</Types>");
    rels += QStringLiteral("<Relationship Id=\"rId%1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                           "Target=\"styles.xml\"/>")
                .arg(n + 1);
    const QString workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                       "<bookViews><workbookView activeTab=\"%1\"/></bookViews><sheets>")
            .arg(book.activeIndex)
        + sheetsXml + QStringLiteral("</sheets></workbook>");
    const QString wbRels = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
                           + rels + QStringLiteral("</Relationships>");

    const QString temp = tempNameBeside(target);
    QuaZip out(temp);
    if (!out.open(QuaZip::mdCreate)) {
        if (error)
            *error = QStringLiteral("无法写入文件：") + target;
        return false;
    }
    out.setUtf8Enabled(true);
    const QDateTime now = QDateTime::currentDateTime();
    // Fills in the entry details that FillXlsxPackage takes from its source package, so both can
    // share writePart.
    auto put = [&](const QString& name, const QByteArray& data) {
        QuaZipFileInfo64 info;
        info.name = name;
        info.dateTime = now;
        info.method = Z_DEFLATED;
        return writePart(out, info, data);
    };
    // The && chain stops at the first part that fails, and the sheet loop then does not start.
    bool ok = put(QStringLiteral("[Content_Types].xml"), types.toUtf8()) && put(QStringLiteral("_rels/.rels"), kRootRels)
              && put(QStringLiteral("xl/workbook.xml"), workbook.toUtf8())
              && put(QStringLiteral("xl/_rels/workbook.xml.rels"), wbRels.toUtf8())
              && put(QStringLiteral("xl/styles.xml"), kStyles);
    for (int i = 0; ok && i < n; ++i)
        ok = put(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                 sheetXml(book.sheets[i], i == book.activeIndex).toUtf8());
    // As in FillXlsxPackage, the error is read after closing, and the finished file takes the
    // target's place only when every part was written.
    out.close();
    if (!ok || out.getZipError() != 0) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("无法写入文件：") + target;
        return false;
    }
    return replaceFile(temp, target, error);
}

}  // namespace sheets
