#pragma once
#include "accounts/logic/charge_steps.h"
#include "foundation/lookups.h"

#include <QList>
#include <QVariant>

// Collection of open service charges of one payer, a client company or a
// person, optionally against one free invoice number.
namespace feecollect {

using charges::Outcome;

// The payer list: without a condition the persons with an open charge of
// their own and the client companies with an open charge; with a name
// condition also the persons whose only open rows are shares of a client's
// charge. Columns UnitPrsID, UnitPrsName, boolPersonal.
SqlFragment PayersSql(const QString& condition);

// The payer's open charges, limited to an invoice type when one is given
// (empty: all types). Person charges carry PrsCounts 1.
SqlFragment ChargesSql(bool personal, const QString& payerId, const QString& invoiceType);

// A free ("未用") number of the stock.
struct FreeInvoice {
    QVariant id;
    QString number, type;
    // What the drop-down shows: the number, under 所有 with its type.
    QString Caption(bool withType) const;
};
QList<FreeInvoice> FreeInvoices(const QString& invoiceType);

struct CollectInput {
    bool personal = false;
    QString payerId, payerName;
    QList<QVariant> chargeIds;   // the rows shown, by ID
    QVariant invoiceId;          // the chosen number's row; null: none
};
// Collects the rows in one transaction: each still open charge is marked
// (BoolRecv "1", date, operator, invoice number) and for a client its open
// shares too; the months of a charge with a valid period go to the history
// and to the contracted service; the invoice row is marked used with the
// total, only while it is free. A row collected meanwhile, a used invoice
// ("当前选择的发票后已经被使用，请重新选择发票号！") or a failure leaves
// everything as it was. *total gets the collected amount.
Outcome Collect(const CollectInput& in, Decimal* total = nullptr, const charges::StatementCheck& check = {});

}  // namespace feecollect
