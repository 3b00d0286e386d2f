/*
 * Turns numbers and decimal texts into whole units of 10^-scale and back, using integers
 * throughout so that no binary fraction creeps in. Parsing collects the digits, works out one
 * power-of-ten shift from point, exponent and scale, then applies it with range checks. Format
 * runs both directions and falls back to the value's own text.
 */
#include "forms/grid/decimal_text.h"

#include "foundation/sql_helpers.h"

namespace decimal_text {

bool TextToScaled(const QString& input, int scale, qint64* out)
{
    const QString text = input.trimmed();
    if (text.isEmpty() || scale < 0 || scale > 12)
        return false;
    int i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    // "1.5e3" at scale 2 gives digits "15", fracDigits 1 and exponent 3, so the shift is 3 - 1 + 2
    // = 4 and the result 150000.
    QString digits;       // all significant digits
    int fracDigits = 0;   // how many of them stand after the point
    bool point = false, any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            if (point)
                ++fracDigits;
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return false;
    int exponent = 0;
    if (i < text.size()) {
        if (text.at(i) != QLatin1Char('e') && text.at(i) != QLatin1Char('E'))
            return false;
        bool ok = false;
        exponent = text.mid(i + 1).toInt(&ok);
        if (!ok || exponent > 40 || exponent < -40)
            return false;
    }
    // value = digits * 10^(exponent - fracDigits); wanted: value * 10^scale
    const int shift = exponent - fracDigits + scale;
    __int128 v = 0;
    // The cap leaves headroom in 128 bits for one more multiplication by ten, so each check can
    // follow its step.
    const __int128 limit = __int128(1) << 100;
    for (QChar c : digits) {
        v = v * 10 + (c.unicode() - '0');
        if (v > limit)
            return false;
    }
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            v *= 10;
            if (v > limit)
                return false;
        }
    } else {
        __int128 div = 1;
        // Stopping early is harmless: div is then 10^31, more than twice any v, and the result is
        // 0.
        for (int k = 0; k < -shift && div < limit; ++k)
            div *= 10;
        const __int128 q = v / div, r = v % div;
        // "2.345" at scale 2: 2345 / 10 leaves q 234 and r 5, which rounds up to 235.
        v = q + ((r * 2 >= div) ? 1 : 0);   // half away from zero (sign applied below)
    }
    if (v > std::numeric_limits<qint64>::max())
        return false;
    *out = negative ? -qint64(v) : qint64(v);
    return true;
}

bool ToScaled(const QVariant& value, int scale, qint64* out)
{
    if (!value.isValid() || value.isNull())
        return false;
    return TextToScaled(VariantToText(value), scale, out);
}

QString FromScaled(qint64 value, int scale)
{
    const bool negative = value < 0;
    // The sign is cut from the text, since negating the lowest qint64 would overflow.
    QString digits = QString::number(value);
    if (negative)
        digits.remove(0, 1);
    if (scale > 0) {
        // Keeps a digit before the point: -5 at scale 2 becomes "005", then "-0.05".
        while (digits.size() <= scale)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString Format(const QVariant& value, int scale)
{
    qint64 v = 0;
    if (ToScaled(value, scale, &v))
        return FromScaled(v, scale);
    return VariantToText(value);
}

}  // namespace decimal_text
