#pragma once
#include <QString>

// The fee rule of fee_rule.h as one SQL expression, for statements that
// compute the fees of many rows at once: round(held base × rate × 0.01, 2),
// half away from zero, the same amount as InsuranceFee on both engines.
// SQLite keeps numbers as binary floating values, so there the expression
// works in whole hundredths of the base and ten-thousandths of the rate.
// Every argument is an expression from code, never from input. The floor
// and ceiling may be NULL (0 and 999999); an empty ceiling expression means
// no ceiling at all. NULL when the base or the rate is NULL.
QString SqlInsuranceFee(const QString& baseExpr, const QString& floorExpr, const QString& ceilingExpr,
                        const QString& rateExpr);
