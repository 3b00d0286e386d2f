#pragma once
#include "foundation/lookups.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the two list workbenches do with a client's unsubmitted lists: the
// client and list queries, the count label, the calculation by list type,
// submit, delete, persons added and removed, the fees and back payments
// taken over from the insurance month, and the settlements of rows with a
// negative net pay. Every action that writes is one transaction that holds
// the client's lists (listlock) and works only on a list that is still open
// (neither submitted nor posted); a stale window's action on another list is
// refused with listlock::kListNotOpen, and a failure changes nothing.
class Decimal;

namespace wagebench {

enum class Bench {
    Wage,       // clients whose wages the agency pays
    Insurance,  // insurance-only clients
};

// The clients with wage items of the bench, in the operator's scope, whose
// name contains the filter.
SqlFragment UnitListSql(Bench bench, const QString& nameFilter);
// The client's unsubmitted lists, latest wage month first.
SqlFragment WageListsSql(const QString& unitId);
// "<kind>：n人 ..." over the six kinds: persons with a total of the kind.
QString CountLabel(const QString& wageListId);
// A client with no more than one ordinary list is new.
bool IsNewUnit(const QString& unitId);

// The outcome of an action: the message to show and whether it wrote.
struct Outcome
{
    bool ok = false;
    QString message;
};

// Messages of the guards.
inline const QString kNoUnit = QStringLiteral("请先选择单位名称！");
inline const QString kNoTieShui = QStringLiteral("贴税不能为空！");
QString NoListText(Bench bench);

struct CalcOptions
{
    Bench bench = Bench::Wage;
    bool fullMode = true;     // the wage bench without "GZ": the change register is rebuilt
    bool insure = true, sds = true, factWage = true;
    QString subUnit;          // the register rebuild's sub-unit; empty for the whole list
    QString rate;             // the gross-up rate in percent
    // Each engine item a call of its own, the list's rows read and written
    // again each time: the slow path, kept to compare the one pass against.
    bool itemByItem = false;
};
// "费用计算": the items of the list's type, in one transaction.
Outcome CalculateList(const QString& unitId, const QString& wageListId, const CalcOptions& options);
// "单位汇总计算".
Outcome CalculateUnitTotal(const QString& unitId, const QString& wageListId, const QString& rate);
// The submit refusal when the list has no fee rows; empty when it may be submitted.
QString SubmitRefusal(Bench bench, const QString& wageListId);
Outcome SubmitList(Bench bench, const QString& wageListId);
Outcome DeleteList(const QString& wageListId);
// "添加人员": picked persons of the list's client not on the list yet.
Outcome AddPersons(const QString& wageListId, const QStringList& prsIds);
Outcome RemovePerson(qlonglong rowId);

// "获取人员保险费用": each row's month fees of the list's natural month.
Outcome FetchInsureFees(const QString& wageListId);
// "获取人员保险补缴费用": each row's confirmed back payments of the month, summed.
Outcome FetchBackPayments(const QString& wageListId);

// "批量更改基数与扣补": the dialog's items in their order, and the column of
// B_MonthWage each sets (empty for any other text).
const QStringList& BulkColumnItems();
QString BulkColumnOf(const QString& item);
// Sets the item's column to `value` on every row of the list (allRows) or on
// the list's rows of `rowIds` (none: nothing changes), in one transaction.
// Fees, tax and net pay are not recomputed. ok with an empty message.
Outcome UpdateColumn(const QString& wageListId, const QString& item, const Decimal& value, bool allRows,
                     const QList<qlonglong>& rowIds);

enum class Settlement {
    ToFinance,         // "保险费转财务登记"
    InsuranceAdvance,  // "保险费公司先垫付，下月扣除"
    ShortfallAdvance,  // "差额费用公司先垫付，下月扣除"
};
// The row's checks and the settlement, in one transaction.
Outcome Settle(Settlement kind, qlonglong rowId);

}  // namespace wagebench
