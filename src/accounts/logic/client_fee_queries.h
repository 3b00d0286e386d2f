#pragma once
#include "foundation/statements.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The client fee queries: the clients' fees totalled per natural and wage
// month (单位费用查询), the insurance rows of the ledger per kind (单位保险费用
// 统计), the posted fee rows of one kind with their persons (单位保险费用查询)
// and the clients added and removed per month (单位增减变化查询). They only
// read. Every value is bound, typed text searched with escaped patterns, the
// chosen clients bound as a list, dates bound as dates.
namespace clientfee {

// A range of yyyyMM months or of dates applies only when both ends are set.
struct MonthRange {
    QString from, to;
    bool applies() const { return !from.trimmed().isEmpty() && !to.trimmed().isEmpty(); }
};
struct DateRange {
    QDate from, to;
    bool applies() const { return from.isValid() && to.isValid(); }
};

// Checks a month range as typed: empty when both ends are months or both
// are empty (the range then does not apply), else the message naming it
// (also when only one end is filled).
QString MonthRangeError(const MonthRange& range, const QString& what);

// Tri-state choices: 0 全部, 1 是, 2 否.
enum { All = 0, Yes = 1, No = 2 };

struct UnitFeeConditions {
    QStringList unitIds;
    QString chargeBy;
    MonthRange wageMonths, theMonths;
    DateRange jzDates, dzDates, developDates;
    // 分项查看: the wage type (-1 全部, else the list type "0".."2") and the
    // three states of the list
    bool partView = false;
    int boonType = -1;
    int submitted = All, posted = All, paidOut = All;
    int customType = 0;   // 0 全部, 1 劳务派遣, 2 人事代理
    QString unitSource, developPrs, developDept, deptId;
};
QString UnitFeeSql(const UnitFeeConditions& c, SqlParams* params);

struct InsureConditions {
    QString kind = QStringLiteral("A01");
    QStringList unitIds;
    QString typedName;   // a typed client name (only when no client is picked)
    QString chargeBy, unitSource, unitInsureCode, deptId;
    MonthRange payMonths, theMonths;
};
// 单位保险费用统计: the kind's ledger rows, payables as stored, receivables
// negated.
QString InsureLedgerSql(const InsureConditions& c, SqlParams* params);
// 单位保险费用查询: the posted fee rows with a positive client or person fee
// of the kind.
QString FeeSortSql(const InsureConditions& c, SqlParams* params);
// The persons of a fee row with fees of the kind (an empty sub-unit: all the
// list's persons).
QString FeeSortPersonsSql(const QString& kind, const QString& wageListId, const QString& subUnitName, SqlParams* params);
QString FeeSortNoPersonsSql();

struct ChangeConditions {
    QStringList unitIds;
    QString chargeBy;     // 操作人员: the clients in his charge and the rows he registered
    int customType = 0;   // 0 全部, 1 劳务派遣, 2 人力资源外包 (人事代理)
    QString changeType;   // "增加", "减少" or empty
    MonthRange months;
    QString deptId;
    DateRange byDates;
};
QString ChangeSql(const ChangeConditions& c, SqlParams* params);

}  // namespace clientfee
