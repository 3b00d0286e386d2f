/*
 * Does exact decimal arithmetic on a 64-bit integer mantissa with a scale of 0 to 8 decimals, so
 * that 12.50 is held as 1250 with scale 2. Text, variants and doubles are read into that form;
 * sums and comparisons bring both sides to the finer scale, while products and quotients are
 * formed in 128 bits and rounded back. Input that cannot be read and results that do not fit give
 * an invalid Decimal, which further arithmetic passes on. The functions at the end lay stricter
 * rules for typed numbers and money on top.
 */
#include "foundation/decimal.h"
#include "foundation/typed_amount.h"

#include <QVarLengthArray>
#include <algorithm>
#include <QVariant>
#include <QtNumeric>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The table of powers in fromDouble has one entry for each scale up to this limit and must grow
// with it.
constexpr int MaxScale = 8;

// Holds up to n = 18; 10^19 no longer fits in 64 bits. The callers here stay within MaxScale.
qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Divides rounding half away from zero.
template <class Int>
Int divRound(Int v, Int d)
{
    // C++ division cuts towards zero, so the remainder decides whether to step one away from it:
    // -25 / 10 gives q = -2 and r = -5, and 5 >= 10 - 5 makes it -3. Comparing with ad - ar avoids
    // doubling the remainder, which could overflow.
    const Int q = v / d;
    const Int r = v % d;
    const Int ar = r < 0 ? -r : r;
    const Int ad = d < 0 ? -d : d;
    if (ar >= ad - ar)
        return q + (((v < 0) != (d < 0)) ? -1 : 1);
    return q;
}

// Products and quotients are formed in 128 bits, so that a 64-bit mantissa
// times another (an amount times an 8-decimal rate) cannot overflow before
// the result is rounded back.
using Wide = __int128;

Wide widePow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool fits64(Wide v)
{
    return v >= Wide(std::numeric_limits<qint64>::min()) && v <= Wide(std::numeric_limits<qint64>::max());
}
}  // namespace

// Reads sign, digits, one point and an optional exponent from -40 to 40. "1234.5" yields the
// digits 12345 with point 4, hence scale 1; "1e3" yields the digit 1 with point 4, hence 1000 at
// scale 0. Trailing zeros count as decimals, so "0.10" keeps scale 2.
Decimal Decimal::fromString(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        neg = t[i++] == QLatin1Char('-');
    // The significant digits without leading zeros, and where the point
    // stands among them (negative: zeros between the point and the first one).
    QVarLengthArray<char, 32> digits;
    int point = 0;
    bool any = false, afterPoint = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        any = true;
        // Leading zeros are not stored, but after the point each one moves the point left: ".05"
        // gives the digit 5 with point -1, so scale 2 and mantissa 5.
        if (digits.isEmpty() && c == QLatin1Char('0')) {
            if (afterPoint)
                --point;
            continue;
        }
        digits.append(char(c.unicode()));
        if (!afterPoint)
            ++point;
    }
    if (!any)
        return Decimal();
    if (i < t.size()) {
        if (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E'))
            return Decimal();
        bool ok = false;
        const int exponent = t.mid(i + 1).toInt(&ok);
        if (!ok || exponent > 40 || exponent < -40)
            return Decimal();
        point += exponent;
    }
    // Keep the value's own decimals up to MaxScale; the first digit left out
    // decides the rounding (half away from zero).
    const int len = int(digits.size());
    const int scale = qBound(0, len - point, MaxScale);
    // Counts the digits that go into the mantissa. It exceeds len when an exponent asks for zeros
    // at the end, and is negative when the value lies too far below the last decimal to round up
    // to it.
    const int keep = point + scale;
    qint64 mant = 0;
    for (int k = 0; k < keep; ++k) {
        const int digit = k < len ? digits[k] - '0' : 0;
        if (qMulOverflow(mant, qint64(10), &mant) || qAddOverflow(mant, qint64(digit), &mant))
            return Decimal();
    }
    // With keep at 0 the first digit itself decides: ".000000005" has no digit within 8 decimals,
    // but its 5 rounds the mantissa up to 1, giving 0.00000001.
    if (keep >= 0 && keep < len && digits[keep] >= '5' && qAddOverflow(mant, qint64(1), &mant))
        return Decimal();
    Decimal d;
    d.m_mant = neg ? -mant : mant;
    d.m_scale = scale;
    d.m_valid = true;
    return d;
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Decimal();
    // Only integer types that fit a signed 64-bit value take the direct way. Others, including
    // unsigned 64-bit numbers and numerics delivered as text, are read from their text, where
    // overflow is noticed. A boolean is not a number here.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Bool:
        return Decimal();
    default:
        return fromString(v.toString());
    }
}

