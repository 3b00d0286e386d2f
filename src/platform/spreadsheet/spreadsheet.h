#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class Decimal;
class QDate;

// Spreadsheet files in memory: what the spreadsheet control of the import and
// template windows holds. A workbook is read from .xls (BIFF records read by
// us, the compound file through libgsf) or .xlsx; cells are addressed by row
// and column, both counted from 0. Only cells that hold something are stored,
// so a sheet with a few cells far out (column XFD, row 1048576) stays small.
//
// Saving: a workbook read from .xlsx is written back by copying the package it
// was read from and replacing only the cells that were changed in the sheet XML, so
// styles, merged cells, widths and every other part survive unchanged. A
// workbook read from .xls (or built in memory) is written as a new .xlsx with
// its cell contents.
namespace sheets {

// Error cells hold their text ("#N/A", "#DIV/0!"); Bool cells "TRUE" or
// "FALSE" with number 1 or 0; Date cells "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"
// or "HH:mm:ss"; Duration cells (elapsed-time formats such as [h]:mm:ss) the
// whole hours, minutes and seconds ("36:00:00", "255:10:10").
enum class CellKind : quint8 { Empty, Text, Number, Date, Bool, Error, Duration };

// A cell's value as callers see it (built on demand from the stored form).
struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;        // the cell's text as the program reads it
    double number = 0;   // the stored value of Number, Date, Duration and Bool cells
};

// What a number format shows: a plain number, a date, a date with a time, a
// time of day, or an elapsed time ([h]:mm:ss, [mm]:ss).
enum class FormatClass : quint8 { Number, Date, DateTime, Time, Elapsed };

// The texts of a workbook's cells, one after another in one buffer: a text
// shared by many cells (an .xls or .xlsx shared string) is held once, and
// reading a sheet makes no string object per cell. The sheets of a workbook
// share one pool; a sheet that adds a text to a shared pool copies it first.
class TextPool
{
public:
    size_t size() const { return m_ends.size(); }
    QStringView at(size_t i) const
    {
        const size_t from = i ? m_ends[i - 1] : 0;
        return QStringView(m_chars.data() + from, qsizetype(m_ends[i] - from));
    }
    bool isEmptyAt(size_t i) const { return m_ends[i] == (i ? m_ends[i - 1] : 0); }
    quint32 add(QStringView text)
    {
        m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
        return close();
    }
    // For readers: characters appended to the open text, which close() ends.
    void append(char16_t c) { m_chars.push_back(c); }
    void appendLatin1(const quint8* from, size_t count) { m_chars.insert(m_chars.end(), from, from + count); }
    void appendUtf16Le(const quint8* from, size_t count);
    quint32 close()
    {
        m_ends.push_back(m_chars.size());
        return quint32(m_ends.size() - 1);
    }
    void reserve(size_t texts, size_t chars)
    {
        m_ends.reserve(texts);
        m_chars.reserve(chars);
    }
    void shrink()
    {
        m_ends.shrink_to_fit();
        m_chars.shrink_to_fit();
    }
    size_t bytes() const { return m_chars.capacity() * sizeof(char16_t) + m_ends.capacity() * sizeof(size_t); }

private:
    std::vector<char16_t> m_chars;
    std::vector<size_t> m_ends;   // where text i ends in m_chars
};

class Worksheet
{
public:
    QString name;

    // Rows and columns up to the last one that holds a non-empty cell.
    int usedRowCount() const;
    int usedColumnCount() const;

    QString text(int row, int col) const;
    Cell cell(int row, int col) const;
    // Writes a text into a cell; the cell is remembered as changed.
    void setText(int row, int col, const QString& text);
    void setCell(int row, int col, const Cell& cell);  // while reading: not a change
    void clear();

    bool isChanged(int row, int col) const;
    const QSet<quint64>& changedCells() const { return m_changed; }
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    // Columns a sheet can hold (a cell further right is not stored).
    static constexpr int kMaxColumn = 0xFFFF;

    // Part name of the sheet inside an .xlsx package ("xl/worksheets/sheet1.xml").
    QString partName;

    // A stored cell: its place, its kind and either its number (the text
    // follows from the number and how its format shows it) or its text in the
    // pool (with, when it has one besides, the index of its number).
    struct Slot {
        quint32 r = 0;
        quint16 c = 0;
        CellKind kind = CellKind::Empty;
        quint8 form = 0;   // kPooled, or the FormatClass (+ k1904) the number is shown by
        union {
            double number;
            struct {
                quint32 text;
                quint32 numberIndex;   // kNoNumber: the number is 0
            } pooled;
        } v{0.0};

        static constexpr quint8 kPooled = 0x80, k1904 = 0x08;
        static constexpr quint32 kNoNumber = 0xFFFFFFFF;
        static Slot ofNumber(int row, int col, CellKind kind, double number, quint8 form)
        {
            Slot s;
            s.r = quint32(row);
            s.c = quint16(col);
            s.kind = kind;
            s.form = form;
            s.v.number = number;
            return s;
        }
        static Slot ofText(int row, int col, CellKind kind, quint32 text, quint32 numberIndex = kNoNumber)
        {
            Slot s;
            s.r = quint32(row);
            s.c = quint16(col);
            s.kind = kind;
            s.form = kPooled;
            s.v.pooled = {text, numberIndex};
            return s;
        }
        bool pooled() const { return form & kPooled; }
        int row() const { return int(r); }
        int col() const { return int(c); }
        quint64 key() const { return (quint64(r) << 32) | c; }
    };
    // The stored cells in row and column order; textOf and cellOf give what they hold.
    const std::vector<Slot>& cells() const { return m_cells; }
    QString textOf(const Slot& s) const;
    Cell cellOf(const Slot& s) const;
    bool hasText(const Slot& s) const;   // textOf(s) is not empty
    // Takes the cells a reader collected (in any order; of two cells at one
    // place the later one counts), the pool their texts are in and the
    // numbers of pooled cells that have one.
    void assignCells(std::vector<Slot>&& cells, std::shared_ptr<TextPool> texts, std::vector<double>&& numbers = {});
    const TextPool* texts() const { return m_texts.get(); }
    size_t numbersBytes() const { return m_numbers.capacity() * sizeof(double); }

private:
    std::vector<Slot>::const_iterator find(quint64 key) const;
    TextPool& writableTexts();
    std::vector<Slot> m_cells;
    std::shared_ptr<TextPool> m_texts;
    std::vector<double> m_numbers;
    QSet<quint64> m_changed;
    mutable int m_usedRows = -1, m_usedCols = -1;
};

