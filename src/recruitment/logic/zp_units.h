#pragma once
#include "foundation/lookups.h"   // SqlFragment
#include "recruitment/logic/suppliers.h"   // TSaveOutcome

#include <QByteArray>
#include <QString>
#include <QVariant>

// Recruiting companies (E_ZPUnit): typed ones ("Z" + five digits) and the
// client companies copied from the ledger under their own codes.
namespace zpunits {

using suppliers::TSaveOutcome;

// The checked customer types offered by the dialog, in order.
QStringList CustomTypeItems();

struct TZPUnit {
    QString unitName, shortName, customType, regFund, corpSize, comeMarket, marketPlace, vocaType, linkPrsName,
        linkPrsSex, linkPrsPhone, linkPrsFax, linkPrsDept, linkPrsDuty, linkPrsMobile, linkPrsEmail, http, address, post,
        phone, bankName, accountCode, remark;
    QByteArray photo1, photo2;   // a chosen picture's bytes; empty keeps the stored one
};

// Adds (id empty: code "Z" + next number, ByTime the server date, ByOprName
// the operator) or updates the company `id` (its CorpPrsCount, ByTime and
// ByOprName stay), with its chosen pictures, in one transaction. Refused: a
// blank name, no customer type, when adding a name any company holds (tested
// again inside the transaction). A failure leaves nothing changed.
TSaveOutcome SaveZPUnit(const TZPUnit& unit, const QString& id);

// 台帐转入: copies every client company whose code no recruiting company
// holds, in one statement. False with the database's error text.
bool CopyClientUnits(QString* error);

// Every column but the pictures.
QString ListColumns();
SqlFragment ListSQL();
// The picker: name holds the text; non-administrators see only the
// companies copied from clients in their charge; ordered by name.
SqlFragment PickerSQL(const QString& name, bool admin);

struct TZPUnitQuery {
    QString unitName, linkPrsName, customType;
};
// Name and contact from their beginning, the customer type anywhere.
SqlFragment SearchSQL(const TZPUnitQuery& q, const SqlFragment& frameCondition);

QByteArray ReadPicture(const QVariant& id, int which);

}  // namespace zpunits
