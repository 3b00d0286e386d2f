#pragma once
#include "clients/logic/import_outcome.h"
#include "clients/logic/person_import.h"

namespace sheets {
class Workbook;
class Worksheet;
}

// The cells of a loaded sheet as the imports read them. The sheet must
// outlive the view.
prsimport::ImportSheet ImportSheetOf(const sheets::Worksheet& sheet);

// Reads a spreadsheet file for an import (.xls or .xlsx, by its content).
// False with *error "无法读取文件 <file>：<why>" when it cannot be read; the
// workbook is then left as it was.
bool LoadImportBook(const QString& fileName, sheets::Workbook& book, QString* error);

namespace dataimport {
// The cells of a sheet as shown, for the partial, change and client imports.
SheetCells SheetCellsOf(const sheets::Worksheet& sheet);
}  // namespace dataimport
