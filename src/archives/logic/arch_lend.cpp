/*
 * Moves personnel-archive loans through their states, from registration to confirmed return, and
 * builds the queries that list, print and search them. A loan's state is read from its flag
 * columns, so each step is an update that repeats the state condition it starts from; a loan that
 * another clerk has already moved then matches nothing and is reported by the person's name. Open
 * loans stay in B_PrsArchLend, and confirming a return copies them into B_PrsArchLendHis and
 * deletes them there. The query builders return SQL text with its bound values in the order of the
 * marks, and leave running it to the caller.
 */
#include "archives/logic/arch_lend.h"
#include "foundation/column_checks.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace archlend {

namespace {

// The columns of a loan, in the order both tables hold them.
const QString kLoanColumns = QStringLiteral(
    "ID,UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,ArchID,TypeID,SuperTypeID,TypeName,LendPrs,LendPrsInfo,"
    "LendUseInfo,Remark,ByDate,ByOprName,boolSubmit,boolEffect,EffectByDate,EffectByOprName,boolCancel,CancelByDate,"
    "CancelByOprName,boolReturn,ReturnByDate,ReturnByOprName,boolReturnEffect,ReturnEffectByDate,"
    "ReturnEffectByOprName,ReturnInfo");
// Filled and dropped within one return confirmation, so the statements in between can select the
// chosen loans without binding each ID again.
const QString kLoanIdTable = QStringLiteral("t_loan_ids");

// Puts the alias before each column name, so ID becomes a.ID. The queries that join E_UnitPerson
// need this, because both tables have columns such as PrsID and UnitID.
QString loanColumnsOf(const QString& alias)
{
    QStringList cols = kLoanColumns.split(QLatin1Char(','));
    for (QString& c : cols)
        c.prepend(alias);
    return cols.join(QLatin1Char(','));
}

// Runs a statement of the caller's transaction; the rows changed, or -1.
int loanRun(const QString& sql, const SqlParams& params, QString* error)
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
        // Callers keep -1 apart from 0: a negative count is a database failure and ends the step,
        // while 0 means that no row matched the condition.
        return -1;
    }
    return q.numRowsAffected();
}

// The first column of every row, as text; false with *error.
bool loanTexts(const QString& sql, const SqlParams& params, QStringList* out, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params, error, true))
        return false;
    while (q.next())
        *out << q.value(0).toString();
    return true;
}

// Narrows the query to the given clients. Blank entries are dropped first, and a list with nothing
// left adds no condition, so it means all clients rather than none.
void lendUnitList(SqlFragment& q, const QStringList& unitIds)
{
    QStringList ids;
    for (const QString& u : unitIds)
        if (!u.trimmed().isEmpty())
            ids << u.trimmed();
    if (ids.isEmpty())
        return;
    q.sql += QStringLiteral(" and a.UnitID in (") + BoundMarks(ids.size()) + QStringLiteral(")");
    for (const QString& u : ids)
        q.params << u;
}

// Keeps the loans of clients whose ChargeBy starts with the given text. The subquery leaves the
// outer query at one row per loan.
void lendChargeBy(SqlFragment& q, const QString& chargeBy)
{
    if (chargeBy.trimmed().isEmpty())
        return;
    q.sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") + LikeEscapeClause() +
             QStringLiteral(")");
    q.params << LikeText(chargeBy.trimmed(), LikeMatch::Prefix);
}

// Limits a column to a span of days, both ends included. The upper bound is the day after the last
// one, compared with <, so a time of day on the last day still counts: 1 to 31 March binds 1 March
// and 1 April, and 31 March 15:00 is found. The span applies when both dates are valid; with one
// of them missing there is no limit.
void lendDays(SqlFragment& q, const QString& column, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        return;
    q.sql += QStringLiteral(" and a.") + column + QStringLiteral(">=? and a.") + column + QStringLiteral("<?");
    q.params << from << to.addDays(1);
}

