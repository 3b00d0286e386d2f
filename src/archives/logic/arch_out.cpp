/*
 * Builds the queries and carries out the state changes by which a stopped termination row becomes
 * a transfer-out registration, which then ends withdrawn or confirmed. The state lives in flag
 * columns: boolStop and boolZC on B_ContractStop, and boolSubmit, boolEffect and boolCancel on
 * B_PrsArchOut. Functions returning an SqlFragment only assemble SQL and its bound values. The
 * registration, withdrawal, undoing and confirmation run in transactions; they repeat the expected
 * state in the where clause of their updates and take the number of changed rows as the sign that
 * someone else was quicker. A candidate goes through CheckOut to RegisterOut, and its registration
 * on to WithdrawOut or ConfirmOut, while UndoTerminations works on candidates not yet registered.
 */
#include "archives/logic/arch_out.h"
#include "accounts/logic/ledger_rows.h"
#include "foundation/step_failure.h"

#include "clients/logic/life_events.h"
#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace archout {

namespace {

// A null flag reads as '0', so a row with null boolEffect and boolCancel is still pending, but one
// with null boolSubmit is not. The columns are unqualified, so the condition suits only statements
// in which one table supplies them.
const QString kOutPending = QStringLiteral(
    "coalesce(boolSubmit,'0')='1' and coalesce(boolEffect,'0')<>'1' and coalesce(boolCancel,'0')<>'1'");
// CandidatesSql spells out the same test with the prefix "a.", because E_UnitPerson in its join
// has a boolZC too. The two must change together, or the list would offer rows that RegisterOut
// and UndoTerminations treat as stale.
const QString kOutCandidate = QStringLiteral("coalesce(boolStop,'0')='1' and coalesce(boolZC,'0')<>'1'");

// Runs a statement of the caller's transaction; the rows changed, or -1.
int outRun(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    // Binding is by position: params must follow the order of the question marks in sql.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    // Zero is no failure. Callers that test a row's state read 0 as "no longer in the expected
    // state" and a negative number as a failed statement.
    return q.numRowsAffected();
}

// Appends with "and", so q must already hold a where clause. Blank text adds nothing, which makes
// an empty filter field mean no restriction. The column name goes into the SQL as it is, while the
// typed text is bound.
void outLike(SqlFragment& q, const QString& column, const QString& text, LikeMatch match)
{
    if (text.trimmed().isEmpty())
        return;
    q.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?") + LikeEscapeClause();
    q.params << LikeText(text.trimmed(), match);
}

// Follows the same rules as outLike: a where clause must exist, and a blank value leaves the query
// unchanged.
void outEquals(SqlFragment& q, const QString& column, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    q.sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
    q.params << value.trimmed();
}

// The sub-select's text and its values are appended in the same step, which keeps the values lined
// up with the marks of filters added before and after.
void outScope(SqlFragment& q, const QString& column)
{
    const SqlFragment scope = GetChargeUnitsSQL();
    q.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + scope.sql + QStringLiteral(")");
    q.params += scope.params;
}

// What binds the person, as the transfer-out words it.
QString leaveBlockText(const TCandidate& c, lifeevents::TLeaveBlock block)
{
    switch (block) {
    case lifeevents::TLeaveBlock::None: return QString();
    case lifeevents::TLeaveBlock::Loan: return c.prsName + QStringLiteral("有未还回的档案材料，不能继续！");
    case lifeevents::TLeaveBlock::Arrears: return c.prsName + QStringLiteral("有欠费，不能继续！");
    case lifeevents::TLeaveBlock::Insured: return c.prsName + QStringLiteral("还正常缴纳保险，请处理后继续！");
    case lifeevents::TLeaveBlock::Collective: return c.prsName + QStringLiteral("户口属于集体户口，请处理后再继续！");
    case lifeevents::TLeaveBlock::Failed: break;
    }
    return QString();
}

// The checks of all ticked persons at once, in the caller's transaction:
// the words of the first bound person in ticked order, empty when none is.
// False when the look-up fails (*error its reason).
bool outLeaveBlocks(const QList<TCandidate>& ticked, QString* text, QString* error)
{
    // Emptied first, so the text is also empty after a failed look-up. The return value, not the
    // text, tells a failure from nobody being bound.
    text->clear();
    QList<qint64> ids;
    for (const TCandidate& c : ticked)
        ids << c.contractStopId;
    QHash<qint64, lifeevents::TLeaveBlock> blocks;
    if (!lifeevents::LeaveBlocksOfStops(ids, &blocks, error))
        return false;
    // The ticked list is walked instead of the hash, whose order is arbitrary. With A, B and C
    // ticked and B and C bound, the message names B.
    for (const TCandidate& c : ticked)
        if (blocks.contains(c.contractStopId)) {
            *text = leaveBlockText(c, blocks.value(c.contractStopId));
            break;
        }
    return true;
}

// The input's own checks: the reason, the receiving unit, a tick at all.
QString outInputText(const QList<TCandidate>& ticked, const TOutInput& input)
{
    // The first failing test decides the message, so the order of these three tests is what the
    // user sees when several inputs are missing.
    if (input.reason.trimmed().isEmpty())
        return QStringLiteral("转出原因不能为空！");
    if (input.zcUnitName.trimmed().isEmpty())
        return QStringLiteral("转入单位不能为空！");
    if (ticked.isEmpty())
        return QStringLiteral("没有选择人员，请选择！");
    return QString();
}

}  // namespace

