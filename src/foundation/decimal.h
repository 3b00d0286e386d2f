#pragma once
#include <QString>
#include <QtNumeric>
#include <compare>

class QVariant;

// The exact decimal for money and every other amount the program computes
// (wages, fees, ledger sums, report sums, grid footers): a 64-bit mantissa
// with a scale of up to 8 decimals. Rounding is half away from zero. An
// operation that would overflow, or text that is no number, leaves the value
// invalid; invalid values stay invalid through arithmetic.
class Decimal
{
public:
    Decimal() = default;
    static Decimal fromInt(qint64 v)
    {
        Decimal d;
        d.m_mant = v;
        d.m_valid = true;
        return d;
    }
    // "-1234.5", "+3", ".25", "1e3" (surrounding blanks allowed); more than 8
    // decimals are rounded to 8. Invalid on anything else.
    static Decimal fromString(const QString& text);
    // Integers exactly; doubles through their shortest text form (0.1 + 0.2
    // reads as 0.3); other values through their text.
    static Decimal fromVariant(const QVariant& v);
    // A floating value as fromVariant reads one.
    static Decimal fromDouble(double x);
    // The text of `length` bytes (no blanks), as fromString reads it.
    static Decimal fromChars(const char* text, qsizetype length);
    // mantissa / 10^scale, scale 0 to 8; and a value's mantissa at its own scale.
    static Decimal fromMantissa(qint64 mantissa, int scale)
    {
        Decimal d;
        d.m_mant = mantissa;
        d.m_scale = scale < 0 ? 0 : scale > 8 ? 8 : scale;
        d.m_valid = true;
        return d;
    }
    qint64 mantissa() const { return m_mant; }

    bool isValid() const { return m_valid; }
    bool isZero() const { return m_mant == 0; }
    bool isNegative() const { return m_mant < 0; }
    int scale() const { return m_scale; }

    // (two values at the same scale, the usual case of amounts summed,
    // without a call)
    Decimal operator+(const Decimal& o) const
    {
        qint64 m = 0;
        if (sameScale(o))
            return qAddOverflow(m_mant, o.m_mant, &m) ? Decimal() : fromMantissa(m, m_scale);
        return plusAligned(o);
    }
    Decimal operator-(const Decimal& o) const
    {
        qint64 m = 0;
        if (sameScale(o))
            return qSubOverflow(m_mant, o.m_mant, &m) ? Decimal() : fromMantissa(m, m_scale);
        return minusAligned(o);
    }
    Decimal operator*(const Decimal& o) const;
    // Division by a whole count, rounded to `decimals` places.
    Decimal dividedBy(qint64 divisor, int decimals) const;
    Decimal rounded(int decimals) const;
    Decimal abs() const;

    // Plain text with the value's own decimals ("1234.50"); empty when invalid.
    QString toString() const;
    // The same text written into `out` (room for kCharsRoom characters, no
    // terminating zero); its length, 0 when invalid.
    static constexpr int kCharsRoom = 32;
    int toChars(char* out) const;
    // Rounded to `decimals` places, optionally with thousands separators.
    QString toString(int decimals, bool groupThousands = false) const;
    // The value rounded to 2 decimals in hundredths (cents); invalid values give 0.
    qint64 toCents(bool* ok = nullptr) const;
    // The text form, for binding as an SQL parameter (exact on both engines);
    // a null value when invalid.
    QVariant toVariant() const;

    // Equal values compare equal whatever their scale (1.5 == 1.50). Invalid
    // values are equal to each other and order before every valid value.
    bool operator==(const Decimal& o) const
    {
        if (sameScale(o))
            return m_mant == o.m_mant;
        return (*this <=> o) == 0;
    }
    std::strong_ordering operator<=>(const Decimal& o) const
    {
        if (sameScale(o))
            return m_mant <=> o.m_mant;
        return compareAligned(o);
    }

private:
    // Both valid, at the same scale.
    bool sameScale(const Decimal& o) const { return m_valid && o.m_valid && m_scale == o.m_scale; }
    Decimal plusAligned(const Decimal& o) const;
    Decimal minusAligned(const Decimal& o) const;
    std::strong_ordering compareAligned(const Decimal& o) const;
    static bool align(Decimal& a, Decimal& b);
    bool setScale(int scale);   // only widens
    qint64 m_mant = 0;
    int m_scale = 0;
    bool m_valid = false;
};

// An amount of money: rounded half away from zero to 2 decimals (fen).
Decimal RoundMoney(const Decimal& amount);
// True for a valid amount with no more than 2 decimals (3000.005 is none;
// 3000.500 is one): what a typed amount of money must be.
bool IsMoneyAmount(const Decimal& amount);

// A money value read from the database: rounded to 2 decimals (SQLite hands
// numeric columns back as binary floating values). Invalid for NULL.
Decimal MoneyFromVariant(const QVariant& value);
