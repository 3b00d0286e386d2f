#pragma once
#include "accounts/logic/unit_month_kpi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What is built from the clients' monthly figures: the reports per client
// over a range of months, the summary per department and customer type
// (B_UnitMonthInsureKPI) and the labour-dispatch counts (B_UnitCountKPI).
// Every rebuild is one transaction; a failure leaves the month as it was.
namespace kpisummary {

using unitkpi::Outcome;

// "202505-202507", or the month alone when both are the same.
QString MonthText(const QString& month1, const QString& month2);

// ---- the reports per client over months ----
struct UnitReportFilter {
    QString month1, month2;
    QString jzDate1, jzDate2;   // posting dates yyyy-MM-dd; both or none
    QStringList unitIds;
    QString chargeBy;           // the specialist, a prefix
    bool onlyNew = false;       // clients with an "增加" entry in the months
    QString customType;
    QString deptId;             // a department code prefix
    QString unitSource;         // 所属
    QString kind;               // the fee window's kind: its client code column
};
SqlFragment UnitReportSql(const UnitReportFilter& f);
// The change entries of the months (both given) or all.
SqlFragment ChangeReportSql(const QString& month1, const QString& month2);

// ---- the summary per department and customer type ----
bool SummaryExists(const QString& month);
// 生成: the month's summary made again from the clients' rows, the client
// counts, and the month's labour-dispatch counts with customer types. When
// the month has rows and `replace` is false nothing is written and
// needsConfirm is set.
Outcome GenerateSummary(const QString& month, bool replace);
// 重新生成: each kind's total of contributions and back payments, and its
// difference from the settled total.
Outcome RegenerateSummary(const QString& month);

struct SummaryFilter {
    QString month;
    QString deptId;
    QString customType;
};
SqlFragment SummaryRowsSql(const SummaryFilter& f);
struct RangeFilter {
    QString month1, month2;
    QString deptId;
    QString customType;   // the summary report only
};
SqlFragment SummaryReportSql(const RangeFilter& f);

// ---- the labour-dispatch counts ----
bool CountsExist(const QString& month);
// 生成 of the counts window: the month's rows from the summary, without
// customer types, every change entry counted. Existing rows need `replace`.
Outcome GenerateCounts(const QString& month, bool replace);
// 保存: the typed values (written by writeEdits inside the transaction),
// then the ends and the labour-fee totals, an empty value counted as 0.
Outcome SaveCounts(const QString& month, const std::function<bool()>& writeEdits = {});
SqlFragment CountRowsSql(const QString& month, const QString& deptId);
SqlFragment CountReportSql(const RangeFilter& f);

// The items of the counts (FirstX, NewX, ReNewX, EndX) and their captions.
struct CountItem {
    const char* name;
    const char* caption;
};
const std::vector<CountItem>& CountItems();

}  // namespace kpisummary
