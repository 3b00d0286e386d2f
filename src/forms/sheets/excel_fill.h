#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QString>
#include <functional>

namespace sheets {
class Worksheet;
}

// The spreadsheet template fill, without widgets: a cell whose text is the
// name of a spreadsheet template parameter (D_ExcelPara) becomes the
// parameter's constant ("常量") or the result of its statement ("变量") for a
// client company.

// The value of a parameter name; the name itself when there is no row or
// the value is empty. The type; empty when there is no row.
QString GetParaValue(const QString& name);
QString GetParaType(const QString& name);

// A "变量" statement made ready to run: it must be a single SELECT; every
// "@unitid" becomes a bound value (a quoted '@unitid' as a whole, and inside
// a longer quoted text the text is joined around the value). False when the
// statement is not a single SELECT.
bool PrepareParaStatement(const QString& statement, const QString& unitId, SqlFragment& out);
// Runs a prepared statement read-only and gives the first column of its
// first row; empty when there is none or the statement fails.
QString RunParaStatement(const QString& statement, const QString& unitId);

// Fills the sheet: rows 0 .. used row count and columns 0 .. used column
// count (both bounds included); cells holding only blanks are skipped.
// `progress` gets each row number before the row is visited. Returns the
// number of cells whose text was replaced.
int FillTemplateSheet(sheets::Worksheet& sheet, const QString& unitId, const std::function<void(int row)>& progress = {});
