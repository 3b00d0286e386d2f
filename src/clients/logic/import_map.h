#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSqlQuery;

namespace dataimport {

// The shared pieces of the spreadsheet imports that read a column map
// (A_SysImportPara, A_ChangeImportPara): column letters, the date cells, the
// value one map row writes and the check that a map names real columns.

// Column letters of the person maps: "A".."Z" are 0..25, "AA".."AZ" 26..51
// and so on up to "DZ" = 129. Trimmed and case-sensitive: lower case, an
// empty text and anything else give -1 (no spreadsheet column).
int ExcelColumnIndex(const QString& letters);
// The same over "A".."BZ" (0..77), for the client and change imports.
int ExcelColumnIndexBZ(const QString& letters);

// The placeholder of a date the import could not read; cleared again by the
// person import's fix-ups in the dates they name.
inline const QString kImportDatePlaceholder = QStringLiteral("1950-01-01");

struct ImportDate {
    QString text;   // the normalised text ("1998-3-7", "1998/3/01", "1950-01-01")
    QDate date;     // text read as year-month-day; the placeholder when unreadable
    QString error;  // the error line for an unreadable date, else empty
};
// A date cell completed to year-month-day: "1998.11" -> "1998-11-01",
// "1998/3" -> "1998/3/01", "199811" -> "1998-11-01", "19981105" ->
// "1998-11-05". A text of another shape without separators becomes the
// placeholder quietly; one that is no date becomes the placeholder with the
// line "<caption>列，日期格式错误：<cell>，已被系统替换成1950-01-01".
ImportDate NormalizeImportDate(const QString& cell, const QString& caption);

// One row of a column map.
struct ImportMapRow {
    QString table;         // d_table
    QString caption;       // d_cfield
    QString field;         // d_efield
    QString type;          // field_type
    QString excelCol;      // ExcelCol
    QString defaultValue;  // DefaultValue
    bool mainKey = false;  // if_MainKey = "1"
};

// The value a map row writes for its cell: a blank cell takes the default;
// "日期型" is normalised and bound as a date (date error lines go to
// *dateErrors, the row goes on); "是否型" becomes "1" for "是", else "0";
// "整型" and "数值型" must be numbers, else false with *failure naming the
// caption. An empty value of a type other than text is bound as NULL.
bool ApplyImportMapRow(const ImportMapRow& row, const QString& cell, QVariant* value,
                       QStringList* dateErrors, QString* failure);

// Empty when every row names a declared column of its table that an import
// may write (never the key columns ID, PrsID, UnitID or the photo);
// otherwise the refusal naming the first wrong row's caption.
QString CheckImportMapColumns(const QList<ImportMapRow>& rows);

// ---- the stored maps ----------------------------------------------------------------
// Gives an operator without any row in A_SysImportPara one copy of every
// template row (no operator); an operator with rows gets nothing added.
// One statement, so two windows opened at once cannot copy twice over. When
// another workstation held the copy until the retry gave up, false with the
// conflict message in *conflict (for the caller to show).
bool CopyImportTemplate(const QString& oprCode, QString* conflict = nullptr);
// The operator's rows of one d_table in map order (the client import passes
// an empty operator to read every row of the table). rows: all, the key row
// only, or the rows to import; normalOnly keeps the rows with ImportState 0.
enum class ImportMapRows { All, Key, Import };
QList<ImportMapRow> LoadImportMap(const QString& oprCode, const QString& table, ImportMapRows rows,
                                  bool normalOnly = false, bool anyOperator = false);

// ---- the person import's first pass ----------------------------------------------
// The start row as typed (1-based sheet row): a whole number of at least 1;
// otherwise 0 and *message says what to type.
int ImportStartRow(const QString& text, QString* message);
// A key cell (an identity number): Skip for a blank cell (no line), Wrong
// for a length other than 15 or 18, or 15 characters that are not all digits,
// with the line "身份证号：<key>\t格式错误".
enum class ImportKey { Skip, Wrong, Ok };
// `cellRefusal`: why the sheet's cell does not hold the number that was typed
// (dataimport::IdentityCellRefusal), else empty; Wrong with the line
// "身份证号：<key>\t<cellRefusal>".
ImportKey CheckImportKey(const QString& cell, QString* errorLine, const QString& cellRefusal = QString());

// The stored rows of many keys, read a few hundred keys a statement (bound
// values): sql holds "%1" where the placeholders of the key list go, e.g.
// "select PrsCode18,PrsID from E_UnitPerson where PrsCode18 in (%1) order
// by ID". row(q) for each row read; the rows of one key come from one
// statement, so they keep its order. False with *error (nothing shown).
bool ReadRowsOfKeys(const QString& sql, const QStringList& keys, const std::function<void(const QSqlQuery&)>& row,
                    QString* error);

}  // namespace dataimport
