/*
 * Builds the SQL for the hiring window's lists and carries a waiting application over into the
 * person ledger. The list functions return text and bound values without running them, and the
 * waiting lists all grow from one base statement, so they agree on what counts as waiting.
 * HireNewPerson and HireExistingPerson check first outside a transaction, then write inside one
 * whose last step is markTakenOver; losing that guarded update returns false and undoes the
 * earlier writes. Flags declared outside the transaction's lambda carry the reason past the
 * rollback and are tested before a general failure is reported.
 */
#include "recruitment/logic/hiring.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/step_failure.h"
#include "recruitment/logic/like_conditions.h"

#include "archives/logic/arch_register.h"
#include "clients/logic/person_identity.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace hiring {

namespace {

// An application still waiting to be taken over into the ledger.
const QString kWaitingCondition =
    QStringLiteral("coalesce(succeed,'0')='1' and coalesce(InSys,'0')='0' and jobtype<>'中介'");

// The base of the waiting lists. It ends in conditions joined by "and" and has no placeholder, so
// a caller can append " and ..." and add its values in the order of its own question marks. A null
// succeed counts as not hired and a null InSys as not taken over, but a null jobtype makes the
// comparison unknown and leaves the row out.
SqlFragment waitingSql()
{
    return {QStringLiteral("select * from b_appjob where ") + kWaitingCondition, {}};
}

// Shared by the vacancy search and the search for those vacancies' applications, so both select
// the same vacancies for the same input. It appends to f, whose statement must already have a
// where clause.
void addVacancyConditions(SqlFragment& f, const TVacancyQuery& q, const SqlFragment& frame)
{
    AddLikeConditions(f, {{q.workStation, "WorkStation", LikeMatch::Prefix},
                          {q.jobType, "JobType", LikeMatch::Prefix},
                          {q.unitName, "unitname", LikeMatch::Infix},
                          {q.eduNeed, "EduNeed", LikeMatch::Infix},
                          {q.specNeed, "SpecNeed", LikeMatch::Infix},
                          {q.sexNeed, "SexNeed", LikeMatch::Infix},
                          {q.workAddr, "WorkAddr", LikeMatch::Infix}});
    AddBracedCustomCondition(f, frame);
}

// The marking of the application, guarded by its state: false with *taken
// when another operator marked it meanwhile.
bool markTakenOver(qint64 appId, const QString& date, bool* taken, QString* error)
{
    // The test and the marking are one statement, so of two operators marking the same application
    // only one gets a changed row. *error is filled only when the statement itself fails; a lost
    // race sets *taken and leaves *error alone, which is how the callers tell the two apart.
    QSqlQuery q(Connection());
    const QString sql = QStringLiteral("update B_AppJob set InSys='1',insysbydate=?,insysbyOprName=? "
                                       "where ID=? and coalesce(InSys,'0')='0'");
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return false;
    }
    // The values are bound by position: date, operator, then the ID of the where clause.
    for (const QVariant& v : SqlParams{date, OperatorInfo.OprCode, appId})
        q.addBindValue(v);
    if (!q.exec()) {
        *error = StatementFailed(q);
        return false;
    }
    // No row changed means that the application is marked already or no longer exists; both are
    // reported as taken.
    if (q.numRowsAffected() < 1) {
        *taken = true;
        return false;
    }
    return true;
}

// Hirings of one identity number (18-digit form) take turns.
QString hiringLock(const QString& code18) { return QStringLiteral("hiring:") + code18.trimmed(); }

// Used by HireExistingPerson both for its check before the transaction and for a company that is
// gone once the transaction looks again, so the two refusals read alike.
QString notClientMessage(const QString& unitName)
{
    return QStringLiteral("招聘单位“%1”不是客户单位，不能自动处理！").arg(unitName.trimmed());
}

// Leaves prsId empty; the two hiring paths fill it in themselves when they end with Done.
THireOutcome outcome(THireStatus status, const QString& message = QString(), const QString& caption = kWarn)
{
    THireOutcome o;
    o.status = status;
    o.message = message;
    o.caption = caption;
    return o;
}

}  // namespace

// ---- lists ---------------------------------------------------------------------------------------

