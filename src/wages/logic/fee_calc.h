#pragma once
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

// The fee calculation pipeline's workbench ("测算3—费用计算"): a client's
// unsubmitted lists are prepared from their recorded insurance changes,
// carried deductions and last month's clearing, calculated by the wage
// engine, settled, given their pre-collected total and submitted ("2").
// Every action that writes is one transaction that re-checks the list it
// acts on; a failure changes nothing.
namespace feecalc {

// The client list's radio buttons: 所有, 代发工资, 不代发工资.
enum class ChargeWage { All, Yes, No };
// Clients in state 正常 whose name holds the filter, in the operator's scope.
SqlFragment UnitListSql(const QString& nameFilter, ChargeWage which);

// The pre-collection range typed in `Remark`: empty, or "yyyyMM-yyyyMM"
// with the first month not after the second. The refusal text, or empty.
QString RemarkRefusal(const QString& remark);
// The months the range covers (1 for an empty range).
int RemarkMonths(const QString& remark);

struct Outcome
{
    bool ok = false;
    QString message;
    QStringList warnings;   // shown before the message; the work went on
};

// Messages of the guards.
inline const QString kNoUnit = QStringLiteral("请先选择单位名称！");
inline const QString kNoTieShui = QStringLiteral("贴税不能为空！");
inline const QString kNoList = QStringLiteral("当前没有选择工资列表，不能继续！");
inline const QString kAskCalc = QStringLiteral("计算会导致现有的数据被初始化，确定计算吗？");
inline const QString kCalcDone = QStringLiteral("计算完成,请查看并核对！");
inline const QString kClearingWarning =
    QStringLiteral("上月不成功的减少人员在本次人员列表中不全，可能导致费用计算不准确！");

struct CalcOptions
{
    bool insure = true, sds = true, factWage = true;   // 计算项目
    QString rate;     // 贴税, percent
    QString remark;   // the list's pre-collection range as typed (stored with the total)
    // The preparation by statements and each engine item a call of its own,
    // the list's rows read and written again each time: the slow path, kept
    // to compare the one pass against.
    bool itemByItem = false;
};
// Analyses the list's wage rows, the person ledger, the fee rows and the
// change tables where their statistics are outdated; CalculateList calls it
// before its transaction.
void PrepareFeeStatistics();
// "费用计算": the steps of the list's type, the summary rows and the
// pre-collected total, in one transaction. The preparation of a normal list
// and the engine's items run in one pass of the engine: the list's rows read
// once and each written once with every item's columns. `progress` gets the
// position (1..100) after each step (each engine item as it is computed).
Outcome CalculateList(const QString& unitId, const QString& wageListId, const CalcOptions& options,
                      const std::function<void(int)>& progress = {});
// "单位汇总计算": the provincial serious-illness amount on the current
// summary row, the engine's summary total and the pre-collected total with it.
Outcome CalculateUnitTotal(const QString& unitId, const QString& wageListId, qlonglong feeRowId, const QString& rate,
                           const QString& remark);
// The list grid's edits of `Remark` and `TotalFee` (by field name): the
// range checked, then both as typed, while the list is open (the client's
// lists held). The refusal or failure text, or empty. Inside the caller's
// transaction when there is one.
QString SaveListRow(const QString& wageListId, const QHash<QString, QString>& fields);

// The submit refusal before the question; empty when it may be submitted.
QString SubmitRefusal(const QString& wageListId);
Outcome SubmitList(const QString& wageListId);
Outcome DeleteList(const QString& wageListId);

// ---- prints ----
enum class PrintEntry { SubSummary, Summary, Detail1, Detail2 };
struct PrintContext
{
    QString unitId, unitName;
    QString subUnit;        // the person filter's sub-unit ("全部": the whole client)
    QString theMonth;       // the list's natural month
    QString remark;         // the list's pre-collection range
    QString feeWageMonth;   // wagemonth of the current summary row
    QString operatorName;
};
// The report variables of a print entry as (name, value) texts, in the
// order they are set; the window sets those its layout declares, each as a
// plain value.
std::vector<std::pair<QString, QString>> PrintVariables(PrintEntry entry, const PrintContext& c);

}  // namespace feecalc
