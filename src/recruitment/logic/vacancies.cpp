/*
 * Saves vacancies in b_jobinfo, builds the SELECTs that list, search and count them, and adds or
 * removes invitation rows in B_AppJob. The list functions run nothing themselves: they return a
 * SqlFragment, SQL text plus the values for its ? marks in the same order, for the caller to open.
 * SaveVacancy and SendInvitations write inside RunInTransaction, where the lambda's false result
 * leads to a branch that resets what it had already put in the outcome. The search and the
 * statistics share addJobConditions, so the same query gives counts over the same vacancies.
 */
#include "recruitment/logic/vacancies.h"
#include "foundation/step_failure.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vacancies {

namespace {

// Drives EntryColumns as well as the update and the insert in SaveVacancy. A name added here is
// written on each save, so b_jobinfo must have the column; if the dialog leaves it out of its
// values, a null string is bound and an update overwrites what the row held.
const char* const kVacancyColumns[] = {"UnitID",     "UnitName",  "WorkStation", "JobType",   "WorkAddr",
                                       "PrsCount",   "Wage",      "WorkType",    "ExperNeed", "SexNeed",
                                       "EduNeed",    "SpecNeed",  "DetailNeed",  "ViewNeed",  "IssueDate",
                                       "OutOfDate",  "LinkDept",  "LinkPrs",     "LinkPhone", "LinkMobile"};

// The table that carries the chosen pool IDs to both statements of SendInvitations; it is filled
// and dropped inside the same transaction.
const QString kInviteIds = QStringLiteral("T_VacancyInviteIds");

// A QVariant that has the string type but no value, so that NULL is bound and not an empty string.
QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

// These columns are bound as QDate, not as text. They must match the dates checked in SaveVacancy,
// because boundVacancyValue turns a text it cannot read into a null date without a message.
bool isVacancyDate(const QString& column)
{
    return column == QLatin1String("IssueDate") || column == QLatin1String("OutOfDate");
}

// A date goes through IsoDate and only its first ten characters are parsed, so an ISO text of
// 2024-03-05 00:00:00 is bound as 5 March 2024. An empty ISO text becomes a null of the date type.
QVariant boundVacancyValue(const TVacancy& v, const QString& column)
{
    const QString text = v.value(column);
    if (isVacancyDate(column)) {
        const QString iso = TRecordColumns::IsoDate(text);
        return iso.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate::fromString(iso.left(10), Qt::ISODate));
    }
    // Reads the map itself and not value(), so text is stored with the spaces typed around it,
    // while the required checks look at the trimmed text.
    return v.values.value(column);
}

// Appends conditions that each start with "and", adding a value in the same step as its ? mark, so
// that the two orders cannot part. The text they end up behind must already have a where clause:
// JobSearchSQL starts from "where 1=1", and StatSQL collects them in an empty fragment and sets
// them behind its own "1=1".
void addJobConditions(SqlFragment& f, const TJobQuery& q, const SqlFragment& frameCondition)
{
    AddLikeConditions(f, {{q.workStation, "WorkStation", LikeMatch::Prefix}, {q.jobType, "JobType", LikeMatch::Prefix},
                          {q.unitName, "UnitName", LikeMatch::Infix},       {q.edu, "EduNeed", LikeMatch::Infix},
                          {q.speciality, "SpecNeed", LikeMatch::Infix},           {q.exper, "ExperNeed", LikeMatch::Infix},
                          {q.sex, "SexNeed", LikeMatch::Infix},             {q.workAddr, "WorkAddr", LikeMatch::Infix}});
    // Both ends belong to the range, so the same day in both fields finds the vacancies issued on
    // that day.
    if (q.issueFrom.isValid() && q.issueTo.isValid()) {
        f.sql += QStringLiteral(" and (IssueDate>=? and IssueDate<=?)");
        f.params << q.issueFrom << q.issueTo;
    }
    // A vacancy is still current on its last day. A row without an OutOfDate fails the comparison
    // and is left out.
    if (q.current) {
        f.sql += QStringLiteral(" and OutOfDate>=?");
        f.params << GetServerQDate();
    }
    AddCustomCondition(f, frameCondition);
}

