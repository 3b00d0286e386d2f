#pragma once
#include <QMetaType>
#include <QString>
#include <QStringList>

class QSqlField;
class QSqlRecord;

// Text, number and identity-number helpers.
QString NvlStr(const QString& text, const QString& def);
QString IIFStr(bool condition, const QString& whenTrue, const QString& whenFalse);
// Number of non-blank items of a delimited text (0 for a blank text).
int CountItems(const QString& text, const QString& delimiter);
// Every item, blank or not, in order (a blank text gives one empty item).
QStringList SplitStr(const QString& text, const QString& delimiter);
// The item at a 1-based position, or with wholeRest the rest of the text from
// it on; empty when there are fewer items.
QString GetDelimitedItem(const QString& text, const QString& delimiter, int index, bool wholeRest = false);
bool IsFloatStr(const QString& text);
bool IsIntStr(const QString& text);
bool IsDateStr(const QString& text);
// "Str", "Int", "Bool", "Date", "Unk" or empty, by a field's value type; a
// column of a declared table by its declared type.
QString FieldTypeName(QMetaType::Type type);
QString FieldTypeName(const QSqlField& field);
// The same for every field of a record, in order.
QStringList FieldTypeNames(const QSqlRecord& record);

// 15-digit identity number to 18 (other lengths unchanged). *ok is false when
// one of the 15 characters is not a digit (the text is then returned unchanged).
QString IDCard15To18(const QString& id, bool* ok = nullptr);
QString IDCard18To15(const QString& id);
// The form in which identity numbers are stored and compared: a 15-digit
// number as its 18-character form, any other as it is, the check letter in
// capitals ("X"), so that a number typed with "x" is the same number.
QString IDCardKey18(const QString& id);
// True for the form of an identity number: 15 digits, or 17 digits and a
// last digit or X (either case). Letters anywhere else make it no number.
bool IsIdentityNumberForm(const QString& id);
// The same 15-to-18 conversion as an SQL expression over a column expression
// from code (the same on both engines); a value that is not fifteen digits
// stays as it is.
QString SqlIDCard15To18(const QString& expr);
// yyyy-MM-dd of a 15- or 18-character number; empty for other lengths.
QString GetBirthdayByIDCard(const QString& id);
// Calendar years from the birth date to the server date (0 for other
// lengths). *ok is false when the birth date is not a real date.
int GetAgeByIDCard(const QString& id, bool* ok = nullptr);
// The same with a given current date (no database).
int AgeOnDate(const QString& id, const QDate& today, bool* ok = nullptr);
