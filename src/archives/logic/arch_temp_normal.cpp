/*
 * Carries a person's temporary archive over to a formal one through an application that is filed,
 * then confirmed or cancelled. A row in B_PrsArchTempToNormal is pending while it is submitted and
 * neither in effect nor cancelled, and each later step repeats that condition in its own
 * statement. FileApplication only adds the row; the person's ArchType changes in
 * ConfirmApplication. When a step finds that its row or person no longer qualifies, it reports
 * Gone instead of a database failure.
 */
#include "archives/logic/arch_temp_normal.h"
#include "foundation/column_checks.h"
#include "foundation/step_failure.h"

#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"

#include <QSqlError>
#include <QSqlQuery>

namespace archtonormal {

namespace {

// Null flags count as '0', so a row whose effect and cancel flags were never written is pending.
// Used in the where clause of an update, it lets only the first of two confirmations or
// cancellations change the row.
const QString kPending = QStringLiteral("coalesce(boolSubmit,'0')='1' and coalesce(boolEffect,'0')='0' "
                                        "and coalesce(boolCancel,'0')='0'");
// The same condition for queries with the alias a. candidateCondition spells it out once more for
// its alias t; a change to the meaning of pending has to reach all three.
const QString kPendingA = QStringLiteral("coalesce(a.boolSubmit,'0')='1' and coalesce(a.boolEffect,'0')='0' "
                                         "and coalesce(a.boolCancel,'0')='0'");

// Returns the rows changed, or -1 with the reason in error. Zero is not an error: the callers turn
// it into Gone.
int toNormalChange(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return -1;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        NoteConflict(q.lastError());
        *error = StatementFailed(q);
        return -1;
    }
    return q.numRowsAffected();
}

// The text needs E_UnitPerson under the alias p. A null ArchType is replaced by ArchTypeTemp and
// so accepted, but an empty text is not. The subquery keeps a person with a pending application
// from getting a second one; after a cancellation he qualifies again.
SqlFragment candidateCondition()
{
    return {QStringLiteral("p.PrsState=? and coalesce(p.ArchType,?)=? and not exists (select 1 from B_PrsArchTempToNormal t "
                           "where t.PrsID=p.PrsID and coalesce(t.boolSubmit,'0')='1' and coalesce(t.boolEffect,'0')='0' "
                           "and coalesce(t.boolCancel,'0')='0')"),
            {PrsStateOnJob, ArchTypeTemp, ArchTypeTemp}};
}

SqlFragment pendingConditions(const QString& unitId, bool ownOnly)
{
    SqlFragment f;
    f.sql = QStringLiteral(" where ") + kPendingA;
    // ownOnly has no effect for an administrator. For others it adds two limits, the companies
    // here and the operator's name below, and the values are appended in the order in which the
    // marks appear.
    if (ownOnly && !HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and a.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    if (!unitId.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and a.UnitID=?");
        f.params << unitId.trimmed();
    }
    if (ownOnly && !HasAdminFlag()) {
        f.sql += QStringLiteral(" and a.ByOprName=?");
        f.params << OperatorInfo.OprName;
    }
    f.sql += QStringLiteral(" order by a.ByDate desc,a.ID desc");
    return f;
}

}  // namespace

QString GoneMessage(const QString& name) { return name + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！"); }

SqlFragment CandidatesSql(const QString& unitId, const QString& prsName)
{
    // The candidate condition stands first in the where clause, so its values are bound before
    // those of the company scope and the filters.
    const SqlFragment c = candidateCondition();
    SqlFragment f;
    f.sql = QStringLiteral("select p.ID,p.PrsID,p.PrsName,p.PrsCode,p.UnitID,p.UnitName,p.ContractType,p.PrsState,p.ArchType,"
                           "p.ContractBeginDate,p.ContractEndDate,p.Duty from E_UnitPerson p where ") +
            c.sql;
    f.params = c.params;
    if (!HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and p.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    if (!unitId.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and p.UnitID=?");
        f.params << unitId.trimmed();
    }
    if (!prsName.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and p.PrsName like ?") + LikeEscapeClause();
        f.params << LikeText(prsName.trimmed(), LikeMatch::Prefix);
    }
    f.sql += QStringLiteral(" order by p.ID");
    return f;
}

// The candidate test is part of the insert itself, so a list that has gone stale cannot produce an
// application.
TStepResult FileApplication(const QString& prsId, const QString& reason, const QString& remark)
{
    TStepResult r;
    // Trimmed only for this test; the reason is stored as it was typed.
    if (reason.trimmed().isEmpty()) {
        r.error = kReasonMissing;
        return r;
    }
    // typed texts too long for their columns, alike on both engines
    if (!CheckTypedText(QStringLiteral("B_PrsArchTempToNormal"), QStringLiteral("ChangeReason"), QStringLiteral("变更原因"),
                        reason, &r.error) ||
        !CheckTypedText(QStringLiteral("B_PrsArchTempToNormal"), QStringLiteral("Remark"), QStringLiteral("备注"), remark,
                        &r.error)) {
        r.refused = true;
        return r;
    }
    const QString date = GetServerDate();
    // "2024-03-15" gives "202403".
    const QString month = date.left(4) + date.mid(5, 2);
    const SqlFragment c = candidateCondition();
    // Lives outside the transaction body, because a false from the body alone does not tell a lost
    // candidate from a database failure.
    bool gone = false;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            // ConfirmApplication takes a lock of the same name, so the two texts must stay equal.
            // Held here, it keeps two clerks from both finding no pending application and both
            // inserting one.
            if (!LockStep(QStringLiteral("archive-temp-to-normal"), err))
                return false;
            // The values follow the marks: reason, remark, month, date, operator, PrsID, then
            // those of the candidate condition. The archive code, need and type are copied as they
            // stand at filing.
            const int n = toNormalChange(
                QStringLiteral("insert into B_PrsArchTempToNormal (UnitID,UnitName,PrsID,PrsName,Sex,ChangeReason,Remark,boolSubmit,"
                               "ArchCode,ArchNeed,ArchType,theMonth,ByDate,ByOprName) select p.UnitID,p.UnitName,p.PrsID,"
                               "p.PrsName,p.Sex,?,?,'1',p.ArchCode,p.ArchNeed,p.ArchType,?,?,? from E_UnitPerson p "
                               "where p.PrsID=? and ") +
                    c.sql,
                SqlParams{reason, remark, month, date, OperatorInfo.OprName, prsId} + c.params, err);
            if (n < 0)
                return false;
            // No row inserted means that the person is no longer a candidate, for instance because
            // someone else has just filed for him.
            gone = n == 0;
            return !gone;
        },
        &r.error, TransactionGuard::AllOrNothing);
    r.status = ok ? TStepStatus::Done : gone ? TStepStatus::Gone : TStepStatus::Failed;
    return r;
}

SqlFragment PendingSql(const QString& unitId, bool ownOnly)
{
    const SqlFragment c = pendingConditions(unitId, ownOnly);
    return {QStringLiteral("select a.* from B_PrsArchTempToNormal a") + c.sql, c.params};
}

SqlFragment PendingPrintSql(const QString& unitId, bool ownOnly)
{
    const SqlFragment c = pendingConditions(unitId, ownOnly);
    // A left join keeps an application on the printout even if its person no longer exists; the
    // columns from b are then null.
    return {QStringLiteral("select a.*,b.PrsCode,b.Nation,b.Birthday,b.WorkDate,b.HKKind,b.PrsStatus,b.Laborform "
                           "from B_PrsArchTempToNormal a left join E_UnitPerson b on b.PrsID=a.PrsID") +
                c.sql,
            c.params};
}

// Changes the person and the application together or not at all, so a formal ArchType is not left
// behind with an application still pending.
TStepResult ConfirmApplication(qint64 id)
{
    TStepResult r;
    const QString date = GetServerDate();
    const QString month = date.left(4) + date.mid(5, 2);
    bool gone = false;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            if (!LockStep(QStringLiteral("archive-temp-to-normal"), err))
                return false;
            // The person is taken from the pending row and not from the caller. An application
            // already confirmed, cancelled or deleted gives an empty ID and ends as Gone.
            const QString prsId = GetFieldValue(QStringLiteral("select PrsID from B_PrsArchTempToNormal where ID=? and ") + kPending,
                                                {id}, QString());
            if (prsId.isEmpty()) {
                gone = true;
                return false;
            }
            if (!RunStatement(QStringLiteral("update E_UnitPerson set ArchType=? where PrsID=?"), {ArchTypeFormal, prsId}, err))
                return false;
            // TheMonth is overwritten with the month of confirmation: filed in 202403 and
            // confirmed in 202404, the row then carries 202404.
            const int n = toNormalChange(QStringLiteral("update B_PrsArchTempToNormal set TheMonth=?,boolEffect='1',EffectByDate=?,"
                                                        "EffectByOprName=? where ID=? and ") +
                                             kPending,
                                         {month, date, OperatorInfo.OprName, id}, err);
            if (n < 0)
                return false;
            // CancelApplication does not take the lock, so the row can be cancelled after it was
            // read above. Returning false then also takes back the ArchType written to the person.
            gone = n == 0;
            return !gone;
        },
        &r.error, TransactionGuard::AllOrNothing);
    r.status = ok ? TStepStatus::Done : gone ? TStepStatus::Gone : TStepStatus::Failed;
    return r;
}

