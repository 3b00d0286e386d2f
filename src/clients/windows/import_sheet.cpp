#include "clients/windows/import_sheet.h"

#include "platform/spreadsheet/spreadsheet.h"

using namespace prsimport;

ImportSheet ImportSheetOf(const sheets::Worksheet& sheet)
{
    ImportSheet view;
    view.usedRows = sheet.usedRowCount();
    for (const sheets::Worksheet::Slot& s : sheet.cells())
        if (s.kind != sheets::CellKind::Empty && (view.filledRows.empty() || view.filledRows.back() != s.row()))
            view.filledRows.push_back(s.row());
    const sheets::Worksheet* ws = &sheet;
    view.text = [ws](int row, int col) { return ws->text(row, col); };
    return view;
}

bool LoadImportBook(const QString& fileName, sheets::Workbook& book, QString* error)
{
    QString why;
    sheets::Workbook read;
    if (read.load(fileName, &why) && !read.sheets.isEmpty()) {
        // the window shows the sheet cell by cell
        if (!sheets::UsedRectanglesFit(read)) {
            *error = sheets::TooLargeMessage();
            return false;
        }
        book = std::move(read);
        return true;
    }
    const QString lead = QStringLiteral("无法读取文件");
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
        while (row.size() <= slot.col())
            row << QString();
        row[slot.col()] = sheet.textOf(slot);
    }
    return cells;
}

}  // namespace dataimport
