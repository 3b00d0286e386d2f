#pragma once
#include "foundation/lookups.h"            // SqlFragment
#include "recruitment/logic/suppliers.h"   // TSaveOutcome

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// Vacancies of the recruiting companies (b_jobinfo) and the invitations of
// talent-pool persons to them (rows of B_AppJob).
namespace vacancies {

// The columns the vacancy dialog writes, as its field names.
QStringList EntryColumns();

// One vacancy as the dialog holds it (column -> text as typed; dates as typed).
struct TVacancy {
    QHash<QString, QString> values;
    QString id;   // the row edited; empty: a new vacancy
    QString value(const QString& column) const { return values.value(column).trimmed(); }
};

struct TVacancyOutcome : suppliers::TSaveOutcome {
    QString failure;   // the database's error text (nothing was written)
    QVariant newId;
};

// The dialog's checks in their order (company, position, nature, the two
// dates required and each a date), then the insert (a new "JobID" number,
// the server date and the operator) or the update of the row.
TVacancyOutcome SaveVacancy(const TVacancy& vacancy);

// The recruiting companies whose name holds the filter; with `withJobs`
// only those that have a vacancy; by name.
SqlFragment CompanyListSQL(const QString& filter, bool withJobs);
// A company's vacancies; with `current` only those valid on the server date.
SqlFragment CompanyJobsSQL(const QString& unitId, bool current);

// The vacancy conditions shared by the vacancy, application and query
// windows (values as typed; every one bound).
struct TJobQuery {
    QString workStation, jobType, unitName, edu, speciality, exper, sex, workAddr;
    QDate issueFrom, issueTo;   // both, or no condition
    bool current = true;        // valid on the server date
};
SqlFragment JobSearchSQL(const TJobQuery& q, const SqlFragment& frameCondition);

// The grouping of the vacancy statistics.
enum class TStatBy { Unit, Station, JobType };
QStringList StatByNames();   // "招聘单位", "招聘岗位", "求职性质" in the enum's order
// StatName, PrsCount (vacancies per group) and SerialNo, ordered by the group.
SqlFragment StatSQL(const TJobQuery& q, const SqlFragment& frameCondition, TStatBy by);

// The invitations (applications) of one vacancy.
SqlFragment InvitationsSQL(const QString& jobId);

// The vacancy an invitation is made for.
struct TJobRef {
    QString jobId, unitId, unitName, jobType, workStation;
};
struct TInviteOutcome {
    bool ok = false;
    QStringList alreadyInvited;   // identity numbers of the persons skipped
    int invited = 0;
    QString message;              // the one message to show
};
// Invites the talent-pool rows (by ID) to the vacancy in one transaction and
// one statement: persons already invited to it are skipped and named. A
// failure writes nothing.
TInviteOutcome SendInvitations(const TJobRef& job, const QList<QVariant>& poolIds);

enum class TWithdrawal { Withdrawn, Passed, Failed };
// Deletes the invitation unless its interview is passed in the database.
TWithdrawal WithdrawInvitation(const QString& jobId, const QString& prsId);

}  // namespace vacancies