// Needs no transaction of its own: it is a single update that tests the pending state itself, and
// the person is not involved because filing did not change him.
TStepResult CancelApplication(qint64 id)
{
    TStepResult r;
    const int n = toNormalChange(QStringLiteral("update B_PrsArchTempToNormal set boolCancel='1',CancelByDate=?,CancelByOprName=? "
                                                "where ID=? and ") +
                                     kPending,
                                 {GetServerDate(), OperatorInfo.OprName, id}, &r.error);
    r.status = n < 0 ? TStepStatus::Failed : n == 0 ? TStepStatus::Gone : TStepStatus::Done;
    return r;
}

// Only the reason and the remark can be edited. Other keys are skipped without an error, so a grid
// may pass all the cells it holds.
bool SaveApplicationCells(qint64 id, const QHash<QString, QString>& fields, QString* error)
{
    QStringList sets;
    SqlParams params;
    // A QHash has no fixed order, so column and value are appended in the same pass; that keeps
    // the marks and the values in step.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString f = it.key().toLower();
        const bool reason = f == QLatin1String("changereason");
        if (!reason && f != QLatin1String("remark"))
            continue;
        const QString column = reason ? QStringLiteral("ChangeReason") : QStringLiteral("Remark");
        const QString caption = reason ? QStringLiteral("转变原因") : QStringLiteral("备注");
        // A text that is refused ends the call before the update, so a valid second field is not
        // saved either.
        if (!CheckTypedText(QStringLiteral("B_PrsArchTempToNormal"), column, caption, it.value(), error))
            return false;
        sets << column + QStringLiteral("=?");
        params << it.value();
    }
    // With no editable field there is nothing to set, and "set where" would not be valid SQL.
    if (sets.isEmpty())
        return true;
    // The ID belongs to the where clause, behind all set marks, so it is added last. The pending
    // condition there keeps the texts of a confirmed or cancelled application as they are.
    params << id;
    return RunStatement(QStringLiteral("update B_PrsArchTempToNormal set ") + sets.join(QLatin1Char(',')) +
                            QStringLiteral(" where ID=? and ") + kPending,
                        params, error);
}

}  // namespace archtonormal
