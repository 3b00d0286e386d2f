/*
 * Builds the lists of archive flows between companies and carries a flow from registration through
 * submission to confirmation. The list functions return SQL text together with its parameters, and
 * each condition is appended with its value so that placeholders and values stay in the same
 * order. Registration and submission are handed to prsflow, while confirmation runs here as one
 * transaction that marks the flow, moves the person to the target company and renews the company
 * relations.
 */
#include "archives/logic/arch_flow.h"
#include "foundation/step_failure.h"

#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace archflow {

namespace {

// Both ends of the flow are client companies.
const QString kArchFlowBetweenCompanies =
    QStringLiteral(" and coalesce(f.UnitID,'')<>'' and coalesce(f.ToUnitID,'')<>''");

// The text ends inside the where clause, so callers can append further conditions beginning with "
// and " and then their order by.
SqlFragment archFlowList(prsflow::TFlowState state)
{
    return {QStringLiteral("select ") + prsflow::FlowListColumns() + QStringLiteral(" from B_PrsArchFlow f where ") +
                prsflow::FlowStateCondition(state, QStringLiteral("f.")),
            {}};
}

// Adds two independent filters: the charge units' subquery when scoped, and one company when
// unitId is not blank. With both, a row must meet both. The column is spliced into the SQL as
// text, so it must be a fixed column name and never user input.
void archFlowScope(SqlFragment& q, const QString& column, const QString& unitId, bool scoped)
{
    if (scoped) {
        const SqlFragment scope = GetChargeUnitsSQL();
        q.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + scope.sql + QStringLiteral(")");
        q.params += scope.params;
    }
    if (!unitId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
        q.params << unitId.trimmed();
    }
}

// Runs a statement of the caller's transaction; the rows changed, or -1.
int archFlowRun(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    // Zero is not an error here: the statement ran but no row met its condition. Callers test for
    // less than zero to find failures, and for zero only where a missing row matters.
    return q.numRowsAffected();
}

}  // namespace

// Pending flows are limited by the company the person leaves, f.UnitID; the confirmation list is
// limited by the receiving one.
SqlFragment RegisterSql(const QString& unitId, bool scoped)
{
    SqlFragment q = archFlowList(prsflow::TFlowState::Pending);
    archFlowScope(q, QStringLiteral("f.UnitID"), unitId, scoped);
    q.sql += QStringLiteral(" order by f.ByDate desc,f.ID desc");
    return q;
}

SqlFragment ConfirmSql(const QString& unitId, bool scoped)
{
    SqlFragment q = archFlowList(prsflow::TFlowState::Submitted);
    q.sql += kArchFlowBetweenCompanies;
    archFlowScope(q, QStringLiteral("f.ToUnitID"), unitId, scoped);
    q.sql += QStringLiteral(" order by f.ByDate desc,f.ID desc");
    return q;
}

int RegisterFlows(const QStringList& prsIds, QString* error) { return prsflow::RequestFlows(prsIds, error); }

// An archive flow has to name a destination before it can be submitted, which needDestination asks
// of the shared routine; custom types are switched off.
bool SubmitFlows(const QList<qint64>& flowIds, QString* error, QList<prsflow::TFlowNotice>* notices)
{
    prsflow::TSubmitOptions options;
    options.customTypes = false;
    options.needDestination = true;
    return prsflow::SubmitFlows(flowIds, error, notices, options);
}

