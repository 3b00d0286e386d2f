/*
 * Sets one new base for everybody insured in a kind and turns an operator's level string into the
 * kinds it opens. UpdateKindBase runs its checks in a fixed order, each with its own outcome, and
 * writes in one transaction after the last of them. KindBaseTooLarge is its range check and also
 * works alone, giving the reason as text.
 */
#include "insurance/logic/base_update.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/typed_amount.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

QStringList KindsOfDataLevel(const QString& dataLevel)
{
    QStringList kinds;
    const QStringList& all = InsureKinds();
    // The loop ends with the shorter of the two, so a short level string leaves the later kinds
    // out and surplus characters are ignored.
    for (int i = 0; i < all.size() && i < dataLevel.size(); ++i)
        if (dataLevel.at(i) == QLatin1Char('1'))
            kinds << all.at(i);
    return kinds;
}

QString KindBaseTooLarge(const QString& insureId, const QString& baseText)
{
    QVariant bound;
    QString why;
    const QString t = baseText.trimmed();
    const Decimal base = Decimal::fromString(t);
    // a plain number too long to be read exactly is out of range too
    if ((!base.isValid() && PlainNumberText(t).isEmpty()) || BindTypedNumber(QStringLiteral("E_UnitPerson"), insureId + QStringLiteral("Basic"),
                                           QStringLiteral("新基数"), t, base, &bound, &why))
        return {};
    return why;
}

BaseUpdateOutcome UpdateKindBase(const QString& insureId, const QString& baseText, int* rows, bool checkOnly)
{
    if (rows)
        *rows = 0;
    const QString t = baseText.trimmed();
    if (t.isEmpty())
        return BaseUpdateOutcome::Blank;
    const Decimal base = Decimal::fromString(t);
    if (!base.isValid()) {
        // digits too many to read: a negative one is below 0, any other out
        // of the column's range; text that is no number says so
        const QString plain = PlainNumberText(t);
        if (plain.isEmpty())
            return BaseUpdateOutcome::NotNumber;
        if (plain.startsWith(QLatin1Char('-')))
            return BaseUpdateOutcome::Negative;
        return BaseUpdateOutcome::TooLarge;
    }
    if (base.isNegative())
        return BaseUpdateOutcome::Negative;
    if (!KindBaseTooLarge(insureId, t).isEmpty())
        return BaseUpdateOutcome::TooLarge;
    if (!IsMoneyAmount(base))
        return BaseUpdateOutcome::TooManyDecimals;
    // The kind becomes part of column names below, where no bound parameter can stand, so this
    // check must come before the statement is built.
    if (!IsInsureKind(insureId))
        return BaseUpdateOutcome::BadKind;
    if (checkOnly)
        return BaseUpdateOutcome::Done;
    // For A01 this gives "set A01Basic=? where coalesce(boolA01,'0')='1'"; a null flag counts as
    // not insured.
    const QString sql = QStringLiteral("update e_unitperson set %1Basic=? where coalesce(bool%1,'0')='1'").arg(insureId);
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        MsgBox(WithTransactionReason(kBaseUpdateFailed), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return BaseUpdateOutcome::Failed;
    }
    QSqlQuery q(Connection());
    q.prepare(sql);
    q.addBindValue(RoundMoney(base).toVariant());
    if (!q.exec()) {
        const QString error = q.lastError().text().trimmed();
        ReportFailedStatement(sql, error.isEmpty() ? kStatementFailedText : error);
        return BaseUpdateOutcome::Failed;
    }
    const int n = q.numRowsAffected();
    if (!tx.commit())
        return BaseUpdateOutcome::Failed;
    // The count is handed out only after the commit, so *rows stays 0 on every failed path.
    if (rows)
        *rows = n;
    return BaseUpdateOutcome::Done;
}
