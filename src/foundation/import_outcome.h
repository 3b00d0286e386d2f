#pragma once
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What the partial person import, the insurance change import and the two
// client company imports share: the sheet as its cells show it, the progress
// callback, the outcome of a run and the log files in the program folder.
//
// Every run is one transaction. A row that fails is listed and undone on its
// own (a savepoint per row); any other failure, a cancel or a failed commit
// undoes the whole run, says so and writes no log.
namespace dataimport {

// The cells of a sheet that hold a number of more than 15 digits. A
// spreadsheet keeps 15 significant digits of a number: an identity number
// typed into a cell that is not formatted as text has lost its last digits
// (510104198802142976 for 510104198802143218), though the cell shows all 18.
class LongNumberCells
{
public:
    // True for a cell value that has more than 15 digits before the point.
    static bool IsLong(double value);
    void add(int row, int col) { m_cells.insert(key(row, col)); }
    bool contains(int row, int col) const { return m_cells.contains(key(row, col)); }
    bool isEmpty() const { return m_cells.isEmpty(); }

private:
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    QSet<quint64> m_cells;
};

// The reason an identity-number cell is refused when the sheet holds it as
// such a number: its digits are not the number the clerk typed.
inline const QString kIdentityAsNumber = QStringLiteral("身份证号请以文本格式录入");
// kIdentityAsNumber for an identity-number cell among the long numbers, else
// empty. Every import that reads identity numbers asks this of the cell.
QString IdentityCellRefusal(const LongNumberCells& longNumbers, int row, int col);

// The cells of the active sheet as shown, row by row from sheet row 1.
struct SheetCells {
    QVector<QStringList> rows;
    LongNumberCells longNumbers;   // the cells holding a number of more than 15 digits
    int rowCount() const { return int(rows.size()); }
    // The text of a cell (0-based row and column); empty outside the sheet.
    QString cell(int row, int col) const;
    // IdentityCellRefusal of a cell of this sheet.
    QString identityRefusal(int row, int col) const { return IdentityCellRefusal(longNumbers, row, col); }
    // For the imports that tick rows by a column of numbers: a line
    // "第<n>行：<cell>\t<reason>" for each refused cell of the column from
    // `fromRow` on (n counted from 1 as the sheet shows it).
    QStringList identityRefusals(int col, int fromRow) const;
};

// Called once per sheet row read (1-based row, last row holding data); a
// false answer cancels the run.
using Progress = std::function<bool(int row, int lastRow)>;

struct Outcome {
    // A check stopped the run before anything was written (shown as a
    // warning titled "提示").
    QString refusal;
    // The run was undone as a whole; the text says so.
    QString failure;
    QStringList errors;      // the error list
    QStringList successes;   // the success (result) list
    int counted = 0;         // what the closing message counts
    QString logFile;         // the log written after the commit, else empty
    QString message;         // the closing message (title "提示")
    bool stored() const { return refusal.isEmpty() && failure.isEmpty(); }
};

inline const QString kImportCancelled = QStringLiteral("导入已取消，本次导入的数据已全部撤销。");
QString ImportFailedText(const QString& reason);

// Rewrites a log file in the program folder with the lines (UTF-8), each
// ended by `lineEnd`. The file's full name, or empty with *error.
QString WriteImportLog(const QString& name, const QStringList& lines, QString* error,
                       const QByteArray& lineEnd = QByteArrayLiteral("\n"));

// The closing line of an error list and the message of a run with errors.
inline const QString kErrorListClosing = QStringLiteral("以上列出了导入错误的数据，其他已经保存成功。");
inline const QString kDoneWithErrors =
    QStringLiteral("导入完成，有错误出现，请查看导入的错误列表！针对错误的列表经修改后再次导入。");

}  // namespace dataimport