SqlFragment CompaniesSql(const QString& filter, bool onlyRecruiting)
{
    // The "where 1=1" selects nothing by itself; it lets the filter and the vacancy test be
    // appended as " and ..." whether or not either is present.
    SqlFragment f{QStringLiteral("select id,unitid,unitname,shortname from e_zpunit where 1=1"), {}};
    AddLikeConditions(f, {{filter, "unitname", LikeMatch::Infix}});
    if (onlyRecruiting)
        f.sql += QStringLiteral(" and unitid in (select distinct unitid from b_jobinfo where jobtype<>'中介')");
    f.sql += QStringLiteral(" order by unitname");
    return f;
}

SqlFragment VacanciesOfUnitSql(const QString& unitId)
{
    return {QStringLiteral("select * from b_jobinfo where unitid=? and jobtype<>'中介'"), {unitId}};
}

SqlFragment WaitingOfUnitSql(const QString& unitId)
{
    // The text and its value are appended together, because the values are matched to the question
    // marks by position.
    SqlFragment f = waitingSql();
    f.sql += QStringLiteral(" and unitid=?");
    f.params << unitId;
    return f;
}

SqlFragment WaitingOfJobSql(const QString& jobId)
{
    SqlFragment f = waitingSql();
    f.sql += QStringLiteral(" and jobid=?");
    f.params << jobId;
    return f;
}

SqlFragment VacancySearchSql(const TVacancyQuery& q, const SqlFragment& frameCondition)
{
    SqlFragment f{QStringLiteral("select * from b_jobinfo where jobtype<>'中介'"), {}};
    addVacancyConditions(f, q, frameCondition);
    return f;
}

SqlFragment WaitingOfVacancySearchSql(const TVacancyQuery& q, const SqlFragment& frameCondition)
{
    // Only JobID is selected here, since this statement becomes the inner list of an "in (...)".
    SqlFragment jobs{QStringLiteral("select JobID from b_jobinfo where jobtype<>'中介'"), {}};
    addVacancyConditions(jobs, q, frameCondition);
    SqlFragment f = waitingSql();
    f.sql += QStringLiteral(" and jobid in (") + jobs.sql + QLatin1Char(')');
    // The inner statement's values can simply be appended: waitingSql has none of its own, so
    // their order still matches the question marks.
    f.params += jobs.params;
    return f;
}

SqlFragment WaitingSearchSql(const TApplicationQuery& q, const SqlFragment& frameCondition)
{
    SqlFragment f = waitingSql();
    AddLikeConditions(f, {{q.workStation, "WorkStation", LikeMatch::Prefix},
                          {q.jobType, "JobType", LikeMatch::Prefix},
                          {q.unitName, "unitname", LikeMatch::Infix},
                          {q.archName, "ArchName", LikeMatch::Infix},
                          {q.edu, "HighestEdu", LikeMatch::Infix},
                          {q.sex, "Sex", LikeMatch::Infix},
                          {q.prsName, "PrsName", LikeMatch::Infix}});
    // The identity number is not part of the list above; it gets its own condition.
    AddIdentityCondition(f, q.prsCode, "PrsCode");
    AddBracedCustomCondition(f, frameCondition);
    return f;
}

// ---- one application ------------------------------------------------------------------------------

std::optional<TApplication> ReadApplication(qint64 id)
{
    // The query tests InSys but neither succeed nor jobtype, so the caller must come from a list
    // that already did. A failed query gives nothing, just as a missing row does.
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select ID,prscode,prsname,Sex,Native,HighestEdu,SpecName,Mobile,HomePhone,Email,UnitID,"
                                  "UnitName,JobType from B_AppJob where ID=? and coalesce(InSys,'0')='0'"),
                   {id}, nullptr, true)
        || !q.next())
        return std::nullopt;
    // Reads by position, so the indexes below must follow the select list: 0 is ID, 1 prscode, 10
    // UnitID, 12 JobType. A column inserted in the middle shifts all the later ones.
    auto t = [&q](int i) { return VariantToText(q.value(i)); };
    TApplication a;
    a.id = q.value(0).toLongLong();
    a.prsCode = t(1).trimmed();
    a.prsName = t(2);
    a.sex = t(3);
    a.native = t(4);
    a.highestEdu = t(5);
    a.specName = t(6);
    a.mobile = t(7);
    a.homePhone = t(8);
    a.email = t(9);
    // Trimmed so that a unit number of blanks counts as empty in HireExistingPerson's check.
    a.unitId = t(10).trimmed();
    a.unitName = t(11);
    a.jobType = t(12);
    return a;
}

