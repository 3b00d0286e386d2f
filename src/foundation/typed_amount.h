#pragma once
#include "foundation/decimal.h"

// An amount as a clerk types it into an amount field: digits with at most
// one decimal point between digits ("12", "12.50"), a leading minus only
// when the field takes a negative amount, blanks around it allowed.
// Invalid on anything else ("1e3", "+500", "500.", ".5", "1,000", "-0"):
// the caller refuses with the field's own number message.
Decimal ParseTypedAmount(const QString& text, bool negativeAllowed = false);
