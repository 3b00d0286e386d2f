#pragma once
#include "foundation/lookups.h"

#include <QString>
#include <functional>

// Taking back what was booked for one wage or insurance list of a client:
// its posting or approval (费用反审核), the back office's posting of an
// insurance-only client (保险反记账), or its financial settlement
// (财务结算反记账). Each reversal is one transaction whose first write is the
// state mark, taken only from the booked state; the guards run again inside.
namespace listreverse {

enum class Kind {
    Posting,      // 费用反审核: TfrmGZNO
    BackOffice,   // 保险反记账: TfrmGZNO_BX
    Settlement,   // 财务结算反记账: TfrmGZCWNO
};

// The clients offered: those with a booked list not paid out whose name
// holds the filter (the back office: insurance-only clients); an operator
// who is no administrator sees his own clients.
SqlFragment UnitListSql(Kind kind, const QString& nameFilter);
// The client's booked lists the window offers, newest wage month first.
SqlFragment WageListsSql(Kind kind, const QString& unitId);
// The detail grids of a list (empty statements for an empty list id).
SqlFragment PersonsSql(Kind kind, const QString& wageListId);
SqlFragment FeeRowsSql(const QString& wageListId);
// The account entries a settlement of the list wrote: those of the list and
// those linked to one of its ledger rows.
SqlFragment EntriesSql(const QString& wageListId);

struct Refusal {
    QString message;   // empty: the reversal may be asked for
    QString title;     // "提示" or "警告"
};

// The checks before the question, in order. `entriesShown`: the settlement
// window's entry grid holds rows.
Refusal CheckReversal(Kind kind, const QString& unitId, const QString& wageListId, bool entriesShown = true);
// The question asked before a reversal.
QString Question(Kind kind);

struct Outcome {
    bool ok = true;
    QString message;
    QString title = QStringLiteral("提示");
};
Outcome Reverse(Kind kind, const QString& unitId, const QString& wageListId);

using StatementHook = std::function<bool(const QString& sql)>;
void SetStatementHook(StatementHook hook);

}  // namespace listreverse
