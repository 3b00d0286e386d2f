#pragma once
#include <QString>
#include <QVariant>

namespace report {

// An exact decimal for report values (sums, averages, amounts in words):
// a 64-bit mantissa with a scale of up to 8 decimals. Rounding is half away
// from zero. An operation that would overflow leaves the value invalid.
class Decimal
{
public:
    Decimal() = default;
    static Decimal fromInt(qint64 v);
    // "-1234.5", "+3", ".25", "1e3" (surrounding blanks allowed). Invalid on
    // anything else.
    static Decimal fromString(const QString& text);
    // Text and integers exactly; doubles through their shortest text form.
    static Decimal fromVariant(const QVariant& v);

    bool isValid() const { return m_valid; }
    bool isZero() const { return m_mant == 0; }
    bool isNegative() const { return m_mant < 0; }
    int scale() const { return m_scale; }

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Division by a whole count, rounded to `decimals` places.
    Decimal dividedBy(qint64 divisor, int decimals) const;
    Decimal rounded(int decimals) const;
    Decimal abs() const;

    // Plain text with the value's own decimals ("1234.50"); empty when invalid.
    QString toString() const;
    // Rounded to `decimals` places, optionally with thousands separators.
    QString toString(int decimals, bool groupThousands = false) const;
    // The value rounded to 2 decimals in hundredths (cents); invalid values give 0.
    qint64 toCents(bool* ok = nullptr) const;

    bool operator==(const Decimal& o) const;

private:
    static bool align(Decimal& a, Decimal& b);
    bool setScale(int scale);   // only widens
    qint64 m_mant = 0;
    int m_scale = 0;
    bool m_valid = false;
};

}  // namespace report
