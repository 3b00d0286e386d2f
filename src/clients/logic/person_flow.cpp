/*
 * Builds the request lists over B_PrsArchFlow and moves its rows from request to confirmation by
 * setting flag columns. A row with no flag set is pending; boolEffect makes it submitted,
 * boolArchEffect confirmed and boolCancel withdrawn. The updates of the register carry the
 * expected state in their where clause, so a row count of 0 means that the request has left that
 * state. E_UnitPerson is read when a request is registered and written only by ConfirmFlow, which
 * moves the person. Steps over several rows or tables run inside RunInTransaction, where a false
 * from the body stops the step.
 */
#include "clients/logic/person_flow.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/step_failure.h"

#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

namespace prsflow {

namespace {


// The names carry the alias f, so a statement using this list must select from B_PrsArchFlow f. ID
// and PrsID have to stay in it, because FlowPrintSql joins and sorts on them.
const QString kFlowColumns = QStringLiteral(
    "f.ID,f.UnitID,f.UnitName,f.PrsID,f.PrsName,f.Sex,f.ArchCode,f.archneed,f.archtype,f.ByDate,f.ByOprName,"
    "f.ToUnitID,f.ToUnitName,f.Remark,f.ToArchCode");
// RequestFlows names none of the flags when it inserts. Coalesce counts a null flag as '0'; a bare
// comparison of null with '1' would be neither true nor false and would drop the row.
const QString kPending = QStringLiteral("coalesce(f.boolEffect,'0')<>'1' and coalesce(f.boolCancel,'0')<>'1'");
const QString kSubmitted = QStringLiteral(
    "coalesce(f.boolEffect,'0')='1' and coalesce(f.boolCancel,'0')<>'1' and coalesce(f.boolArchEffect,'0')<>'1'");

// The two conditions are written over "f.", and the alias replaces that text, dot included. An
// update has no alias and passes an empty string, which turns f.boolEffect into boolEffect; a list
// over another alias passes it with its dot.
QString stateCondition(TFlowState state, const QString& alias)
{
    // A copy, since QString::replace changes the string in place.
    QString c = state == TFlowState::Pending ? kPending : kSubmitted;
    return c.replace(QStringLiteral("f."), alias);
}

// Appends to a where clause that must already be there. A blank company means no filter.
void addUnit(SqlFragment& q, const QString& unitId)
{
    if (unitId.trimmed().isEmpty())
        return;
    // The parentheses keep the "or" from undoing the state and scope conditions before it, and the
    // two placeholders take the same company twice.
    q.sql += QStringLiteral(" and (f.UnitID=? or f.ToUnitID=?)");
    q.params << unitId.trimmed() << unitId.trimmed();
}

// Runs a statement in the caller's transaction; the rows it changed, or -1.
int changeRows(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    // Values are bound by position, so their order must be that of the question marks in the text.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    // Zero is a success in which the where clause matched nothing. Callers read it as a request
    // that has changed state, and a negative count as a failed statement.
    return q.numRowsAffected();
}

// One key for all registrations, not one per person, so two overlapping selections of persons
// cannot both find the same person without a request.
const QString kRequestLock = QStringLiteral("flow-request");

// The next archive number of the company by GetNextArchCode's rule (its
// persons' numbers give the cabinet and the sequence), passing over the
// numbers of that cabinet proposed on its flows not yet confirmed, the flow
// `flowId` left out.
QString nextFlowArchCode(const QString& unitId, qint64 flowId, QString* error)
{
    QString cabinet;
    qint64 next = -1;
    if (!NextArchCodeParts(unitId, &cabinet, &next, error))
        return QString();
    // No cabinet is no failure: *error stays as it was, which is how the caller tells this empty
    // result from a failed read.
    if (cabinet.isEmpty())
        return QString();
    QSqlQuery q(Connection());
    // The dash belongs to the prefix, so that cabinet A1 does not also match A12-5. Pending and
    // submitted requests both count here, as either may still bring its number into the company.
    if (!OpenQuery(q,
                   QStringLiteral("select ToArchCode from B_PrsArchFlow where ToUnitID=? and ID<>? and ToArchCode like ?") +
                       LikeEscapeClause() +
                       QStringLiteral(" and coalesce(boolCancel,'0')<>'1' and coalesce(boolArchEffect,'0')<>'1'"),
                   {unitId, flowId, LikeText(cabinet + QLatin1Char('-'), LikeMatch::Prefix)}, nullptr, true)) {
        *error = kStatementFailedText;
        return QString();
    }
    QSet<qint64> proposed;
    while (q.next())
        proposed.insert(ArchCodeSequence(q.value(0).toString(), cabinet));
    // Takes the first free number from `next` upwards: with next 8 and 8 and 9 proposed it gives
    // 10, with 8 and 10 proposed it gives 9.
    while (proposed.contains(next))
        ++next;
    return ArchCodeText(cabinet, next);
}

QString customType(const QString& unitId)
{
    return GetFieldValue(QStringLiteral("select CustomType from E_UnitInfo where UnitID=?"), {unitId}, QString()).trimmed();
}

}  // namespace

// The same tests as kPending and kSubmitted, made on a row already read. A change to a state's
// meaning has to be made in both places.
bool TFlowRow::inState(TFlowState state) const
{
    if (state == TFlowState::Pending)
        return !effect && !cancel;
    return effect && !cancel && !archEffect;
}

QString FlowListColumns() { return kFlowColumns; }

QString FlowStateCondition(TFlowState state, const QString& alias) { return stateCondition(state, alias); }

SqlFragment FlowRequestsSql(const QString& unitId, bool scoped)
{
    SqlFragment q{QStringLiteral("select ") + kFlowColumns + QStringLiteral(" from B_PrsArchFlow f where ") + kPending, {}};
    if (scoped) {
        const SqlFragment scope = GetChargeUnitsSQL();
        q.sql += QStringLiteral(" and f.UnitID in (") + scope.sql + QStringLiteral(") and f.ByOprName=?");
        // The parameters follow the question marks through the text: those of the scope, the
        // operator's name, then the two that addUnit appends.
        q.params += scope.params;
        q.params << OperatorInfo.OprName;
    }
    addUnit(q, unitId);
    q.sql += QStringLiteral(" order by f.ID");
    return q;
}

SqlFragment FlowSubmittedSql(const QString& unitId)
{
    SqlFragment q{QStringLiteral("select ") + kFlowColumns + QStringLiteral(" from B_PrsArchFlow f where ") + kSubmitted, {}};
    addUnit(q, unitId);
    q.sql += QStringLiteral(" order by f.ID");
    return q;
}

// Wraps the list as a subquery and adds no placeholder, so the list's parameters serve unchanged.
// The left join keeps a request whose person has no row, with empty person columns. The order is
// given again outside because a subquery's order need not carry over.
SqlFragment FlowPrintSql(const SqlFragment& list)
{
    return {QStringLiteral("select x.*,p.PrsCode,p.Nation,p.Birthday,p.WorkDate,p.HKKind,p.PrsStatus,p.Laborform from (") +
                list.sql + QStringLiteral(") x left join E_UnitPerson p on p.PrsID=x.PrsID order by x.ID"),
            list.params};
}

// The result can be smaller than the list: of three persons, one with a pending request, two are
// registered. Zero is therefore a success, and only -1 reports a failure.
int RequestFlows(const QStringList& prsIds, QString* error)
{
    int added = 0;
    // Read once before the loop, so all the rows of one call bear the same date.
    const QString today = GetServerDate();
    const bool ok = RunInTransaction(
        [&](QString* e) {
            added = 0;
            // "has he a pending request?" is answered after the other
            // workstations' registrations are in
            if (!LockStep(kRequestLock, e))
                return false;
            for (const QString& prsId : prsIds) {
                // The test and the copy are one statement. It adds no row for an unknown person or
                // one with a pending request, and an identifier listed twice finds its own first
                // row and adds nothing the second time. The date and the operator are bound first
                // because they stand in the select list.
                const int n = changeRows(
                    QStringLiteral("insert into B_PrsArchFlow (UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,archneed,archtype,"
                                   "ByDate,ByOprName) select UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,ArchNeed,ArchType,?,? "
                                   "from E_UnitPerson p where p.PrsID=? and not exists (select 1 from B_PrsArchFlow f where "
                                   "f.PrsID=p.PrsID and ") +
                        kPending + QStringLiteral(")"),
                    {today, OperatorInfo.OprName, prsId}, e);
                if (n < 0)
                    return false;
                added += n;
            }
            return true;
        },
        error);
    return ok ? added : -1;
}

// When no row matches, *error is not touched. A caller who wants to tell a stale request from a
// failed statement must pass it in empty.
bool SetFlowDestination(qint64 flowId, const QString& toUnitId, const QString& toUnitName, QString* error)
{
    return changeRows(QStringLiteral("update B_PrsArchFlow set ToUnitID=?,ToUnitName=? where ID=? and ") +
                          stateCondition(TFlowState::Pending, QString()),
                      {toUnitId, toUnitName, flowId}, error) > 0;
}

// Gives no value both for a missing row and for a failed read. The fields are taken by position,
// so the select list and the indexes below must change together.
std::optional<TFlowRow> ReadFlow(qint64 flowId)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select ID,UnitID,UnitName,ToUnitID,ToUnitName,PrsID,PrsName,ToArchCode,"
                                  "coalesce(boolEffect,'0'),coalesce(boolCancel,'0'),coalesce(boolArchEffect,'0') "
                                  "from B_PrsArchFlow where ID=?"),
                   {flowId}) ||
        !q.next())
        return std::nullopt;
    TFlowRow r;
    r.id = q.value(0).toLongLong();
    r.unitId = q.value(1).toString().trimmed();
    r.unitName = q.value(2).toString();
    // Trimmed because an empty company number stands for the personal agency, and callers test it
    // with isEmpty.
    r.toUnitId = q.value(3).toString().trimmed();
    r.toUnitName = q.value(4).toString();
    r.prsId = q.value(5).toString();
    r.prsName = q.value(6).toString();
    r.toArchCode = q.value(7).toString().trimmed();
    r.effect = q.value(8).toString() == QLatin1String("1");
    r.cancel = q.value(9).toString() == QLatin1String("1");
    r.archEffect = q.value(10).toString() == QLatin1String("1");
    return r;
}

