#pragma once
#include "clients/logic/import_map.h"
#include "foundation/import_outcome.h"

// The person insurance change import: for each sheet person one change row
// per insured kind (A01, A02, A03, A04, A06) of the month into
// B_WagePrsChangeOrgin; in add mode a person not stored yet is first created
// through the operator's rows of the change column map A_ChangeImportPara.
namespace dataimport {

struct ChangeImportOptions {
    QString month;      // the natural month, yyyyMM
    bool add = true;    // "增加"; false: "减少"
    QString startRow;   // the first sheet row of persons as typed (1-based)
    QString oprCode, oprName;
};

// The operator's rows of the change column map for persons, in map order.
QList<ImportMapRow> LoadChangeImportMap(const QString& oprCode, ImportMapRows rows);
// Empty when every row names a declared person column an import may write
// (the client code UnitID included, never ID, PrsID or the photo);
// otherwise the refusal naming the first wrong row's caption.
QString CheckChangeMapColumns(const QList<ImportMapRow>& rows);

// The run, in one transaction: persons are found by their 18-character
// number (PrsCode18); a new person must get an existing client from the
// mapped cells, else his row is an error line. A new person is drawn his
// code (PrsID) when his row is stored, and only then do the later rows of
// his number find him; when his row is refused the next row of the number
// is a new person. The lines keep the order of the sheet. ImportPerson.Log
// is rewritten after the commit when no error line was written.
Outcome RunChangeImport(const SheetCells& sheet, const ChangeImportOptions& options, const Progress& progress = {});

// The change rows of a person for the month (the kinds he is insured in);
// on "增加" his insured flags are cleared afterwards. Inside the caller's
// transaction; false with *error.
bool RegisterPersonChanges(const QString& prsId, const QString& month, const QString& changeType, QString* error);
// The same for many persons by set statements, each kind's rows stored in
// the order of the list (a person listed twice is registered twice).
bool RegisterPersonsChanges(const QStringList& prsIds, const QString& month, const QString& changeType, QString* error);
// Where a completed person's missing unit and personal rates of a kind come
// from: the sub-type (D_InsureSubType by A0kSubType) or the rate class
// (D_InsureSubTypeName by A0kSubTypeName).
enum class RateSource { SubType, RateClass };
// The fix-ups of a person the import created; inside the caller's
// transaction; false with *error.
bool CompleteNewPerson(const QString& prsId, QString* error, RateSource rates = RateSource::SubType);
// The same fix-ups for many created persons by set statements.
bool CompleteNewPersons(const QStringList& prsIds, QString* error, RateSource rates = RateSource::SubType);

// The change grid: the month's rows of one kind (params: month, kind).
QString ChangeGridSql();

namespace testing {
// On: the run writes its created persons as the sheet gives them and
// completes and registers them by the statements above after writing, the
// form the tests compare the run's own completion with. Off by default.
void CompleteCreatedAfterWriting(bool on);
// New persons written together at most (0: the run's own number).
void HoldPersons(size_t persons);
}  // namespace testing

}  // namespace dataimport
