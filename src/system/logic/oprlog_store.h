#pragma once
#include <QDate>
#include <QString>

#include "foundation/statements.h"

// The operation log (a_oprlog): reading by date range and deleting by range.
// A range takes both dates; the end date includes that whole day.
struct OprLogRange {
    QDate begin, end;
    bool isSet() const { return begin.isValid() && end.isValid(); }
};

// The log query, newest first: OprName, OprTime, FromIP, OprRemark,
// OprContent; all rows when the range is not set.
QString OprLogQuerySql(const OprLogRange& range, SqlParams* params);
// Deletes the entries of the range (through ExecSQLCmd). A range that is not
// set deletes nothing and returns false: an empty range never wipes the log.
bool DeleteOprLog(const OprLogRange& range);
