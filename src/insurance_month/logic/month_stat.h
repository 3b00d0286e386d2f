#pragma once
#include "foundation/import_outcome.h"
#include "foundation/row_answer.h"
#include "foundation/statements.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The month statistics of a kind (B_<kind>MonthStat): one row per insured
// client and natural month with the fees the agency reported, the head
// counts and their totals, generated, totalled, locked and filled from a
// sheet. A kind comes only from the fixed list A01..A06; it gives the table
// name. Every value is bound.
namespace monthstat {

// "B_<kind>MonthStat"; empty for a wrong kind.
QString StatTable(const QString& kind);

struct Outcome {
    bool ok = true;
    QString message;   // why nothing was written
};

// The list's conditions as the window holds them.
struct ListFilter {
    QString kind, month;
    QString insureChargeBy;   // 保险专员: the kind's specialist, as a prefix
    QString deptId;           // 选择部门, as a prefix
    QString chargeBy;         // 专员 (administrators), as a prefix
    QString customType;       // empty: every customer type
};
// The list of the month with its insurance month TheInsureMonth (the month
// after, for every kind); an operator who is no administrator sees the
// clients in his charge only. Empty when the kind is wrong or the month is
// no yyyyMM.
QString ListSql(const ListFilter& filter, SqlParams* params);
// The month after, yyyyMM; empty for a month that is no yyyyMM.
QString InsureMonthOf(const QString& month);

struct MonthState {
    bool exists = false;   // the month has rows
    bool locked = false;   // one of them is locked
};
MonthState StateOf(const QString& kind, const QString& month);

QString LockedInitMessage();   // "当前月份已经锁定，不能初始化！"
QString LockedImportMessage(); // "当前已经锁定，不能导入！"
QString UnlockRightMessage();  // "只有管理员有权限解除锁定"

// 初始化: with `overwrite` the month's rows are deleted first; every client
// insured in the kind without a row of the month gets one (its code of the
// kind, its general specialist), and every row of the month takes its
// opening count from the closing count of the latest earlier month that has
// rows (clients without a row there keep theirs). Refused while the month is
// locked (checked again inside the transaction). One transaction; two at
// once, or one against 锁定 / 解锁 of the month, take turns. *deletedIds
// gets the keys (ID) of the rows 覆盖 deleted.
Outcome Initialize(const QString& kind, const QString& month, bool overwrite, QStringList* deletedIds = nullptr);

// 计算合计: FeeTotal and EndPrsCount of every row of the month (whatever
// the list's filters and the lock), empty figures read as 0.
Outcome ComputeTotals(const QString& kind, const QString& month);

// 锁定 / 解锁 of every row of the month. Unlocking needs an administrator
// (if_admin "1") of the group "000".
bool MayUnlock();
Outcome Lock(const QString& kind, const QString& month);
Outcome Unlock(const QString& kind, const QString& month);

// The figures a clerk types in the grid, in its order.
const QStringList& EditableFields();
// Writes a row's typed figures (field -> text; empty text empties the
// field) while the row is not locked, inside the caller's transaction.
// Refused, with *reason, for a value that does not fit (or a failed
// statement); RowClosed with LockedEditMessage for a row locked; RowGone for
// a row no longer there (初始化 覆盖 made the month anew). Nothing of the
// row is written unless Stored.
TRowAnswer WriteRow(const QString& kind, const QString& id, const QHash<QString, QString>& fields, QString* reason);
QString LockedEditMessage();   // "当前已经锁定，不能修改！"

// Test seam: called before each statement of 初始化, 锁定 and 解锁 that
// writes; false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

// ---- the month fee import ----

// The rows an import may change: the caller's list statement (its rows
// name the client in `unitid`) and the table and key its rows are written
// to (names from code).
struct ImportTarget {
    QString table;
    QString key = QStringLiteral("ID");
    QString sql;
    SqlParams params;
};

// Fills the caller's rows from a sheet: row 1 holds headers; from row 2 on,
// column A names the client (trimmed; empty rows are skipped, clients not
// among the caller's rows too), F, G, H give UnitPay, PrsPay, FeeTotal and
// I..M the five head counts; an empty cell keeps the field. Every cell is
// checked before anything is written; the run is one transaction, and a
// row locked meanwhile refuses the whole import. progress(row, lastRow)
// after each sheet row; false cancels (nothing is kept).
dataimport::Outcome ImportFees(const ImportTarget& target, const dataimport::SheetCells& sheet,
                               const dataimport::Progress& progress = {});

}  // namespace monthstat
