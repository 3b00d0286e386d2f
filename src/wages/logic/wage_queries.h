#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The read-only wage queries: clients without a list in a month, each
// person's average wage over a client's lists, the wage lists with their
// details and prints, a person's wage rows, the income tax per person,
// client and month, and the person changes of posted lists. Every value is
// bound (chosen clients as a bound list, texts matched with LIKE escaped);
// columns and tables come from code. No statement adds an operator scope.
namespace wagequeries {

inline const QString kHint = QStringLiteral("提示");
inline const QString kNoMonth = QStringLiteral("请选择查询的自然月份！");
inline const QString kBadTheMonth = QStringLiteral("自然月份格式不正确，应为yyyyMM！");
inline const QString kBadWageMonth = QStringLiteral("工资月份格式不正确，应为yyyyMM！");
inline const QString kNoUnit = QStringLiteral("请选择一个单位！");
inline const QString kNoList = QStringLiteral("请先选择工资列表！");
inline const QString kNoDetail = QStringLiteral("没有明细数据！");

// The display names of the wage-list types "0".."3"; another code as stored.
QString WageTypeName(const QString& code);
// A yyyyMM month: six digits, a month 01..12.
bool IsQueryMonth(const QString& month);

// A state radio group: 全部 (no condition), 是, 否.
enum class Tri { All, Yes, No };

// ---- 未做预算单位列表 ----
enum class CustomKind { All, Dispatch, Agency };
struct GapConditions {
    QString month;    // 自然月份, yyyyMM
    QString deptId;   // the department and those below it
    CustomKind kind = CustomKind::All;
};
// The refusal before the query (no month, a month not yyyyMM), or empty.
QString GapRefusal(const GapConditions& c);
// Active clients without a list of any type in the month, with their
// department's name (DeptName; empty for a code without a department).
SqlFragment GapSql(const GapConditions& c);

// ---- 个人平均工资查询 ----
struct AverageConditions {
    QString unitId;
    QString wageFrom, wageTo;   // applied only when both are filled
    QString theFrom, theTo;
    QString prsName, prsCode, sex;
};
// The averaged columns, in the order shown.
const QStringList& AverageColumns();
// Each person now under the client with wage rows of the client's lists in
// the ranges: MonthCount (the wage rows) and per column the sum of its
// non-empty values divided by their count, to the fen, half away from zero
// (the same on both engines). Empty when no client is chosen.
SqlFragment AverageSql(const AverageConditions& c);

// The person record of the 基本信息 tabs, by name (no photo).
SqlFragment PersonInfoSql(const QString& prsId);

// ---- 费用计算查询 ----
struct ListConditions {
    QStringList unitIds;
    QString chargeBy, unitSource, deptId;
    QString wageFrom, wageTo, theFrom, theTo;
    bool part = false;    // 分项查看: the groups below count only then
    int boon = -1;        // -1 全部, else the type code 0..3
    Tri submitted = Tri::All, posted = Tri::All, paidOut = Tri::All;
};
SqlFragment ListSql(const ListConditions& c);
// The details of a list: its fee rows, its person changes (kind empty) or
// a kind's changes, back payments and base changes, its persons.
SqlFragment UnitFeeSql(const QString& wageListId);
enum class ChangeSet { Person, Insurance, BackPay, Basic };
SqlFragment ChangeSql(ChangeSet set, const QString& wageListId, const QString& kind);
SqlFragment ListPersonsSql(const QString& wageListId);

// The prints of the list query.
enum class PrintEntry { SubSummary, Summary, Detail1, Detail2 };
// The layout slot of a print entry: 明细(二) 1, 明细(一) 2, the summaries 3.
int PrintSlot(PrintEntry entry);
struct PrintContext {
    QString unitId;
    QString theMonth, wageMonth;   // of the current list row
    QString remark;                // its pre-collection range
    QString feeWageMonth;          // wage month of the current fee row
    QString operatorName;
};
// "总汇总打印": one row summing the list's fee rows, the months of the list.
SqlFragment SummaryRowSql(const QString& wageListId, const PrintContext& c);
// The variables of a print as (name, value); values are plain texts (the
// report quotes them), set where the layout declares them.
std::vector<std::pair<QString, QString>> PrintVariables(PrintEntry entry, const PrintContext& c);

// ---- 个人费用查询 ----
struct PersonConditions {
    QStringList unitIds;
    QString chargeBy, deptId;
    QString wageFrom, wageTo, theFrom, theTo;
    bool part = false;
    int boon = -1;
    Tri posted = Tri::All, paidOut = Tri::All;
    QString prsName, prsCode, sex;
};
SqlFragment PersonWageSql(const PersonConditions& c);

// ---- 个人所得税查询 ----
struct TaxConditions {
    QStringList unitIds;
    QString chargeBy, deptId;
    QString wageFrom, wageTo, theFrom, theTo;
    Tri posted = Tri::All;
};
// The tax stored on the rows (only rows with a positive tax), summed per
// person, client and natural month, beside the taxable wage (less the
// pre-tax contributions of the kinds marked so), the amount above the
// threshold and its bracket's rate and quick deduction (empty outside the
// brackets). Empty with *error ("个人所得税参数不是有效数字，请检查！") when
// the threshold or a bracket is no number.
SqlFragment TaxSql(const TaxConditions& c, QString* error);

// ---- 人员异动查询 ----
struct ChangeConditions {
    QStringList unitIds;
    QString chargeBy, unitSource, prsName, archType, deptId;
    QString wageFrom, wageTo, theFrom, theTo;
    int changeType = 0;          // 0 全部, 1 增加, 2 减少
    Tri archived = Tri::All;     // 已入档 / 未入档
    CustomKind kind = CustomKind::All;   // 劳务派遣 / 人力资源外包 (人事代理)
};
// Person changes of posted lists, of persons still under the same client.
SqlFragment ChangeDetailSql(const ChangeConditions& c);
// Per client: 增加 and 减少 counted.
SqlFragment ChangeCountSql(const ChangeConditions& c);

}  // namespace wagequeries
