#pragma once
#include <QString>
#include <QStringList>

// The wage calculation engine: a wage list's insurance contributions, income
// tax, net pay, management fee, per-kind totals and the client's fee rows.
//
// The items of one call read the list's rows once, compute on exact
// decimals in memory, item after item, and write each row back once, in one
// transaction (a savepoint inside the caller's transaction). A failure
// undoes the call and is returned: nothing of it is kept. Scratch sums (the
// tax of a month with several lists) live in memory for one run only.
namespace wagecalc {

// The items, run in this order for a normal list: the kinds "A01", "A05",
// "A03", "A04", "A06", "A02", then "SDS", "PrsFee", "InsureFee", "UnitFee";
// "UnitFeeTotal" after the extra client fees were typed on the fee rows.
// A bonus list runs "SDS", "PrsFee", "UnitFee"; a year-end bonus "YearSDS",
// "PrsFee", "UnitFee".
const QStringList& NormalListItems();

// Runs one item for the list. `Rate` is the tax gross-up rate in percent
// (only "UnitFee" reads it). False for an unknown item (nothing runs), and
// with *error for a refusal or a database failure (nothing written).
bool CalcWageList(const QString& UnitID, const QString& WageListID, const QString& Item, const QString& Rate,
                  QString* error = nullptr);
// Several items in one transaction: all or none.
bool CalcWageListItems(const QString& UnitID, const QString& WageListID, const QStringList& Items,
                       const QString& Rate, QString* error = nullptr);
// Analyses the wage rows, the person ledger and the fee rows where their
// statistics are outdated (a restored or migrated database before autovacuum
// came by): without them the server plans the items' reads of a list of
// thousands as if each table held a few rows. CalcWageListItems calls it
// when no transaction is open; a step that runs the items inside its own
// transaction calls it before that transaction.
void PrepareCalcStatistics();

// The highest WageListID among the client's normal lists (type "0" or
// empty) of an earlier wage month / natural month; empty when none.
QString GetPrevWageListID(const QString& UnitID, const QString& WageMonth);
QString GetPrevWageListIDByTheMonth(const QString& UnitID, const QString& TheMonth);

// Moves a list to another month: FieldName "WageMonth" or "TheMonth" (no
// other) is set to Value on the list, its rows, fee rows, change rows and
// the per-kind change requests made from it; "TheMonth" also on its ledger
// rows. One transaction; false with *error.
bool SetWageListField(const QString& WageListID, const QString& Value, const QString& FieldName,
                      QString* error = nullptr);

}  // namespace wagecalc