SqlFragment CandidatesSql(const TCandidateFilter& f)
{
    // The aliases keep two pairs apart: ContractStopID is the termination row and b.ID the
    // person's row, StopUnitID the company of the termination and b.UnitID the person's present
    // one. The filters below test the termination row's company, number and name, not the
    // person's.
    SqlFragment q{QStringLiteral(
                      "select a.selected,a.ID as ContractStopID,a.ContractStopDate,a.stopdate,a.stopoprname,a.Reason,a.fagui,"
                      "a.yijian,a.UnitID as StopUnitID,b.ID,b.PrsID,b.PrsName,b.PrsCode,b.Sex,b.UnitID,b.UnitName,"
                      "b.ContractType,b.PrsState,b.unWorkReason,b.ArchCode,b.ArchType,b.ArchNeed,b.ContractBeginDate,"
                      "b.ContractEndDate,b.Duty from B_ContractStop a,E_UnitPerson b where a.PrsID=b.PrsID and "
                      "coalesce(a.boolStop,'0')='1' and coalesce(a.boolZC,'0')<>'1'"),
                  {}};
    if (f.scoped)
        outScope(q, QStringLiteral("a.UnitID"));
    outEquals(q, QStringLiteral("a.UnitID"), f.unitId);
    outLike(q, QStringLiteral("a.PrsCode"), f.prsCode, LikeMatch::Prefix);
    outLike(q, QStringLiteral("a.PrsName"), f.prsName, LikeMatch::Prefix);
    q.sql += QStringLiteral(" order by a.ID");
    return q;
}

TCodeIndex::TCodeIndex(const QStringList& codes)
{
    // Positions are those in the given list, blanks included, and a repeated code keeps its first
    // one. The list "", "x1", "X1" yields only X1 at position 1.
    for (int i = 0; i < codes.size(); ++i) {
        const QString c = codes.at(i).trimmed().toUpper();
        if (!c.isEmpty() && !m_first.contains(c))
            m_first.insert(c, i);
    }
}

int TCodeIndex::find(const QString& cell) const
{
    const QString code = cell.trimmed().toUpper();
    if (code.isEmpty())
        return -1;
    // Must start true and be tested before long18 is used, since a rejected cell ends the search
    // here.
    bool ok = true;
    const QString long18 = IDCard15To18(code, &ok);
    if (!ok)
        return -1;   // fifteen characters, not all digits
    const QString short15 = IDCard18To15(long18);
    int best = -1;
    // Trying both lengths lets a 15-digit cell find an 18-character candidate and the reverse, and
    // the cell as typed is tried too. The smallest position wins: with the long form at 4 and the
    // short one at 2, the result is 2. An empty form finds nothing, because the constructor stores
    // no blank code.
    for (const QString& form : {long18, short15, code}) {
        const int i = m_first.value(form, -1);
        if (i >= 0 && (best < 0 || i < best))
            best = i;
    }
    return best;
}

