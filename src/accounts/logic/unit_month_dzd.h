#pragma once
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <functional>

// The monthly reconciliation statement (对帐单) of a client: the client row
// (B_UnitMonthKPI), its sub-unit rows (B_UnitMonthKPI_SubUnit) and its person
// rows (B_UnitMonthKPI_Detail), built together with the check columns of the
// month's regular wage list, which set the insurance month lists (结算) beside
// what the wage list charged (预算). Also the views of the statement window
// and of the statement query, and the client lists of both.
namespace dzd {

// The month typed: empty when it is a yyyyMM month, else the message.
QString MonthError(const QString& month);

// Which clients the list offers: with a statement of the month (已汇总) or
// without one (未汇总).
enum class Listed { Built, NotBuilt };
// The active clients whose name holds the filter; an operator who is no
// administrator sees the clients whose specialist he is.
SqlFragment UnitListSql(const QString& nameFilter, const QString& month, Listed listed);

// The first regular (non-bonus) wage list of the client and month; empty
// when there is none.
QString WageListOf(const QString& unitId, const QString& month);

// The rows of the wage list whose kind total and settled total both exist
// and differ, with the kind's budget and settlement under shared names.
SqlFragment ComparisonSql(const QString& wageListId, const QString& kind);
// The insured persons of the kind's month list.
SqlFragment MonthPrsSql(const QString& unitId, const QString& month, const QString& kind);
// Changes and back payments with their state text (StateName), or only the
// effective ones (the statement query) without it.
SqlFragment PrsChangeSql(const QString& unitId, const QString& month, const QString& kind, bool effectiveOnly);
SqlFragment BackPaySql(const QString& unitId, const QString& month, const QString& kind, bool effectiveOnly);
SqlFragment ChangeBasicSql(const QString& unitId, const QString& month, const QString& kind);
// The three levels of the statement.
enum class Level { Client, Person, SubUnit };
SqlFragment StatementSql(Level level, const QString& unitId, const QString& month);
// The monthly management fee rows of the client and month.
SqlFragment ManageFeeSql(const QString& unitId, const QString& month);

struct Outcome {
    bool ok = true;
    QString message;
};

// 汇总对帐: the statement of the client and month built again, in one
// transaction: the wage list's check columns cleared and refilled, the
// client, sub-unit and person rows deleted and written with their figures.
// On failure nothing is changed.
Outcome Build(const QString& unitId, const QString& month);

// 对比保存 of the comparison grid: the clerk's reason for a difference of
// the kind on one wage row (B_MonthWage.ID), in A0kDiffReason. One
// transaction under the key of the row's list's client (the build writes
// the same rows); the list may be in any state, as the build's. The refusal
// or failure text, or empty when stored: typedrow::kRowGone when the row (or its
// list) is no longer there, nothing written then.
QString SaveDiffReason(qlonglong rowId, const QString& kind, const QString& reason);

// The message of a build that failed.
extern const QString kBuildFailed;

// For tests: each statement of the build is offered to the hook first; a
// refusal fails the statement.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace dzd