// The step's statement and whether it writes a date and operator.
struct TStepSet {
    const char* set;
    // True exactly when the set text holds two marks, date first and operator second. The caller
    // binds by this flag, so text and flag have to change together.
    bool stamped;
};
TStepSet stepSet(TLendStep step)
{
    switch (step) {
    case TLendStep::Submit: return {"boolSubmit='1'", false};
    case TLendStep::Confirm: return {"boolEffect='1',EffectByDate=?,EffectByOprName=?", true};
    case TLendStep::WithdrawRegistered:
    case TLendStep::WithdrawSubmitted: return {"boolCancel='1',CancelByDate=?,CancelByOprName=?", true};
    case TLendStep::RegisterReturn: return {"boolReturn='1',ReturnByDate=?,ReturnByOprName=?", true};
    // Clearing the flag puts the loan back among those lent out. The date and operator of the
    // withdrawn return stay in the row until the next return registration overwrites them.
    case TLendStep::WithdrawReturn: return {"boolReturn='0'", false};
    case TLendStep::ConfirmReturn: return {"boolReturnEffect='1',ReturnEffectByDate=?,ReturnEffectByOprName=?", true};
    }
    return {"", false};
}

// 归还确认 over the loans in an id table: confirmed, copied into the history
// and removed, by ID.
bool confirmReturns(const QList<qint64>& ids, QStringList* stale, QString* e)
{
    QList<QVariant> unique;
    QSet<qint64> seen;
    // A repeated ID is kept once, because the size of this list is later compared with the number
    // of rows updated. With 5, 5, 7 the list is 5, 7, and two updated rows mean that nothing was
    // passed over.
    for (qint64 id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            unique << id;
        }
    if (!idtable::Write(kLoanIdTable, unique, e))
        return false;
    const QString inIds = QStringLiteral(" where ID in (select ID from ") + kLoanIdTable + QStringLiteral(")");
    // The marks are the date and the operator; the IDs come from the id table. The state condition
    // keeps the update off loans whose return is not registered or that are cancelled.
    const int n = loanRun(QStringLiteral("update B_PrsArchLend set ") + QLatin1String(stepSet(TLendStep::ConfirmReturn).set) +
                              inIds + QStringLiteral(" and ") + LendStateCondition(TLendState::ReturnRegistered, QString()),
                          {GetServerDate(), OperatorInfo.OprName}, e);
    if (n < 0)
        return false;
    // Fewer rows changed than were asked for, so the names are looked up. This runs after the
    // update and before the copy: a chosen loan still unconfirmed in the open table was refused,
    // and one already in the history was moved earlier. After the copy below, the loans confirmed
    // here would be in the history too and would be named by mistake.
    if (n < unique.size()) {
        // passed over: loans in another state, and loans another clerk moved
        if (!loanTexts(QStringLiteral("select PrsName from B_PrsArchLend") + inIds +
                           QStringLiteral(" and coalesce(boolReturnEffect,'0')<>'1' union all select PrsName from "
                                          "B_PrsArchLendHis") +
                           inIds,
                       {}, stale, e))
            return false;
    }
    // The copy and the delete share this condition, so the rows deleted are the rows just copied.
    // The copy has to come first, and a column absent from kLoanColumns would be lost with the
    // deleted row.
    const QString confirmed = inIds + QStringLiteral(" and coalesce(boolReturnEffect,'0')='1'");
    if (loanRun(QStringLiteral("insert into B_PrsArchLendHis (") + kLoanColumns + QStringLiteral(") select ") + kLoanColumns +
                    QStringLiteral(" from B_PrsArchLend") + confirmed,
                {}, e) < 0)
        return false;
    if (loanRun(QStringLiteral("delete from B_PrsArchLend") + confirmed, {}, e) < 0)
        return false;
    return idtable::Drop(kLoanIdTable, e);
}

}  // namespace

