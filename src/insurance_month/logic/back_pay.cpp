/*
 * Changes single back-payment records in the table that belongs to a kind: stores the period,
 * computes the two fees and reads them back. The writing functions check their input first, then
 * work inside a transaction and demand that the update hits exactly one row, rolling back
 * otherwise. The update repeats the state conditions in its where clause, so a record that has
 * moved on is not overwritten. A refusal carries a message for the user; success reports one row.
 */
#include "insurance_month/logic/back_pay.h"

#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/step_runner.h"
#include "insurance_month/logic/month_list.h"

#include <QSqlQuery>

namespace backpay {

using monthreg::StepOutcome;

namespace {

StepOutcome refused(const QString& message)
{
    StepOutcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// An id that does not exist gets this answer too, since the callers see only that no row matched.
QString changedMeanwhile() { return QStringLiteral("当前记录已被他人处理，本次操作未做任何修改！"); }

}  // namespace

QString PeriodFormatMessage() { return QStringLiteral("补缴区间格式不正确，应为yyyyMM-yyyyMM！"); }
QString PeriodOrderMessage() { return QStringLiteral("开始月份不能大于结束月份！"); }
QString NoMonthCountMessage() { return QStringLiteral("月数不能为空！"); }
QString MonthCountMessage() { return QStringLiteral("月数必须是正整数！"); }

// There are three results: a message refuses the text, counted gives the number of months, and
// neither of them means an incomplete text such as "2024", which SetPeriod stores without a count.
Period CheckPeriod(const QString& text)
{
    Period out;
    const QStringList parts = text.split(QLatin1Char('-'));
    const QString from = parts.value(0).trimmed();
    const QString to = parts.value(1).trimmed();
    // Only a part of six characters is tested as a month; other lengths fall through to the
    // uncounted result.
    for (const QString& part : {from, to})
        if (part.size() == 6 && !IsMonthStr(part)) {
            out.message = PeriodFormatMessage();
            return out;
        }
    if (from.size() != 6 || to.size() != 6)
        return out;
    // Comparing as text gives month order because both parts are yyyyMM: "202312" sorts before
    // "202401". Equal months are allowed.
    if (from > to) {
        out.message = PeriodOrderMessage();
        return out;
    }
    out.counted = true;
    // The period is joined again from the trimmed parts, so spaces around the dash do not reach
    // the count.
    out.months = monthlist::PeriodMonthCount(from + QLatin1Char('-') + to, 1);
    return out;
}

StepOutcome SetPeriod(const QString& kind, const QString& id, const QString& period)
{
    const QString table = monthreg::BackPayTable(kind);
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    const Period p = CheckPeriod(period);
    if (!p.message.isEmpty())
        return refused(p.message);
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    // A null flag counts as '0'. Testing both flags in the update itself leaves no gap between the
    // check and the write.
    const QString applied = QStringLiteral(" where Id=? and coalesce(boolSubmit,'0')='0' and coalesce(boolEffect,'0')='0'");
    StepRunner run;
    // A period that was not counted changes InsureMonth alone; MonthCounts keeps its stored value.
    const int n = p.counted ? run.exec(QStringLiteral("update %1 set InsureMonth=?,MonthCounts=?").arg(table) + applied,
                                       {period, p.months, id.toLongLong()})
                            : run.exec(QStringLiteral("update %1 set InsureMonth=?").arg(table) + applied, {period, id.toLongLong()});
    // A negative result is reported as a failed save, zero as a record that no longer meets the
    // conditions.
    if (n != 1) {
        tx.rollback();
        return refused(n < 0 ? QStringLiteral("补缴区间保存失败，本次操作未做任何修改！") : changedMeanwhile());
    }
    if (!tx.commit())
        return refused(LastTransactionError());
    StepOutcome out;
    out.rows = 1;
    return out;
}

// The number of months comes from the caller, not from the MonthCounts that SetPeriod stores. Only
// boolEffect blocks the computation; boolSubmit is not tested here.
StepOutcome ComputeFees(const QString& kind, const QString& id, const QString& month, const QString& monthCount)
{
    const QString table = monthreg::BackPayTable(kind);
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    if (monthCount.trimmed().isEmpty())
        return refused(NoMonthCountMessage());
    // a whole number of months, at least one
    bool whole = false;
    const QString typed = monthCount.trimmed();
    const qlonglong count = typed.toLongLong(&whole);
    // toLongLong would accept "+3", so the sign is refused separately. "3.5" and "abc" leave whole
    // false, and the accepted range is 1 to 1200.
    if (!whole || count < 1 || typed.startsWith(QLatin1Char('+')) || count > 1200)
        return refused(MonthCountMessage());
    const Decimal months = Decimal::fromInt(count);
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    QSqlQuery q(Connection());
    QString err;
    if (!OpenQuery(q,
                   QStringLiteral("select InsureBasic,UnitRate,PrsRate,PrsName from %1 where Id=? and TheMonth=? and "
                                  "coalesce(boolEffect,'0')='0'")
                       .arg(table),
                   {id.toLongLong(), month.trimmed()}, &err)) {
        tx.rollback();
        return refused(err);
    }
    if (!q.next()) {
        tx.rollback();
        return refused(changedMeanwhile());
    }
    const Decimal zero = Decimal::fromInt(0);
    // A null basis or rate counts as zero and so gives a zero fee, instead of ending in the "not a
    // number" refusal below.
    const auto stored = [&](int i) { return q.value(i).isNull() ? zero : MoneyFromVariant(q.value(i)); };
    const Decimal base = stored(0);
    // Rates are percentages. A basis of 4000 at rate 16 for 3 months is 192000, divided by 100 to
    // 1920.00. Dividing once, after the products, avoids rounding each month separately.
    const auto fee = [&](const Decimal& rate) { return (base * rate * months).dividedBy(100, 2); };
    const Decimal unitFee = fee(stored(1)), prsFee = fee(stored(2));
    const QString name = q.value(3).toString();
    // Ends the result set before the update runs on the same connection; the fees and the name
    // have been copied out by now.
    q.finish();
    if (!unitFee.isValid() || !prsFee.isValid()) {
        tx.rollback();
        return refused(QStringLiteral("%1的基数或比例不是数字！").arg(name));
    }
    StepRunner run;
    const int n = run.exec(QStringLiteral("update %1 set UnitFee=?,PrsFee=? where Id=? and coalesce(boolEffect,'0')='0'").arg(table),
                           {unitFee.toVariant(), prsFee.toVariant(), id.toLongLong()});
    if (n != 1) {
        tx.rollback();
        return refused(n < 0 ? QStringLiteral("%1的记录保存失败，本次操作未做任何修改！").arg(name) : changedMeanwhile());
    }
    // Success is reported only after the commit; until then the new fees can still be lost.
    if (!tx.commit())
        return refused(LastTransactionError());
    StepOutcome out;
    out.rows = 1;
    return out;
}

// The out values are written only when true is returned, and both pointers must be valid. False
// covers an unknown kind, a failed query and a missing record; a null fee comes back as a null
// variant.
bool StoredFees(const QString& kind, const QString& id, QVariant* unitFee, QVariant* prsFee)
{
    const QString table = monthreg::BackPayTable(kind);
    if (table.isEmpty())
        return false;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select UnitFee,PrsFee from %1 where Id=?").arg(table), {id.toLongLong()}, nullptr, true) ||
        !q.next())
        return false;
    *unitFee = q.value(0);
    *prsFee = q.value(1);
    q.finish();
    return true;
}

}  // namespace backpay
