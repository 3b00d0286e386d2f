/*
 * Signs ledger amounts as balance moves and writes such a move to the client's stored balance. The
 * two move functions only do arithmetic and touch no data. AddToBalance sends its statements
 * through run, which opens no transaction, so the caller's transaction has to hold the update and
 * the possible insert together.
 */
#include "accounts/logic/balance_takeback.h"

#include "foundation/dialect.h"
#include "foundation/statements.h"

#include <QSqlError>
#include <QSqlQuery>

namespace balancetakeback {

Decimal SettlementMove(bool receivable, const QString& feeType, const Decimal& payFee)
{
    // Trimmed and lower-cased first, so " ManageFee" also counts as managefee and moves nothing.
    const QString t = feeType.trimmed().toLower();
    if (t == QLatin1String("managefee") || t == QLatin1String("tieshui") || t == QLatin1String("fuli") ||
        t == QLatin1String("fulitieshui"))
        return Decimal::fromInt(0);
    // A payable of 120.50 gives -120.50, a receivable of the same amount 120.50.
    return receivable ? payFee : Decimal::fromInt(0) - payFee;
}

Decimal DifferenceMove(bool receivable, const Decimal& diffFee)
{
    return receivable ? diffFee : Decimal::fromInt(0) - diffFee;
}

namespace {
bool run(const QString& sql, const SqlParams& params, const StatementCheck& check, int* rows)
{
    if (check && !check(sql)) {
        ReportFailedStatement(sql, QStringLiteral("refused"));
        return false;
    }
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    *rows = q.numRowsAffected();
    return true;
}
}  // namespace

bool AddToBalance(const QString& unitId, const Decimal& amount, const StatementCheck& check)
{
    const QVariant today = GetServerQDate();
    int rows = 0;
    if (!run(QStringLiteral("update B_UnitFeeBalance set FeeBalance=round(coalesce(FeeBalance,0)+?,2),FeeDate=? where UnitID=?"),
             {amount.toVariant(), today, unitId}, check, &rows))
        return false;
    // No changed row means that the client has no balance row yet, so the amount itself becomes
    // the first balance.
    if (rows > 0)
        return true;
    return run(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeDate,FeeBalance) values (?,?,?)"),
               {unitId, today, RoundMoney(amount).toVariant()}, check, &rows);
}

}  // namespace balancetakeback
