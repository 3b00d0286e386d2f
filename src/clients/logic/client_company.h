#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace records { struct TUnitInfo; }

namespace clientco {

// Client companies: the entry workflow, deletion, the name spread of a
// rename, agreement renewal and termination. Every value is bound; each
// action that writes several statements runs them in one transaction (inside
// the caller's when one is open) and reports a failure through *error.

// ---- the name spread ----------------------------------------------------------

// One statement of the spread: `nameColumn` := the new name on the rows whose
// `keyColumn` is the company code.
struct TRenameTarget {
    QString table;
    QString nameColumn;
    QString keyColumn;
};

// The tables that keep a copy of a company's name and follow its rename, in
// the order the statements run. The receivables/payables ledger, the monthly
// company fee rows and the KPI tables other than the insurance KPI keep the
// name they were written with and are not listed.
const std::vector<TRenameTarget>& ClientRenameTargets();

// Writes `newName` into every listed table the database holds (an absent
// table is skipped), inside the caller's transaction. False with *error at
// the first failing statement.
bool SpreadClientRename(const QString& unitId, const QString& newName, QString* error);

// ---- entry workflow ----------------------------------------------------------

enum class TUnitStep {
    Submit,    // 0 -> 1
    Approve,   // 1 -> 2, UnitState "正常"
    Return,    // 1 -> 0
};

// Moves the company of row `id` one step, only from the step's expected
// state: a row another clerk moved meanwhile is left alone (*changed false).
bool ApplyUnitStep(qlonglong id, TUnitStep step, bool* changed, QString* error);

enum class TClientDelete { Deleted, HasPersons, Gone, Failed };
// Deletes the company of row `id` in one transaction: its row held
// (ledger::LockClient), then the key of new persons, and the row deleted
// only while no person (in any state) names the company, tested in the
// delete itself. HasPersons: a person is there (also one stored or moved in
// since the clerk was asked), nothing deleted; Gone: another clerk deleted
// it; Failed: *error says why.
TClientDelete DeleteClientCompany(qlonglong id, QString* error);
inline const QString kClientHasPersons = QStringLiteral("当前单位下存在人员！不能删除！只能够进行单位终止！");

// Any person (in any state) of the company.
bool UnitHasPersons(const QString& unitId);
// Any person "在职" of the company.
bool UnitHasActivePersons(const QString& unitId);

// ---- agreements ---------------------------------------------------------------

// A renewed agreement term as the agreement window holds it (dates
// yyyy-MM-dd, the length a whole number as text).
struct TAgreementTerm {
    qlonglong companyRow = 0;   // E_UnitInfo.ID
    QString unitId, unitName, subUnitName, chargeBy;
    QString firstDate, beginDate, endDate, length;
    QString info, other;
};

// Writes the new term onto the company row, closes the company's open terms
// with the server date and adds the new term, in one transaction.
bool SaveAgreementRenewal(const TAgreementTerm& term, QString* error);

// Terminates the company: "终止" with the stop date, operator and reason on
// the company row, its change row of the server month replaced by one
// "减少" row, and its open terms closed; one transaction.
bool TerminateUnit(const QString& unitId, const QString& stopDate, const QString& reason, QString* error);

// ---- searches -----------------------------------------------------------------

// The bound pattern of a "begins with" search: the typed text with the
// wildcards % and _ (and the escape character) taken literally. Use with
// LikeEscapeClause().
QString LikePrefixPattern(const QString& text);

// The bounds of a date range whose end day is included: from >= the first
// day's midnight, to < the midnight after the last day. Empty when either
// date is invalid.
struct TDayRange {
    QString from, toExclusive;
};
TDayRange InclusiveDayRange(const QDate& first, const QDate& last);

// ---- the entry form's save ---------------------------------------------------------

// A contracted service of the company as the entry form holds it until the
// save: `id` empty for a row added in the form.
struct TUnitServiceRow {
    QString id;
    QString serviceId, serviceName, standard, firstMonth, invoiceType, serviceType;
    QString state, byDate, byOprName;
};

struct TUnitServiceChanges {
    std::vector<TUnitServiceRow> rows;   // every row the form holds
    QStringList removedIds;              // stored rows the form removed
};

// Saves a company from the entry form in one transaction: a new company
// (`id` empty) gets the next "U" + 5 code (*unitId), its row and its services;
// an edited one its row, the name spread when `originalName` differs (exact
// comparison) and its service changes. The services' types are held (their
// keys, after the company's row; on a new name also those of every service
// whose rows of the client the name reaches, before it is spread, so that
// 收款 and the remittance lists never wait crosswise with it) and those
// contracted anew read again: one
// deleted meanwhile refuses the save with the charges' message
// (servicetype::ServiceGoneText) in *refused (in *error when refused is
// null). Nothing is kept when a step fails; *error then holds the reason,
// or is empty when the record writer has already shown it.
bool SaveClientCompany(records::TUnitInfo info, const QString& id, const QString& originalName,
                       const TUnitServiceChanges& services, QString* unitId, QString* error,
                       QString* refused = nullptr);

// The row writer of the company's services grid: a row's typed cells (收费标准)
// under the key of its service; false with the reason in *message.
bool SaveUnitServiceCells(const QString& key, const QHash<QString, QString>& fields, QString* message);

}  // namespace clientco
