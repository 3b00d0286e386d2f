/*
 * Computes income tax from a table of brackets, once in Decimal and once as SQL text, and looks
 * after the stored brackets and threshold. LoadTaxTable reads and checks the parameters; the
 * calculating functions and the ...Expr functions then work on that TaxTable without touching the
 * database, while the Build... functions load it themselves on each call. The two forms follow one
 * rule, brackets open below and closed above, so a change to one must be made in the other.
 * SaveBracket locks, checks against the stored rows and writes in one transaction, which keeps the
 * brackets from overlapping.
 */
#include "wages/logic/tax_brackets.h"
#include "foundation/step_failure.h"

#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

namespace taxbrackets {

namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// sources are initialised.
const Decimal& Zero()
{
    static const Decimal z = Decimal::fromInt(0);
    return z;
}

// A stored amount: a number with at most 2 decimals (the SQL forms work in
// whole fen); a rate with at most 4.
bool usableAmount(const Decimal& v) { return IsMoneyAmount(v); }
// In percent, 0 and 100 included. The limit of 4 decimals is what lets scaledInt(b.sl, 4) give a
// whole number without loss.
bool usableRate(const Decimal& v)
{
    return v.isValid() && v.rounded(4) == v && !v.isNegative() && v <= Decimal::fromInt(100);
}

// The whole number of `v` × 10^shift (v has at most `shift` decimals).
QString scaledInt(const Decimal& v, int shift)
{
    // Multiplies by 10 `shift` times: 1600 with shift 2 gives "160000", a rate of 3.5 with shift 4
    // gives "35000".
    Decimal f = Decimal::fromInt(1);
    for (int i = 0; i < shift; ++i)
        f = f * Decimal::fromInt(10);
    return (v * f).toString(0);
}

// The amount of an expression in whole fen.
QString fen(const QString& base) { return QStringLiteral("cast(round((%1)*100) as bigint)").arg(base); }

// round(n / 10^6) half away from zero, in whole numbers, then as yuan.
QString yuanOfMicroFen(const QString& n)
{
    // Whole-number division drops the remainder, so half a unit is added first, with the sign of
    // n: 1500000 gives 2 fen (0.02), -1500000 gives -2 fen (-0.02). The final divisor has to be
    // 100.0; dividing by a whole 100 would cut off the fen.
    return QStringLiteral("(case when %1<0 then (%1-500000)/1000000 else (%1+500000)/1000000 end)/100.0").arg(n);
}

QString frame(const QString& body) { return QStringLiteral("Round(") + body + QStringLiteral(",2)"); }

// The monthly frame: 0 below the threshold, one branch per bracket.
template <class Value>
QString monthFrame(const TaxTable& t, const QString& base, Value value)
{
    // The amount above the threshold in fen, in brackets of its own because it is put into
    // comparisons and products below.
    const QString d = QStringLiteral("(") + fen(base) + QLatin1Char('-') + scaledInt(t.threshold, 2) + QLatin1Char(')');
    // There is no else: a NULL base, an amount in no bracket or one above the top gives NULL,
    // matching the invalid Decimal of MonthTax. With an empty table this first branch still makes
    // a complete case.
    QString body = QStringLiteral("Case when ") + d + QStringLiteral("<0 then 0 ");
    // The four texts go in with one arg() call, which does not search inserted text for place
    // markers, so a percent sign in the caller's expression is left alone.
    for (const Bracket& b : t.brackets)
        body += QStringLiteral(" when %1>%2 and %1<=%3 then %4 ")
                    .arg(d, scaledInt(b.xx, 2), scaledInt(b.sx, 2), value(d, b));
    return frame(body + QStringLiteral(" end"));
}

bool kindOfAmount(const Decimal& v, bool rate) { return rate ? usableRate(v) : usableAmount(v); }

}  // namespace

QString InvalidParamsMessage() { return QStringLiteral("个人所得税参数不是有效数字，请检查！"); }