QString FlowStaleMessage(const QString& prsName)
{
    return prsName + QStringLiteral("的流转申请已经被撤销或处理，不能继续！");
}

bool SubmitFlows(const QList<qint64>& flowIds, QString* error, QList<TFlowNotice>* notices, const TSubmitOptions& options)
{
    const QString today = GetServerDate();
    QList<TFlowNotice> passed;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            for (qint64 id : flowIds) {
                const std::optional<TFlowRow> row = ReadFlow(id);
                // A request that cannot be read is passed over without a notice, as there is no
                // name to put in one.
                if (!row)
                    continue;
                if (options.needDestination && row->toUnitId.isEmpty()) {
                    passed.append({QStringLiteral("目标单位不能为空！")});
                    continue;
                }
                const bool bothCompanies = !row->unitId.isEmpty() && !row->toUnitId.isEmpty();
                if (options.customTypes && bothCompanies) {
                    const bool fromAgency = customType(row->unitId) == CustomTypeAgency;
                    const bool toAgency = customType(row->toUnitId) == CustomTypeAgency;
                    // Only agency against non-agency is refused, and any type other than
                    // CustomTypeAgency counts as non-agency. Agency to agency passes, dispatch to
                    // agency does not.
                    if (fromAgency != toAgency) {
                        passed.append({CustomTypeDispatch + QStringLiteral("与") + CustomTypeAgency +
                                       QStringLiteral("单位之间不能进行流转！")});
                        continue;
                    }
                } else if (options.customTypes && row->unitId.isEmpty() && row->toUnitId.isEmpty()) {
                    // Reached only with both ends empty. A move between a company and the personal
                    // agency meets neither check and goes on to the update.
                    passed.append({QStringLiteral("个人之间不能进行流转吗？"), true});
                    continue;
                }
                const int n = changeRows(QStringLiteral("update B_PrsArchFlow set boolEffect='1',EffectByDate=?,"
                                                        "EffectByOprName=? where ID=? and ") +
                                             stateCondition(TFlowState::Pending, QString()),
                                         {today, OperatorInfo.OprName, id}, e);
                if (n < 0)
                    return false;
                // The update tests the state again, so a request handled since ReadFlow, or one
                // that was not pending to begin with, ends here. It gets a notice and the loop
                // goes on with the next.
                if (n == 0)
                    passed.append({FlowStaleMessage(row->prsName)});
            }
            return true;
        },
        error);
    // Handed over on failure too, so the caller must look at the result before taking the notices
    // as the outcome of a submission.
    if (notices)
        *notices = passed;
    return ok;
}

