#pragma once
#include "foundation/decimal.h"

// The one rule every insurance fee follows: the person's base is held between
// the sub-type's floor and ceiling, multiplied by the rate in percent and
// rounded half away from zero to 2 decimals. A limit that is not set (an
// invalid Decimal, as MoneyFromVariant gives for NULL) counts as 0 for the
// floor and 999999 for the ceiling.
struct BaseLimits
{
    Decimal floor;     // invalid: 0
    Decimal ceiling;   // invalid: 999999
};

// The base that fees are computed on.
Decimal HeldBase(const Decimal& base, const BaseLimits& limits);

// One fee: round(held base × rate × 0.01, 2). Invalid when the base or the
// rate is invalid, so that a missing value is never taken for 0 silently.
Decimal InsuranceFee(const Decimal& base, const BaseLimits& limits, const Decimal& ratePercent);

struct InsuranceFees
{
    Decimal unitFee;
    Decimal prsFee;
};

// The unit fee (unit rate) and the personal fee (personal rate) of one person.
InsuranceFees ComputeInsuranceFees(const Decimal& base, const BaseLimits& limits,
                                   const Decimal& unitRatePercent, const Decimal& prsRatePercent);
