#pragma once
#include <QString>
#include <QVariant>

// Exact decimal arithmetic for grid summaries and money display: values are
// held as whole units of 10^-scale in 64 bits, rounded half away from zero.
namespace decimal_text {

// Converts a value (number or decimal text) to units of 10^-scale.
// False for an empty, null or non-numeric value, or one out of range.
bool ToScaled(const QVariant& value, int scale, qint64* out);
bool TextToScaled(const QString& text, int scale, qint64* out);
// The text of a scaled value with exactly `scale` decimals.
QString FromScaled(qint64 value, int scale);
// The value shown with `scale` decimals; the value's own text when it is not a number.
QString Format(const QVariant& value, int scale);

}  // namespace decimal_text