QString PersonOfCode(const QString& code18)
{
    // A blank number is answered without a query; otherwise it could match persons stored with an
    // empty number. With several holders, the ordering puts the lowest ID first.
    if (code18.trimmed().isEmpty())
        return QString();
    return GetFieldValue(QStringLiteral("select PrsID from e_unitperson where prscode18=? order by ID"), {code18.trimmed()},
                         QString());
}

// ---- the new person ------------------------------------------------------------------------------

QString NumberStoredMessage(const QString& code18, const QString& storedName)
{
    // Both values go in with one arg call, so a percent sign inside the stored name is not taken
    // for a placeholder.
    return QStringLiteral("身份证号%1已经登记在人员台帐中（姓名：%2），本次保存未做任何修改！请关闭本窗口，重新点击“登记”。")
        .arg(code18, storedName.trimmed());
}

QString CheckNewPerson(const records::TPersonInfo& p)
{
    // The first problem wins, and the texts are trimmed before the test, so blanks count as empty.
    // Nothing is changed here; HireNewPerson does its own trimming afterwards.
    if (p.PrsName.trimmed().isEmpty())
        return QStringLiteral("人员姓名不能为空");
    const QString code = p.PrsCode.trimmed();
    if (code.isEmpty())
        return QStringLiteral("身份证号不能为空");
    // The checker's own text is used only as a yes or no; the user sees one fixed message for any
    // wrong number.
    if (!prsidentity::CheckPrsCode(code).isEmpty())
        return prsidentity::kPrsCodeWrong;
    // Both the name and the number of the company are needed, so a name typed without a company
    // behind it is refused.
    if (p.UnitName.trimmed().isEmpty() || p.UnitID.trimmed().isEmpty())
        return QStringLiteral("所属单位不能为空");
    return QString();
}

