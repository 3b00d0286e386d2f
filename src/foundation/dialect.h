#pragma once
#include <QDate>
#include <QString>

// Dates, months and the few SQL fragments whose text depends on the engine.
// DBType 0 is the local SQLite file, 1 the PostgreSQL server.

// The server's date as yyyy-MM-dd; after an error box, the workstation's date.
QString GetServerDate();
QDate GetServerQDate();
// The server's month as yyyyMM; after an error box, the workstation's month.
QString GetServerMonth();
// The server's date read without a box, for a step that holds a key: an
// invalid date when it cannot be read, with the reason in *error.
QDate ReadServerQDate(QString* error = nullptr);
// Test seam: while set, every read of the server's date fails as a read whose
// answer is lost does, the connection standing.
void SetServerDateReadFails(bool fails);

// A yyyyMM month shifted by a signed number of months. Empty (and *ok false)
// when the month or the count cannot be read.
QString IncMonthStr(const QString& month, int count, bool* ok = nullptr);
QString IncMonthStr(const QString& month, const QString& count, bool* ok = nullptr);
// Months from one yyyyMM month to another, both included ("1" when either
// cannot be read): 200711..200802 gives "4", 200803..200801 gives "-1".
QString MonthCount(const QString& fromMonth, const QString& toMonth);
// yyyyMM month text valid? (year 1..9999, month 1..12)
bool IsMonthStr(const QString& month);

// The engine's current date-time expression.
QString SqlNowFunc();
// The engine's current date expression (a yyyy-MM-dd value).
QString SqlTodayFunc();
// The delimiter of a date literal ("'" on both engines).
QString SqlDateQuote();
// The date-part word of the design, passed through unchanged.
QString SqlDatePart(const QString& part);
// "1" for TRUE (any case), otherwise "0".
QString SqlBoolValue(const QString& value);
// The expression, or '' where it is NULL.
QString SqlIsNullExpr(const QString& expr);
// An expression of the yyyyMM text shifted by count months (numeric, the same
// on both engines). monthExpr and count come from code, never from input.
QString SqlMonthAddExpr(const QString& monthExpr, int count);
QString SqlMonthAddExpr(const QString& monthExpr, const QString& count);
// An integer expression: months from one yyyyMM expression to another.
QString SqlMonthDiffExpr(const QString& fromMonthExpr, const QString& toMonthExpr);
// Text form of an integer expression / a date expression as yyyy-MM-dd text.
QString SqlIntToText(const QString& expr);
QString SqlDateText(const QString& dateExpr);

// The sum of a money expression rounded to `scale` decimals, exact and the
// same on both engines: each value is rounded to the scale first (SQLite
// keeps numeric columns as binary floating values, whose plain sum of ten
// 0.10 is 0.9999999999999999). Read the result with MoneyFromVariant.
// The expression comes from code, never from input; NULL over no rows.
QString SqlMoneySum(const QString& expr, int scale = 2);

// The number of calendar-year boundaries between two date expressions (the
// year of `to` minus the year of `from`, not completed years): from
// 1990-12-31 to 2026-01-01 gives 36. NULL when either is NULL. The
// expressions come from code, never from input.
QString SqlYearBoundaries(const QString& fromDateExpr, const QString& toDateExpr);
// A person's age column PrsAge: the year boundaries from the birth date to
// the server's current date.
QString SqlPrsAgeExpr(const QString& birthdayExpr = QStringLiteral("Birthday"));