// The expected state comes from the caller: with Pending, a request that has been submitted
// meanwhile is not withdrawn but reported as stale.
bool WithdrawFlows(const QList<qint64>& flowIds, TFlowState from, QString* error, QList<TFlowNotice>* notices)
{
    const QString today = GetServerDate();
    QStringList stale;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            for (qint64 id : flowIds) {
                const int n = changeRows(QStringLiteral("update B_PrsArchFlow set boolCancel='1',CancelByDate=?,"
                                                        "CancelByOprName=? where ID=? and ") +
                                             stateCondition(from, QString()),
                                         {today, OperatorInfo.OprName, id}, e);
                if (n < 0)
                    return false;
                // The row is read only to name the person; one that no longer exists is left out
                // of the notice.
                if (n == 0)
                    if (const std::optional<TFlowRow> row = ReadFlow(id))
                        stale << row->prsName;
            }
            return true;
        },
        error);
    if (notices)
        notices->clear();
    // One message for all of them: stale requests of 甲 and 乙 are named as 甲、乙 before the common
    // text.
    if (ok && !stale.isEmpty() && notices)
        notices->append({FlowStaleMessage(stale.join(QStringLiteral("、")))});
    return ok;
}

QString FlowConfirmQuestion(const TFlowRow& row)
{
    const QString head = QStringLiteral("确定要将姓名为：") + row.prsName;
    if (row.unitId.isEmpty() && !row.toUnitId.isEmpty())
        return head + QStringLiteral("的人员从个人转入") + row.toUnitName + QStringLiteral("单位下吗?");
    if (!row.unitId.isEmpty() && row.toUnitId.isEmpty())
        return head + QStringLiteral("的人员从") + row.unitName + QStringLiteral("单位转成个人吗?");
    if (!row.unitId.isEmpty())
        return head + QStringLiteral("的人员从") + row.unitName + QStringLiteral("单位转成") + row.toUnitName +
               QStringLiteral("个人吗?");
    return QString();
}

