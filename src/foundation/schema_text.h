#pragma once
#include <QString>
#include <QList>
#include <QStringList>

namespace schema { class Schema; }

// The six insurance kinds, in their code order.
const QStringList& InsureKinds();

// Declares tables from a compact text, one item per line:
//
//   table B_A0kMonthBK            a table; "A0k" in the name declares the
//                                 family of six tables A01 .. A06
//     Id id                       columns: name(s) and type
//     UnitA0kFee,PrsA0kFee money  "A0k" in a column name: the six columns
//                                 (in a family table: the table's own kind)
//     UnitOtherFee1..10 money     numbered columns UnitOtherFee1 .. 10
//     PrsID varchar(20) not null
//     index UnitID                an index (several columns: UnitID,PrsID)
//     unique name                 a unique index
//   -- a comment
//
// Types: id, int, bigint, varchar(n), char(n), flag, month, text,
// numeric(p,s), money, rate, float, date, datetime, image.
// A line that cannot be read stops the program at start: the declarations
// are code, not input.
void DeclareTables(schema::Schema& s, const QString& area, const char* text);

// Gives columns of the same name the widest declared width in every table
// (values are copied between such sister columns); the names of one group
// count as one name. `keep` lists tables ("table") and columns
// ("table.column") left as declared.
void WidenSisterColumns(schema::Schema& s, const QStringList& keep, const QList<QStringList>& groups = {});
