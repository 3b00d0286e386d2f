#pragma once
#include "clients/logic/person_store.h"
#include "foundation/lookups.h"

#include <QMap>
#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lifeevents {

// Persons' life events: bulk contract renewal with its register and undo,
// contract termination, retirement. Every action is one transaction: all of
// its persons or none.

// ---- contract renewal -----------------------------------------------------------

enum class TRenewalCandidates { NewPersons, Expiring };

struct TRenewalFilter {
    QString contractType;
    QStringList unitIds;       // the picked companies (a "/"-joined pick, split)
    QDate endFrom, endTo;      // contract end between, both included (both needed)
    QString prsName;           // name begins with
    int daysAhead = 0;         // Expiring without an end range: ends before today + days
    TRenewalCandidates kind = TRenewalCandidates::NewPersons;
};

// The candidate query of the renewal register: persons "在职" with their
// years since dispatch (SignYear) and number of periods (SignCount).
SqlFragment RenewalCandidatesSql(const TRenewalFilter& filter, const QDate& today);

struct TRenewalPeriod {
    QDate begin;                   // may be empty: only the end changes then
    QDate end;
    bool submitMaterial = false;   // register the material "劳动合同" too
};

// Registers a new period for each person: closes the open periods, writes a
// register row (with the IDs it closed and inserted), moves the person's
// period and inserts the new one. All persons or none; false with *error.
bool RegisterRenewals(const QStringList& prsIds, const TRenewalPeriod& period, QString* error);

enum class TRenewalUndo { Undone, NoFormerDates, NotRecorded, LaterRegistration, Failed };
// Undoes one register row: reopens the periods it closed, deletes the period
// and the material it inserted, restores the former dates and deletes the
// row. A row without former dates or without recorded IDs, and a row of a
// person with a later registration still standing, is refused and nothing
// changes.
TRenewalUndo UndoRenewal(qint64 checkId, QString* error);
QString RenewalUndoMessage(TRenewalUndo result);

enum class TRenewalChecked { All, Checked, Unchecked };

struct TRenewalRegisterFilter {
    QStringList unitIds;        // the picked companies (a "/"-joined pick, split)
    QString prsName;            // name begins with
    TRenewalChecked checked = TRenewalChecked::All;
    QString month;              // yyyyMM of the registration
    QDate byFrom, byTo;         // registration date between, both included (both needed)
    SqlFragment personCondition;   // a condition over the person's columns (empty: none)
};
// The register of renewals with the person's age (nl) and company short
// name; operators who are not administrators see their own registrations of
// their companies.
SqlFragment RenewalRegisterSql(const TRenewalRegisterFilter& filter);

// ---- termination ----------------------------------------------------------------

// The regulation that goes with a reason of termination.
QString RegulationForReason(const QString& reason);

struct TStopRow {
    qint64 id = 0;   // the register row
    QString prsId, prsName, unitId;
};

// What still binds a person who leaves the agency, in the order the checks
// run: an archive loan not returned, arrears in the person fee register,
// insurance still paid, a collective household registration. A look-up
// that fails refuses too (Failed, its reason in *error).
enum class TLeaveBlock { None, Loan, Arrears, Insured, Collective, Failed };
TLeaveBlock FirstLeaveBlock(const QString& prsId, QString* error);
// The same checks for the persons of many termination rows at once, in the
// caller's transaction: the first block of each bound row by its
// B_ContractStop ID (free rows are left out). False with *error when the
// look-up fails.
bool LeaveBlocksOfStops(const QList<qint64>& stopIds, QHash<qint64, TLeaveBlock>* blocks, QString* error);

// A Yes/No question to the user; true is Yes. Without one: No.
using TAsk = std::function<bool(const QString& question)>;

// The checks before a termination, in list order. A person with a work
// injury is asked about through `ask` (shown under "警告"); false when the
// answer is other than Yes, or after a blocking check, whose message (shown
// under "警告") is then in *message. Nothing is written.
bool CheckTermination(const QList<TStopRow>& rows, const TAsk& ask, QString* message);

struct TStopInput {
    QString reason, fagui, yijian, remark;
    QDate stopDate;   // the date the certificate is returned
    QDate byDate;     // the date of registration
};
// Completes the termination of the ticked rows' persons: their pending
// register rows, the person (only while "在职") and the relation row of the
// row's company. One transaction; false with *error.
bool CompleteTermination(const QList<TStopRow>& rows, const TStopInput& input, QString* error);

// Puts persons on the register as pending terminations.
bool AddPendingStops(const QStringList& prsIds, QString* error);
// Puts on the register the persons of the given identity numbers that are
// not on it yet (pending or terminated). Returns the number of rows added,
// or -1 with *error (nothing written).
int ImportPendingStops(const QStringList& prsCodes, QString* error);
// Deletes pending register rows by ID. One transaction.
bool DeletePendingStops(const QStringList& ids, QString* error);

struct TPendingStopFilter {
    QString unitId, prsCode, prsName;   // code equals, identity number and name begin with
};
// The pending register rows with their persons, newest first.
SqlFragment PendingStopsSql(const TPendingStopFilter& filter);

// ---- retirement -----------------------------------------------------------------

struct TRetireFilter {
    QString sex;        // "男", "女" or empty
    QString age;        // as typed: a whole number, or empty for the statutory ages
    QString unitId, prsCode, prsName;
};
// The persons of retirement age not retired yet, with their age n1. False
// with *error when the typed age is not a whole number.
bool RetireCandidatesSql(const TRetireFilter& filter, SqlFragment* sql, QString* error);

struct TRetireRegisterFilter {
    QStringList unitIds;   // the picked companies
    QString chargeBy;      // the companies' specialist begins with
    QString month;         // yyyyMM of the registration
    QDate byFrom, byTo;    // registration date between, both included (both needed)
    QString prsName, prsCode;
    bool ownOnly = false;  // the register tab: operators see their own registrations
};
// The standing registrations with the age n1 and the person's education and
// household columns for printing: what is shown is what is printed.
SqlFragment RetireRegisterSql(const TRetireRegisterFilter& filter);

// The years in which each person has insured months of A01, counted in one
// query.
QMap<QString, int> InsuredYears(const QStringList& prsIds);

struct TRetireRow {
    QString prsId, prsName;
};
// Registers the retirement of the persons in list order. Each person with
// fewer than 15 insured years is asked about first through `ask` (shown
// under "警告"); the persons before a No are registered, the rest are not.
// Returns the number registered, or -1 with *error (nothing written).
int RegisterRetirements(const QList<TRetireRow>& rows, const QDate& retireDate, const QString& remark,
                        const std::vector<prsstore::TArchMaterial>& materials, const TAsk& ask, QString* error);
// Undoes one retirement registration: the person returns to the state kept
// with it. False with *error.
bool UndoRetirement(qint64 retireId, QString* error);

}  // namespace lifeevents
