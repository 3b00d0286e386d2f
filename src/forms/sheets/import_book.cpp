/*
 * Reads a spreadsheet file into a workbook for an import, and turns a worksheet into rows of text
 * together with the positions of its long numbers.
 */
#include "forms/sheets/import_book.h"

#include "platform/spreadsheet/spreadsheet.h"

bool LoadImportBook(const QString& fileName, sheets::Workbook& book, QString* error,
                    const std::function<bool(int, int)>& progress)
{
    QString why;
    // Read into a local workbook first: the caller's is replaced only by the move below, so a
    // failed or oversized read leaves it alone.
    sheets::Workbook read;
    if (read.load(fileName, &why, progress) && !read.sheets.isEmpty()) {
        // the window shows the sheet cell by cell
        if (!sheets::UsedRectanglesFit(read)) {
            *error = sheets::TooLargeMessage();
            return false;
        }
        book = std::move(read);
        return true;
    }
    const QString lead = QStringLiteral("无法读取文件");
    // A reason that already opens with these words is passed on as it is, so they are not said
    // twice.
    if (why.startsWith(lead))
        *error = why;
    else
        *error = lead + QLatin1Char(' ') + fileName + QStringLiteral("：") + why;
    return false;
}

namespace dataimport {

SheetCells SheetCellsOf(const sheets::Worksheet& sheet)
{
    SheetCells cells;
    const int rows = sheet.usedRowCount(), cols = sheet.usedColumnCount();
    cells.rows.resize(rows);
    for (const auto& slot : sheet.cells()) {
        if (slot.row() >= rows || slot.col() >= cols || !sheet.hasText(slot))
            continue;
        QStringList& row = cells.rows[slot.row()];
        // Rows are padded only as far as needed: a single text in column 3 gives four entries, the
        // first three empty. A row without text stays an empty list.
        while (row.size() <= slot.col())
            row << QString();
        row[slot.col()] = sheet.textOf(slot);
    }
    cells.longNumbers = LongNumbersOf(sheet);
    return cells;
}

LongNumberCells LongNumbersOf(const sheets::Worksheet& sheet)
{
    LongNumberCells out;
    // Only cells stored as numbers are tested; digits stored as text are not marked.
    for (const auto& slot : sheet.cells())
        if (slot.kind == sheets::CellKind::Number && LongNumberCells::IsLong(sheet.cellOf(slot).number))
            out.add(slot.row(), slot.col());
    return out;
}

}  // namespace dataimport