Decimal Decimal::fromDouble(double x)
{
    if (!qIsFinite(x))
        return Decimal();
    // A number of at most 15 significant digits and MaxScale decimals
    // whose nearest double is x is what x's 15-digit text says: taken
    // without the text, at the fewest decimals that give x back. The
    // mantissa found is within a quarter of a unit of x times the scale,
    // so rounding finds it; anything else goes through the text.
    static constexpr double scales[MaxScale + 1] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    constexpr double digits15 = 1e15;
    // Takes the first scale that reproduces x: for 0.1, scale 0 gives 0 and fails, scale 1 gives 1
    // and 1 / 10 == 0.1. A value such as 1/3 matches at no scale and is read from its 15-digit
    // text.
    for (int s = 0; s <= MaxScale; ++s) {
        const double y = x * scales[s];
        if (!(std::fabs(y) < digits15))
            break;
        const double m = std::nearbyint(y);
        if (m / scales[s] == x) {
            Decimal d;
            d.m_mant = qint64(m);
            d.m_scale = s;
            d.m_valid = true;
            while (d.m_scale > 0 && d.m_mant % 10 == 0) {
                d.m_mant /= 10;
                --d.m_scale;
            }
            return d;
        }
    }
    return fromString(QString::number(x, 'g', 15));
}

// A fast path without a QString. Scale -1 means that no point has been seen yet; "-12.50" ends
// with mantissa 1250 and scale 2 before the sign is applied.
Decimal Decimal::fromChars(const char* text, qsizetype length)
{
    // the common form: an optional sign, at most 18 digits with at most
    // MaxScale after a point; anything else as fromString reads it
    qsizetype i = 0;
    const bool neg = length > 0 && text[0] == '-';
    if (length > 0 && (text[0] == '-' || text[0] == '+'))
        ++i;
    qint64 mant = 0;
    int digits = 0, scale = -1;
    for (; i < length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            // 18 digits always fit in 64 bits, so the loop needs no overflow check. Leading zeros
            // count too, which at worst sends the text to the slower reader.
            if (++digits > 18)
                break;
            mant = mant * 10 + (c - '0');
            if (scale >= 0)
                ++scale;
        } else if (c == '.' && scale < 0) {
            scale = 0;
        } else {
            break;
        }
    }
    // Stopping early, finding no digit or having too many decimals hands the whole text to
    // fromString, which accepts exponents and rounds, or refuses.
    if (i < length || digits == 0 || scale > MaxScale)
        return fromString(QString::fromUtf8(text, length));
    Decimal d;
    d.m_mant = neg ? -mant : mant;
    d.m_scale = qMax(scale, 0);
    d.m_valid = true;
    return d;
}

// Only ever raises the scale; a smaller argument changes nothing. After an overflow the mantissa
// is no longer usable, so callers work on copies and drop them on false.
bool Decimal::setScale(int scale)
{
    while (m_scale < scale) {
        if (qMulOverflow(m_mant, qint64(10), &m_mant)) {
            m_valid = false;
            return false;
        }
        ++m_scale;
    }
    return true;
}

bool Decimal::align(Decimal& a, Decimal& b)
{
    const int s = qMax(a.m_scale, b.m_scale);
    return a.setScale(s) && b.setScale(s);
}

// Adds at the finer of the two scales: 1.5 + 0.25 becomes 150 + 25 at scale 2, giving 1.75. An
// overflow while aligning or adding makes the result invalid.
Decimal Decimal::plusAligned(const Decimal& o) const
{
    Decimal a = *this, b = o, r;
    if (!a.m_valid || !b.m_valid || !align(a, b) || qAddOverflow(a.m_mant, b.m_mant, &r.m_mant))
        return Decimal();
    r.m_scale = a.m_scale;
    r.m_valid = true;
    return r;
}

Decimal Decimal::minusAligned(const Decimal& o) const
{
    Decimal a = *this, b = o, r;
    if (!a.m_valid || !b.m_valid || !align(a, b) || qSubOverflow(a.m_mant, b.m_mant, &r.m_mant))
        return Decimal();
    r.m_scale = a.m_scale;
    r.m_valid = true;
    return r;
}

