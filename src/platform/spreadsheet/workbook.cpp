#include "platform/spreadsheet/spreadsheet.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sheets {

namespace {
const Cell& emptyCell()
{
    static const Cell c;
    return c;
}
}  // namespace

// ---- Worksheet ----------------------------------------------------------------------

int Worksheet::usedRowCount() const
{
    for (int r = int(m_rows.size()) - 1; r >= 0; --r)
        for (const Cell& c : m_rows[r])
            if (c.kind != CellKind::Empty && !c.text.isEmpty())
                return r + 1;
    return 0;
}

int Worksheet::usedColumnCount() const
{
    int cols = 0;
    for (const auto& row : m_rows)
        for (int c = int(row.size()) - 1; c >= cols; --c)
            if (row[c].kind != CellKind::Empty && !row[c].text.isEmpty()) {
                cols = c + 1;
                break;
            }
    return cols;
}

const Cell& Worksheet::cell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= m_rows.size() || col >= m_rows[row].size())
        return emptyCell();
    return m_rows[row][col];
}

QString Worksheet::text(int row, int col) const
{
    return cell(row, col).text;
}

void Worksheet::setCell(int row, int col, const Cell& c)
{
    if (row < 0 || col < 0)
        return;
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    auto& r = m_rows[row];
    if (col >= r.size())
        r.resize(col + 1);
    r[col] = c;
}

void Worksheet::setText(int row, int col, const QString& text)
{
    if (row < 0 || col < 0)
        return;
    Cell c;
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
    m_rows.clear();
    m_changed.clear();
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
    sheets.append(ws);
    activeIndex = 0;
    sourceFile.clear();
    sourceFormat = FileFormat::None;
}

bool Workbook::load(const QString& fileName, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件：") + fileName;
        return false;
    }
    const QByteArray head = f.read(8);
    f.close();

    Workbook loaded;
    loaded.sheets.clear();
    bool ok = false;
    if (head.startsWith("PK\x03\x04")) {
        ok = ReadXlsx(fileName, loaded, error);
        loaded.sourceFormat = FileFormat::Xlsx;
    } else if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
        ok = ReadXls(fileName, loaded, error);
        loaded.sourceFormat = FileFormat::Xls;
    } else if (error) {
        *error = QStringLiteral("不是Excel文件：") + fileName;
    }
    if (!ok)
        return false;
    if (loaded.sheets.isEmpty()) {
        Worksheet ws;
        ws.name = QStringLiteral("Sheet1");
        loaded.sheets.append(ws);
    }
    loaded.activeIndex = std::clamp(loaded.activeIndex, 0, int(loaded.sheets.size()) - 1);
    loaded.sourceFile = QFileInfo(fileName).absoluteFilePath();
    *this = loaded;
    return true;
}

bool Workbook::saveAs(const QString& fileName, QString* error) const
{
    if (sourceFormat == FileFormat::Xlsx)
        return FillXlsxPackage(*this, fileName, error);
    return WriteNewXlsx(*this, fileName, error);
}

// ---- values ---------------------------------------------------------------------------

QString FormatSheetNumber(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return QStringLiteral("#NUM!");
    if (v == 0)
        return QStringLiteral("0");
    const double a = std::fabs(v);
    if (v == std::floor(v) && a < 1e21) {
        // every digit of the stored value, no exponent
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return QString::fromLatin1(buf);
    }
    if (a >= 1e21)
        return QString::number(v, 'g', 15);
    const int exp10 = int(std::floor(std::log10(a)));
    const int decimals = std::clamp(14 - exp10, 0, 330);
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString FormatSheetDate(double serial, bool date1904, bool timeOnly)
{
    double days = std::floor(serial);
    qint64 secs = qRound64((serial - days) * 86400.0);
    if (secs >= 86400) {
        days += 1;
        secs -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                             .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                             .arg(secs % 60, 2, 10, QLatin1Char('0'));
    if (timeOnly)
        return time;
    QDate base;
    if (date1904)
        base = QDate(1904, 1, 1);
    else if (days >= 61)
        base = QDate(1899, 12, 30);   // the 1900 system counts a 29 February 1900
    else
        base = QDate(1899, 12, 31);
    const QString date = base.addDays(qint64(days)).toString(QStringLiteral("yyyy-MM-dd"));
    return secs ? date + QLatin1Char(' ') + time : date;
}

bool IsBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(const QString& code)
{
    // Only the first section counts; quoted texts, escaped characters and
    // bracketed parts ([Red], [$-804], [DBNum1]) are not format letters.
    QString plain;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            if (ch == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                break;
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                plain += QLatin1Char('h');   // elapsed time
            i = close;
        } else if (ch == QLatin1Char(';')) {
            break;
        } else {
            plain += ch.toLower();
        }
    }
    if (plain == QLatin1String("general"))
        return false;
    for (QChar ch : plain)
        if (ch == QLatin1Char('y') || ch == QLatin1Char('m') || ch == QLatin1Char('d') || ch == QLatin1Char('h')
            || ch == QLatin1Char('s'))
            return true;
    return false;
}

}  // namespace sheets