// The talent-pool columns an invitation copies, under their own names.
const char* const kInviteCopied =
    "Exper,ArchID,ArchName,ImportCode,SendDate,PrsCode,Sex,Birthday,Nation,PrsStatus,Laborform,HKKind,HKAddress,"
    "LiveAddress,boolMarry,PolityVisage,Native,InsureCode,WorkAge,WorkDate,GraduteSchool,GraduteDate,HighestEdu,"
    "SpecName,Address,Post,HomeAddress,Mobile,HomePhone,Email,WorkHis,WorkDirection,Features";

}  // namespace

QStringList EntryColumns()
{
    QStringList out;
    for (const char* c : kVacancyColumns)
        out << QLatin1String(c);
    return out;
}

// Runs the checks first and returns at the first refusal with message and field set, before the
// database is touched. After that one transaction either updates the row named by id or, with a
// blank id, inserts a new one. A database error comes back in failure, not in message.
TVacancyOutcome SaveVacancy(const TVacancy& v)
{
    TVacancyOutcome out;
    const struct {
        const char* column;
        const char* message;
    } required[] = {{"UnitName", "单位名称不能为空"},
                    {"WorkStation", "招聘岗位不能为空"},
                    {"JobType", "求职性质不能为空"},
                    {"IssueDate", "发布日期不能为空"},
                    {"OutOfDate", "有效期至不能为空"}};
    for (const auto& r : required)
        if (v.value(QLatin1String(r.column)).isEmpty()) {
            out.message = QString::fromUtf8(r.message);
            out.field = QLatin1String(r.column);
            return out;
        }
    const struct {
        const char* column;
        const char* caption;
    } dates[] = {{"IssueDate", "发布日期"}, {"OutOfDate", "有效期至"}};
    // The required checks have passed by now, so an empty result from IsoDate means the typed text
    // is no date, not that nothing was typed.
    for (const auto& d : dates)
        if (TRecordColumns::IsoDate(v.value(QLatin1String(d.column))).isEmpty()) {
            out.message = QString::fromUtf8(d.caption) + QStringLiteral("格式不正确！");
            out.field = QLatin1String(d.column);
            return out;
        }

    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            QStringList columns;
            SqlParams values;
            for (const char* c : kVacancyColumns) {
                columns << QLatin1String(c);
                values << boundVacancyValue(v, QLatin1String(c));
            }
            // no window fills these
            columns << QStringLiteral("VocaType") << QStringLiteral("Period");
            // The nulls stand for the two columns just added, in that order. An update writes them
            // too and so empties both columns in the row.
            values << nullText() << nullText();
            if (!v.id.trimmed().isEmpty()) {
                // The edited row's own ID is handed back, so the caller finds the row in newId
                // after an update as after an insert.
                out.newId = v.id.trimmed().toLongLong();
                values << out.newId;
                // The join puts "=?," between the names and the template supplies the last "=?":
                // columns A and B give "set A=?,B=? where ID=?". The ID was appended last to the
                // values to meet the final mark.
                return RunStatement(
                    QStringLiteral("update b_jobinfo set %1=? where ID=?").arg(columns.join(QStringLiteral("=?,"))), values,
                    err);
            }
            const QString jobId = GetBillCode(QStringLiteral("JobID"));
            if (jobId.isEmpty()) {
                *err = QStringLiteral("无法取得岗位编号");
                return false;
            }
            // Only an insert writes these four, so an update leaves the number, entry date,
            // operator and remark of the row alone. With the 20 columns of the list and the two
            // nulls that makes 26 names, and the marks are counted from the same list.
            columns << QStringLiteral("JobID") << QStringLiteral("ByTime") << QStringLiteral("ByOprName")
                    << QStringLiteral("Remark");
            values << jobId << GetServerQDate() << OperatorInfo.OprName << nullText();
            if (!RunStatement(QStringLiteral("insert into b_jobinfo (%1) values (%2)")
                                  .arg(columns.join(QLatin1Char(',')), BoundMarks(columns.size())),
                              values, err))
                return false;
            out.code = jobId;
            // The new row is looked up by the number it was just given, within the same
            // transaction. If no valid value comes back, the save counts as failed although the
            // insert itself ran.
            out.newId = GetValue(QStringLiteral("select max(ID) from b_jobinfo where JobID=?"), {jobId});
            return out.newId.isValid();
        },
        &error, TransactionGuard::AllOrNothing);
    // The lambda may have set newId and code before a later step failed, so both are emptied: the
    // caller must not get the number of a row that was not kept.
    if (!done) {
        out.newId = QVariant();
        out.code.clear();
        out.failure = error.isEmpty() ? suppliers::SaveFailedText() : error;
        return out;
    }
    out.ok = true;
    return out;
}