Decimal Decimal::operator*(const Decimal& o) const
{
    if (!m_valid || !o.m_valid)
        return Decimal();
    // Two 64-bit mantissas multiply to at most 2^126, which fits. For example 1234.56 * 0.00012345
    // is 1524064320 at scale 10; two decimals are dropped, leaving 0.15240643.
    const Wide product = Wide(m_mant) * Wide(o.m_mant);
    const int scale = m_scale + o.m_scale;
    // Decimals beyond MaxScale are rounded away, and as many more as the
    // 64-bit mantissa needs (a large product keeps fewer decimals).
    int drop = qMax(0, scale - MaxScale);
    Wide mant = drop > 0 ? divRound(product, widePow10(drop)) : product;
    while (!fits64(mant) && drop < scale) {
        ++drop;
        // Rounds the full product again instead of the value already rounded, because rounding
        // twice could tip a digit the wrong way.
        mant = divRound(product, widePow10(drop));
    }
    if (!fits64(mant))
        return Decimal();
    Decimal r;
    r.m_mant = qint64(mant);
    r.m_scale = scale - drop;
    r.m_valid = true;
    return r;
}

// The result has exactly the wanted decimals, limited to 0 to 8. Dividing by zero gives an invalid
// value.
Decimal Decimal::dividedBy(qint64 divisor, int decimals) const
{
    if (!m_valid || divisor == 0)
        return Decimal();
    decimals = qBound(0, decimals, MaxScale);
    // One rounding step: mantissa scaled to the wanted decimals, then divided.
    Wide num = m_mant, den = divisor;
    // The scale difference goes to the numerator or the denominator so that only one rounding
    // happens: 8.9 / 2 without decimals is 89 / 20 = 4.45, thus 4, while rounding 8.9 to 9 first
    // would give 5.
    if (decimals >= m_scale)
        num *= widePow10(decimals - m_scale);
    else
        den *= widePow10(m_scale - decimals);
    const Wide q = divRound(num, den);
    if (!fits64(q))
        return Decimal();   // the most negative value divided by -1, for one
    Decimal r;
    r.m_mant = qint64(q);
    r.m_scale = decimals;
    r.m_valid = true;
    return r;
}

// Also pads: 5 rounded to 2 decimals becomes 500 at scale 2 and prints as "5.00". toCents and the
// fixed-decimal toString depend on this. Padding a very large value can overflow and then gives an
// invalid result.
Decimal Decimal::rounded(int decimals) const
{
    if (!m_valid)
        return Decimal();
    decimals = qBound(0, decimals, MaxScale);
    Decimal r = *this;
    if (m_scale > decimals) {
        r.m_mant = divRound(m_mant, pow10(m_scale - decimals));
        r.m_scale = decimals;
    } else if (!r.setScale(decimals)) {
        return Decimal();
    }
    return r;
}

Decimal Decimal::abs() const
{
    Decimal r = *this;
    // The smallest 64-bit number has no positive counterpart, so negating it would overflow.
    if (r.m_mant == std::numeric_limits<qint64>::min())
        return Decimal();
    if (r.m_mant < 0)
        r.m_mant = -r.m_mant;
    return r;
}

// Writes no terminating zero and returns the length, 0 for an invalid value. The caller's buffer
// needs kCharsRoom characters.
int Decimal::toChars(char* out) const
{
    if (!m_valid)
        return 0;
    // the digits from the last one back, in one buffer
    const quint64 a = m_mant < 0 ? quint64(-(m_mant + 1)) + 1 : quint64(m_mant);
    const quint64 p = quint64(pow10(m_scale));
    quint64 whole = a / p, fraction = a % p;
    char text[kCharsRoom];
    char* at = text + sizeof text;
    // Runs once per decimal, not until the fraction is used up, so zeros after the point survive:
    // -1234.05 has fraction 5 and still prints "05".
    for (int k = 0; k < m_scale; ++k, fraction /= 10)
        *--at = char('0' + fraction % 10);
    if (m_scale > 0)
        *--at = '.';
    do
        *--at = char('0' + whole % 10);
    while ((whole /= 10) != 0);
    if (m_mant < 0)
        *--at = '-';
    const int length = int(text + sizeof text - at);
    std::memcpy(out, at, size_t(length));
    return length;
}

QString Decimal::toString() const
{
    char text[kCharsRoom];
    const int length = toChars(text);
    return length ? QString::fromLatin1(text, length) : QString();
}

