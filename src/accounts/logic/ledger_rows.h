#pragma once
#include "foundation/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The rows other areas write into the receivables and payables ledger
// (B_ShoutPay) and into a client's fee account (B_UnitFeeInOut) when they
// book: one writer each, run inside the caller's transaction.
namespace ledger {

// A statement about to run; false makes it fail (a test seam of the caller).
using StatementCheck = std::function<bool(const QString& sql)>;

// One booked row of the ledger: a receivable ("In", register 8, 应收帐款,
// amount in ysje) or a payable ("Out", register 9, 应付帐款, amount in yfje),
// the bill number of its side's counter (ZWWL8 or ZWWL9) drawn when it is
// written, and the date as ByTime and BillDate. Readers compare
// lower(InOut): rows of old databases say 'OUT'.
struct LedgerRow {
    bool receivable = false;
    QString unitId, unitName, wageListId, feeType, feeName, payMonth, theMonth;
    int prsNum = 0;
    Decimal totalPay;
    // The employer's and the person's part of the amount; an invalid value
    // is left NULL (rows that have no parts).
    Decimal unitPay = Decimal::fromInt(0), prsPay = Decimal::fromInt(0);
    // The date of the work that writes the row; invalid: the server's date.
    QDate date;
};

// Writes the row; false (the failure shown and recorded) when the bill
// number cannot be drawn or the statement fails.
bool WriteLedgerRow(const LedgerRow& row, const StatementCheck& check = {});

// The payable of a month booking: no wage list, "Out" in any case (old rows
// say 'OUT'), register 9, the client, the kind as fee type and the month as
// both months. The condition and its values, for "where " + it.
QString MonthPayableWhere();
QVariantList MonthPayableParams(const QString& unitId, const QString& kind, const QString& month);

// An outgoing entry of the client's fee account: FeeIn 0, the amount in
// FeeOut, the server date and the operator.
struct FeeOutEntry {
    QString wageListId, unitId, feeMonth, feeType, feeRemark;
    Decimal feeOut;
};
bool WriteFeeOutEntry(const FeeOutEntry& entry, const StatementCheck& check = {});

// The key of a client's wage lists: their heads (B_WageListOrgin), wage rows
// (B_MonthWage), fee rows (B_MonthUnitFee) and change rows
// (B_WagePrsChange), with what the settlement and the reversal of a list
// write beside them. Every step that writes one of these takes it inside
// its transaction before it reads the list's state it decides on; a step
// that knows only the list reads the client from it (ListClient), takes the
// key and reads the list again. Taken after the client's row (LockClient)
// and the client's month of the ledger (LockClientMonth), before the month
// keys of the client's other rows (the order in foundation/step_lock.h).
// False with the reason in *error.
QString ClientListsKey(const QString& unitId);
bool LockClientLists(const QString& unitId, QString* error = nullptr);
// The client a list names, as stored now; empty when there is no such list.
QString ListClient(const QString& wageListId);

// Inside the caller's transaction: holds the client's ledger rows of one
// month (PayMonth) against another workstation's settlement or reversal of
// them until the transaction ends. The month reversals (insurance month,
// management fee) and every settlement, difference and collection of a row
// take it as their first statement, before they read what they decide on;
// a step that also holds wage lists takes this one first. False with the
// reason in *error.
bool LockClientMonth(const QString& unitId, const QString& month, QString* error = nullptr);
// Several of the client's ledger months, each once, in the order of the
// months (a step that books or unbooks a list over a pre-collection range).
bool LockClientMonths(const QString& unitId, QStringList months, QString* error = nullptr);
// The months (PayMonth) of a wage list's ledger rows, in order: read to name
// the keys before they are taken, and again under them.
QStringList ListLedgerMonths(const QString& wageListId);

// Inside the caller's transaction: holds the client's row (E_UnitInfo)
// until the transaction ends, against another workstation that decides on
// the client's management-fee rows of a month (B_UnitMonthFee): the monthly
// management fee's 生成 and 记账, and the approval of a list, which writes
// them when the month has none. Taken before the rows are read. SQLite: the
// write transaction holds the database already. False with the reason in
// *error, also outside a transaction. The row's key is reported to the
// tests' checks only when the row is there.
bool LockClient(const QString& unitId, QString* error = nullptr);
// LockClient for every stored client at once: one statement reads every
// client's row (PostgreSQL: "for update", in the order of their codes) and
// each key is reported. Inside the caller's transaction.
bool LockAllClients(QString* error = nullptr);

// Inside the caller's transaction: reads the client's row (E_UnitInfo) and
// keeps it against another workstation's deletion of the client until the
// transaction ends; several such readers do not wait on each other. A step
// that brings persons into a client takes it before its other keys: it
// waits for a deletion under way, then finds the client gone (*exists
// false). PostgreSQL: the row read "for share", as LockClient's "for
// update" is; SQLite: the write transaction holds the database already.
// False with the reason in *error when the row could not be read, or
// outside a transaction. The row's key is reported to the tests' checks
// only when the row is there.
bool ShareClient(const QString& unitId, bool* exists, QString* error = nullptr);

}  // namespace ledger