// The flag test that defines a state, used both to list loans and to guard updates. A null flag
// counts as '0', so a loan with boolSubmit null is still Registered. A cancelled loan is in no
// state, nor is one whose return is confirmed.
QString LendStateCondition(TLendState state, const QString& alias)
{
    QString c;
    switch (state) {
    case TLendState::Registered:
        c = QStringLiteral("coalesce(a.boolSubmit,'0')<>'1' and coalesce(a.boolEffect,'0')<>'1'");
        break;
    case TLendState::Submitted:
        c = QStringLiteral("coalesce(a.boolSubmit,'0')='1' and coalesce(a.boolEffect,'0')<>'1'");
        break;
    case TLendState::LentOut:
        c = QStringLiteral("coalesce(a.boolEffect,'0')='1' and coalesce(a.boolReturn,'0')<>'1'");
        break;
    case TLendState::ReturnRegistered:
        c = QStringLiteral("coalesce(a.boolEffect,'0')='1' and coalesce(a.boolReturn,'0')='1' and "
                           "coalesce(a.boolReturnEffect,'0')<>'1'");
        break;
    }
    c += QStringLiteral(" and coalesce(a.boolCancel,'0')<>'1'");
    // The conditions are written with "a." and rewritten for the caller: "a." keeps them as they
    // are, and an empty alias gives bare column names for an update without a table alias.
    return c.replace(QStringLiteral("a."), alias);
}

SqlFragment LendListSql(TLendState state, const TLendFilter& filter)
{
    // The left join keeps a loan in the list when its person is no longer in E_UnitPerson; the
    // person's columns are then null.
    SqlFragment q{QStringLiteral("select ") + loanColumnsOf(QStringLiteral("a.")) +
                      QStringLiteral(",p.PrsCode,p.Nation,p.Birthday,p.WorkDate,p.HKKind,p.PrsStatus,p.Laborform from "
                                     "B_PrsArchLend a left join E_UnitPerson p on p.PrsID=a.PrsID where ") +
                      LendStateCondition(state, QStringLiteral("a.")),
                  {}};
    // A scoped list needs both: the client is among those GetChargeUnitsSQL yields, and the
    // operator registered the loan himself. The scope's own values are bound before the operator's
    // name, as its marks come first.
    if (filter.scoped) {
        const SqlFragment scope = GetChargeUnitsSQL();
        q.sql += QStringLiteral(" and a.UnitID in (") + scope.sql + QStringLiteral(") and a.ByOprName=?");
        q.params += scope.params;
        q.params << OperatorInfo.OprName;
    }
    if (!filter.unitId.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.UnitID=?");
        q.params << filter.unitId.trimmed();
    }
    if (!filter.prsName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.PrsName like ?") + LikeEscapeClause();
        q.params << LikeText(filter.prsName.trimmed(), LikeMatch::Infix);
    }
    if (state == TLendState::LentOut || state == TLendState::ReturnRegistered)
        q.sql += QStringLiteral(" order by a.ReturnByDate,a.ID");
    else
        q.sql += QStringLiteral(" order by a.ByDate desc,a.ID desc");
    return q;
}

SqlFragment LendPrintSql(const QList<qint64>& ids)
{
    SqlFragment q{QStringLiteral("select ") + loanColumnsOf(QStringLiteral("a.")) +
                      QStringLiteral(",p.PrsCode,p.Nation,p.Birthday,p.WorkDate,p.HKKind,p.PrsStatus,p.Laborform from "
                                     "B_PrsArchLend a left join E_UnitPerson p on p.PrsID=a.PrsID where a.ID in ("),
                  {}};
    // An empty "in ()" is not valid in common SQL dialects, so the list becomes the literal 0 and
    // the query keeps its columns with nothing to bind.
    if (ids.isEmpty()) {
        q.sql += QStringLiteral("0)");
        return q;
    }
    q.sql += BoundMarks(ids.size()) + QStringLiteral(") order by a.ID");
    for (qint64 id : ids)
        q.params << id;
    return q;
}

