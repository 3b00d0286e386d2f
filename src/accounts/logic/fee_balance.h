#pragma once
#include "accounts/logic/ledger_rows.h"
#include "foundation/decimal.h"

#include <QDate>
#include <QString>

// A client's fee balance (B_UnitFeeBalance): money received from or for the
// client adds, money paid out for it subtracts. Settlements of ledger rows
// and handled differences move it, each in the caller's transaction, and the
// account entry written beside the movement carries the new balance.
namespace feebalance {

// Whether settling a ledger row of this fee type moves the balance: every
// type but ManageFee, tieshui, FuLi and FuLiTieShui (any letter case); an
// empty type moves it. Handling a difference moves it for every type.
bool SettlementMovesBalance(const QString& feeType);

// The movement of an amount: +amount for a receivable, -amount for a
// payable (a negative payable amount enters positive).
Decimal SignedAmount(bool receivable, const Decimal& amount);

// Adds the signed amount to the client's balance and dates it, in one
// statement that also makes the client's row on its first movement; gives
// the new balance. Invalid when the statement fails (shown and recorded) or
// the amount is invalid.
Decimal MoveBalance(const QString& unitId, const Decimal& signedAmount, const QDate& date,
                    const ledger::StatementCheck& check = {});

// The client's balance as it stands (0 without a row).
Decimal CurrentBalance(const QString& unitId);

// An entry of the client's fee account written beside a settlement or a
// handled difference; FeeBalance receives `balance`, ByTime the server
// date and ByPrsName the operator.
struct MovementEntry {
    QString wageListId, unitId, feeMonth, feePrs, feeType, feeRemark, remark;
    QDate feeDate;
    Decimal feeIn = Decimal::fromInt(0), feeOut = Decimal::fromInt(0);
};
bool WriteMovementEntry(const MovementEntry& entry, const Decimal& balance, const ledger::StatementCheck& check = {});

}  // namespace feebalance