// The escape clause has to follow its "like ?" directly, and the order is added last because
// withJobs still extends the where clause.
SqlFragment CompanyListSQL(const QString& filter, bool withJobs)
{
    SqlFragment f{QStringLiteral("select ID,UnitID,UnitName,ShortName from E_ZPUnit where UnitName like ?") + LikeEscapeClause(),
                  {LikeText(filter, LikeMatch::Infix)}};
    if (withJobs)
        f.sql += QStringLiteral(" and UnitID in (select distinct UnitID from b_jobinfo)");
    f.sql += QStringLiteral(" order by UnitName collate pinyin");
    return f;
}

SqlFragment CompanyJobsSQL(const QString& unitId, bool current)
{
    SqlFragment f{QStringLiteral("select * from b_jobinfo where UnitID=?"), {unitId}};
    // The same test of validity as in addJobConditions: the last day counts, and a row without a
    // date is left out.
    if (current) {
        f.sql += QStringLiteral(" and OutOfDate>=?");
        f.params << GetServerQDate();
    }
    return f;
}

SqlFragment JobSearchSQL(const TJobQuery& q, const SqlFragment& frameCondition)
{
    SqlFragment f{QStringLiteral("select * from b_jobinfo where 1=1"), {}};
    addJobConditions(f, q, frameCondition);
    return f;
}

QStringList StatByNames()
{
    return {QStringLiteral("招聘单位"), QStringLiteral("招聘岗位"), QStringLiteral("求职性质")};
}

// For TStatBy::Unit the SELECT groups by UnitName, names it StatName and counts the IDs in each
// group. The row number is worked out after the grouping, so SerialNo numbers the groups 1, 2, 3
// and not the vacancies.
SqlFragment StatSQL(const TJobQuery& q, const SqlFragment& frameCondition, TStatBy by)
{
    // the grouping column comes from this fixed list only
    const QString column = by == TStatBy::Unit      ? QStringLiteral("UnitName")
                           : by == TStatBy::Station ? QStringLiteral("WorkStation")
                                                    : QStringLiteral("JobType");
    SqlFragment where{QString(), {}};
    addJobConditions(where, q, frameCondition);
    // Both texts go into one arg call, which replaces the places in a single pass; with two calls
    // a "%1" inside the conditions would be replaced as well.
    return {QStringLiteral("select row_number() over (order by %1 collate pinyin) as SerialNo,%1 as StatName,count(ID) as PrsCount "
                           "from b_jobinfo where 1=1%2 group by %1 order by %1 collate pinyin")
                .arg(column, where.sql),
            where.params};
}

SqlFragment InvitationsSQL(const QString& jobId)
{
    return {QStringLiteral("select * from B_AppJob where JobID=?"), {jobId}};
}