bool HoldFlowDestination(qint64 flowId, QString* unitId, QString* error)
{
    // Cleared first because an empty *error beside a false result is the sign for a company that
    // is gone.
    error->clear();
    *unitId = GetFieldValue(QStringLiteral("select ToUnitID from B_PrsArchFlow where ID=?"), {flowId}, QString()).trimmed();
    // The personal agency has no company row to hold.
    if (unitId->isEmpty())
        return true;
    bool exists = false;
    if (!ledger::ShareClient(*unitId, &exists, error))
        return false;
    return exists;
}

TFlowConfirm ConfirmFlow(qint64 flowId, QString* error)
{
    TFlowConfirm result = TFlowConfirm::Failed;
    const QString today = GetServerDate();
    const bool ok = RunInTransaction(
        [&](QString* e) {
            result = TFlowConfirm::Failed;
            // the destination's row before anything else: a deletion of it
            // under way is waited for, and a company gone is refused
            QString heldUnit;
            if (!HoldFlowDestination(flowId, &heldUnit, e)) {
                // Without a reason the refusal means a deleted company. The result is set before
                // returning false, so it outlives the abandoned transaction.
                if (e->isEmpty())
                    result = TFlowConfirm::NoUnit;
                return false;
            }
            // the request first: one withdrawn or confirmed meanwhile stops here
            const int n = changeRows(QStringLiteral("update B_PrsArchFlow set TheMonth=?,boolArchEffect='1',ArchEffectByDate=?,"
                                                    "ArchEffectByOprName=? where ID=? and ") +
                                         stateCondition(TFlowState::Submitted, QString()),
                                     {GetServerMonth(), today, OperatorInfo.OprName, flowId}, e);
            if (n < 0)
                return false;
            if (n == 0) {
                result = TFlowConfirm::Stale;
                return false;
            }
            // Read after the mark is set. From then on neither SetFlowDestination, which needs a
            // pending row, nor SaveFlowArchCode, which needs a submitted one, matches this
            // request.
            const std::optional<TFlowRow> row = ReadFlow(flowId);
            if (!row) {
                *e = QStringLiteral("无法读取流转申请");
                return false;
            }
            // a destination changed since it was held is another request
            if (row->toUnitId.trimmed() != heldUnit) {
                result = TFlowConfirm::Stale;
                return false;
            }
            const bool toUnit = !row->toUnitId.isEmpty();
            QString sql = QStringLiteral("update E_UnitPerson set boolPersonal=?,UnitID=?,UnitName=?,PrsState=?");
            SqlParams params{toUnit ? QStringLiteral("0") : QStringLiteral("1"), row->toUnitId,
                             toUnit ? row->toUnitName : QString(), PrsStateOnJob};
            // The code is added to the text and to the parameters together, ahead of PrsID, to
            // keep both in the same order.
            if (!row->toArchCode.isEmpty()) {
                sql += QStringLiteral(",ArchCode=?");
                params << row->toArchCode;
            }
            params << row->prsId;
            if (changeRows(sql + QStringLiteral(" where PrsID=?"), params, e) < 0)
                return false;
            // Set before the commit, so it counts only when RunInTransaction also returns true.
            result = TFlowConfirm::Confirmed;
            return true;
        },
        error);
    if (!ok && result == TFlowConfirm::Confirmed)
        result = TFlowConfirm::Failed;   // the commit failed
    return result;
}