QString CheckOut(const QList<TCandidate>& ticked, const TOutInput& input)
{
    // Leaves before the database is asked when the reason or the unit is missing. A missing tick
    // is not tested yet, because its message comes after the checks on the persons.
    if (input.reason.trimmed().isEmpty() || input.zcUnitName.trimmed().isEmpty())
        return outInputText(ticked, input);
    QString text;
    QString error;
    // the id table of the checks lives in a transaction
    const bool read = RunInTransaction([&](QString* e) { return outLeaveBlocks(ticked, &text, e); }, &error,
                                       TransactionGuard::AllOrNothing);
    if (!read)
        return QStringLiteral("无法查询人员的转出条件，请稍候重试！");
    // The reason and the unit are known to be filled here, so outInputText can only report that
    // nobody is ticked.
    return text.isEmpty() ? outInputText(ticked, input) : text;
}

bool RegisterOut(const QList<TCandidate>& ticked, const TOutInput& input, QString* message)
{
    // Repeated here so that the registration does not depend on CheckOut having been called
    // before.
    if (const QString m = outInputText(ticked, input); !m.isEmpty()) {
        *message = m;
        return false;
    }
    // Read once, so the termination rows, the registrations and the materials of one action carry
    // the same date.
    const QString today = GetServerDate();
    const QString month = GetServerMonth();
    // Each termination row counts once, because the row counts below are compared with ids.size().
    // Ticks on 7, 7 and 9 give two ids; counting three would make the update look one row short.
    QSet<qint64> distinct;
    std::vector<qlonglong> ids;
    for (const TCandidate& c : ticked)
        if (!distinct.contains(c.contractStopId)) {
            distinct.insert(c.contractStopId);
            ids.push_back(c.contractStopId);
        }
    // Refers to the id table filled by idtable::Write below, so a statement using it must run
    // after that call and before the Drop.
    const QString in = QStringLiteral(" in (select ID from t_arch_out)");
    // Filled when a check or a stale row stops the action, and then shown as it is. It stays empty
    // when a statement fails or a row count is wrong, and the general failure message is shown
    // instead.
    QString refusal;
    QString error;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // the checks again, now that the writes follow at once
            if (!outLeaveBlocks(ticked, &refusal, e) || !refusal.isEmpty())
                return false;
            if (!idtable::Write(QStringLiteral("t_arch_out"), ids, e))
                return false;
            // the termination rows registered or undone meanwhile
            QSet<qint64> open;
            {
                // The inner block destroys the query before the updates start.
                QSqlQuery q(Connection());
                if (!OpenQuery(q, QStringLiteral("select ID from B_ContractStop where ID") + in + QStringLiteral(" and ") +
                                      kOutCandidate,
                               {}, e, true))
                    return false;
                while (q.next())
                    open.insert(q.value(0).toLongLong());
            }
            // Compares in ticked order, so the message names the first ticked person whose row is
            // no longer a candidate.
            for (const TCandidate& c : ticked)
                if (!open.contains(c.contractStopId)) {
                    refusal = OutStaleMessage(c.prsName);
                    return false;
                }
            // The candidate condition is repeated in the update, so a row that changed state after
            // the select above is not touched and the count falls short of ids.size().
            const int stopped = outRun(QStringLiteral("update B_ContractStop set boolZC='1',ZCByDate=?,ZCByOprName=? where ID") +
                                           in + QStringLiteral(" and ") + kOutCandidate,
                                       {today, OperatorInfo.OprName}, e);
            if (stopped != int(ids.size())) {
                // A failed statement has already set its reason in outRun. A wrong count comes
                // without one, so it is supplied here.
                if (stopped >= 0 && e->isEmpty())
                    *e = QStringLiteral("终止记录已被他人处理");
                return false;
            }
            // Copies the person's present company, number, name and archive data into the
            // registration. The join must yield exactly one row per termination: if one of three
            // has no E_UnitPerson row, two are added and the whole action is rolled back.
            const int added = outRun(
                QStringLiteral("insert into B_PrsArchOut (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,ZCUnitID,ZCUnitName,"
                               "ZCReason,Remark,boolSubmit,ArchCode,ArchNeed,ArchType,TheMonth,ByDate,ByOprName,boolEffect,"
                               "boolCancel,ContractStopID) select p.UnitID,p.UnitName,p.PrsID,p.PrsCode,p.PrsName,p.Sex,?,?,?,"
                               "?,'1',p.ArchCode,p.ArchNeed,p.ArchType,?,?,?,'0','0',c.ID from B_ContractStop c join "
                               "E_UnitPerson p on p.PrsID=c.PrsID where c.ID") +
                    in + QStringLiteral(" order by c.ID"),
                {input.zcUnitId.trimmed(), input.zcUnitName.trimmed(), input.reason.trimmed(), input.remark, month, today,
                 OperatorInfo.OprName},
                e);
            if (added != int(ids.size())) {
                if (added >= 0 && e->isEmpty())
                    *e = QStringLiteral("没有找到人员");
                return false;
            }
            // Only a failure counts here, not the number of rows: two ticked terminations may
            // belong to one person and then change a single row.
            if (outRun(QStringLiteral("update E_UnitPerson set boolZC='1' where PrsID in (select PrsID from B_ContractStop "
                                      "where ID") +
                           in + QStringLiteral(")"),
                       {}, e) < 0)
                return false;
            // the materials of the registrations just made: a stop row
            // registered before was withdrawn, or it would be no candidate
            for (const TMaterial& m : input.materials)
                if (outRun(QStringLiteral("insert into B_PrsOutArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                          "ByDate,ByOprName,Remark,ArchOutID) select PrsID,?,?,?,'1','1',?,?,?,ID from "
                                          "B_PrsArchOut where ContractStopID") +
                               in + QStringLiteral(" and ") + kOutPending + QStringLiteral(" order by ID"),
                           {m.typeId, m.typeName, m.superTypeId, today, OperatorInfo.OprName, m.remark}, e) < 0)
                    return false;
            // The drop belongs to the transaction, so if it fails the registration is undone as
            // well.
            return idtable::Drop(QStringLiteral("t_arch_out"), e);
        },
        &error, TransactionGuard::AllOrNothing);
    if (!ok)
        *message = refusal.isEmpty() ? QStringLiteral("转出登记失败，本次操作未做任何修改！") : refusal;
    return ok;
}

