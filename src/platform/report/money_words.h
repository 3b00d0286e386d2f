#pragma once
#include <QString>

class Decimal;

namespace report {

// The amount in Chinese upper-case money words (大写金额), rounded half away
// from zero to the fen: 1004.5 -> "壹仟零肆元伍角整", 0 -> "零元整",
// -12.06 -> "负壹拾贰元零陆分". Empty for an invalid amount.
QString ChineseMoneyUpper(const Decimal& amount);
// The same for an amount given as text ("1234.56"); empty when it is no number.
QString ChineseMoneyUpper(const QString& amount);

}  // namespace report