// Every early exit returns false to the transaction, with result telling the caller why: NoUnit,
// Stale or plain Failed. The error text is filled for failed statements, but Stale is reported
// through the result alone.
TConfirm ConfirmFlow(qint64 flowId, QString* error)
{
    TConfirm result = TConfirm::Failed;
    const QString today = GetServerDate();
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // Reset inside the body, so that an outcome left by an earlier run of it cannot
            // survive into another.
            result = TConfirm::Failed;
            // the target company's row before anything else: a deletion of
            // it under way is waited for, and a company gone is refused
            QString heldUnit;
            if (!prsflow::HoldFlowDestination(flowId, &heldUnit, e)) {
                // An empty error text means the hold was refused without a database error, which
                // is reported as NoUnit; otherwise the result stays Failed.
                if (e->isEmpty())
                    result = TConfirm::NoUnit;
                return false;
            }
            // the flow first: one withdrawn or confirmed meanwhile stops here
            const int n = archFlowRun(
                QStringLiteral("update B_PrsArchFlow set TheMonth=?,boolArchEffect='1',ArchEffectByDate=?,"
                               "ArchEffectByOprName=? where ID=? and ") +
                    prsflow::FlowStateCondition(prsflow::TFlowState::Submitted, QString()) +
                    QStringLiteral(" and coalesce(UnitID,'')<>'' and coalesce(ToUnitID,'')<>''"),
                {GetServerMonth(), today, OperatorInfo.OprName, flowId}, e);
            if (n < 0)
                return false;
            // The state condition sits in the update itself, so checking and marking are one step.
            // If two workstations confirm the same flow, the one whose update matches no row gets
            // 0 and stops before touching the person.
            if (n == 0) {
                result = TConfirm::Stale;
                return false;
            }
            // Read only after the update has claimed the flow, so the person and companies used
            // below come from the row as it now stands in this transaction.
            const std::optional<prsflow::TFlowRow> row = prsflow::ReadFlow(flowId);
            if (!row) {
                *e = QStringLiteral("无法读取流转记录");
                return false;
            }
            // a destination changed since it was held is another flow
            if (row->toUnitId.trimmed() != heldUnit) {
                result = TConfirm::Stale;
                return false;
            }
            if (archFlowRun(QStringLiteral("update E_UnitPrsRela set PrsState=?,unWorkDate=? where UnitID=? and PrsID=?"),
                            {PrsStateLeave, today, row->unitId, row->prsId}, e) < 0)
                return false;
            // The archive code is replaced only when the flow carries a new one; otherwise the
            // person keeps the present code. The PrsID value is added last because its placeholder
            // stands in the where clause appended at the end.
            QString move = QStringLiteral("update E_UnitPerson set UnitID=?,UnitName=?,PrsState=?");
            SqlParams params{row->toUnitId, row->toUnitName, PrsStateOnJob};
            if (!row->toArchCode.isEmpty()) {
                move += QStringLiteral(",ArchCode=?");
                params << row->toArchCode;
            }
            params << row->prsId;
            if (archFlowRun(move + QStringLiteral(" where PrsID=?"), params, e) < 0)
                return false;
            // Must follow the update of E_UnitPerson, since the select copies PrsState from there
            // and so picks up the on-job state just written. The not exists test prevents a second
            // relation row for the same company and person.
            if (archFlowRun(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,SubUnitName,DeptName,"
                                           "ContractType,WorkStation,Duty,InDate,ByTime,ByOprName) select ?,p.PrsID,"
                                           "p.PrsState,p.SubUnitName,p.DeptName,p.ContractType,p.WorkStation,p.Duty,?,?,? "
                                           "from E_UnitPerson p where p.PrsID=? and not exists (select 1 from "
                                           "E_UnitPrsRela r where r.UnitID=? and r.PrsID=p.PrsID)"),
                            {row->toUnitId, today, today, OperatorInfo.OprName, row->prsId, row->toUnitId}, e) < 0)
                return false;
            const SqlFragment fill = FillPrsInsureFromUnitSQL(row->toUnitId, row->prsId);
            if (archFlowRun(fill.sql, fill.params, e) < 0)
                return false;
            // Set only once every statement has succeeded; the commit is still to come, so the
            // check after the transaction can take it back.
            result = TConfirm::Confirmed;
            return true;
        },
        error, TransactionGuard::AllOrNothing);
    if (!ok && result == TConfirm::Confirmed)
        result = TConfirm::Failed;   // the commit failed
    return result;
}

// Each blank or invalid criterion adds no condition, so an empty search lists all flows not
// cancelled. A null boolCancel or boolArchEffect counts as '0'.
SqlFragment SearchSql(const TSearch& s)
{
    SqlFragment q{QStringLiteral("select (case when coalesce(f.boolArchEffect,'0')='1' then '是' else '否' end) as ifok,") +
                      prsflow::FlowListColumns() +
                      QStringLiteral(",f.TOUnitID,f.EffectByDate,f.EffectByOprName,f.ArchEffectByDate,f.ArchEffectByOprName "
                                     "from B_PrsArchFlow f where coalesce(f.boolCancel,'0')='0'"),
                  {}};
    if (!s.unitId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and f.UnitID=?");
        q.params << s.unitId.trimmed();
    }
    if (!s.toUnitId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and f.ToUnitID=?");
        q.params << s.toUnitId.trimmed();
    }
    // Both dates are needed, or the range is ignored. The upper bound is the start of the next day
    // and excluded: with byTo 2024-03-31 the condition is before 2024-04-01, so entries made
    // during the 31st are still found.
    if (s.byFrom.isValid() && s.byTo.isValid()) {
        q.sql += QStringLiteral(" and f.ByDate>=? and f.ByDate<?");
        q.params << s.byFrom << s.byTo.addDays(1);
    }
    if (s.effectFrom.isValid() && s.effectTo.isValid()) {
        q.sql += QStringLiteral(" and f.ArchEffectByDate>=? and f.ArchEffectByDate<?");
        q.params << s.effectFrom << s.effectTo.addDays(1);
    }
    // Any other value of effect leaves confirmed and unconfirmed flows together in the list.
    if (s.effect == TSearch::Confirmed)
        q.sql += QStringLiteral(" and coalesce(f.boolArchEffect,'0')='1'");
    else if (s.effect == TSearch::Unconfirmed)
        q.sql += QStringLiteral(" and coalesce(f.boolArchEffect,'0')='0'");
    // Matches the beginning of ChargeBy on the company the person leaves, not the receiving one.
    // The escape clause belongs to the pattern from LikeText, so the two must stay together.
    if (!s.chargeBy.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and f.UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") +
                 LikeEscapeClause() + QStringLiteral(")");
        q.params << LikeText(s.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    // The entered code passes through IDCard15To18 before it becomes a prefix pattern, so the
    // match is made on the converted text.
    if (!s.prsCode.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and f.PrsID in (select PrsID from E_UnitPerson where PrsCode like ?") +
                 LikeEscapeClause() + QStringLiteral(")");
        q.params << LikeText(IDCard15To18(s.prsCode.trimmed()), LikeMatch::Prefix);
    }
    q.sql += QStringLiteral(" order by f.ID");
    return q;
}

}  // namespace archflow
