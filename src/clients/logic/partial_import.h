#pragma once
#include "foundation/import_outcome.h"

#include <QList>

// The partial person import: up to five chosen person columns updated from a
// sheet whose column A holds the identity number (row 1 the header, persons
// from row 2, the chosen columns' values in B..F). Persons are never added.
namespace dataimport {

// A column the import offers: the template rows of the person column map
// (no operator), the identity number left out, in caption order.
struct PartialColumn {
    QString caption, field, type;
};
QList<PartialColumn> PartialImportColumns();

inline const QString kPartialKeyHeader = QStringLiteral("身份证号码");
inline const QString kPartialChooseFirst = QStringLiteral("请选择导入的内容！");

// fields: the database names chosen in the five lists (an empty text for a
// list without a choice). Each row's non-blank values are written to every
// person stored under the row's number in its 18-character form, one
// savepoint per row; a row whose number matches no person, or whose update
// fails, gets a line saying so and is not counted. ImportLDSC.Log is
// rewritten with every line after the commit.
Outcome RunPartialImport(const SheetCells& sheet, const QStringList& fields, const Progress& progress = {});

}  // namespace dataimport