// *table is assigned only at the very end, so after a false result the caller's table is what it
// was before.
bool LoadTaxTable(TaxTable* table, QString* error)
{
    TaxTable t;
    // A blank parameter is replaced as well, not only an absent one; otherwise it would fail as a
    // number below.
    const QString thresholdText = GetSysPara(QStringLiteral("SDSQZ"), QStringLiteral("1600")).trimmed();
    t.threshold = Decimal::fromString(thresholdText.isEmpty() ? QStringLiteral("1600") : thresholdText);
    t.yearType = GetSysPara(QStringLiteral("YearSDSType"), QStringLiteral("1")).trimmed();
    if (t.yearType.isEmpty())
        t.yearType = QStringLiteral("1");
    bool ok = usableAmount(t.threshold);
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString dbError;
    // The ID fixes the order of rows with the same stored sx, and the stable sort below keeps that
    // order. It matters because the calculations take the first bracket that fits.
    if (!OpenQuery(q, QStringLiteral("select xx,sx,sl,kcs from D_GYSDS order by sx, ID"), {}, &dbError, true)) {
        if (error)
            *error = dbError;
        return false;
    }
    std::vector<std::pair<Decimal, Bracket>> rows;
    while (q.next()) {
        Bracket b;
        Decimal* parts[] = {&b.xx, &b.sx, &b.sl, &b.kcs};
        // The parts follow the column order of the select, index 2 being the rate. One unusable
        // value refuses the whole table instead of leaving that bracket out, which would give
        // wrong results for the amounts it covers.
        for (int i = 0; i < 4; ++i) {
            const QVariant v = q.value(i);
            *parts[i] = v.isNull() ? Decimal() : Decimal::fromString(VariantToText(v));
            ok = ok && kindOfAmount(*parts[i], i == 2);
        }
        t.brackets.push_back(b);
    }
    if (!ok) {
        if (error)
            *error = InvalidParamsMessage();
        return false;
    }
    // Old databases keep the bounds as text, which sorts as text there.
    std::stable_sort(t.brackets.begin(), t.brackets.end(), [](const Bracket& a, const Bracket& b) { return a.sx < b.sx; });
    *table = t;
    return true;
}

// An invalid result has several causes, and *aboveTop singles out one of them, so callers that
// care must look at both. The flag is reset first and may be passed as null.
Decimal MonthTax(const TaxTable& t, const Decimal& taxable, bool* aboveTop)
{
    if (aboveTop)
        *aboveTop = false;
    if (!taxable.isValid())
        return Decimal();
    // Rounded to the fen before any comparison, as the SQL form does, so both put a borderline
    // amount in the same bracket.
    const Decimal d = taxable.rounded(2) - t.threshold;
    if (d < Zero())
        return Zero();
    // The deduction is multiplied by 100 so that the division by 100 and the rounding happen once,
    // at the end. Threshold 1600, amount 3000: d is 1400; in a bracket (500, 2000] at 10 with
    // deduction 25 that is (14000 - 2500) / 100 = 115.00.
    for (const Bracket& b : t.brackets)
        if (d > b.xx && d <= b.sx)
            return (d * b.sl - b.kcs * Decimal::fromInt(100)).dividedBy(100, 2);
    // back() is the highest bracket only because LoadTaxTable sorts by sx; a table filled by hand
    // needs the same order. An amount in a gap between brackets leaves the flag false.
    if (aboveTop && !t.brackets.empty() && d > t.brackets.back().sx)
        *aboveTop = true;
    return Decimal();
}

// The bounds are multiplied by twelve instead of dividing the amount, so no twelfth has to be
// rounded. An amount of 0 or less fits no bracket that starts at 0 and gives an invalid result,
// not 0.
Decimal YearBonusTax(const TaxTable& t, const Decimal& amount, bool* aboveTop)
{
    if (aboveTop)
        *aboveTop = false;
    if (!amount.isValid())
        return Decimal();
    const Decimal x = amount.rounded(2);
    const Decimal twelve = Decimal::fromInt(12);
    // Only the deduction depends on the variant, not the choice of bracket. For 12000 and a
    // bracket (500, 2000] at 10 with deduction 25, widened to (6000, 24000], "1" gives (120000 -
    // 30000) / 100 = 900.00, and other values give (120000 - 2500) / 100 = 1175.00.
    const Decimal times = t.yearType == QLatin1String("1") ? twelve : Decimal::fromInt(1);
    for (const Bracket& b : t.brackets)
        if (x > b.xx * twelve && x <= b.sx * twelve)
            return (x * b.sl - b.kcs * times * Decimal::fromInt(100)).dividedBy(100, 2);
    if (aboveTop && !t.brackets.empty() && x > t.brackets.back().sx * twelve)
        *aboveTop = true;
    return Decimal();
}

// Finds the bracket just as MonthTax does. A rate of 5 comes back as 0.05, but 12.5 does not fit
// in two decimals; MonthTax works with the full rate, so the tax should not be worked out again
// from this value.
Decimal TaxRate(const TaxTable& t, const Decimal& taxable)
{
    if (!taxable.isValid())
        return Decimal();
    const Decimal d = taxable.rounded(2) - t.threshold;
    if (d < Zero())
        return Zero();
    for (const Bracket& b : t.brackets)
        if (d > b.xx && d <= b.sx)
            return b.sl.dividedBy(100, 2);
    return Decimal();
}

