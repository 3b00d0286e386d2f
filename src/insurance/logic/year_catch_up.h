#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <vector>

// The yearly catch-up of one person: when a year's base is raised after the
// months were paid, each month owes the difference between the new base and
// the base it was paid on.
namespace catchup {

// One paid month row of the person.
struct PaidMonth {
    Decimal basic;      // base the month was paid on
    Decimal unitRate;   // percent
    Decimal prsRate;    // percent
};

struct PersonCatchUp {
    int months = 0;
    Decimal difference;   // sum over the months of (new base - month base)
    Decimal unitFee;      // difference × sum of unit rates / (months × 100), 2 decimals
    Decimal prsFee;       // likewise with the personal rates
};

// Each fee is rounded once, half away from zero; invalid when a value is.
// No months: all zero.
PersonCatchUp ComputePersonCatchUp(const Decimal& newBase, const std::vector<PaidMonth>& months);

// The catch-up's input as typed: the new base, the year (yyyy) and the
// months from .. to (yyyyMM, inside the year, begin not after end).
struct CatchUpInput {
    Decimal newBase;
    QString year, beginMonth, endMonth;
};

// Empty when the input is sound, else the message to show.
QString CheckCatchUpInput(const QString& baseText, const QString& year, const QString& beginMonth,
                          const QString& endMonth, CatchUpInput* input);

}  // namespace catchup
