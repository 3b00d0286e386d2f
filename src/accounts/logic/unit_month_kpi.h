#pragma once
#include "foundation/lookups.h"
#include "foundation/statements.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TransactionGuard;
namespace schema { class Schema; }

// The monthly figures of the client companies (B_UnitMonthKPI): a month's
// rows made from the client register (初始化), each client's figures filled
// from its posted fee rows, back payments, finance receipts, the agency's
// statistics and the change registers, with values carried over from the
// client's previous row (生成), and the month's register of clients added
// and removed (B_MonthUnitChange). Every action that writes is one
// transaction; a failure leaves the month as it was.
namespace unitkpi {

// The per-department summary and the labour-dispatch counts built from it.
void DeclareKpiTables(schema::Schema& s);

struct Outcome {
    bool ok = true;
    QString message;        // empty: nothing to show
    bool warning = false;   // shown with the warning icon
    bool needsConfirm = false;   // rows of the month exist: ask before replacing
};

// The month typed: "请填写月份！" when blank, the format message when it is
// no yyyyMM month, else empty.
QString MonthError(const QString& month);
QString FailedMessage(const QString& action);   // "<action>失败，本次操作未做任何修改！"

// The window's filter of the month's rows.
struct MonthFilter {
    QString month;
    QString customType;     // empty: all
    QString deptId;         // a department code prefix; empty: all
    bool onlyNew = false;   // 只显示新增客户: clients with an "增加" entry of the month
    QStringList unitIds;    // chosen clients; empty: all
};

// The rows the generation window shows (the operator's clients only, for
// one who is no administrator), by client code.
SqlFragment MonthRowsSql(const MonthFilter& f);
// The month's change entries.
SqlFragment ChangeRowsSql(const QString& month);
// The opening counts of the five kinds may be typed when the text of the
// client codes names no row with a list code before or after the month.
bool OpeningCountsOpen(const QString& unitIdsText, const QString& month);

// 初始化: the month's rows made again from the clients not stopped (an
// operator who is no administrator replaces only his clients' rows). When
// rows exist and `replace` is false nothing is written and needsConfirm set.
// Two at once leave one row per client: the month's rows are asked for
// after another workstation's 初始化 is in. *deletedIds gets the keys (Id)
// of the rows it deleted and made anew.
bool MonthHasRows(const QString& month);
Outcome InitializeMonth(const QString& month, bool replace, QStringList* deletedIds = nullptr);
// Inside the caller's transaction: holds the month's rows (the key
// "unit-kpi-rows:<month>") against another workstation that writes them
// (初始化, 全部生成, 单个生成, the monthly statement's 调入), until the
// transaction ends. Taken before the rows are read: a generation beside an
// 初始化 waits for it and fills the new rows. False with the reason in *error.
bool LockMonthRows(const QString& month, QString* error = nullptr);

// "保存" of the generation grid: the typed figures of one row (by its key
// Id, fields by column name), in one transaction holding the month's rows
// (LockMonthRows). The refusal or failure text, or empty when stored:
// typedrow::kRowGone when the row is no longer there (another
// workstation's 初始化 made the month's rows again); nothing written then.
QString SaveMonthRow(const QString& id, const QHash<QString, QString>& fields);

// 单个生成 of one client's row. A client without a wage list of the month
// gives "<name> 不存在本月对应的工资及各项费用数据！" (unless quiet); one
// without a posted fee row is skipped silently; either keeps its row.
Outcome GenerateUnitMonthKPI(const QString& month, const QString& unitId, bool quiet, const QString& unitName);

// 全部生成 of the rows the filter shows, by month-wide statements giving
// each client the figures 单个生成 gives it. progress(step, steps) may
// return false to cancel: nothing is written then (ok false, no message).
using Progress = std::function<bool(int step, int steps)>;
Outcome GenerateMonth(const MonthFilter& f, const Progress& progress = {});

// The change tab: one entry of the client (增加/减少) with the server date
// and the operator's code; an entry deleted by its key.
Outcome AddChange(const QString& month, const QString& unitId, const QString& changeType);
Outcome DeleteChange(const QVariant& id);

// Test seam: called before every statement that writes; false makes it fail.
using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

// ---- shared by the summary and the counts ----
// One statement of an action's transaction; reported and false on failure
// or when the test hook refuses it.
bool Exec(const QString& sql, const SqlParams& params = {});
// Inside the caller's transaction `tx`, before an action writes a month's
// rows anew: the answer it gives instead of writing. FailedMessage(action)
// when the transaction did not start; needsConfirm (rolled back) when the
// month has rows (`monthHasRows`, asked inside the transaction; its answer
// in *hasRows) and `replace` is false. A non-empty `lockKey` is taken
// (LockStep) before the rows are asked for, so that two rewrites of the
// month take turns; FailedMessage(action) when it cannot be taken.
std::optional<Outcome> RefuseRewrite(TransactionGuard& tx, const QString& action, bool replace,
                                     const std::function<bool()>& monthHasRows, bool* hasRows = nullptr,
                                     const QString& lockKey = {});

}  // namespace unitkpi
