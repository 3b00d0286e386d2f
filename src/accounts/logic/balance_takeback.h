#pragma once
#include "foundation/decimal.h"

#include <QString>
#include <functional>

// How a settlement and a handled difference move a client's fee balance
// (B_UnitFeeBalance), so that a reversal of a list's settlement can take
// the same amounts back: a settled receivable adds its actual amount and a
// payable subtracts it, except the management fee, the tax subsidy and the
// welfare fees; a handled difference moves the balance for every fee type.
namespace balancetakeback {

// What the settlement of a row moved the balance by.
Decimal SettlementMove(bool receivable, const QString& feeType, const Decimal& payFee);
// What the handling of a row's difference moved the balance by.
Decimal DifferenceMove(bool receivable, const Decimal& diffFee);

// Adds the amount to the client's balance (a client without a balance row
// gets one), inside the caller's transaction; false when a statement failed.
using StatementCheck = std::function<bool(const QString& sql)>;
bool AddToBalance(const QString& unitId, const Decimal& amount, const StatementCheck& check = {});

}  // namespace balancetakeback