SqlFragment RegisteredSql(const TCandidateFilter& f)
{
    SqlFragment q{QStringLiteral("select ID,PrsCode,PrsID,PrsName,Sex,ArchCode,ArchType,UnitID,UnitName,ZCUnitID,ZCUnitName,"
                                 "ZCReason,Remark,ByDate,ByOprName,ContractStopID from B_PrsArchOut where ") +
                      kOutPending,
                  {}};
    if (f.scoped) {
        outScope(q, QStringLiteral("UnitID"));
        q.sql += QStringLiteral(" and ByOprName=?");
        q.params << OperatorInfo.OprName;
    }
    outEquals(q, QStringLiteral("UnitID"), f.unitId);
    outLike(q, QStringLiteral("PrsCode"), f.prsCode, LikeMatch::Prefix);
    outLike(q, QStringLiteral("PrsName"), f.prsName, LikeMatch::Prefix);
    // The ID settles the order of registrations with the same ByDate, the newer first.
    q.sql += QStringLiteral(" order by ByDate desc,ID desc");
    return q;
}

SqlFragment OutMaterialsSql(qint64 archOutId)
{
    return {QStringLiteral("select TypeID,TypeName,boolSelect from B_PrsOutArch where ArchOutID=? and SuperTypeID='0' "
                           "order by TypeID"),
            {archOutId}};
}

QString OutStaleMessage(const QString& prsName)
{
    return prsName + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！");
}