// The deduction of the bracket MonthTax would use for the same amount, as a monthly figure; the
// twelvefold of the bonus is applied in YearBonusTax alone.
Decimal QuickDeduct(const TaxTable& t, const Decimal& taxable)
{
    if (!taxable.isValid())
        return Decimal();
    const Decimal d = taxable.rounded(2) - t.threshold;
    if (d < Zero())
        return Zero();
    for (const Bracket& b : t.brackets)
        if (d > b.xx && d <= b.sx)
            return b.kcs.rounded(2);
    return Decimal();
}

QString MonthTaxExpr(const TaxTable& t, const QString& base)
{
    // Fen times the rate with shift 4 is yuan × 10^8, hence shift 8 for the deduction. For 1400
    // yuan above the threshold at 10 with deduction 25: 140000 × 100000 - 2500000000 =
    // 11500000000, which yuanOfMicroFen turns into 11500 fen, 115.00.
    return monthFrame(t, base, [](const QString& d, const Bracket& b) {
        return yuanOfMicroFen(QStringLiteral("(%1*%2-%3)").arg(d, scaledInt(b.sl, 4), scaledInt(b.kcs, 8)));
    });
}

QString TaxRateExpr(const TaxTable& t, const QString& base)
{
    // Rounded while the text is built, so the query receives a plain constant per bracket, the
    // same one TaxRate returns.
    return monthFrame(t, base, [](const QString&, const Bracket& b) { return b.sl.dividedBy(100, 2).toString(); });
}

QString QuickDeductExpr(const TaxTable& t, const QString& base)
{
    return monthFrame(t, base, [](const QString&, const Bracket& b) { return b.kcs.rounded(2).toString(); });
}

// Has its own case instead of monthFrame, because a bonus knows neither the threshold nor the
// branch that gives 0 below it.
QString YearBonusTaxExpr(const TaxTable& t, const QString& base)
{
    const QString x = fen(base);
    const Decimal times = Decimal::fromInt(t.yearType == QLatin1String("1") ? 12 : 1);
    QString body = QStringLiteral("Case ");
    for (const Bracket& b : t.brackets) {
        // Same scales as in MonthTaxExpr, with the deduction taken `times` over before it is
        // scaled.
        const QString value = yuanOfMicroFen(QStringLiteral("(%1*%2-%3)").arg(x, scaledInt(b.sl, 4), scaledInt(b.kcs * times, 8)));
        body += QStringLiteral(" when %1>%2 and %1<=%3 then %4 ")
                    .arg(x, scaledInt(b.xx * Decimal::fromInt(12), 2), scaledInt(b.sx * Decimal::fromInt(12), 2), value);
    }
    // SQL does not allow a case without a when. This branch is never true, so an empty table
    // yields NULL, just as YearBonusTax then returns an invalid amount.
    if (t.brackets.empty())
        body += QStringLiteral(" when 1=0 then 0 ");
    return frame(body + QStringLiteral(" end"));
}

namespace {
// Reads the parameters anew on each call; whoever needs several expressions can load one TaxTable
// and use the ...Expr functions, which also keeps them consistent with each other. When `error` is
// null, the empty string is the only sign of failure.
QString build(const QString& base, QString* error, QString (*expr)(const TaxTable&, const QString&))
{
    TaxTable t;
    if (!LoadTaxTable(&t, error))
        return QString();
    return expr(t, base);
}
}  // namespace

QString BuildMonthTaxExpr(const QString& base, QString* error) { return build(base, error, MonthTaxExpr); }
QString BuildYearBonusTaxExpr(const QString& base, QString* error) { return build(base, error, YearBonusTaxExpr); }
QString BuildTaxRateExpr(const QString& base, QString* error) { return build(base, error, TaxRateExpr); }
QString BuildQuickDeductExpr(const QString& base, QString* error) { return build(base, error, QuickDeductExpr); }

namespace {
// 1: the bracket (xx, sx] overlaps a stored one but `id`; 0: none; -1: the
// brackets could not be read. Stored bounds that are no numbers are passed
// over (the calculation refuses them on its own).
int overlapsStored(const Decimal& xx, const Decimal& sx, const QString& id)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    if (!OpenQuery(q, QStringLiteral("select ID,xx,sx from D_GYSDS"), {}, nullptr, true))
        return -1;
    // An empty id stands for a new bracket, which is compared with every stored one.
    const QString self = id.trimmed();
    while (q.next()) {
        if (!self.isEmpty() && q.value(0).toString() == self)
            continue;
        const Decimal ox = q.value(1).isNull() ? Decimal() : Decimal::fromString(VariantToText(q.value(1)));
        const Decimal os = q.value(2).isNull() ? Decimal() : Decimal::fromString(VariantToText(q.value(2)));
        // Both comparisons are strict because the lower bound is exclusive: (500, 2000] may follow
        // a stored (0, 500], since 500 < 500 is false, while (400, 600] collides with it.
        if (ox.isValid() && os.isValid() && xx < os && ox < sx)
            return 1;
    }
    return 0;
}
}  // namespace

