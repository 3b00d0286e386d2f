#pragma once
#include <QString>
#include <QStringList>

// The fix-ups of persons a sheet import stored or updated, for many
// persons in a few statements: the client's name, the 1950-01-01 date
// placeholders cleared, the marriage words completed, each kind's fixed
// personal amount, the missing rates from the person's rate class
// (D_InsureSubTypeName by A0kSubTypeName), 在职 unless 离职, the 18-character
// number, and the client's bases, insurance numbers and fee where the
// person has none. `unitId` is the client the persons mostly belong to and
// `rateClasses` (per kind A01..A06) the rate classes they mostly name: what
// those give is read once, anything else per person. Inside the caller's
// transaction; false with the reason in *error.
namespace crewshift {

bool CompleteImportedPersons(const QStringList& prsIds, const QString& unitId, const QList<QStringList>& rateClasses,
                             QString* error);

}  // namespace crewshift
