/*
 * Computes insurance fees: HeldBase limits the base, InsuranceFee applies one rate to it, and
 * ComputeInsuranceFees does so for both rates with the same base and limits.
 */
#include "insurance/logic/fee_rule.h"

namespace {
const Decimal& DefaultCeiling()
{
    static const Decimal v = Decimal::fromInt(999999);
    return v;
}
}  // namespace

Decimal HeldBase(const Decimal& base, const BaseLimits& limits)
{
    if (!base.isValid())
        return Decimal();
    const Decimal floor = limits.floor.isValid() ? limits.floor : Decimal::fromInt(0);
    const Decimal ceiling = limits.ceiling.isValid() ? limits.ceiling : DefaultCeiling();
    if (base > ceiling)
        return ceiling;
    if (base < floor)
        return floor;
    return base;
}

Decimal InsuranceFee(const Decimal& base, const BaseLimits& limits, const Decimal& ratePercent)
{
    // With no limits set, base 1234.56 at rate 8 gives 9876.48, divided by 100 and rounded to
    // 98.76. Rounding earlier could shift the last cent.
    const Decimal held = HeldBase(base, limits);
    if (!held.isValid() || !ratePercent.isValid())
        return Decimal();
    // One rounding step: the exact product divided by 100 to 2 decimals.
    return (held * ratePercent).dividedBy(100, 2);
}

InsuranceFees ComputeInsuranceFees(const Decimal& base, const BaseLimits& limits,
                                   const Decimal& unitRatePercent, const Decimal& prsRatePercent)
{
    return {InsuranceFee(base, limits, unitRatePercent), InsuranceFee(base, limits, prsRatePercent)};
}
