#pragma once
#include "foundation/statements.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The read-only month queries: the check of the agency's returned data
// against the month list, the month fee summaries per client and sub-unit,
// the monthly statement's insurance figures per client, and the settlement
// sheets with the system's own figures. A kind comes only from the fixed
// list A01..A06; every value is bound.
namespace monthquery {

// ---- the received-data check ----

enum class RecvDiff { Fee, Name };   // 显示金额有差异的 / 显示姓名有差异的

// The refusal before the check: no code ("请选择要核对的单位保险号！"), a
// month missing ("核对的月份不能为空！"), a month that is no yyyyMM; empty
// when it may run.
QString CheckRecvInput(const QString& code, const QString& payMonth, const QString& month);
// The month list's insured persons of the code and month beside the
// agency's rows of the code and receive month, matched by PrsID: the pairs
// that differ, the month-list persons without a received row and the
// received persons without a month-list row, each kept when it differs from
// the empty other side (no tolerance; NULL amounts are 0, NULL names empty).
// The kinds without a received-data table make the statement fail.
QString RecvCheckSql(const QString& kind, const QString& code, const QString& payMonth, const QString& month,
                     RecvDiff diff, SqlParams* params);
// The receive month proposed on a day: the month after tomorrow's month.
QString ProposedReceiveMonth(const QDate& today);

// ---- the month fee summaries ----

struct FeeSummaryFilter {
    QString kind, month;        // an empty month lists every month
    QString customType;         // empty: every customer type
    QString deptId;             // as a prefix
    QString unitSource;
    QString unitIds;            // "/"-separated client codes
    QString chargeBy;           // 专员 (administrators), as a prefix
};
// The clients' month totals with their finance code, ordered by finance
// code and client; an operator who is no administrator sees his clients
// only. Empty for a wrong kind.
QString FeeSummarySql(const FeeSummaryFilter& filter, SqlParams* params);
// The totals per sub-unit of a client's month.
QString FeeSummaryDetailSql(const QString& kind, const QString& unitId, const QString& month, SqlParams* params);
// The insurance month printed beside a summary: the month after (kind A04
// in its own window: two months after).
QString FeeSummaryInsureMonth(const QString& kind, const QString& month, bool a04Window);

// ---- the monthly statement's insurance figures per client ----

struct KpiFilter {
    QString kind, month;
    QString customType;   // the statement's own customer type; empty: all
    QString chargeBy;     // 专员, as a prefix
};
// The kind's fees, back payments, counts and settled amounts of the month
// summed per client, for clients whose total fee of the kind is above 0
// (every operator sees every client). Empty for a wrong kind.
QString KpiSql(const KpiFilter& filter, SqlParams* params);

// ---- the settlement sheets ----

QString JsdTable(const QString& kind);   // "B_<kind>MonthJSD"
// The sheets of a month.
QString JsdListSql(const QString& kind, const QString& month, SqlParams* params);
// The system's figures of a code and month: the bases and fees of the
// insured month-list rows, and the fees of the confirmed back payments of
// their persons in that month, each row counted once; no row when the month
// list has no insured person of the code.
QString JsdSystemSql(const QString& kind, const QString& code, const QString& month, SqlParams* params);

}  // namespace monthquery