// Locks the vacancy, stores the chosen IDs, reads who is invited already, inserts the others and
// drops the ID table, in that order and in one transaction. An empty choice is refused before
// anything starts.
TInviteOutcome SendInvitations(const TJobRef& job, const QList<QVariant>& poolIds)
{
    TInviteOutcome out;
    if (poolIds.isEmpty()) {
        out.message = QStringLiteral("请选择发出邀请的求职人员！");
        return out;
    }
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            out.alreadyInvited.clear();
            // who is invited already is read after another clerk's
            // invitations to the vacancy are in
            if (!LockStep(QStringLiteral("vacancy-invite:") + job.jobId.trimmed(), err))
                return false;
            // With the IDs in a table both statements work on the same set, however many were
            // chosen, and need no ? mark for each ID.
            if (!idtable::Write(kInviteIds, poolIds, err))
                return false;
            QSqlQuery q(Connection());
            // Both statements are built from these two pieces, the SELECT with the test as it is
            // and the insert with "not" before it. A chosen row is therefore either named as
            // skipped or inserted, not both. The test brings one ? mark for the vacancy's number.
            const QString ticked = QStringLiteral(" from B_PrsAppJob p where p.ID in (select ID from %1)").arg(kInviteIds);
            const QString invited = QStringLiteral("exists (select 1 from B_AppJob a where a.JobID=? and a.PrsID=p.PrsID)");
            if (!q.prepare(QStringLiteral("select p.PrsCode") + ticked + QStringLiteral(" and ") + invited
                           + QStringLiteral(" order by p.ID")))
                return (*err = StatementFailed(q), false);
            q.addBindValue(job.jobId);
            if (!q.exec())
                return (*err = StatementFailed(q), false);
            while (q.next())
                out.alreadyInvited << VariantToText(q.value(0)).trimmed();
            q.finish();
            QSqlQuery ins(Connection());
            // The copied columns have the same names in both tables; the split and join put "p."
            // before each, so "Exper,ArchID" becomes "p.Exper,p.ArchID" in the same order as the
            // target columns.
            const QString sql =
                QStringLiteral("insert into B_AppJob (PrsID,PrsName,JobID,UnitID,UnitName,JobType,WorkStation,%1,ByTime,"
                               "ByOprName) select p.PrsID,p.PrsName,?,?,?,?,?,%2,%3,?")
                    .arg(QLatin1String(kInviteCopied),
                         QStringLiteral("p.") + QString::fromLatin1(kInviteCopied).split(QLatin1Char(',')).join(QStringLiteral(",p.")),
                         SqlTodayFunc())
                + ticked + QStringLiteral(" and not ") + invited;
            if (!ins.prepare(sql))
                return (*err = StatementFailed(ins), false);
            // The order follows the ? marks: five values of the vacancy, the operator, and the
            // vacancy's number once more for the test at the end. ByTime takes no value, as an SQL
            // function supplies it.
            for (const QVariant& value : SqlParams{job.jobId, job.unitId, job.unitName, job.jobType, job.workStation,
                                                    OperatorInfo.OprName, job.jobId})
                ins.addBindValue(value);
            if (!ins.exec())
                return (*err = StatementFailed(ins), false);
            out.invited = ins.numRowsAffected();
            return idtable::Drop(kInviteIds, err);
        },
        &error, TransactionGuard::AllOrNothing);
    // The list and the count may have been filled before a later step failed, so both are reset to
    // agree with the message that nothing was changed.
    if (!done) {
        out.alreadyInvited.clear();
        out.invited = 0;
        out.message = QStringLiteral("发出邀请失败，本次操作未做任何修改！");
        return out;
    }
    out.ok = true;
    QStringList lines;
    for (const QString& code : out.alreadyInvited)
        lines << QStringLiteral("身份证号为：%1的人员已经发出邀请，不能重复邀请！").arg(code);
    // With two persons chosen and one of them invited before, the message has a line for the
    // skipped one and the success line. If all were invited before, only the skip lines are shown,
    // and ok is still true.
    if (out.invited > 0 || lines.isEmpty())
        lines << QStringLiteral("成功发出邀请！");
    out.message = lines.join(QLatin1Char('\n'));
    return out;
}

// The conditions stand in the delete itself, so no other work can come between test and deletion.
// The coalesce lets a null Pass1 count as not passed; without it the comparison would give null
// and keep the row. Passed is returned whenever no row was deleted: the interview is passed, fees
// exist for the application, or there is no such row.
TWithdrawal WithdrawInvitation(const QString& jobId, const QString& prsId)
{
    QString error;
    int rows = 0;
    if (!ExecStep(QStringLiteral("delete from B_AppJob where JobID=? and PrsID=? and coalesce(Pass1,'0')<>'1' and not exists "
                                 "(select 1 from B_AppJobFee f where f.JobID=B_AppJob.JobID and f.PrsID=B_AppJob.PrsID)"),
                  {jobId, prsId}, &error, &rows)) {
        MsgBox(error, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return TWithdrawal::Failed;
    }
    return rows > 0 ? TWithdrawal::Withdrawn : TWithdrawal::Passed;
}

}  // namespace vacancies
