/*
 * Keeps a running fee balance per client in the database and writes the account entries that
 * explain it. An amount signed by SignedAmount goes into MoveBalance, and the sum that comes back
 * is what WriteMovementEntry should be given. The two writes are separate statements, so they stay
 * in step only inside one transaction held by the caller.
 */
#include "accounts/logic/fee_balance.h"

#include "accounts/logic/acct_steps.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"

namespace feebalance {

namespace {
bool allowed(const ledger::StatementCheck& check, const QString& sql) { return !check || check(sql); }
// A null QString would be bound as SQL null; the entry's text columns get an empty string instead.
QVariant text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
}  // namespace

bool SettlementMovesBalance(const QString& feeType)
{
    const QString t = feeType.trimmed().toLower();
    // Tested after trimming and lower-casing, so " ManageFee " becomes "managefee" and gives
    // false, while an unknown type gives true.
    return !(t == QLatin1String("managefee") || t == QLatin1String("tieshui") || t == QLatin1String("fuli") ||
             t == QLatin1String("fulitieshui"));
}

Decimal SignedAmount(bool receivable, const Decimal& amount)
{
    return receivable ? amount : Decimal::fromInt(0) - amount;
}

Decimal MoveBalance(const QString& unitId, const Decimal& signedAmount, const QDate& date, const ledger::StatementCheck& check)
{
    if (!signedAmount.isValid())
        return {};
    // insert-or-add in one statement that hands back the sum it stored, so
    // that two clerks moving one client's balance both see their own result
    acctsteps::Steps steps(check);
    QSqlQuery* q = nullptr;
    // On a first movement the amount itself becomes the balance; later a stored 100 with a
    // movement of -30 returns 70, and a stored null counts as 0.
    if (!steps.query(q,
                     QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeDate,FeeBalance) values (?,?,?) on conflict (UnitID) do "
                                    "update set FeeBalance=coalesce(B_UnitFeeBalance.FeeBalance,0)+excluded.FeeBalance,"
                                    "FeeDate=excluded.FeeDate returning FeeBalance"),
                     {unitId, date.isValid() ? date : GetServerQDate(), signedAmount.toVariant()}))
        return {};
    if (!q->next()) {
        q->finish();
        return {};
    }
    const Decimal balance = MoneyFromVariant(q->value(0));
    q->finish();
    return balance;
}

Decimal CurrentBalance(const QString& unitId)
{
    const QVariant v = GetValue(QStringLiteral("select FeeBalance from B_UnitFeeBalance where UnitID=?"), {unitId});
    const Decimal d = MoneyFromVariant(v);
    // Anything that doesn't read as valid money gives 0, so a caller can't tell a missing row from
    // a balance of zero.
    return d.isValid() ? d : Decimal::fromInt(0);
}

bool WriteMovementEntry(const MovementEntry& e, const Decimal& balance, const ledger::StatementCheck& check)
{
    const QString sql = QStringLiteral(
        "insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,FeeRemark,FeeBalance,ByTime,"
        "ByPrsName,Remark) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!allowed(check, sql))
        return false;
    const QDate today = GetServerQDate();
    return ExecSQLCmd(sql, {text(e.wageListId), e.unitId, e.feeDate.isValid() ? e.feeDate : today, text(e.feeMonth),
                            text(e.feePrs), e.feeIn.toVariant(), e.feeOut.toVariant(), text(e.feeType), text(e.feeRemark),
                            balance.toVariant(), today, OperatorInfo.OprName, text(e.remark)});
}

}  // namespace feebalance
