#pragma once
#include "tools/export/paradox_export.h"

#include <QDate>

// The unemployment and injury tools: they append the selected persons to the
// agency software's data file (here an SQLite file holding its tables):
// zhigong, with the client company's code in danwei, for the unemployment
// agency; recordtable for the work-injury agency.
namespace exporttools {

// The required-field checks, in the tool's order: empty when they pass,
// else the whole message ("人员：" + identity number + reason).
QString CheckAccessPerson(Tool tool, const Attributes& a, const QString& prsCode);

// The next employee code after the greatest f1 (empty: none): with a prefix,
// the prefix and the six characters after it plus one; without one, the
// first six characters of the greatest code plus one. False when the greatest
// code holds no number there.
bool NextDestCode(const QString& greatest, const QString& prefix, QString* next);

// The record of a person (field, value), in the order set; `code` is the
// employee code (unemployment), `unitCode` danwei's F1, `today` the day of
// the run.
ParadoxRecord MapAccessPerson(Tool tool, const Dictionary& dict, const Attributes& a, const Selection& selection, int row,
                              const QString& code, const QString& unitCode, const QDate& today);

// An export run into the file: opened now (never made), every person
// checked, then every row inserted in one transaction; nothing is written
// unless every row is. Attributes are read on `db`.
ExportOutcome RunAccessExport(Tool tool, const QString& file, const Selection& selection, const Dictionary& dict,
                              const QSqlDatabase& db, const QDate& today);

}  // namespace exporttools