QString Decimal::toString(int decimals, bool groupThousands) const
{
    const Decimal r = rounded(decimals);
    QString s = r.toString();
    if (!groupThousands || s.isEmpty())
        return s;
    // The sign is taken off before grouping, otherwise -123456 would come out as "-,123,456".
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    int point = int(s.indexOf(QLatin1Char('.')));
    if (point < 0)
        point = int(s.size());
    // Inserts from the right, so positions further left stay correct: "1234567.50" gets commas at
    // 4 and then at 1, giving "1,234,567.50".
    for (int i = point - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return neg ? QLatin1Char('-') + s : s;
}

// Relies on rounded(2) leaving the scale at exactly 2, where the mantissa is the number of cents:
// 12.5 gives 1250. An invalid value returns 0, which only ok can tell from a real zero.
qint64 Decimal::toCents(bool* ok) const
{
    const Decimal r = rounded(2);
    if (ok)
        *ok = r.m_valid;
    return r.m_valid ? r.m_mant : 0;
}

QVariant Decimal::toVariant() const
{
    return m_valid ? QVariant(toString()) : QVariant();
}

// An invalid value sorts before a valid one, and two invalid ones are equal. Valid values compare
// by amount whatever their scales, so 1.5 equals 1.50.
std::strong_ordering Decimal::compareAligned(const Decimal& o) const
{
    if (!m_valid || !o.m_valid)
        return m_valid <=> o.m_valid;
    const int s = qMax(m_scale, o.m_scale);
    qint64 a = m_mant, b = o.m_mant;
    // At least one factor is 1, so at most one side can overflow. The sign is then read from the
    // untouched mantissa, since the scaled copy is meaningless.
    const bool aFits = !qMulOverflow(a, pow10(s - m_scale), &a);
    const bool bFits = !qMulOverflow(b, pow10(s - o.m_scale), &b);
    if (aFits && bFits)
        return a <=> b;
    // The side that does not fit at the finer scale is the larger in size.
    if (!aFits)
        return m_mant < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return o.m_mant < 0 ? std::strong_ordering::greater : std::strong_ordering::less;
}

// Tells whether rounding to cents changes nothing: 12.3 passes, while 12.345 becomes 12.35 and
// fails.
bool IsMoneyAmount(const Decimal& amount)
{
    return amount.isValid() && amount.rounded(2) == amount;
}

// Stricter than fromString: digits are needed on both sides of a point, and a plus sign or an
// exponent is refused. "0.5" passes; ".5", "5.", "+5" and "1e3" do not.
Decimal ParseTypedAmount(const QString& text, bool negativeAllowed)
{
    const QString t = text.trimmed();
    int i = 0;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) {
        if (!negativeAllowed)
            return {};
        i = 1;
    }
    const auto digitsFrom = [&t](int from) {
        int n = from;
        while (n < t.size() && t.at(n) >= QLatin1Char('0') && t.at(n) <= QLatin1Char('9'))
            ++n;
        return n;
    };
    int end = digitsFrom(i);
    if (end == i)
        return {};
    if (end < t.size() && t.at(end) == QLatin1Char('.')) {
        const int fraction = digitsFrom(end + 1);
        if (fraction == end + 1)
            return {};
        end = fraction;
    }
    if (end != t.size())
        return {};
    const Decimal d = Decimal::fromString(t);
    // A negative zero such as "-0.00" is refused even where negative amounts are allowed.
    if (negative && d.isValid() && d.isZero())
        return {};
    return d;
}

Decimal RoundMoney(const Decimal& amount)
{
    return amount.rounded(2);
}

// A NULL or unreadable value stays invalid and does not turn into 0.00.
Decimal MoneyFromVariant(const QVariant& value)
{
    return Decimal::fromVariant(value).rounded(2);
}

// Brings a number to one plain spelling without changing its digits: "+.50" becomes "0.50", "5."
// becomes "5" and "-0.0" becomes "0.0". Exponents, separators, a second sign or a lone point give
// an empty string, which ParsePlainNumber takes as refusal.
QString PlainNumberText(const QString& text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
        negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    const auto digitsOnly = [](const QString& s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    // An empty part passes the digit test, so the first condition is what refuses blank text and a
    // single ".".
    if ((whole.isEmpty() && fraction.isEmpty()) || !digitsOnly(whole) || !digitsOnly(fraction))
        return QString();
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString plain = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    const bool zero = std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    if (negative && !zero)
        plain.prepend(QLatin1Char('-'));
    return plain;
}

// Accepts more spellings than ParseTypedAmount, such as ".5" and "+5", but still no exponent,
// although fromString would read one.
Decimal ParsePlainNumber(const QString& text)
{
    const QString plain = PlainNumberText(text);
    return plain.isEmpty() ? Decimal() : Decimal::fromString(plain);
}
