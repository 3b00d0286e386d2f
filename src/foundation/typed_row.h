#pragma once
#include "foundation/statements.h"
#include "foundation/step_failure.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The typed cells of one row of a grid, written by a row writer of the
// area's logic: each field stored in the table's column of the same name,
// taken by the column's declared type (an amount as its exact decimal, a
// date as yyyy-MM-dd, an integer; empty as NULL; a text as typed) and
// checked against the declaration, the refusal naming the field as the
// window shows it (ColumnCaptionScope).
namespace typedrow {

// A row writer's refusal of a row that another workstation deleted or made
// again meanwhile (its update changed no row).
inline const QString& kRowGone = kRowGoneText;

// "<column>=?" per field and the values in that order. A field that is no
// declared column of `table`, or one of the columns `fixed` (the row's key
// and owners: any case), is refused. False with the reason in *error.
bool Assignments(const QString& table, const QHash<QString, QString>& fields, const QStringList& fixed, QStringList* sets,
                 SqlParams* values, QString* error);

// Writes one row's typed cells: `fields` as Assignments takes them, the row
// named by `where` ("ID=? and WageListID=?") with its values. Empty when
// stored; kRowGone when the update changed no row (deleted or made again
// meanwhile); otherwise the refusal, or the failed statement's text.
QString UpdateRow(const QString& table, const QHash<QString, QString>& fields, const QStringList& fixed, const QString& where,
                  const SqlParams& whereValues);

}  // namespace typedrow
