#pragma once
#include <QString>
#include <QStringList>

namespace schema { class Schema; }
struct SqlFragment;

// The register of insurance expense reimbursements that arrive for a
// person (到帐) and of their collection (领取), per insurance kind.

void DeclareFeeRegisterTables(schema::Schema& s);
// The print layouts of each kind's register (declared after the kinds' rows).
void DeclareFeeRegisterLayouts(schema::Schema& s);

struct TFeeFilter {
    QString unitId, unitInsureCode, prsInsureCode;   // equal
    QString prsName;                                 // contained
    QString prsCode;                                 // at the start
    enum Scope { Collected, NotCollected, All } scope = NotCollected;
};
// The register rows of a kind, scoped to the operator's companies for a
// non-administrator. Empty sql for a kind outside A01..A06 or outside the
// operator's kinds.
SqlFragment FeeRegisterSQL(const QString& kind, const TFeeFilter& filter);

// The persons the picker offers: those whose state in the kind is "正常",
// of the company when one is given, otherwise of the companies with that
// client insurance code. Empty sql when neither is given (the picker starts
// empty) or the kind is not the operator's.
SqlFragment FeePickerSQL(const QString& kind, const QString& unitId, const QString& unitInsureCode);

// Adds one register row per person (E_UnitPerson.ID) in one transaction,
// copied from the person's row with the kind's codes, the kind's name, the
// server date and the operator's name.
bool AddFeePersons(const QString& kind, const QList<qlonglong>& personIds, QString* error);

// Records the collection of one row, only while it is not yet collected;
// an empty receiver, date or identity number is written empty. False with
// the message: a date that cannot be read, or "当前人员已经做了领取！".
bool CollectFee(qlonglong id, const QString& receiver, const QString& date, const QString& receiverCode,
                QString* message);

// Deletes one register row, in any state.
bool DeleteFee(qlonglong id);
