/*
 * Turns an amount into Chinese upper-case money words. The amount is taken as whole cents, the
 * yuan part is cut into four-digit sections that sectionWords spells one by one, and 角 and 分 are
 * added after 元. A zero inside a section is handled by sectionWords, a zero between sections by
 * the caller.
 */
#include "platform/report/money_words.h"

#include "foundation/decimal.h"

namespace report {

namespace {
const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// Indexed by the digit's place; the blank at 0 only keeps the other places aligned.
const QString Units = QStringLiteral(" 拾佰仟");          // within a four-digit section
const QStringList Sections = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万亿")};

// One section of four digits (1..9999); zeros between digits become one 零.
QString sectionWords(int section)
{
    QString out;
    bool zero = false;
    for (int pos = 3; pos >= 0; --pos) {
        int p = 1;
        for (int k = 0; k < pos; ++k)
            p *= 10;
        const int d = (section / p) % 10;
        if (d == 0) {
            // Only a digit that follows sets the 零, so trailing zeros vanish: 1050 gives 壹仟零伍拾.
            if (!out.isEmpty())
                zero = true;
            continue;
        }
        if (zero)
            out += Digits[0];
        zero = false;
        out += Digits[d];
        if (pos > 0)
            out += Units[pos];
    }
    return out;
}
}  // namespace

QString ChineseMoneyUpper(const Decimal& amount)
{
    bool ok = false;
    const qint64 cents = amount.toCents(&ok);
    if (!ok)
        return QString();
    const bool negative = cents < 0;
    // Adding 1 before negating keeps the lowest qint64 from overflowing.
    const quint64 abs = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    quint64 yuan = abs / 100;
    const int jiao = int((abs / 10) % 10);
    const int fen = int(abs % 10);

    // Sections has four names, so a fifth section would index past its end.
    if (yuan >= 10000000000000000ULL)   // beyond 万亿 sections
        return QString();
    QString out;
    if (yuan > 0) {
        QList<int> parts;   // four-digit sections, lowest first
        for (quint64 y = yuan; y > 0; y /= 10000)
            parts.append(int(y % 10000));
        bool pendingZero = false;
        for (int i = int(parts.size()) - 1; i >= 0; --i) {
            const int s = parts[i];
            if (s == 0) {
                pendingZero = !out.isEmpty();
                continue;
            }
            // A section under 1000 has lost its leading zero: 10500 splits into 1 and 500 and
            // reads 壹万零伍佰元整.
            if (!out.isEmpty() && (pendingZero || s < 1000))
                out += Digits[0];
            pendingZero = false;
            out += sectionWords(s) + Sections[i];
        }
        out += QStringLiteral("元");
    }
    if (jiao == 0 && fen == 0)
        return (negative ? QStringLiteral("负") : QString()) + (out.isEmpty() ? QStringLiteral("零元") : out) +
               QStringLiteral("整");
    if (jiao > 0)
        out += Digits[jiao] + QStringLiteral("角");
    if (fen > 0) {
        // 12.06 needs the 零 before 陆分, while 0.06 is just 陆分.
        if (jiao == 0 && yuan > 0)
            out += Digits[0];
        out += Digits[fen] + QStringLiteral("分");
    } else {
        out += QStringLiteral("整");
    }
    return (negative ? QStringLiteral("负") : QString()) + out;
}

QString ChineseMoneyUpper(const QString& amount)
{
    const Decimal d = Decimal::fromString(amount);
    return d.isValid() ? ChineseMoneyUpper(d) : QString();
}

}  // namespace report
