#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QDate>
#include <QString>
#include <vector>

// The free conditions of the search frames, without widgets.
//
// The searchable fields of a table come from D_SQL_Field. A condition is an
// SQL fragment with "?" placeholders and the values to bind: a typed value
// never becomes part of the statement text, and the table and column names
// of a D_SQL_Field row are used only when they are plain identifiers.

// One searchable field (a row of D_SQL_Field).
struct TQueryField {
    QString Table;       // d_table
    QString EField;      // d_efield: the column
    QString FieldType;   // field_type: varchar, char, date, bit, number, int
};

// A field list entry: the caption shown and the field.
struct TQueryFieldRow {
    QString Caption;     // d_cfield
    TQueryField Field;
};

// The fields offered for a table, in orderid order (the table name compared
// without regard to case: hosts spell it in several ways).
std::vector<TQueryFieldRow> ReadQueryFields(const QString& tableName);

// Operators of a field type: the single frame's order or the three-condition
// frame's order; empty for an unknown type.
QStringList SingleFrameOperators(const QString& fieldType);
QStringList MoreFrameOperators(const QString& fieldType);

// The value editor of a type: 1 the true/false list, 2 the date editor,
// 3 the text edit.
int ValueEditorKind(const QString& fieldType);

// What the user chose in one condition row.
struct TConditionInput {
    QString op;          // the operator text as listed
    QString text;        // the text edit, as typed
    QDate date;          // the date editor
    QString choice;      // the true/false list: "T"/"True" or "F"/"False"; empty = none
};

enum class TConditionResult {
    Condition,       // a condition was written
    None,            // nothing to search for (empty value, unknown operator or type)
    MissingNumber,   // a "number" field without a value
    InvalidNumber,   // a number or int field whose value is not a number
};

// The condition of one row: "T.F = ?" with its value and the like. Text
// values are compared as typed; numbers are checked and bound as numbers.
TConditionResult BuildFieldCondition(const TQueryField& field, const TConditionInput& input, SqlFragment& out);

// The joiner of a logic list's text: "并且" " and ", "或者" " or ", "非"
// " and not ", anything else " and ".
QString LogicJoiner(const QString& logicText);

// The three-condition frame's result: "1 =1 " alone, or "1 =1  and (" + the
// counted rows joined by their logic + ")". The parentheses keep an "or"
// inside the frame's part of the caller's WHERE clause.
SqlFragment CombineConditionRows(const SqlFragment rows[3], const QString& logic1, const QString& logic2);

// True for a plain SQL identifier (letters, digits, underscore; no leading digit).
bool IsPlainIdentifier(const QString& name);
