#pragma once
#include "foundation/import_outcome.h"
#include "foundation/lookups.h"   // SqlFragment

#include <QString>

// The archive maintenance of persons on the job (archive numbers and the
// deposit in the archive room) and the archive-number import.
namespace archmaint {

// The active client companies whose name holds the text (non-administrators:
// those naming them as specialist), by name.
SqlFragment UnitListSql(const QString& nameText);
// The persons on the job of a company, and the search over persons on the
// job; `frame` is the custom condition's bound fragment (may be empty). The
// view 未存档 lists the persons not deposited (boolArch not '1'), 已存档 the
// deposited ones.
enum class TDepositView { NotDeposited, Deposited };
SqlFragment PersonsOfUnitSql(const QString& unitId, TDepositView view);
struct TMaintSearch {
    QString prsName, prsCode, unitId, insureCode, prsState, archNeed, archCode;
    SqlFragment frame;
};
SqlFragment SearchSql(const TMaintSearch& search, TDepositView view);

// 确认: deposited today by the operator; 未存档: the flag cleared (date and
// operator kept); 保存: the archive number (refused when longer than its
// column). One person by ID each.
bool ConfirmDeposit(qint64 id, QString* error);
bool ClearDeposit(qint64 id, QString* error);
bool SaveArchCode(qint64 id, const QString& archCode, QString* error);

// The import sheet's headings (row 1, columns A-G).
const QStringList& ImportHeadings();
// Imports the archive numbers of a sheet (data from its second row) in one
// transaction with a savepoint per row: number (cabinet "-" number padded to
// 5), type, state and remark onto every person with the identity number.
// A type other than 临时/正规, a state other than the five or a value
// longer than its column (the row's line and the column named) refuses the
// row;
// a number of nobody is logged "未找到该人员", a failed update "更新失败：…";
// neither is counted. The log ImportArchCode.Log holds a line per processed
// row.
dataimport::Outcome ImportArchCodes(const dataimport::SheetCells& sheet, const dataimport::Progress& progress);

}  // namespace archmaint