bool WithdrawOut(qint64 archOutId, QString* message)
{
    // Read ahead of the transaction and needed only for the stale message.
    const QString prsName =
        GetFieldValue(QStringLiteral("select PrsName from B_PrsArchOut where ID=?"), {archOutId}, QString());
    bool stale = false;
    QString error;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // Cancelling comes first because this update is also the test that the registration is
            // still pending. Had it been confirmed or withdrawn meanwhile, no row changes and the
            // steps below are never reached.
            const int n = outRun(QStringLiteral("update B_PrsArchOut set boolCancel='1',CancelByDate=?,CancelByOprName=? "
                                                "where ID=? and ") +
                                     kOutPending,
                                 {GetServerDate(), OperatorInfo.OprName, archOutId}, e);
            if (n <= 0) {
                stale = n == 0;
                return false;
            }
            // The registration row itself stays, marked as cancelled, so the sub-selects can still
            // read its ContractStopID and PrsID. Zero changed rows are accepted, as a registration
            // may have no materials; a negative result stops the chain and rolls everything back.
            return outRun(QStringLiteral("update B_ContractStop set boolZC='0' where ID=(select ContractStopID from "
                                         "B_PrsArchOut where ID=?)"),
                          {archOutId}, e) >= 0 &&
                   outRun(QStringLiteral("delete from B_PrsOutArch where ArchOutID=?"), {archOutId}, e) >= 0 &&
                   outRun(QStringLiteral("update E_UnitPerson set boolZC=null where PrsID=(select PrsID from B_PrsArchOut "
                                         "where ID=?)"),
                          {archOutId}, e) >= 0;
        },
        &error, TransactionGuard::AllOrNothing);
    if (!ok)
        *message = stale ? OutStaleMessage(prsName) : QStringLiteral("错误原因：") + error;
    return ok;
}

bool UndoTerminations(const QList<TCandidate>& ticked, QStringList* stale, QString* error)
{
    QStringList passed;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // Emptied inside the body, so that names would not be doubled if the body ran more
            // than once.
            passed.clear();
            for (const TCandidate& c : ticked) {
                // The update is the state test and the change in one. Since it clears boolStop, a
                // termination ticked twice is undone the first time and listed as passed over the
                // second time.
                const int n = outRun(QStringLiteral("update B_ContractStop set boolStop='0' where ID=? and ") + kOutCandidate,
                                     {c.contractStopId}, e);
                if (n < 0)
                    return false;
                // Unlike in RegisterOut, a stale row does not end the action: its name is noted
                // and the other persons are still handled.
                if (n == 0) {
                    passed << c.prsName;
                    continue;
                }
                // The person's row is found by PrsID alone, but the relation row also by the
                // company of the termination, so his relations with other companies keep their
                // state.
                if (outRun(QStringLiteral("update E_UnitPerson set PrsState=?,unWorkReason=null,unWorkDate=null,"
                                          "ContractStopDate=null where PrsID=?"),
                           {PrsStateOnJob, c.prsId}, e) < 0 ||
                    outRun(QStringLiteral("update E_UnitPrsRela set PrsState=?,unWorkDate=null where PrsID=? and UnitID=("
                                          "select UnitID from B_ContractStop where ID=?)"),
                           {PrsStateOnJob, c.prsId, c.contractStopId}, e) < 0)
                    return false;
            }
            return true;
        },
        error, TransactionGuard::AllOrNothing);
    // The caller may pass null. After a rollback the list is empty, because nothing was undone and
    // "passed over" would mislead.
    if (stale)
        *stale = ok ? passed : QStringList();
    return ok;
}

SqlFragment PendingSql(const QString& unitId, const QString& prsName, const QString& prsCode)
{
    SqlFragment q{QStringLiteral("select ID,UnitName,PrsCode,PrsID,PrsName,Sex,ArchCode,UnitID,ArchType,ZCUnitID,ZCUnitName,"
                                 "Remark,ByDate,ByOprName from B_PrsArchOut where ") +
                      kOutPending,
                  {}};
    outEquals(q, QStringLiteral("UnitID"), unitId);
    outLike(q, QStringLiteral("PrsCode"), prsCode, LikeMatch::Prefix);
    outLike(q, QStringLiteral("PrsName"), prsName, LikeMatch::Prefix);
    q.sql += QStringLiteral(" order by ByDate desc,ID desc");
    return q;
}