THireOutcome HireNewPerson(records::TPersonInfo p, const std::vector<TArchMaterial>& materials, qint64 appId)
{
    const QString refusal = CheckNewPerson(p);
    if (!refusal.isEmpty())
        return outcome(THireStatus::Refused, refusal, kHint);
    p.PrsName = p.PrsName.trimmed();
    // Converted before the duplicate test and the insert, since both work with the 18-digit form;
    // p is the function's own copy, so the caller's record keeps what was typed.
    p.PrsCode = prsidentity::PrsCode18(p.PrsCode.trimmed());
    if (RecordExists(QStringLiteral("select id from e_unitperson where prscode18=? and prsname=?"), {p.PrsCode, p.PrsName}))
        return outcome(THireStatus::Refused, kDuplicateMessage);
    // Tested after the field checks, so the user hears about wrong entries first even when there
    // is no application.
    if (appId <= 0)
        return outcome(THireStatus::NoApplication);
    p.PrsIntState = QStringLiteral("2");
    p.PrsState = PrsStateOnJob;

    // the date, read before the key of new persons is taken
    QString error, prsId, stored;
    const QDate today = ReadServerQDate(&error);
    if (!today.isValid()) {
        ReportSaveFailure(error);
        return outcome(THireStatus::Failed, kRetryMessage);
    }
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    // Declared outside the lambda because it must outlive the rollback that a lost race causes.
    bool taken = false;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // the number again, by its stored form, under the key of every
            // step that stores new persons: a person stored meanwhile under
            // this number, whatever his name, is found and not stored twice
            stored.clear();
            switch (records::InsertNewPerson(p, QString(), err)) {
            case records::TNewPersonSave::Stored:
                break;
            case records::TNewPersonSave::Taken:
                stored = GetFieldValue(QStringLiteral("select PrsName from e_unitperson where prscode18=? order by ID"),
                                       {p.PrsCode}, QString());
                // A non-empty stored is the sign for "number taken" after the transaction. When no
                // name can be read, the question mark keeps that sign, or the refusal would be
                // reported as a failed save.
                if (stored.isEmpty())
                    stored = QStringLiteral("?");
                return false;
            case records::TNewPersonSave::Failed:
                return false;
            }
            // The steps are chained with &&: materials are saved for the new person first and the
            // application is marked last, so an application taken meanwhile undoes the person and
            // the materials as well.
            prsId = p.PrsID;
            return archreg::SavePrsArchMaterials(prsId, materials, QStringLiteral("B_AppJob"), appId, date, err)
                   && markTakenOver(appId, date, &taken, err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (done) {
        THireOutcome o = outcome(THireStatus::Done);
        o.prsId = prsId;
        return o;
    }
    // stored meanwhile under the same name: the duplicate test's own refusal
    if (!stored.isEmpty())
        return outcome(THireStatus::Refused, stored == p.PrsName ? kDuplicateMessage
                                                                 : NumberStoredMessage(p.PrsCode, stored));
    // Must come before the failure report, because a lost race leaves no error text to show.
    if (taken)
        return outcome(THireStatus::Taken, kTakenMessage);
    // The error can be empty when no step filled it in; the transaction's own last error is shown
    // then.
    ReportSaveFailure(error.isEmpty() ? LastTransactionError() : error);
    return outcome(THireStatus::Failed, kRetryMessage);
}

// ---- the existing person -------------------------------------------------------------------------

THireOutcome HireExistingPerson(qint64 appId)
{
    // Read afresh from the database, so a marking made since the list was loaded ends the hiring
    // here.
    const std::optional<TApplication> app = ReadApplication(appId);
    if (!app)
        return outcome(THireStatus::Taken, kTakenMessage);
    const QString prsId = PersonOfCode(prsidentity::PrsCode18(app->prsCode));
    if (prsId.isEmpty())
        return outcome(THireStatus::Failed, kRetryMessage);
    // A quick refusal before any lock is taken. The transaction looks for the company again, since
    // it can be deleted in between.
    if (app->unitId.isEmpty() || !RecordExists(QStringLiteral("select 1 from E_UnitInfo where UnitID=?"), {app->unitId}))
        return outcome(THireStatus::Refused, notClientMessage(app->unitName));

    // Both are set inside the transaction and read after it, to tell these two refusals from a
    // failed statement.
    bool taken = false, gone = false;
    QString error;
    // the date, read before the hiring's key is taken
    const QDate today = ReadServerQDate(&error);
    if (!today.isValid()) {
        ReportSaveFailure(error);
        return outcome(THireStatus::Failed, kRetryMessage);
    }
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    const bool done = RunInTransaction(
        [&](QString* err) {
            // the company's row first: a deletion of it under way is waited
            // for, and a company gone is refused
            bool exists = false;
            if (!ledger::ShareClient(app->unitId, &exists, err))
                return false;
            if (!exists) {
                gone = true;
                return false;
            }
            // the relation row is looked for after another clerk's hiring of
            // the same person is in
            if (!LockStep(hiringLock(prsidentity::PrsCode18(app->prsCode)), err))
                return false;
            // Has to run before the insert below, which copies UnitID and PrsState out of this
            // row; in the other order the relation would get the person's former company and
            // state.
            if (!RunStatement(QStringLiteral("update e_unitperson set PrsState=?,UnitID=?,UnitName=? where PrsID=?"),
                              {PrsStateOnJob, app->unitId, app->unitName, prsId}, err))
                return false;
            // A relation already present is left as it is. In the insert the bound values are, in
            // order, InDate, ByOprName and the PrsID of the row copied; ByTime comes from the
            // database's own clock function.
            if (!RecordExists(QStringLiteral("select id from E_UnitPrsRela where UnitID=? and PrsID=?"), {app->unitId, prsId})
                && !RunStatement(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,SubUnitName,DeptName,"
                                                "ContractType,WorkStation,Duty,InDate,ByTime,ByOprName) "
                                                "select UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,WorkStation,"
                                                "Duty,?,")
                                     + SqlNowFunc()
                                     + QStringLiteral(",? from e_unitperson where PrsID=?"),
                                 {date, OperatorInfo.OprName, prsId}, err))
                return false;
            // Marking last means that the move and the relation are undone when another operator
            // took the application first.
            return markTakenOver(appId, date, &taken, err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (done) {
        THireOutcome o = outcome(THireStatus::Done);
        o.prsId = prsId;
        return o;
    }
    if (taken)
        return outcome(THireStatus::Taken, kTakenMessage);
    if (gone)
        return outcome(THireStatus::Refused, notClientMessage(app->unitName));
    ReportSaveFailure(error.isEmpty() ? LastTransactionError() : error);
    return outcome(THireStatus::Failed, kRetryMessage);
}

}  // namespace hiring
