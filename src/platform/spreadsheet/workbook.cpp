/*
 * Keeps the cells of a workbook in a compact sorted form, makes their text on request and picks
 * the reader that suits a file. load() lets a reader fill a temporary workbook and takes it over
 * only on success; slots enter a sheet through assignCells or setCell and are then found by a
 * binary search on their row and column key. A number slot carries the class of its format, from
 * which its text is built when asked for, while a pooled slot points into a text pool that sheets
 * may share. The import helpers at the end build on cell() and turn its result into amounts, dates
 * and flags.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include "foundation/decimal.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sheets {

// The row takes 4 bytes, the column 2, kind and form 1 each and the union 8. A field added to Slot
// would break this, and at the default cap of 5,000,000 cells each extra 8 bytes costs 40 MB.
static_assert(sizeof(Worksheet::Slot) == 16, "a stored cell takes 16 bytes");

// count is in UTF-16 units, so 2 * count bytes are read from `from`. The text stays open until
// close() is called.
void TextPool::appendUtf16Le(const quint8* from, size_t count)
{
    const size_t at = m_chars.size();
    m_chars.resize(at + count);
    // Taken after the resize, which may move the buffer.
    char16_t* out = m_chars.data() + at;
    for (size_t i = 0; i < count; ++i)
        out[i] = char16_t(from[2 * i] | (from[2 * i + 1] << 8));
}

// ---- Worksheet ----------------------------------------------------------------------

namespace {
// The text of a number cell under the format class it was read with.
QString numberText(CellKind kind, quint8 form, double v)
{
    // form packs the format class into its low three bits and the 1904 flag into bit 3; pooled
    // slots never get here, as textOf handles them first.
    const bool date1904 = form & Worksheet::Slot::k1904;
    const auto format = FormatClass(form & 0x07);
    switch (kind) {
    case CellKind::Bool:
        return v != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::Date:
        if (format == FormatClass::Date)
            return FormatSheetDate(v, date1904, false);
        // A serial below 1 is a pure time: 0.5 gives "12:00:00". From 1 upwards a time format
        // falls through to the full form, so 1.5 gives "1900-01-01 12:00:00" in the 1900 system.
        if (format == FormatClass::Time && v < 1)
            return FormatSheetDate(v, date1904, true);
        else {
            QString t = FormatSheetDate(v, date1904, false);
            // FormatSheetDate leaves out a zero time, so a result of 10 characters is a bare date:
            // 45000 gives "2023-03-15", completed here to "2023-03-15 00:00:00".
            if (t.size() == 10)   // midnight: the format shows a time
                t += QStringLiteral(" 00:00:00");
            return t;
        }
    case CellKind::Duration:
        return FormatSheetDuration(v);
    case CellKind::Number:
        return FormatSheetNumber(v);
    default:
        return QString();
    }
}
}  // namespace

QString Worksheet::textOf(const Slot& s) const
{
    if (s.pooled())
        return m_texts ? m_texts->at(s.v.pooled.text).toString() : QString();
    return numberText(s.kind, s.form, s.v.number);
}

Cell Worksheet::cellOf(const Slot& s) const
{
    Cell c;
    c.kind = s.kind;
    c.text = textOf(s);
    // The number of a pooled cell lies in m_numbers; without an index there, c.number keeps its
    // default of 0.
    if (!s.pooled())
        c.number = s.v.number;
    else if (s.v.pooled.numberIndex != Slot::kNoNumber)
        c.number = m_numbers[s.v.pooled.numberIndex];
    return c;
}

bool Worksheet::hasText(const Slot& s) const
{
    // Compares offsets in the pool, so no string is built just to learn whether there is one.
    if (s.pooled())
        return m_texts && !m_texts->isEmptyAt(s.v.pooled.text);
    return s.kind != CellKind::Empty;   // a number always shows something
}

namespace {
// setText with an empty text leaves an Empty slot in m_cells, so being stored is not enough to
// count as used.
bool holdsSomething(const Worksheet& ws, const Worksheet::Slot& s)
{
    return s.kind != CellKind::Empty && ws.hasText(s);
}
}  // namespace

int Worksheet::usedRowCount() const
{
    // -1 means not yet counted; whatever changes m_cells must set both counts back to -1, or the
    // old extent is reported.
    if (m_usedRows < 0) {
        m_usedRows = 0;
        // The cells are in row order, so the first one from the back that holds something is in
        // the last used row.
        for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
            if (holdsSomething(*this, *it)) {
                m_usedRows = it->row() + 1;
                break;
            }
    }
    return m_usedRows;
}

int Worksheet::usedColumnCount() const
{
    if (m_usedCols < 0) {
        m_usedCols = 0;
        // Column order holds only within a row, so all cells are visited. The column is compared
        // first, which spares the text lookup for cells that cannot widen the result.
        for (const Slot& s : m_cells)
            if (s.col() >= m_usedCols && holdsSomething(*this, s))
                m_usedCols = s.col() + 1;
    }
    return m_usedCols;
}

// Relies on m_cells being sorted by key with no key twice; setCell and assignCells both keep it
// so.
std::vector<Worksheet::Slot>::const_iterator Worksheet::find(quint64 k) const
{
    auto it = std::lower_bound(m_cells.begin(), m_cells.end(), k, [](const Slot& s, quint64 v) { return s.key() < v; });
    return it != m_cells.end() && it->key() == k ? it : m_cells.end();
}

Cell Worksheet::cell(int row, int col) const
{
    if (row < 0 || col < 0 || col > kMaxColumn)
        return Cell();
    const auto it = find(key(row, col));
    return it == m_cells.end() ? Cell() : cellOf(*it);
}

QString Worksheet::text(int row, int col) const
{
    if (row < 0 || col < 0 || col > kMaxColumn)
        return QString();
    const auto it = find(key(row, col));
    return it == m_cells.end() ? QString() : textOf(*it);
}

// Copy on write: call this before adding a text. The copy keeps the order of the texts, so the
// indexes in existing slots stay valid.
TextPool& Worksheet::writableTexts()
{
    if (!m_texts)
        m_texts = std::make_shared<TextPool>();
    else if (m_texts.use_count() > 1)   // shared with other sheets or copies
        m_texts = std::make_shared<TextPool>(*m_texts);
    return *m_texts;
}

void Worksheet::setCell(int row, int col, const Cell& c)
{
    // The slot keeps the column in 16 bits: without this check column 65536 would wrap to 0 and
    // overwrite column A.
    if (row < 0 || col < 0 || col > kMaxColumn)
        return;
    // the text is kept as given, beside the number
    quint32 number = Slot::kNoNumber;
    // A zero needs no entry, since cellOf reads kNoNumber as 0.
    if (c.number != 0) {
        number = quint32(m_numbers.size());
        m_numbers.push_back(c.number);
    }
    // The slot is pooled whatever its kind. A replaced cell's old text and number stay behind in
    // the pool and in m_numbers, so no other index shifts.
    const Slot slot = Slot::ofText(row, col, c.kind, writableTexts().add(c.text), number);
    const quint64 k = slot.key();
    m_usedRows = m_usedCols = -1;
    // Cells arriving in row and column order are appended here without a search; others may have
    // to shift the cells behind them.
    if (m_cells.empty() || m_cells.back().key() < k) {
        m_cells.push_back(slot);
        return;
    }
    auto it = std::lower_bound(m_cells.begin(), m_cells.end(), k, [](const Slot& s, quint64 v) { return s.key() < v; });
    if (it != m_cells.end() && it->key() == k)
        *it = slot;
    else
        m_cells.insert(it, slot);
}

// The text and number indexes in the slots refer to exactly the pool and the numbers passed along,
// so all three are replaced together. The set of changed cells is left alone.
void Worksheet::assignCells(std::vector<Slot>&& cells, std::shared_ptr<TextPool> texts, std::vector<double>&& numbers)
{
    // readers give the cells in order, each place once: one look finds that
    const auto notBefore = [](const Slot& a, const Slot& b) { return a.key() >= b.key(); };
    // Finding no neighbour with an equal or smaller key proves strict order, which rules out both
    // misplaced and duplicate cells in one pass.
    const bool ordered = std::adjacent_find(cells.begin(), cells.end(), notBefore) == cells.end();
    const auto less = [](const Slot& a, const Slot& b) { return a.key() < b.key(); };
    // Cells that are sorted but hold duplicates skip the sort. It has to be stable: cells at one
    // place must keep their reading order for the later one to win below.
    if (!ordered && !std::is_sorted(cells.begin(), cells.end(), less))
        std::stable_sort(cells.begin(), cells.end(), less);
    // of two cells at one place the later one counts
    const auto same = [](const Slot& a, const Slot& b) { return a.key() == b.key(); };
    auto out = ordered ? cells.end() : std::adjacent_find(cells.begin(), cells.end(), same);
    if (out != cells.end()) {
        // Compacts in place, with out on the last cell kept: keys 1, 2a, 2b, 3 start with out at
        // 2a, 2b overwrites it, 3 moves up behind it, and 1, 2b, 3 remain.
        for (auto it = out + 1; it != cells.end(); ++it) {
            if (out->key() == it->key())
                *out = *it;
            else
                *++out = *it;
        }
        cells.erase(out + 1, cells.end());
    }
    cells.shrink_to_fit();
    m_cells = std::move(cells);
    m_texts = std::move(texts);
    m_numbers = std::move(numbers);
    m_usedRows = m_usedCols = -1;
}

void Worksheet::setText(int row, int col, const QString& text)
{
    // Checked here as well as in setCell, because otherwise a refused cell would still be entered
    // in m_changed.
    if (row < 0 || col < 0 || col > kMaxColumn)
        return;
    Cell c;
    // An emptied cell is stored as an Empty slot and marked as changed. Typed digits stay Text:
    // "12" gets no number.
    c.kind = text.isEmpty() ? CellKind::Empty : CellKind::Text;
    c.text = text;
    setCell(row, col, c);
    m_changed.insert(key(row, col));
}

bool Worksheet::isChanged(int row, int col) const
{
    return m_changed.contains(key(row, col));
}

void Worksheet::clear()
{
    m_cells.clear();
    // Gives up only this sheet's share; other sheets using the pool keep it.
    m_texts.reset();
    m_numbers.clear();
    m_changed.clear();
    m_usedRows = m_usedCols = -1;
}

// ---- Workbook -----------------------------------------------------------------------

Workbook::Workbook()
{
    reset();
}

void Workbook::reset()
{
    sheets.clear();
    Worksheet ws;
    ws.name = QStringLiteral("Sheet1");
    // activeSheet() indexes the list unchecked, so there has to be at least one sheet.
    sheets.append(ws);
    activeIndex = 0;
    sourceFile.clear();
    sourceFormat = FileFormat::None;
}

QString ReadCancelledMessage()
{
    return QStringLiteral("读取已取消");
}

bool Workbook::load(const QString& fileName, QString* error, const ReadProgress& progress)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件：") + fileName;
        return false;
    }
    // Eight bytes cover the longest signature tested below. A shorter file gives a shorter head,
    // hence the size check before single bytes are looked at.
    const QByteArray head = f.read(8);
    f.close();

    Workbook loaded;
    // The constructor has put in a "Sheet1", which would otherwise stand before the sheets read
    // from the file.
    loaded.sheets.clear();
    bool ok = false;
    if (head.startsWith("PK\x03\x04")) {
        ok = ReadXlsx(fileName, loaded, error, progress);
        loaded.sourceFormat = FileFormat::Xlsx;
    } else if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))
               || (head.size() >= 4 && head[0] == '\x09' && (head[1] == '\x00' || head[1] == '\x02' || head[1] == '\x04' || head[1] == '\x08'))) {
        // a compound file, or a bare record stream (BIFF2-4 sheets)
        ok = ReadXls(fileName, loaded, error, progress);
        loaded.sourceFormat = FileFormat::Xls;
    } else if (error) {
        *error = QStringLiteral("不是Excel文件：") + fileName;
    }
    // Also reached when no signature matched; `loaded` is dropped and this workbook is untouched.
    if (!ok)
        return false;
    // Without a sheet the upper bound of the clamp below would be -1, under its lower bound.
    if (loaded.sheets.isEmpty()) {
        Worksheet ws;
        ws.name = QStringLiteral("Sheet1");
        loaded.sheets.append(ws);
    }
    loaded.activeIndex = std::clamp(loaded.activeIndex, 0, int(loaded.sheets.size()) - 1);
    loaded.sourceFile = QFileInfo(fileName).absoluteFilePath();
    *this = std::move(loaded);
    return true;
}

bool Workbook::saveAs(const QString& fileName, QString* error) const
{
    // The way of writing follows where the workbook came from, not the extension of fileName.
    if (sourceFormat == FileFormat::Xlsx)
        return FillXlsxPackage(*this, fileName, error);
    return WriteNewXlsx(*this, fileName, error);
}

// ---- values ---------------------------------------------------------------------------

QString FormatSheetNumber(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return QStringLiteral("#NUM!");
    // Negative zero compares equal too, so it shows no minus sign.
    if (v == 0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    if (a >= 1e21)
        return QString::number(v, 'g', 15);
    // every sheet read formats a number per cell: format into a buffer, one allocation
    char buf[400];
    // An 18-digit 123456789012345678 is stored as the nearest double and comes out as
    // "123456789012345680".
    if (v == std::floor(v)) {
        // every digit of the stored value, no exponent
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    const int exp10 = int(std::floor(std::log10(a)));
    // Leaves 15 significant digits: 1234.5 has exponent 3 and gets 11 decimals, while 0.1 + 0.2
    // gets 15 and ends as "0.3" once its zeros are dropped. The upper bound of 330 keeps the
    // result within buf.
    const int decimals = std::clamp(14 - exp10, 0, 330);
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    char* end = r.ptr;
    // Zeros are cut only behind a decimal point; in a result without decimals they are digits of
    // the value.
    if (std::find(buf, end, '.') != end) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0')
        return QStringLiteral("0");
    return QString::fromLatin1(buf, end - buf);
}

QString FormatSheetDate(double serial, bool date1904, bool timeOnly)
{
    double days = std::floor(serial);
    qint64 secs = qRound64((serial - days) * 86400.0);
    // Rounding can fill up the day: 45000.999999 comes to 86400 seconds and becomes midnight of
    // day 45001, not the hour 24.
    if (secs >= 86400) {
        days += 1;
        secs -= 86400;
    }
    // one per date cell of a sheet: written into a buffer
    char buf[32];
    char* p = buf;
    const auto two = [&p](int n) {
        *p++ = char('0' + n / 10 % 10);
        *p++ = char('0' + n % 10);
    };
    if (!timeOnly) {
        // In the 1900 system serial 1 is 1900-01-01, counted from 1899-12-31; serial 61 is
        // 1900-03-01, counted from a day earlier to make up for the extra day.
        QDate base;
        if (date1904)
            base = QDate(1904, 1, 1);
        else if (days >= 61)
            base = QDate(1899, 12, 30);   // the 1900 system counts a 29 February 1900
        else
            base = QDate(1899, 12, 31);
        int y = 0, m = 0, d = 0;
        base.addDays(qint64(days)).getDate(&y, &m, &d);
        two(y / 100);
        two(y % 100);
        *p++ = '-';
        two(m);
        *p++ = '-';
        two(d);
        // numberText recognises midnight by this short form, so both have to change together.
        if (!secs)
            return QString::fromLatin1(buf, p - buf);
        *p++ = ' ';
    }
    two(int(secs / 3600));
    *p++ = ':';
    two(int(secs / 60 % 60));
    *p++ = ':';
    two(int(secs % 60));
    return QString::fromLatin1(buf, p - buf);
}

FormatClass ClassifyBuiltinFormat(int id)
{
    // The id sets do not overlap, so the order of the tests is free; an id in none of them ends as
    // Number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return FormatClass::Date;
    if (id == 22)
        return FormatClass::DateTime;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47 || (id >= 32 && id <= 35) || id == 55 || id == 56)
        return FormatClass::Time;
    if (id == 46)
        return FormatClass::Elapsed;
    return FormatClass::Number;
}

bool IsBuiltinDateFormat(int id)
{
    return ClassifyBuiltinFormat(id) != FormatClass::Number;
}

FormatClass ClassifyFormatCode(const QString& code)
{
    // Only the first section counts; quoted texts, escaped characters and
    // bracketed parts ([Red], [$-804], [DBNum1]) are not format letters.
    QString plain;
    bool quoted = false, elapsed = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        // Inside quotes even semicolons and brackets are skipped, so "d;" in quotes neither ends
        // the section nor makes a date.
        if (quoted) {
            if (ch == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // The character after any of these three is skipped, so the d in 0\d does not count as
            // a day.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                break;
            // Only a run of one letter h, m or s means elapsed time: [hh] does, [Red] does not.
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size())
                && (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                elapsed = true;
            i = close;
        } else if (ch == QLatin1Char(';')) {
            // Later sections are not looked at: 0;[h]:mm stays a Number.
            break;
        } else {
            plain += ch.toLower();
        }
    }
    // Tested before the letters, since what is left of [h]:mm:ss is ":mm:ss", which would pass for
    // a time of day.
    if (elapsed)
        return FormatClass::Elapsed;
    if (plain == QLatin1String("general"))
        return FormatClass::Number;
    // "am/pm" and "a/p" are no month letters
    plain.remove(QLatin1String("am/pm"));
    plain.remove(QLatin1String("a/p"));
    const bool y = plain.contains(QLatin1Char('y'));
    const bool d = plain.contains(QLatin1Char('d'));
    const bool h = plain.contains(QLatin1Char('h'));
    const bool sec = plain.contains(QLatin1Char('s'));
    const bool m = plain.contains(QLatin1Char('m'));
    // An m means months only when there is neither h nor s: "yyyy-mm" is a Date, "mm:ss" a Time
    // and "yyyy-mm-dd hh:mm" a DateTime.
    const bool hasDate = y || d || (m && !h && !sec);
    const bool hasTime = h || sec;
    if (hasDate && hasTime)
        return FormatClass::DateTime;
    if (hasDate)
        return FormatClass::Date;
    if (hasTime)
        return FormatClass::Time;
    return FormatClass::Number;
}

bool IsDateFormatCode(const QString& code)
{
    // Elapsed formats count as well.
    return ClassifyFormatCode(code) != FormatClass::Number;
}

QString FormatSheetDuration(double days)
{
    // Rounding the total first lets seconds carry into minutes and hours: 1.5 days are 129600
    // seconds, "36:00:00". The sign is taken off before dividing, so that -0.5 gives "-12:00:00"
    // with no minus inside the parts.
    qint64 secs = qRound64(days * 86400.0);
    const bool negative = secs < 0;
    if (negative)
        secs = -secs;
    return QStringLiteral("%1%2:%3:%4")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(secs / 3600)
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

// ---- limits -------------------------------------------------------------------------

ReadLimits& readLimits()
{
    // One instance for the whole program: a limit that is lowered stays so until it is set back.
    static ReadLimits limits;
    return limits;
}

QString TooLargeMessage()
{
    return QStringLiteral("文件太大，不能读取！");
}

bool UsedRectanglesFit(const Workbook& book)
{
    // Each sheet is measured by itself. The product needs 64 bits: 1048576 rows by 16384 columns
    // are 17179869184 cells.
    for (const Worksheet& s : book.sheets)
        if (qint64(s.usedRowCount()) * qint64(s.usedColumnCount()) > readLimits().maxCells)
            return false;
    return true;
}

// ---- typed values for imports -----------------------------------------------------

QString CellPlace(const Worksheet& sheet, int row, int col)
{
    QString letters;
    // Column letters have no zero digit, hence the v - 1: col 27 starts with v = 28, gives B, goes
    // on with v = 1, gives A, and reads "AB".
    for (int v = col + 1; v > 0; v = (v - 1) / 26)
        letters.prepend(QChar(ushort('A' + (v - 1) % 26)));
    return QStringLiteral("工作表“%1”第%2行%3列").arg(sheet.name).arg(row + 1).arg(letters);
}

namespace {
// Always returns false, so that callers can return its result directly; they have already set *out
// to the empty value.
bool refuse(const Worksheet& sheet, int row, int col, const QString& what, QString* problem)
{
    if (problem)
        *problem = QStringLiteral("%1：“%2”不是%3").arg(CellPlace(sheet, row, col), sheet.text(row, col), what);
    return false;
}
}  // namespace

bool CellAmount(const Worksheet& sheet, int row, int col, Decimal* out, QString* problem)
{
    const Cell c = sheet.cell(row, col);
    *out = Decimal();
    // Blank text counts as empty whatever the kind of the cell.
    if (c.kind == CellKind::Empty || c.text.trimmed().isEmpty())
        return true;
    if (c.kind == CellKind::Number || c.kind == CellKind::Text) {
        // Read from the text and not from the double, so a stored 0.30000000000000004 arrives as
        // 0.3.
        const Decimal d = Decimal::fromString(c.text.trimmed());
        if (d.isValid()) {
            *out = d;
            return true;
        }
    }
    return refuse(sheet, row, col, QStringLiteral("金额"), problem);
}

bool CellDate(const Worksheet& sheet, int row, int col, QDate* out, QString* problem)
{
    const Cell c = sheet.cell(row, col);
    *out = QDate();
    if (c.kind == CellKind::Empty || c.text.trimmed().isEmpty())
        return true;
    if (c.kind == CellKind::Date || c.kind == CellKind::Text) {
        // The first 10 characters drop a time that follows the date; a pure time such as
        // "08:30:00" does not parse and is refused.
        const QDate d = QDate::fromString(c.text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            *out = d;
            return true;
        }
    }
    return refuse(sheet, row, col, QStringLiteral("日期"), problem);
}

bool CellFlag(const Worksheet& sheet, int row, int col, bool* out, QString* problem)
{
    const Cell c = sheet.cell(row, col);
    *out = false;
    if (c.kind == CellKind::Empty || c.text.trimmed().isEmpty())
        return true;
    const QString t = c.text.trimmed();
    // A Number other than 0 or 1 matches neither this nor the text branch and is refused.
    if (c.kind == CellKind::Bool || ((c.kind == CellKind::Number) && (c.number == 0 || c.number == 1))) {
        *out = c.number != 0;
        return true;
    }
    if (c.kind == CellKind::Text) {
        if (t == QStringLiteral("是") || t == QLatin1String("1") || t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            *out = true;
            return true;
        }
        // *out is already false, so recognising the text is enough.
        if (t == QStringLiteral("否") || t == QLatin1String("0") || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return refuse(sheet, row, col, QStringLiteral("是否标志"), problem);
}

}  // namespace sheets