TConfirm ConfirmOut(qint64 archOutId, QString* error)
{
    // Failed is the starting value, so a return after a failed statement needs no assignment; only
    // the other outcomes are set explicitly.
    TConfirm result = TConfirm::Failed;
    const QString today = GetServerDate();
    const bool ok = RunInTransaction(
        [&](QString* e) {
            result = TConfirm::Failed;
            QSqlQuery q(Connection());
            // Reads the registration without testing its state, which the update below does. A
            // null receiving company is turned into an empty text, so both mean a receiver known
            // by name only.
            if (!OpenQuery(q, QStringLiteral("select PrsID,UnitID,coalesce(ZCUnitID,''),ZCUnitName from B_PrsArchOut where ID=?"),
                           {archOutId}, e, true))
                return false;
            if (!q.next()) {
                result = TConfirm::Stale;
                return false;
            }
            const QString prsId = q.value(0).toString(), unitId = q.value(1).toString();
            const QString zcUnitId = q.value(2).toString().trimmed(), zcUnitName = q.value(3).toString();
            // Releases the result set before further statements run on the same connection.
            q.finish();
            // the receiving company's row before anything is written: a
            // deletion of it under way is waited for, and a company gone is refused
            if (!zcUnitId.isEmpty()) {
                bool exists = false;
                if (!ledger::ShareClient(zcUnitId, &exists, e))
                    return false;
                if (!exists) {
                    result = TConfirm::NoUnit;
                    return false;
                }
            }
            // TheMonth, set at registration, is overwritten with the month of the confirmation.
            // Something registered in March and confirmed in April counts for April.
            const int n = outRun(QStringLiteral("update B_PrsArchOut set TheMonth=?,boolEffect='1',EffectByDate=?,"
                                                "EffectByOprName=? where ID=? and ") +
                                     kOutPending,
                                 {GetServerMonth(), today, OperatorInfo.OprName, archOutId}, e);
            if (n < 0)
                return false;
            if (n == 0) {
                result = TConfirm::Stale;
                return false;
            }
            // The relation with the former company is kept and marked with the date and the
            // receiver's name, whether or not the receiver has an ID.
            if (outRun(QStringLiteral("update E_UnitPrsRela set BoolZC='1',ZCDate=?,ZCUnitName=? where UnitID=? and PrsID=?"),
                       {today, zcUnitName, unitId, prsId}, e) < 0)
                return false;
            // Without a receiver's ID there is no company to move the person to, so his
            // E_UnitPerson row stays as it is.
            if (!zcUnitId.isEmpty()) {
                // the person moves first, so that his new relation row reads "在职"
                if (outRun(QStringLiteral("update E_UnitPerson set UnitID=?,UnitName=(select UnitName from E_UnitInfo where "
                                          "UnitID=?),PrsState=? where PrsID=?"),
                           {zcUnitId, zcUnitId, PrsStateOnJob, prsId}, e) < 0)
                    return false;
                // Copies PrsState and the job data from the person's row just updated. If he
                // already has a relation row with the receiving company, none is added and the old
                // one stays unchanged.
                if (outRun(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState,SubUnitName,DeptName,ContractType,"
                                          "WorkStation,Duty,InDate,ByTime,ByOprName) select ?,p.PrsID,p.PrsState,"
                                          "p.SubUnitName,p.DeptName,p.ContractType,p.WorkStation,p.Duty,?,?,? from "
                                          "E_UnitPerson p where p.PrsID=? and not exists (select 1 from E_UnitPrsRela r "
                                          "where r.UnitID=? and r.PrsID=p.PrsID)"),
                           {zcUnitId, today, today, OperatorInfo.OprName, prsId, zcUnitId}, e) < 0)
                    return false;
                const SqlFragment fill = FillPrsInsureFromUnitSQL(zcUnitId, prsId);
                if (outRun(fill.sql, fill.params, e) < 0)
                    return false;
            }
            result = TConfirm::Confirmed;
            return true;
        },
        error, TransactionGuard::AllOrNothing);
    // Confirmed is set inside the body, before the transaction has ended. If ending it fails, the
    // result must not claim a confirmation.
    if (!ok && result == TConfirm::Confirmed)
        result = TConfirm::Failed;
    return result;
}

