#pragma once
#include "clients/logic/client_records.h"
#include "foundation/arch_material.h"
#include "foundation/lookups.h"   // SqlFragment

#include <QString>
#include <optional>
#include <vector>

// Hiring a hired labour-dispatch applicant (B_AppJob.succeed '1', not yet
// taken over, JobType not "中介") into the person ledger: as a new person
// entered in the hiring dialog, or by moving the person the ledger already
// holds under the identity number to the application's client company.
// Either way the application is marked as taken over (InSys '1'). Every
// value is bound; each path is one transaction.
namespace hiring {

// ---- the lists of the hiring window -----------------------------------------------------

// Recruiting companies whose name holds the filter; with `onlyRecruiting`
// those with a vacancy that is not placement only.
SqlFragment CompaniesSql(const QString& filter, bool onlyRecruiting);
// The company's vacancies (not placement only) and its applications waiting to be taken over.
SqlFragment VacanciesOfUnitSql(const QString& unitId);
SqlFragment WaitingOfUnitSql(const QString& unitId);
// The applications of one vacancy waiting to be taken over.
SqlFragment WaitingOfJobSql(const QString& jobId);

// 岗位查找: the vacancy conditions (names matched anywhere, post and kind from their beginning).
struct TVacancyQuery {
    QString workStation, jobType, unitName, eduNeed, specNeed, sexNeed, workAddr;
};
SqlFragment VacancySearchSql(const TVacancyQuery& q, const SqlFragment& frameCondition);
// The waiting applications of the vacancies that search finds.
SqlFragment WaitingOfVacancySearchSql(const TVacancyQuery& q, const SqlFragment& frameCondition);
// 求职查询: the application conditions.
struct TApplicationQuery {
    QString workStation, jobType, unitName, archName, edu, sex, prsName, prsCode;
};
SqlFragment WaitingSearchSql(const TApplicationQuery& q, const SqlFragment& frameCondition);

// ---- one application ----------------------------------------------------------------------

// What the hiring dialog takes from an application, read in one query;
// nothing when the application is gone or already taken over.
struct TApplication {
    qint64 id = 0;
    QString prsCode, prsName, sex, native, highestEdu, specName, mobile, homePhone, email;
    QString unitId, unitName, jobType;
};
std::optional<TApplication> ReadApplication(qint64 id);

// The ledger's person holding the identity number in its 18-digit form
// (PrsCode18); empty when none.
QString PersonOfCode(const QString& code18);

// ---- the two paths --------------------------------------------------------------------------

enum class THireStatus {
    Done,
    Refused,        // a check refused: message and caption say why; nothing written
    NoApplication,  // the dialog had no application: nothing written
    Taken,          // another operator took the application over: nothing written
    Failed,         // a statement failed: nothing written (the writer may have shown its reason)
};
struct THireOutcome {
    THireStatus status = THireStatus::Failed;
    QString message, caption;
    QString prsId;   // the new person's number
};

inline const QString kTakenMessage = QStringLiteral("当前求职人员已经被他人登记，本次操作未做任何修改！");
inline const QString kRetryMessage = QStringLiteral("请重新选择招聘人员！");
inline const QString kDuplicateMessage = QStringLiteral("系统中存在与此相同的姓名和身份证号！不能继续？");

// The dialog's checks in their order (under "提示"): the message, or empty.
QString CheckNewPerson(const records::TPersonInfo& p);

// The refusal of a new person's save when the ledger holds the number
// (18-digit form) already, under `storedName`: 登记 again takes the
// existing-person path.
QString NumberStoredMessage(const QString& code18, const QString& storedName);

// A new person: the checks, the duplicate test (same name and number), then
// in one transaction, under the key of every step that stores new persons,
// the number looked up again whatever the name (a number stored meanwhile,
// or typed over one held under another name, is refused with
// NumberStoredMessage), the new person number, the person with photo,
// contract and relation (InsertNewPerson), the ticked materials and the
// marking of the application, which must still be waiting; a failure is
// shown once the transaction has ended. The image's PrsIntState is "2" and
// its number is stored in its 18-digit form; both duplicate tests compare
// that form with PrsCode18.
THireOutcome HireNewPerson(records::TPersonInfo p, const std::vector<TArchMaterial>& materials, qint64 appId);

// An existing person: the application's company must be a client company;
// then in one transaction the person put "在职" under it, the relation row
// when the person has none with it, and the guarded marking.
THireOutcome HireExistingPerson(qint64 appId);

}  // namespace hiring