enum class FileFormat { None, Xls, Xlsx };

// How far a read got: `done` thousandths of `total` (1000), told as the
// reader works through the file, from 0 up to the whole once the cells are
// in place. False stops the read: it fails with ReadCancelledMessage() and
// the workbook stays as it was.
using ReadProgress = std::function<bool(int done, int total)>;
QString ReadCancelledMessage();

class Workbook
{
public:
    Workbook();

    // Reads a file; the format comes from the file's first bytes (a zip
    // package is .xlsx, a compound file .xls). On failure the workbook is
    // left as it was and *error says why.
    bool load(const QString& fileName, QString* error = nullptr, const ReadProgress& progress = {});
    // Writes the workbook as .xlsx to fileName (which may be the loaded file).
    bool saveAs(const QString& fileName, QString* error = nullptr) const;

    // A fresh workbook with one empty sheet.
    void reset();

    QList<Worksheet> sheets;
    int activeIndex = 0;
    Worksheet& activeSheet() { return sheets[activeIndex]; }
    const Worksheet& activeSheet() const { return sheets[activeIndex]; }

    QString sourceFile;
    FileFormat sourceFormat = FileFormat::None;
};

// What a reader accepts before it answers "文件太大，不能读取！": the size of
// the file, of each unpacked part or stream, and the number of cells of a
// workbook. Tests may lower them.
struct ReadLimits {
    qint64 maxFileBytes = qint64(512) << 20;
    qint64 maxPartBytes = qint64(256) << 20;
    qint64 maxCells = 5000000;
};
ReadLimits& readLimits();
QString TooLargeMessage();
// True when every sheet's used rectangle (from A1 to its last row and
// column) holds no more cells than the cap: what a window may lay out cell
// by cell. A sparse sheet with cells in A1 and XFD100000 does not fit.
bool UsedRectanglesFit(const Workbook& book);

// Readers behind Workbook::load.
bool ReadXls(const QString& fileName, Workbook& book, QString* error, const ReadProgress& progress = {});
bool ReadXlsx(const QString& fileName, Workbook& book, QString* error, const ReadProgress& progress = {});
// Writers behind Workbook::saveAs.
bool FillXlsxPackage(const Workbook& book, const QString& target, QString* error);
bool WriteNewXlsx(const Workbook& book, const QString& target, QString* error);

// The text of a number as a sheet shows it without a format: whole values
// with all their digits and no exponent (an 18-digit identity number stored
// as a number keeps every digit the stored value holds), fractions with up to
// 15 significant digits, trailing zeros dropped.
QString FormatSheetNumber(double value);
// The date of a serial day number (1900 or 1904 system) as "yyyy-MM-dd",
// with " HH:mm:ss" when it carries a time; a pure time as "HH:mm:ss".
QString FormatSheetDate(double serial, bool date1904, bool timeOnly);
// True when a number format code shows a date or a time.
bool IsDateFormatCode(const QString& code);
bool IsBuiltinDateFormat(int numFmtId);

FormatClass ClassifyFormatCode(const QString& code);
FormatClass ClassifyBuiltinFormat(int numFmtId);
// The stored cell of a number under a format of that class (both readers
// build their number cells here, so a value reads the same from either);
// its text is made when asked for.
inline Worksheet::Slot NumberSlot(int row, int col, double value, FormatClass format, bool date1904)
{
    const quint8 era = date1904 ? Worksheet::Slot::k1904 : 0;
    // the last day a sheet can show is 9999-12-31; beyond it (and for
    // negative serials) the value stays a number
    if (format == FormatClass::Number || !(value >= 0 && value < 2958466.0))
        return Worksheet::Slot::ofNumber(row, col, CellKind::Number, value, era);
    const CellKind kind = format == FormatClass::Elapsed ? CellKind::Duration : CellKind::Date;
    return Worksheet::Slot::ofNumber(row, col, kind, value, quint8(quint8(format) | era));
}
// An elapsed time as whole hours, minutes and seconds ("36:00:00").
QString FormatSheetDuration(double days);

// Reading a typed value from a cell for an import. Empty cells give true with
// an empty value (invalid Decimal, null date, false). A cell that holds no
// such value (an error such as #N/A, a text that is no amount) gives false and
// *problem names the sheet, row and column and what the cell holds; an import
// collects these and writes nothing when there is any.
QString CellPlace(const Worksheet& sheet, int row, int col);
bool CellAmount(const Worksheet& sheet, int row, int col, Decimal* out, QString* problem);
bool CellDate(const Worksheet& sheet, int row, int col, QDate* out, QString* problem);
bool CellFlag(const Worksheet& sheet, int row, int col, bool* out, QString* problem);

}  // namespace sheets
