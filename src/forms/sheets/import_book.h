#pragma once
#include "foundation/import_outcome.h"

#include <QString>

#include <functional>

namespace sheets {
class Workbook;
class Worksheet;
}

// Reads a spreadsheet file for an import (.xls or .xlsx, by its content).
// False with *error "无法读取文件 <file>：<why>" when it cannot be read; the
// workbook is then left as it was.
// `progress` hears how far the read got and may end it (Workbook::load).
bool LoadImportBook(const QString& fileName, sheets::Workbook& book, QString* error,
                    const std::function<bool(int, int)>& progress = {});

namespace dataimport {
// The cells of a sheet as shown, for the imports that read a sheet whole.
SheetCells SheetCellsOf(const sheets::Worksheet& sheet);
// The cells of a sheet that hold a number of more than 15 digits.
LongNumberCells LongNumbersOf(const sheets::Worksheet& sheet);
}  // namespace dataimport
