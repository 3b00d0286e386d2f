#pragma once
#include "accounts/logic/ledger_rows.h"
#include "accounts/logic/settlement.h"
#include "foundation/decimal.h"
#include "foundation/statements.h"

#include <QString>

// A client's fee account (B_UnitFeeInOut): the entries of money collected
// for the client (代收), paid out for it (代缴) and its service fees (收入),
// with an opening amount and a running balance computed for the window
// (management fees stay outside the balance); entries made by hand,
// submitted to finance and confirmed or sent back there.
namespace unitaccount {

using settlement::Outcome;

// ---- 单位帐户管理 ----
struct AccountTotals {
    Decimal opening;   // BillBegin + entries up to the month (without one: entries without a month)
    Decimal closing;
};
AccountTotals Totals(const QString& unitId, const QString& afterMonth);
// 代收代缴: the 期初金额 row, the client's entries other than management
// fees after the month (every one without a month) in coalesce(OrderID,ID)
// order with their running balance in FeeBalance, and the 合计 row.
QString AccountSql(const QString& unitId, const QString& afterMonth, const AccountTotals& totals, SqlParams* params);
// 服务费收入: the client's management-fee entries after the month.
QString IncomeSql(const QString& unitId, const QString& afterMonth, SqlParams* params);

// The dialog's kinds of entry.
enum class EntryKind { Collect /* 代收 */, Pay /* 代缴 */, Income /* 收入 */ };
// The fee codes and names a kind offers ("A01".."A06" named by the kinds).
QStringList KindCodes(EntryKind kind);
QStringList KindNames(EntryKind kind);
// The kind of a stored entry by its fee type.
EntryKind KindOfFeeType(const QString& feeType);

struct EntryInput {
    QString id;            // empty: a new entry
    QString unitId;
    EntryKind kind = EntryKind::Collect;
    QString feeType, summary, amount, date, month, feePrs, accountCode, accountName, memo;
    QString linkedId;      // 对应费用: an open ledger row of the client and fee type
    bool submit = false;   // 保存后自动提交给财务
};
// Saves an entry: 代收 holds the amount in FeeIn, 代缴 and 收入 in FeeOut.
// A new entry linked to a ledger row settles that row in the same
// transaction (refused when it was settled meanwhile). A change of an entry
// a settlement or a difference wrote (it holds FeeBalance) changes only its
// 摘要, 备注 and 会计科目. A submitted entry is refused.
Outcome SaveEntry(const EntryInput& in, const ledger::StatementCheck& check = {});
// 删除: refused for a submitted entry or one a settlement or difference
// wrote; reopens the linked ledger row when WageListID names a row of the
// client and the entry's fee type.
Outcome DeleteEntry(const QString& id, const ledger::StatementCheck& check = {});
// 提交 to finance.
Outcome SubmitEntry(const QString& id);

// The ledger picker of the dialog: the client's open rows of the fee type.
QString OpenRowsSql();
SqlParams OpenRowsParams(const QString& unitId, const QString& feeType);

// ---- 财务收费确认 ----
// Submitted, unconfirmed entries of every client or of one.
QString FinanceSql(const QString& unitId, SqlParams* params);
// 收费确认 (the operator's code and the server's date) and 撤销 act only on
// a submitted, unconfirmed entry.
Outcome ConfirmEntry(const QString& id);
Outcome RevokeEntry(const QString& id);

// ---- 单位福利费领用 ----
QString WelfareSql(const QString& unitId, const QDate& from, const QDate& to, SqlParams* params);
struct WelfareInput {
    QString unitId, date, month, amount, feePrs, remark, memo;
};
Outcome SaveWelfareUse(const WelfareInput& in);

}  // namespace unitaccount