// The checks run from cheap to costly and the first that fails gives the message; the database is
// asked only once the values are known to be numbers in a sensible order.
QString CheckBracket(const BracketInput& in, const QString& id)
{
    const QString* values[] = {&in.xx, &in.sx, &in.sl, &in.kcs};
    for (const QString* v : values)
        if (v->trimmed().isEmpty())
            return QStringLiteral("各参数不能为空!");
    const char* labels[] = {"起始额", "结束额", "税率", "速算扣减数"};
    for (int i = 0; i < 4; ++i) {
        const Decimal d = Decimal::fromString(values[i]->trimmed());
        // The rate is tested here for its form only, not with usableRate, so that 120 gets the
        // message about the range further down and not the one about not being a number.
        const bool number = i == 2 ? d.isValid() && d.rounded(4) == d : usableAmount(d);
        if (!number)
            return QString::fromUtf8(labels[i]) + QStringLiteral("必须是数字！");
    }
    const Decimal xx = Decimal::fromString(in.xx.trimmed()), sx = Decimal::fromString(in.sx.trimmed());
    const Decimal sl = Decimal::fromString(in.sl.trimmed());
    // Equal bounds are refused too: a bracket (500, 500] would hold no amount.
    if (!(sx > xx))
        return QStringLiteral("结束额必须大于起始额！");
    if (sl.isNegative() || sl > Decimal::fromInt(100))
        return QStringLiteral("税率必须在0到100之间！");
    const int overlap = overlapsStored(xx, sx, id);
    // Brackets that could not be read count as a refusal, never as free of overlap.
    if (overlap < 0)
        return QStringLiteral("无法读取已有的级距，请稍候重试！");
    if (overlap > 0)
        return QStringLiteral("结束额与已有的级距重叠！");
    return QString();
}

bool SaveBracket(const QString& id, const BracketInput& in, QString* error)
{
    TransactionGuard tx;
    if (!tx.started()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    // two clerks saving brackets at once: the second checks against the first
    QString lockError;
    // Has to come before CheckBracket, whose overlap test reads the stored rows; a lock taken
    // after it would let two savers both pass the test.
    if (!LockStep(QStringLiteral("tax-brackets"), &lockError)) {
        if (error)
            *error = lockError;
        return false;
    }
    const QString bad = CheckBracket(in, id);
    if (!bad.isEmpty()) {
        if (error)
            *error = bad;
        return false;
    }
    // Converted only after CheckBracket has accepted the texts. The order is that of the columns
    // in both statements; the update adds the key last, for its where.
    const SqlParams values{Decimal::fromString(in.xx.trimmed()).toVariant(), Decimal::fromString(in.sx.trimmed()).toVariant(),
                           Decimal::fromString(in.sl.trimmed()).toVariant(), Decimal::fromString(in.kcs.trimmed()).toVariant()};
    QString dbError;
    bool ok;
    if (id.trimmed().isEmpty()) {
        ok = ExecStep(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (?,?,?,?)"), values, &dbError);
    } else {
        bool isNumber = false;
        const qlonglong key = id.trimmed().toLongLong(&isNumber);
        ok = isNumber && ExecStep(QStringLiteral("update D_GYSDS set xx=?,sx=?,sl=?,kcs=? where ID=?"),
                                   SqlParams(values) << key, &dbError);
    }
    // A failed commit turns the result to false, so true is returned only for a bracket that is
    // really stored.
    if (ok && !tx.commit()) {
        ok = false;
        dbError = LastTransactionError();
    }
    if (!ok && error)
        *error = dbError;
    return ok;
}

bool SaveThreshold(const QString& text, QString* error)
{
    const QString t = text.trimmed();
    // Same test as in LoadTaxTable, so a threshold accepted here is not refused later by the
    // calculation.
    if (!t.isEmpty() && !usableAmount(Decimal::fromString(t))) {
        if (error)
            *error = QStringLiteral("个人所得税起征点必须是数字！");
        return false;
    }
    // Stores the number as Decimal writes it instead of the typed text.
    const QString value = t.isEmpty() ? QString() : Decimal::fromString(t).toString();
    if (!SetSysPara(QStringLiteral("SDSQZ"), value)) {
        if (error)
            *error = QStringLiteral("个人所得税起征点保存失败！");
        return false;
    }
    return true;
}

}  // namespace taxbrackets
