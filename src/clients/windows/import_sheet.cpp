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
    view.longNumbers = dataimport::LongNumbersOf(sheet);
    return view;
}