bool RegisterLoan(const TLoanInput& loan, QString* error)
{
    // Client and person details are copied from the person's row as they are now, so later changes
    // there do not alter the loan. The insert selects from E_UnitPerson, so an unknown PrsID
    // inserts nothing and gives 0 rows instead of a database error. The bound values follow the
    // marks, with the person's ID last.
    const int n = loanRun(
        QStringLiteral("insert into B_PrsArchLend (UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,ArchID,TypeID,TypeName,"
                       "SuperTypeID,LendPrs,ByDate,ByOprName,LendPrsInfo,LendUseInfo,boolSubmit,boolEffect,boolReturn,"
                       "boolReturnEffect,boolCancel) select UnitID,UnitName,PrsID,PrsName,Sex,ArchCode,'0','0',?,'0',?,?,?,"
                       "?,?,'0','0','0','0','0' from E_UnitPerson where PrsID=?"),
        {loan.typeName, loan.lendPrs, GetServerDate(), OperatorInfo.OprName, loan.lendPrsInfo, loan.lendUseInfo, loan.prsId},
        error);
    if (n == 0)
        *error = QStringLiteral("没有找到此人员！");
    return n > 0;
}

// The state a loan must be in for the step to apply. The two withdrawals of a loan write the same
// columns and differ just here: one expects Registered, the other Submitted.
TLendState StepStartState(TLendStep step)
{
    switch (step) {
    case TLendStep::Submit:
    case TLendStep::WithdrawRegistered: return TLendState::Registered;
    case TLendStep::Confirm:
    case TLendStep::WithdrawSubmitted: return TLendState::Submitted;
    case TLendStep::RegisterReturn: return TLendState::LentOut;
    case TLendStep::WithdrawReturn:
    case TLendStep::ConfirmReturn: return TLendState::ReturnRegistered;
    }
    return TLendState::Registered;
}

// Runs one step for all the chosen loans in one transaction. A loan no longer in the starting
// state does not fail the step: it is left alone, its name goes into *stale, and the others are
// still changed. A failed statement ends the step with false.
bool RunLendStep(TLendStep step, const QList<qint64>& ids, QStringList* stale, QString* error)
{
    QStringList passed;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // Cleared inside the body, so that names from an earlier run of it could not remain in
            // the list.
            passed.clear();
            if (ids.isEmpty())
                return true;
            if (step == TLendStep::ConfirmReturn)
                return confirmReturns(ids, &passed, e);
            const TStepSet set = stepSet(step);
            const QString sql = QStringLiteral("update B_PrsArchLend set ") + QLatin1String(set.set) +
                                QStringLiteral(" where ID=? and ") + LendStateCondition(StepStartState(step), QString());
            const QString today = GetServerDate();
            for (qint64 id : ids) {
                SqlParams params;
                // Date and operator come before the ID, since the marks of the set text stand
                // before the one in the where clause.
                if (set.stamped)
                    params << today << OperatorInfo.OprName;
                params << id;
                const int n = loanRun(sql, params, e);
                if (n < 0)
                    return false;
                if (n == 0)
                    passed << LoanPrsName(id);
            }
            return true;
        },
        error, TransactionGuard::AllOrNothing);
    // After a failure the list is emptied, because names of passed-over loans would suggest that
    // the others had been changed.
    if (stale)
        *stale = ok ? passed : QStringList();
    return ok;
}

QString LendStaleMessage(const QStringList& names)
{
    return names.join(QStringLiteral("、")) + QStringLiteral("的记录已被他人处理，未做修改！");
}

