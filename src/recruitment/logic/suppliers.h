#pragma once
#include "foundation/lookups.h"   // SqlFragment

#include <QByteArray>
#include <QString>
#include <QVariant>

// Suppliers: the correspondents of E_Arch of one kind (kind 1, codes "P" +
// five digits), their two licence pictures, the picker's and the query's
// statements.
namespace suppliers {

// What a save says when its transaction failed.
QString SaveFailedText();

// Inside the caller's transaction, first: the saves into one recommendation
// batch (ImportCode) take turns, so that each finds the batch's supplier and
// numbers as the other left them. False with *error.
bool LockBatch(const QString& batch, QString* error);

// The values of the supplier dialog.
struct TSupplier {
    QString kindId = QStringLiteral("1");       // edit_kindid
    QString firstLetter = QStringLiteral("P");  // edit_firstletter: the prefix of new codes
    QString unitName, yyzz, xkzh, shortName, prsName, sex, post, address, phone, fax, handphone, email, http, bank,
        account, tax, remark;
    int credit = 0;                             // 0..100
    QByteArray photo1, photo2;                  // a chosen picture's bytes; empty keeps the stored one
};

// A save's outcome: refused or failed with the message to show (under
// "提示"); `field` names the dialog field that takes the focus.
struct TSaveOutcome {
    bool ok = false;
    QString message;
    QString field;
    QString code;   // the new row's code
};

// Adds (id empty) or updates the supplier row `id`, its chosen pictures with
// it, in one transaction: a blank name and, when adding, a name the kind
// holds already are refused; the name test runs again inside the
// transaction. A failure leaves nothing changed.
TSaveOutcome SaveSupplier(const TSupplier& supplier, const QString& id);

// The list's columns (every column but the pictures).
QString ListColumns();
// The list of one kind.
SqlFragment KindListSQL(const QString& kindId);
// The picker: the kind's rows whose name holds the text.
SqlFragment PickerSQL(const QString& kindId, const QString& name);

// The query's conditions: name and contact from their beginning, licence and
// permit numbers anywhere; every kind.
struct TSupplierQuery {
    QString unitName, prsName, yyzz, xkzh;
};
SqlFragment SearchSQL(const TSupplierQuery& q, const SqlFragment& frameCondition);

// The stored picture (column "Photo1" or "Photo2") of a row; empty when none.
QByteArray ReadPicture(const QVariant& id, int which);

// The two pictures of a row of a table that keeps them in Photo1 and Photo2
// (the suppliers' and the recruiting companies'; the table comes from code).
// Storing writes only the chosen ones (non-empty); reading gives picture
// `which` (2, else 1), empty when none.
bool StoreRowPictures(const QString& table, const QVariant& id, const QByteArray& photo1, const QByteArray& photo2,
                      QString* error);
QByteArray ReadRowPicture(const QString& table, const QVariant& id, int which);

}  // namespace suppliers
