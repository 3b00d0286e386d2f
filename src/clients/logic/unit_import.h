#pragma once
#include "foundation/import_outcome.h"

// The two client company imports into E_UnitInfo: the fixed layout of 32
// columns (only new names are added) and the import through the client
// column map of A_SysImportPara (a name found once is updated, a new one
// added).
namespace dataimport {

// The header texts of the fixed layout, A1..AF1.
QStringList UnitImportHeader();

// The fixed layout, rows 2 .. the last row holding data, in one transaction:
// a stored name gives "单位名：<B>\t重复，不能重复导入！"; a new company gets
// the next "U" code, the wage-sheet defaults and the states 正常 / 2.
Outcome RunFixedUnitImport(const SheetCells& sheet, const Progress& progress = {});

struct UnitExcelOptions {
    QString startRow;        // as typed, 1-based
    bool overwrite = false;  // "覆盖"
    QString oprName;
};
// The run through the column map (the rows of every operator). "覆盖"
// removes the stored companies first, and is refused before anything is
// written while any other row refers to one of them. ImportUnit.Log is
// rewritten after the commit when no error line was written.
Outcome RunUnitExcelImport(const SheetCells& sheet, const UnitExcelOptions& options, const Progress& progress = {});

// The name of a stored company some other table refers to by its code
// (empty when none); *ok false when the check itself failed.
QString ReferencedCompany(bool* ok);

}  // namespace dataimport