QString ConfirmedMessage(const QString& prsId)
{
    // The reminder depends on the text 集体 standing anywhere in the address; an empty address gives
    // the plain message.
    const QString hk = GetFieldValue(QStringLiteral("select HKAddress from E_UnitPerson where PrsID=?"), {prsId}, QString());
    return hk.contains(QStringLiteral("集体")) ? QStringLiteral("转出登记完成，此员工的户口为集体户口，注意一并转出！")
                                               : QStringLiteral("提交成功！");
}

SqlFragment OutSearchSql(const TOutSearch& s)
{
    SqlFragment q{QStringLiteral("select ID,PrsID,PrsCode,PrsName,Sex,ArchCode,UnitID,ArchType,UnitName,ZCUnitName,ZCReason,"
                                 "Remark,ByDate,ByOprName,boolEffect,EffectByDate from B_PrsArchOut a where "
                                 "coalesce(boolCancel,'0')='0'"),
                  {}};
    // Blank entries are dropped before the marks are counted, since marks and values must be equal
    // in number: "A1", " ", "B2" gives two of each. An empty list adds no condition, because "in
    // ()" is not valid in every SQL dialect.
    QStringList ids;
    for (const QString& u : s.unitIds)
        if (!u.trimmed().isEmpty())
            ids << u.trimmed();
    if (!ids.isEmpty()) {
        q.sql += QStringLiteral(" and UnitID in (") + BoundMarks(ids.size()) + QStringLiteral(")");
        for (const QString& u : ids)
            q.params << u;
    }
    // The charge is held by the company, not by the registration, hence the sub-select on
    // E_UnitInfo.
    if (!s.chargeBy.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") + LikeEscapeClause() +
                 QStringLiteral(")");
        q.params << LikeText(s.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    outLike(q, QStringLiteral("PrsCode"), s.prsCode, LikeMatch::Prefix);
    // The name may match anywhere here, whereas the candidate, registered and pending lists match
    // its beginning.
    outLike(q, QStringLiteral("PrsName"), s.prsName, LikeMatch::Infix);
    // The range counts only when both dates are valid. Its upper end is the day after, exclusive,
    // so a value with a time still falls within the last day: up to 5 March becomes before 6
    // March.
    if (s.byFrom.isValid() && s.byTo.isValid()) {
        q.sql += QStringLiteral(" and ByDate>=? and ByDate<?");
        q.params << s.byFrom << s.byTo.addDays(1);
    }
    // A row whose EffectByDate is null fails these comparisons and drops out, whatever s.effect
    // says.
    if (s.effectFrom.isValid() && s.effectTo.isValid()) {
        q.sql += QStringLiteral(" and EffectByDate>=? and EffectByDate<?");
        q.params << s.effectFrom << s.effectTo.addDays(1);
    }
    // The value All adds no condition, and a null boolEffect counts as not yet transferred.
    if (s.effect == TOutSearch::Out)
        q.sql += QStringLiteral(" and coalesce(boolEffect,'0')='1'");
    else if (s.effect == TOutSearch::NotOut)
        q.sql += QStringLiteral(" and coalesce(boolEffect,'0')='0'");
    outLike(q, QStringLiteral("ArchType"), s.archType, LikeMatch::Prefix);
    q.sql += QStringLiteral(" order by ID");
    return q;
}

bool SaveOutRemark(qint64 id, const QString& remark, QString* error)
{
    if (!CheckTypedText(QStringLiteral("B_PrsArchOut"), QStringLiteral("Remark"), QStringLiteral("备注"), remark, error))
        return false;
    // The state condition leaves the remark of a confirmed or withdrawn registration as it was,
    // even if that happened while the text was being typed.
    return ExecSQLCmd(QStringLiteral("update B_PrsArchOut set Remark=? where ID=? and coalesce(boolEffect,'0')<>'1' "
                                     "and coalesce(boolCancel,'0')<>'1'"),
                      {remark, id});
}

}  // namespace archout