bool SaveLoanFields(qint64 id, TLendState state, const QHash<QString, QString>& fields, QString* error)
{
    // What may be edited shrinks as the loan moves on: the remark in each state, contact and
    // purpose until the loan is confirmed, and the archive name while it is merely registered.
    QStringList editable{QStringLiteral("Remark")};
    if (state == TLendState::Registered || state == TLendState::Submitted)
        editable << QStringLiteral("LendPrsInfo") << QStringLiteral("LendUseInfo");
    if (state == TLendState::Registered)
        editable << QStringLiteral("TypeName");
    QStringList sets;
    SqlParams params;
    // the captions of the loan list, for a refused text
    static const QHash<QString, QString> captions{{QStringLiteral("Remark"), QStringLiteral("备注")},
                                                  {QStringLiteral("LendPrsInfo"), QStringLiteral("借阅人联系方式")},
                                                  {QStringLiteral("LendUseInfo"), QStringLiteral("借阅用途")},
                                                  {QStringLiteral("TypeName"), QStringLiteral("档案名称")}};
    // Keys are matched without regard to case, and those not editable in this state are ignored.
    // The column name put into the SQL is the one from the list above, not the caller's key. A
    // refused text returns before the update, so none of the fields is saved.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        for (const QString& column : editable)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
                if (!CheckTypedText(QStringLiteral("B_PrsArchLend"), column, captions.value(column), it.value(), error))
                    return false;
                sets << column + QStringLiteral("=?");
                params << it.value();
            }
    if (sets.isEmpty())
        return true;
    params << id;
    const int n = loanRun(QStringLiteral("update B_PrsArchLend set ") + sets.join(QLatin1Char(',')) +
                              QStringLiteral(" where ID=? and ") + LendStateCondition(state, QString()),
                          params, error);
    // With 0 rows the loan has left the given state or is gone; the result is false, and the
    // update itself has put no text in *error.
    return n > 0;
}

// Looks in the open loans first and then in the history, so a loan whose return was confirmed in
// the meantime can still be named.
QString LoanPrsName(qint64 id)
{
    const QString name = GetFieldValue(QStringLiteral("select PrsName from B_PrsArchLend where ID=?"), {id}, QString());
    return name.isEmpty() ? GetFieldValue(QStringLiteral("select PrsName from B_PrsArchLendHis where ID=?"), {id}, QString())
                          : name;
}

// Searches the open table, so loans with a confirmed return are not found here; ReturnSearchSql
// covers those. Any other value of the effect choice adds no condition and lists both kinds.
SqlFragment LendSearchSql(const TLendSearch& s)
{
    SqlFragment q{QStringLiteral("select ") + loanColumnsOf(QStringLiteral("a.")) +
                      QStringLiteral(" from B_PrsArchLend a where coalesce(a.boolCancel,'0')='0'"),
                  {}};
    lendUnitList(q, s.unitIds);
    lendChargeBy(q, s.chargeBy);
    if (!s.lendPrs.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.LendPrs like ?") + LikeEscapeClause();
        q.params << LikeText(s.lendPrs.trimmed(), LikeMatch::Infix);
    }
    lendDays(q, QStringLiteral("ByDate"), s.byFrom, s.byTo);
    if (s.effect == TLendSearch::Confirmed)
        q.sql += QStringLiteral(" and coalesce(a.boolEffect,'0')='1'");
    else if (s.effect == TLendSearch::Unconfirmed)
        q.sql += QStringLiteral(" and coalesce(a.boolEffect,'0')='0'");
    q.sql += QStringLiteral(" order by a.ID");
    return q;
}

SqlFragment ReturnSearchSql(const TReturnSearch& s)
{
    SqlFragment q{QStringLiteral("select ") + loanColumnsOf(QStringLiteral("a.")) +
                      QStringLiteral(" from B_PrsArchLendHis a where coalesce(a.boolEffect,'0')='1' and "
                                     "coalesce(a.boolCancel,'0')='0'"),
                  {}};
    lendUnitList(q, s.unitIds);
    lendChargeBy(q, s.chargeBy);
    if (!s.prsName.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and a.PrsName like ?") + LikeEscapeClause();
        q.params << LikeText(s.prsName.trimmed(), LikeMatch::Infix);
    }
    // The two spans are independent and add up: a loan must have been confirmed within the first
    // and its return confirmed within the second, where both are given.
    lendDays(q, QStringLiteral("EffectByDate"), s.lendFrom, s.lendTo);
    lendDays(q, QStringLiteral("ReturnEffectByDate"), s.returnFrom, s.returnTo);
    q.sql += QStringLiteral(" order by a.ID");
    return q;
}

}  // namespace archlend
