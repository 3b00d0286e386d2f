#pragma once
#include "clients/logic/client_records.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

// What the person entry dialog reads: the insurance sub-types and rates of a
// kind, the preset company, a stored person's columns, a hired applicant, and
// the archive material types and materials. Every value is bound; column
// names come from the dialog's own field list.

namespace prsentry {

// A sub-type row of a kind (D_InsureSubTypeName).
struct TSubTypeRates {
    QString subName, biliName;
    QVariant unitRate, prsRate;
};
// The row (default first) whose "/"-separated company code list holds `code`.
std::optional<TSubTypeRates> SubTypeOfUnitCode(const QString& kind, const QString& code);
// The rate names of a sub-type, default first.
QStringList RateNamesOfSubType(const QString& kind, const QString& subName);
// The rates of a rate name (subName and biliName are not read).
std::optional<TSubTypeRates> RatesOfName(const QString& kind, const QString& biliName);

// The company a new person is entered under.
struct TEntryUnit {
    QString unitId, unitName, a01Code, customType;
};
std::optional<TEntryUnit> ReadEntryUnit(const QString& unitId);

// How a stored person is found: by its row, or by its identity number in the
// stored 18-character form (PrsCode18, the check letter in capitals).
enum class TPersonKey { ID, PrsCode };
// The given columns (names from code) of the person, in order.
std::optional<QVariantList> ReadPersonColumns(const QStringList& columns, TPersonKey by, const QVariant& key);
// True when a person holds the identity number (given in its stored
// 18-character form, compared with PrsCode18).
bool PersonCodeStored(const QString& code18);

// The columns a hired applicant (B_AppJob) gives the entry, and their values.
inline const QStringList kRecruitmentColumns = {
    QStringLiteral("PrsCode"),    QStringLiteral("PrsName"),  QStringLiteral("Sex"),      QStringLiteral("Native"),
    QStringLiteral("HighestEdu"), QStringLiteral("Address"),  QStringLiteral("SpecName"), QStringLiteral("Mobile"),
    QStringLiteral("HomePhone"),  QStringLiteral("Email")};
std::optional<QVariantList> ReadRecruitedApplicant(const QString& code18);

// The save of a new person (增加): refused (Taken) when a stored person has
// the number as typed as PrsCode or its 18-character form as PrsCode18,
// before anything is written; else InsertNewPerson with no name, which
// tests the number once more under the key of every step that stores new
// persons. p.PrsCode is the number in its stored form; p.PrsID takes the new
// person's code. Failed: *error says why, nothing was shown.
records::TNewPersonSave AddPerson(records::TPersonInfo& p, const QString& typedCode, QString* error);

}  // namespace prsentry
