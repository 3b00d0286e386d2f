#pragma once
#include "foundation/row_answer.h"
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <functional>

namespace schema { class Schema; }

// The monthly management fee (服务费) of a client: one row per client, month
// and sub-unit in B_UnitMonthFee, generated from the persons on the job,
// corrected and recomputed by the clerk, posted into one receivable of the
// ledger and one charge of the client's fee account, and reversed while that
// receivable is neither collected nor its charge confirmed. Each action that
// writes is one transaction whose state mark is its first write.
namespace monthfee {

void DeclareUnitMonthFeeTable(schema::Schema& s);

// Which clients the list offers.
enum class Generated { No, Yes };            // 未生成 / 已生成
enum class Submitted { All, Yes, No };       // 全部 / 已提交 / 未提交 (with Yes)

// The active clients whose name holds the filter, with or without rows of
// the month; an operator who is no administrator sees his own clients.
SqlFragment UnitListSql(const QString& nameFilter, const QString& month, Generated generated, Submitted submitted);
// The reversal window's list: one entry per posted row of the month, an
// operator who is no administrator seeing the rows in his charge.
SqlFragment PostedListSql(const QString& nameFilter, const QString& month);
// The rows of a client and month (posted ones only with `postedOnly`).
SqlFragment FeeRowsSql(const QString& unitId, const QString& month, bool postedOnly = false);
SqlFragment EmptyRowsSql();

struct Outcome {
    bool ok = true;
    QString message;
    bool warning = false;
};

// The month typed: yyyyMM, or why not.
QString MonthError(const QString& month);

// 生成: the rows of the client and month made again from its persons; the
// client's fee per person, the persons on the job and their own fees.
Outcome Generate(const QString& unitId, const QString& month);
// 计算: the amounts of the client and month are the fee times the persons.
Outcome Compute(const QString& unitId, const QString& month);
// 保存 of one row's edits (管理费/人, 本月人数, 费用合计), only while unposted:
// an amount or a count in any plain form ("1000.", "+1000", ".5", "-0",
// "3."). False with *refusal naming the field and quoting the value it
// refuses ("1e3", "3.5"), or saying the row was posted or is no longer
// there; a failed statement is reported as it fails (*refusal empty).
bool SaveRow(const QString& id, const QHash<QString, QString>& fields, QString* refusal = nullptr);
// The same as a grid's row writer answers: Refused with *reason for a value
// refused (empty after a failed statement, reported as it failed);
// RowClosed ("当前月份已经记账，不能继续！") for a row posted meanwhile;
// RowGone for a row no longer there (a new 生成 of the month).
TRowAnswer WriteRow(const QString& id, const QHash<QString, QString>& fields, QString* reason);

// The current fee row of the window.
struct FeeRow {
    QString unitId, unitName, month;
    QString wageListId;   // empty for generated rows
    QVariant prsCount;    // of this row
    QString boolSubmit;
};

// 记账: one receivable of the total of all the client's rows of the month
// (the current row's persons) and one charge of the client's account.
Outcome Post(const FeeRow& row);
// 反记账: the month's own receivable and charge go, the rows are unposted.
Outcome Reverse(const FeeRow& row);

// The checks before each question (no client / no row / state).
QString CheckPost(const QString& unitId, bool hasRows, const QString& boolSubmit);
QString CheckReverse(const QString& unitId, bool hasRows, const QString& boolSubmit);

using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace monthfee