bool ReassignFlowArchCode(qint64 flowId, QString* error)
{
    // This first read only supplies the company for the lock's name. The row may change before the
    // lock is held, so it is read and tested again below.
    const std::optional<TFlowRow> listed = ReadFlow(flowId);
    if (!listed || listed->toUnitId.isEmpty())
        return false;
    bool assigned = false;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            assigned = false;
            // one company's numbers are handed out one clerk at a time
            if (!LockStep(QStringLiteral("flow-arch-code:") + listed->toUnitId, e))
                return false;
            const std::optional<TFlowRow> row = ReadFlow(flowId);
            // Returning true ends the transaction normally with nothing written. `assigned` is
            // still false, so the caller gets false without an error text.
            if (!row || !row->inState(TFlowState::Submitted) || row->toUnitId != listed->toUnitId)
                return true;
            QString why;
            const QString code = nextFlowArchCode(row->toUnitId, flowId, &why);
            if (!why.isEmpty()) {
                *e = why;
                return false;
            }
            // Proposals on other requests were passed over already; this asks whether a person of
            // the company holds the code. The moving person is left out, since keeping his own
            // code is no clash.
            if (!code.isEmpty() &&
                RecordExists(QStringLiteral("select 1 from E_UnitPerson where UnitID=? and ArchCode=? and PrsID<>?"),
                             {row->toUnitId, code, row->prsId})) {
                *e = FlowArchCodeTakenMessage(code);
                return false;
            }
            const int n = changeRows(QStringLiteral("update B_PrsArchFlow set ToArchCode=? where ID=? and ") +
                                         stateCondition(TFlowState::Submitted, QString()),
                                     {code, flowId}, e);
            if (n < 0)
                return false;
            assigned = n > 0;
            return true;
        },
        error);
    return ok && assigned;
}

QString FlowArchCodeTakenMessage(const QString& code)
{
    return QStringLiteral("档案号%1已经被本单位其他人员使用，请手工输入档案号！").arg(code);
}

// Recognises the message by the text on both sides of the code, so any code fits between them. The
// wording must stay the same here and in FlowArchCodeTakenMessage.
bool IsFlowArchCodeTaken(const QString& error)
{
    return error.startsWith(QStringLiteral("档案号")) &&
           error.endsWith(QStringLiteral("已经被本单位其他人员使用，请手工输入档案号！"));
}

// The trimmed text is what is both measured and stored, so spaces around the code do not count. An
// empty code is stored as such, and ConfirmFlow then leaves the person's own code alone.
bool SaveFlowArchCode(qint64 flowId, const QString& toArchCode, QString* error)
{
    if (!CheckTypedText(QStringLiteral("B_PrsArchFlow"), QStringLiteral("ToArchCode"), QStringLiteral("现档案号"),
                        toArchCode.trimmed(), error))
        return false;
    return changeRows(QStringLiteral("update B_PrsArchFlow set ToArchCode=? where ID=? and ") +
                          stateCondition(TFlowState::Submitted, QString()),
                      {toArchCode.trimmed(), flowId}, error) > 0;
}

// The remark is kept as typed, spaces included.
bool SaveFlowRemark(qint64 flowId, const QString& remark, QString* error)
{
    if (!CheckTypedText(QStringLiteral("B_PrsArchFlow"), QStringLiteral("Remark"), QStringLiteral("备注"), remark, error))
        return false;
    return changeRows(QStringLiteral("update B_PrsArchFlow set Remark=? where ID=? and ") +
                          stateCondition(TFlowState::Pending, QString()),
                      {remark, flowId}, error) > 0;
}

}  // namespace prsflow
