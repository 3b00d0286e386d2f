#pragma once
#include "foundation/import_outcome.h"
#include "foundation/lookups.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace schema { class Schema; }

// The monthly archive figures per client company: the archive stock
// (B_UnitMonthArchKPI) and the stock of archives deposited in the archive
// room (B_UnitMonthArchedKPI). A month's rows are made from the client
// register (初始化), filled from the archive registers (生成), their closing
// figures recomputed (计算期末); the opening figures of the first month may
// be typed or, for the deposited stock, imported from a sheet. Every action
// that writes is one transaction; a failure leaves the month as it was.
namespace archkpi {

enum class Kind { Arch, Arched };

void DeclareArchKpiTables(schema::Schema& s);
QString TableOf(Kind kind);

struct Outcome {
    bool ok = true;
    QString message;            // empty: nothing to show
    bool warning = false;       // shown with the warning icon
    bool needsConfirm = false;  // rows of the month exist: ask before replacing
    // 生成: the clients whose rows were filled, and those passed over
    // because they have no wage list of the month (the archive stock)
    int generated = 0;
    int withoutWages = 0;
};

// "请填写月份！" when blank, the format message when no yyyyMM month, else empty.
QString MonthError(const QString& month);

// The window's filter of the listed rows.
struct MonthFilter {
    QString month;         // a prefix of TheMonth; empty: every month
    QString customType;    // empty: all
    QString deptId;        // a department code prefix; empty: all
    QStringList unitIds;   // chosen clients; empty: all
    bool operatorScope = true;   // an operator who is no administrator sees his clients only
};
SqlFragment MonthRowsSql(Kind kind, const MonthFilter& f);

// The opening figures (and the two person counts) may be typed when the
// month is the only month stored in the table.
bool OpeningOpen(Kind kind, const QString& month);
// The typed columns and their captions.
const QStringList& TypedFields();
QString TypedCaption(const QString& field);
// "<caption>必须是不小于0的整数！" unless the text is blank or a whole number >= 0.
QString CountError(const QString& caption, const QString& text);
// Writes the typed counts of one row (by ID), checked first; a blank count
// is stored empty. Inside the caller's transaction when there is one.
Outcome SaveTypedCounts(Kind kind, const QString& id, const QHash<QString, QString>& fields);
// Of these row IDs, those the table no longer holds (deleted by 初始化).
// Empty when the table cannot be read: nothing is taken as gone on a guess.
QStringList RowsGone(Kind kind, const QStringList& ids);

// The insurance kinds the figures name by their usual names (养老保险 ..
// 公积金) are found by the exact name a kind carries in the kind settings.
// The names no kind carries, in their order: their codes and specialists
// stay empty and their insured persons are not counted.
QStringList UnmappedKindNames();
// The warning to show before initialising or generating when some are
// missing (the clerk may go on: an agency may have no such kind), else empty.
QString UnmappedKindsWarning();

// Inside the caller's transaction: holds the month's rows of the kind's
// table (the key "archive-kpi-rows:<table>:<month>") against another
// workstation that writes them (初始化, 全部生成, 单个生成, 计算期末, 导入,
// the typed opening figures), until the transaction ends. Taken before the
// rows are read. False with the reason in *error.
bool LockMonthRows(Kind kind, const QString& month, QString* error = nullptr);

bool MonthHasRows(Kind kind, const QString& month);
// 初始化: one row per client company of the register (an operator who is no
// administrator: his clients only; only their rows are replaced). When rows
// exist and `replace` is false nothing is written and needsConfirm set.
Outcome InitializeMonth(Kind kind, const QString& month, bool replace);

// 单个生成 of one client's row. The archive stock skips a client without a
// wage list of the month: "不存在本月对应的工资及各项费用数据！" (unless quiet).
Outcome GenerateUnit(Kind kind, const QString& month, const QString& unitId, bool quiet);

// 全部生成 of the rows the filter lists, by month-wide statements giving each
// client what 单个生成 gives it. progress(step, steps) may return false to
// cancel: nothing is written then (ok false, no message).
using Progress = std::function<bool(int step, int steps)>;
Outcome GenerateMonth(Kind kind, const MonthFilter& f, const Progress& progress = {});
// What a generation that went through did: "生成完毕，请查看！" when clients
// were filled (and how many were passed over for want of a wage list), or
// that nothing was generated and why.
QString GeneratedMessage(const Outcome& out);

// 计算期末: the closing figures and the difference of every row of the month.
Outcome ComputeClosing(Kind kind, const QString& month);

// The opening-figures sheet of the deposited stock: A the client code, C the
// temporary and D the regular opening count; data from the second row.
const QStringList& ImportHeadings();
// Every row is checked before anything is written; the listed rows of the
// filter are updated, a code not listed is skipped, a blank count kept.
Outcome ImportOpening(const MonthFilter& f, const dataimport::SheetCells& cells, const dataimport::Progress& progress = {});

}  // namespace archkpi
