#pragma once
#include "insurance/logic/person_insure.h"

namespace sheets {
class Worksheet;
}

// Reads the person insurance sheet (first row a header; A the person
// number, E..O the settings): every cell is checked before anything is
// written. Blank cells are left out of a row; a row with a blank person
// number is skipped. *problems names each bad cell by sheet row and column.
std::vector<PrsInsureImportRow> ReadPrsInsureSheet(const sheets::Worksheet& sheet, QStringList* problems,
                                                   const PrsInsureProgress& progress = {});

// Writes a list's rows (fields named as the aliases) into a sheet in the
// import's layout, with a header row.
void WritePrsInsureSheet(const class TQueryDataSet& data, sheets::Worksheet& sheet);
