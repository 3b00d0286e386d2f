#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

// Spreadsheet files in memory: what the spreadsheet control of the import and
// template windows holds. A workbook is read from .xls (BIFF, through FreeXL)
// or .xlsx; cells are addressed by row and column, both counted from 0.
//
// Saving: a workbook read from .xlsx is written back by copying the original
// package and replacing only the cells that were changed in the sheet XML, so
// styles, merged cells, widths and every other part survive unchanged. A
// workbook read from .xls (or built in memory) is written as a new .xlsx with
// its cell contents.
namespace sheets {

enum class CellKind { Empty, Text, Number, Date, Bool, Error };

struct Cell {
    CellKind kind = CellKind::Empty;
    QString text;        // the cell's text as the program reads it
    double number = 0;   // the stored value of Number and Date cells
};

class Worksheet
{
public:
    QString name;

    // Rows and columns up to the last one that holds a non-empty cell.
    int usedRowCount() const;
    int usedColumnCount() const;

    QString text(int row, int col) const;
    const Cell& cell(int row, int col) const;
    // Writes a text into a cell; the cell is remembered as changed.
    void setText(int row, int col, const QString& text);
    void setCell(int row, int col, const Cell& cell);  // while reading: not a change
    void clear();

    bool isChanged(int row, int col) const;
    const QSet<quint64>& changedCells() const { return m_changed; }
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    // Part name of the sheet inside an .xlsx package ("xl/worksheets/sheet1.xml").
    QString partName;

private:
    QVector<QVector<Cell>> m_rows;
    QSet<quint64> m_changed;
};

enum class FileFormat { None, Xls, Xlsx };

class Workbook
{
public:
    Workbook();

    // Reads a file; the format comes from the file's first bytes (a zip
    // package is .xlsx, a compound file .xls). On failure the workbook is
    // left as it was and *error says why.
    bool load(const QString& fileName, QString* error = nullptr);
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

// Readers behind Workbook::load.
bool ReadXls(const QString& fileName, Workbook& book, QString* error);
bool ReadXlsx(const QString& fileName, Workbook& book, QString* error);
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

}  // namespace sheets
