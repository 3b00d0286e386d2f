/*
 * Builds the lists and performs the writes for three events in a person's working life: contract
 * renewal, termination and retirement. The functions that return or fill an SqlFragment only
 * compose a statement and its bound values, while the writing functions change the tables within
 * one transaction each and explain a failure through *error. A renewal records in B_ContractCheck
 * what it closed, inserted and replaced, and its undoing works from that row alone; both take the
 * same lock. A termination starts as a pending row in B_ContractStop, is tested for things that
 * block it, and is then completed. A retirement keeps the person's former state in B_PrsRetire so
 * that it can be put back.
 */
#include "clients/logic/life_events.h"
#include "foundation/step_failure.h"
#include "foundation/checked_lookups.h"
#include "foundation/id_table.h"

#include "accounts/logic/prs_fee.h"
#include "clients/logic/client_company.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/like_pattern.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace prsstore;
using namespace clientco;

namespace lifeevents {

namespace {

// An invalid date becomes a null value of string type, so it is bound as SQL NULL and not as an
// empty text. Callers use this for optional dates, such as a renewal without a begin date.
QVariant DateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
}

// Reads the first column of the first row of a statement inside a
// transaction; false with *error when it fails.
bool ReadValue(const QString& sql, const SqlParams& params, QVariant* value, QString* error)
{
    // The marks are filled by position, so params must follow the order of the question marks in
    // the text. A statement without a row gives an invalid QVariant and still counts as success.
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    // NoteConflict is given the error before the text is made, because the message alone would not
    // tell a caller that repeats conflicting transactions what kind of failure it was.
    if (!q.exec()) {
        NoteConflict(q.lastError());
        *error = StatementFailed(q);
        return false;
    }
    *value = q.next() ? q.value(0) : QVariant();
    return true;
}

// Collects the first column of the rows found. Values are appended, so the caller passes an empty
// list; no row at all is a success that leaves the list as it was.
bool ReadColumn(const QString& sql, const SqlParams& params, QVariantList* values, QString* error)
{
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        NoteConflict(q.lastError());
        *error = StatementFailed(q);
        return false;
    }
    while (q.next())
        values->append(q.value(0));
    return true;
}

// Persons per statement of the set-based writes (well within the engines'
// limits on bound values). SQLite is handed the values by name, and looking
// a name up costs more the more names a statement has: smaller groups are
// quicker there; on PostgreSQL each statement is a round trip.
qsizetype chunkSize() { return IsPostgres() ? 500 : 150; }

// Registrations of renewals and their undoing run one at a time.
const QString kRenewalLock = QStringLiteral("contract-renewal");

// Blank entries are dropped and the rest trimmed. A list with nothing left adds no condition,
// which means all units and not none; it also avoids an empty "in ()", which PostgreSQL rejects.
void AddUnitList(SqlFragment& f, const QString& column, const QStringList& unitIds)
{
    SqlParams units;
    for (const QString& u : unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    if (units.isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + BoundMarks(units.size()) + QStringLiteral(")");
    f.params += units;
}

// A date range, both ends included; nothing unless both ends are given.
void AddDateRange(SqlFragment& f, const QString& column, const QDate& from, const QDate& to)
{
    // With one end missing the whole range is ignored; there is no open-ended search.
    if (!from.isValid() || !to.isValid())
        return;
    // The upper bound is the day after the last one, compared with "<", so a value with a time on
    // the last day is still inside. From 2024-03-01 to 2024-03-31 becomes >= 2024-03-01 and <
    // 2024-04-01.
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(">=? and ") + column + QStringLiteral("<?");
    f.params << DateValue(from) << DateValue(to.addDays(1));
}

// The yyyyMM month of a date column.
void AddMonth(SqlFragment& f, const QString& column, const QString& month)
{
    // A text that is not a month adds no condition, so the list is then not limited by month.
    if (!IsMonthStr(month))
        return;
    // For 202402 the first day is 2024-02-01 and the last, one month on and one day back, is
    // 2024-02-29. AddDateRange turns that into < 2024-03-01, so leap years and month lengths need
    // no care here.
    const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    AddDateRange(f, column, first, first.addMonths(1).addDays(-1));
}

// Matches values that begin with the trimmed text; blank text adds nothing. The pattern and the
// escape clause belong together: characters escaped in the one are read properly only with the
// other.
void AddPrefix(SqlFragment& f, const QString& column, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?") + LikeEscapeClause();
    f.params << LikePrefixPattern(text.trimmed());
}

// A blank value means the field was not filled in, so it adds no condition and does not search for
// empty columns.
void AddEquals(SqlFragment& f, const QString& column, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
    f.params << value.trimmed();
}

}  // namespace

// ---- contract renewal -----------------------------------------------------------

SqlFragment RenewalCandidatesSql(const TRenewalFilter& filter, const QDate& today)
{
    // Text and parameters grow side by side from here on. A condition inserted in the middle needs
    // its values appended at the same place, or all later marks receive the wrong values.
    SqlFragment f;
    f.sql = QStringLiteral("select p.*,") + SqlYearBoundaries(QStringLiteral("p.SendDate"), SqlTodayFunc()) +
            QStringLiteral(" as SignYear,(select count(c.ID) from E_PrsContract c where c.PrsID=p.PrsID) as SignCount "
                           "from E_UnitPerson p where p.PrsState=?");
    f.params << PrsStateOnJob;
    if (!filter.contractType.isEmpty()) {
        f.sql += QStringLiteral(" and p.ContractType=?");
        f.params << filter.contractType;
    }
    // Operators without the admin flag see only the units in their charge. This comes on top of
    // the units chosen in the filter, so choosing another unit does not widen the list.
    if (!HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and p.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    QStringList units;
    for (const QString& u : filter.unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    if (!units.isEmpty()) {
        f.sql += QStringLiteral(" and p.UnitID in (") + BoundMarks(units.size()) + QStringLiteral(")");
        for (const QString& u : units)
            f.params << u;
    }
    // The range counts only when both ends are valid. It also decides below whether the daysAhead
    // limit is applied.
    const bool range = filter.endFrom.isValid() && filter.endTo.isValid();
    if (range) {
        f.sql += QStringLiteral(" and p.ContractEndDate between ? and ?");
        f.params << DateValue(filter.endFrom) << DateValue(filter.endTo);
    }
    if (!filter.prsName.isEmpty()) {
        f.sql += QStringLiteral(" and p.PrsName like ?") + LikeEscapeClause();
        f.params << LikePrefixPattern(filter.prsName);
    }
    // A person without a contract end date counts as new; the other kinds need an end date, from
    // which their renewal is judged.
    if (filter.kind == TRenewalCandidates::NewPersons) {
        f.sql += QStringLiteral(" and p.ContractEndDate is null");
    } else {
        f.sql += QStringLiteral(" and p.ContractEndDate is not null");
        // An explicit range replaces the look-ahead. Without one, and with 30 days ahead on
        // 2024-03-01, the limit is < 2024-03-31: a contract ending on 2024-03-30 is listed, one
        // ending on the 31st is not. There is no lower bound, which is how ended contracts get in.
        if (!range) {
            // ends less than the given days from today, or has ended
            f.sql += QStringLiteral(" and p.ContractEndDate<?");
            f.params << DateValue(today.addDays(filter.daysAhead));
        }
    }
    return f;
}

// Registers the same new period for all the given persons, or for none of them. For each group it
// checks the persons, closes their open contracts, inserts the new ones, writes the register rows
// and last moves the dates in E_UnitPerson. The order matters, since later steps read what earlier
// ones left. An invalid begin date is allowed and leaves the person's present begin date alone.
bool RegisterRenewals(const QStringList& prsIdList, const TRenewalPeriod& period, QString* error)
{
    if (!period.end.isValid()) {
        *error = QStringLiteral("合同终止时间不能为空！");
        return false;
    }
    // Duplicates are removed with the order kept. The test for missing persons below compares the
    // number found with the size of the group, and a person listed twice would look like a missing
    // one.
    QStringList prsIds;
    QSet<QString> seen;
    for (const QString& p : prsIdList)
        if (!seen.contains(p)) {
            seen.insert(p);
            prsIds << p;
        }
    // Date, month and operator are read once, ahead of the groups, so all rows of one registration
    // carry the same values even when it runs past midnight or is repeated.
    const QString today = GetServerDate();
    const QString month = GetServerMonth();
    const QString opr = OperatorInfo.OprName;
    const QVariant begin = DateValue(period.begin), end = DateValue(period.end);
    // a few statements per group of persons, in one transaction; renewals
    // run one at a time, so a clerk who chose the same persons as another
    // one a moment ago finds their new period registered and is refused
    const auto registerAll = [&](QString* err) {
        // The lock comes before any read. Taken later, two clerks could both find the persons not
        // yet renewed and both register them.
        if (!LockStep(kRenewalLock, err))
            return false;
        // A list of 320 persons on SQLite goes in groups of 150, 150 and 20. The transaction spans
        // all groups, so a refusal in the last one also fails the first.
        const qsizetype step = chunkSize();
        for (qsizetype from = 0; from < prsIds.size(); from += step) {
            const QStringList chunk = prsIds.mid(from, step);
            SqlParams ids;
            for (const QString& p : chunk)
                ids << p;
            const QString in = QStringLiteral(" in (") + BoundMarks(chunk.size()) + QStringLiteral(")");
            QVariantList found;
            // Distinct, because a person can have several rows in E_UnitPerson and must count once
            // against the group size.
            if (!ReadColumn(QStringLiteral("select distinct PrsID from E_UnitPerson where PrsID") + in, ids, &found, err))
                return false;
            QVariantList renewed;
            // A person whose end date already equals the new one is taken as renewed. When a begin
            // date is given it must match as well, so the same end with another begin is let
            // through. The values for the dates stand before the ids, as their marks do in the
            // text.
            if (!ReadColumn(QStringLiteral("select PrsName from E_UnitPerson where ContractEndDate=?") +
                                (period.begin.isValid() ? QStringLiteral(" and ContractBeginDate=?") : QString()) +
                                QStringLiteral(" and PrsID") + in,
                            (period.begin.isValid() ? SqlParams{end, begin} : SqlParams{end}) + ids, &renewed, err))
                return false;
            if (!renewed.isEmpty()) {
                *err = QStringLiteral("%1的合同已经续签到%2，不能重复登记！")
                           .arg(renewed.first().toString(), period.end.toString(QStringLiteral("yyyy-MM-dd")));
                return false;
            }
            // Fewer persons found than asked for means at least one is unknown. The loop then
            // names the first of them in the order of the list.
            if (found.size() < chunk.size()) {
                QSet<QString> have;
                for (const QVariant& v : found)
                    have.insert(v.toString());
                for (const QString& p : chunk)
                    if (!have.contains(p)) {
                        *err = QStringLiteral("人员%1不存在！").arg(p);
                        return false;
                    }
            }
            // the open periods each registration closes
            QSqlQuery open(Connection());
            // A null boolStop counts as open, here and in the update that closes the contracts.
            // The two conditions must stay the same, or the register would record other contracts
            // than those really closed.
            open.prepare(QStringLiteral("select PrsID,ID from E_PrsContract where coalesce(boolStop,'0')='0' and PrsID") + in +
                         QStringLiteral(" order by ID"));
            for (const QVariant& v : ids)
                open.addBindValue(v);
            if (!open.exec()) {
                *err = StatementFailed(open);
                return false;
            }
            // Maps a person to the IDs of the open contracts, in rising order. A person without an
            // open contract has no entry, and closed.value() then gives an empty list.
            QHash<QString, QStringList> closed;
            while (open.next())
                closed[open.value(0).toString()] << QString::number(open.value(1).toLongLong());
            // Ends the read before the writes to the same table begin.
            open.finish();
            QVariant contractMax, archMax;
            // The highest IDs before the inserts serve as marks: a row with a greater ID belongs
            // to this group's registration. If the mark is 840, the person's new contract is the
            // highest of their IDs above 840. Both must be read before the inserts; coalesce gives
            // 0 for an empty table.
            if (!ReadValue(QStringLiteral("select coalesce(max(ID),0) from E_PrsContract"), {}, &contractMax, err) ||
                !ReadValue(QStringLiteral("select coalesce(max(ID),0) from B_PrsArch"), {}, &archMax, err))
                return false;
            // The old contracts are closed before the new one is inserted. The insert does not
            // fill boolStop, and a row with a null there counts as open, so in the other order
            // this update could close the new contract too.
            if (!closed.isEmpty() &&
                !RunStatement(QStringLiteral("update E_PrsContract set boolStop='1',ContractStopDate=? "
                                             "where coalesce(boolStop,'0')='0' and PrsID") + in,
                              SqlParams{today} + ids, err))
                return false;
            // The contract copies the person's present unit, post and type from E_UnitPerson, so
            // later changes there do not alter it. Only the period and the entry data come from
            // the parameters.
            if (!RunStatement(QStringLiteral("insert into E_PrsContract (UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,"
                                             "WorkStation,SendDate,ContractType,Duty,ContractBeginDate,ContractEndDate,"
                                             "ByTime,ByOprName) select UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,"
                                             "WorkStation,SendDate,ContractType,Duty,?,?,?,? from E_UnitPerson where PrsID") +
                                  in,
                              SqlParams{begin, end, today, opr} + ids, err))
                return false;
            // one material per person, also when the person has several rows
            if (period.submitMaterial &&
                !RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                             "ByDate,ByOprName,Remark) select p.PrsID,'14',?,'0','1','1',?,?,? from "
                                             "E_UnitPerson p where p.ID=(select min(q.ID) from E_UnitPerson q "
                                             "where q.PrsID=p.PrsID) and p.PrsID") + in,
                              SqlParams{QStringLiteral("劳动合同"), today, opr, month} + ids, err))
                return false;
            // the register rows, each with the old period (read before the
            // person's dates move below) and what its registration closed
            // and inserted
            QStringList pairs;
            // One pair of marks per person: the PrsID and the closed IDs joined by commas, such as
            // "812,830". UndoRenewal splits this text again, so its form must be changed in both
            // places.
            SqlParams closedIds;
            for (const QString& p : chunk) {
                pairs << QStringLiteral("(?,?)");
                closedIds << p << closed.value(p).join(QLatin1Char(','));
            }
            // Without a submitted material the column is a plain null and has no mark of its own.
            // That is why the value archMax is added to the parameters under the same condition.
            const QString newArch = period.submitMaterial ? QStringLiteral("(select max(a.ID) from B_PrsArch a where a.PrsID=p.PrsID "
                                                                           "and a.ID>?)")
                                                          : QStringLiteral("null");
            // The order follows the marks in the select: contract type, the new period, sign date,
            // check date and checker, entry date and operator, then the mark for the new contract.
            // The optional archMax and the pairs come after these. The sign date is the begin date
            // as text, or a null text when none was given.
            SqlParams checkParams{QStringLiteral("固定期限"), begin, end,
                                  period.begin.isValid() ? period.begin.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                  today, opr, today, opr, contractMax.toLongLong()};
            if (period.submitMaterial)
                checkParams << archMax.toLongLong();
            // The joined values list ties the closed IDs to their person within one statement.
            // Both engines name the columns of a bare values list column1 and column2, so no
            // dialect switch is needed.
            if (!RunStatement(
                    QStringLiteral(
                        "insert into B_ContractCheck (UnitID,UnitName,PrsID,PrsName,sex,birthday,workdate,ContractType,"
                        "SendDate,FContractBeginDate,FContractEndDate,ContractBeginDate,ContractEndDate,ContractSignDate,"
                        "ContractCheckDate,CheckPrs,ByTime,ByOprName,ClosedIDs,NewContractID,NewArchID) "
                        "select p.UnitID,p.UnitName,p.PrsID,p.PrsName,p.Sex,p.Birthday,p.WorkDate,?,p.SendDate,"
                        "p.ContractBeginDate,p.ContractEndDate,?,?,?,?,?,?,?,v.column2,(select max(c.ID) from E_PrsContract c "
                        "where c.PrsID=p.PrsID and c.ID>?),") +
                        newArch + QStringLiteral(" from (values ") + pairs.join(QLatin1Char(',')) +
                        QStringLiteral(") v cross join E_UnitPerson p where p.PrsID=v.column1"),
                    checkParams + closedIds, err))
                return false;
            // Must stay the last write of the group, because the register row above copies the
            // former dates from E_UnitPerson. Without a begin date only the end moves; the undoing
            // puts back both dates in either case.
            const bool moved =
                period.begin.isValid()
                    ? RunStatement(QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=? where PrsID") + in,
                                   SqlParams{begin, end} + ids, err)
                    : RunStatement(QStringLiteral("update E_UnitPerson set ContractEndDate=? where PrsID") + in,
                                   SqlParams{end} + ids, err);
            if (!moved)
                return false;
        }
        return true;
    };
    // The step can run more than once when it meets a conflict, so each run clears the message and
    // sets ok anew; registerAll keeps its lists inside and carries nothing over. If conflict is
    // the final outcome, the general conflict message replaces that of the last statement.
    bool ok = false;
    if (RunRetryingConflicts([&] {
            error->clear();
            ok = RunInTransaction(registerAll, error);
            return ok;
        }) == StepRun::Conflict)
        *error = kStepConflictMessage;
    return ok;
}

// Takes back one registration: opens the contracts it closed, deletes the contract and material it
// inserted, restores the former dates and removes the register row. All refusals are settled
// before the first write. For a refusal the caller gets its text from RenewalUndoMessage; *error
// is filled only for Failed, and may be a null pointer.
TRenewalUndo UndoRenewal(qint64 checkId, QString* error)
{
    // The register row is read inside the transaction, after the renewal
    // lock: a second clerk undoing the same row, or one registering a newer
    // renewal of the person at that moment, waits and then finds what the
    // first one left.
    TRenewalUndo result = TRenewalUndo::Failed;
    const auto undo = [&](QString* err) {
        // Reset at the start of each run, so that a repeated transaction does not report the
        // outcome of an earlier one.
        result = TRenewalUndo::Failed;
        if (!LockStep(kRenewalLock, err))
            return false;
        QVariantList row;
        {
            // The query lives in a block of its own, so it is gone before the updates and deletes
            // start. The six values are copied out first, in the order of the select.
            QSqlQuery q(Connection());
            q.prepare(QStringLiteral("select PrsID,FContractBeginDate,FContractEndDate,ClosedIDs,NewContractID,NewArchID "
                                     "from B_ContractCheck where ID=?"));
            q.addBindValue(checkId);
            if (!q.exec()) {
                NoteConflict(q.lastError());
                *err = StatementFailed(q);
                return false;
            }
            if (!q.next()) {
                *err = QStringLiteral("没有找到这条续签记录！");
                return false;
            }
            for (int i = 0; i < 6; ++i)
                row << q.value(i);
        }
        const QString prsId = row.at(0).toString();
        const QVariant formerBegin = row.at(1), formerEnd = row.at(2);
        const QString closedText = row.at(3).toString();
        const QVariant newContract = row.at(4), newArch = row.at(5);
        // Dates may come back as null or as empty text, and both mean unknown. Without the two
        // former dates there is nothing to restore, so a person who had no contract end before
        // this registration also ends up here.
        if (formerBegin.isNull() || formerEnd.isNull() || formerBegin.toString().isEmpty() ||
            formerEnd.toString().isEmpty()) {
            result = TRenewalUndo::NoFormerDates;
            return false;
        }
        // A register row without the ID of its new contract cannot say what to delete, so it is
        // refused rather than guessed from the dates.
        if (newContract.isNull()) {
            result = TRenewalUndo::NotRecorded;
            return false;
        }
        SqlParams closed;
        // "812,830" gives 812 and 830; an empty text gives no IDs, which is valid and means that
        // no contract was open. A part that is not a number makes the whole record unusable, since
        // skipping it would leave a contract closed.
        for (const QString& part : closedText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 id = part.trimmed().toLongLong(&ok);
            if (!ok) {
                result = TRenewalUndo::NotRecorded;
                return false;
            }
            closed << id;
        }
        // a later registration of the person builds on this one: it goes first
        QVariant newer;
        // A later registration holds as its former dates those which this one set. With rows 10
        // and 14 for one person, undoing 10 first would let the undoing of 14 bring back the
        // period of 10, so 10 is refused until 14 is gone.
        if (!ReadValue(QStringLiteral("select count(*) from B_ContractCheck where PrsID=? and ID>?"), {prsId, checkId},
                       &newer, err))
            return false;
        if (newer.toLongLong() > 0) {
            result = TRenewalUndo::LaterRegistration;
            return false;
        }
        // The PrsID stands beside the ID here and in the deletes below, so a recorded ID that
        // belongs to another person touches nothing.
        if (!closed.isEmpty() &&
            !RunStatement(QStringLiteral("update E_PrsContract set boolStop='0',ContractStopDate=null where PrsID=? and ID in (") +
                              BoundMarks(closed.size()) + QStringLiteral(")"),
                          SqlParams{prsId} + closed, err))
            return false;
        if (!RunStatement(QStringLiteral("delete from E_PrsContract where ID=? and PrsID=?"),
                          {newContract.toLongLong(), prsId}, err))
            return false;
        // The material is optional: a null means the renewal was registered without one.
        if (!newArch.isNull() &&
            !RunStatement(QStringLiteral("delete from B_PrsArch where ID=? and PrsID=?"), {newArch.toLongLong(), prsId}, err))
            return false;
        if (!RunStatement(QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=? where PrsID=?"),
                          {formerBegin, formerEnd, prsId}, err))
            return false;
        // The register row goes last, once everything it describes has been put back. It is also
        // what a second undoing looks for, which then finds no row.
        if (!RunStatement(QStringLiteral("delete from B_ContractCheck where ID=?"), {checkId}, err))
            return false;
        result = TRenewalUndo::Undone;
        return true;
    };
    QString why;
    if (RunRetryingConflicts([&] {
            why.clear();
            return RunInTransaction(undo, &why);
        }) == StepRun::Conflict)
        why = kStepConflictMessage;
    // The refusals leave why empty and speak through the result, so only a real failure passes on
    // a text.
    if (result == TRenewalUndo::Failed && error)
        *error = why;
    return result;
}

// Gives the texts for the three refusals. Undone and Failed give an empty string: the one needs no
// message, and the other has its own from UndoRenewal.
QString RenewalUndoMessage(TRenewalUndo result)
{
    switch (result) {
    case TRenewalUndo::NoFormerDates:
        return QStringLiteral("此人员操作时没有记录下原始时间，不能撤销！");
    case TRenewalUndo::NotRecorded:
        return QStringLiteral("此续签登记没有记录下所关闭和新增的合同，不能撤销！");
    case TRenewalUndo::LaterRegistration:
        return QStringLiteral("该人员有较晚的续签登记，请先撤销较晚的登记！");
    default:
        return {};
    }
}

// Lists the register with present data of the person beside it. The join to E_UnitPerson is an
// inner one, so a register row whose person is no longer there is not listed; a missing unit only
// leaves ShortName null. The units are those the person has now, not those stored at registration.
SqlFragment RenewalRegisterSql(const TRenewalRegisterFilter& filter)
{
    SqlFragment f;
    // "where 1=1" lets the conditions that follow all begin with " and ", whichever of them apply.
    f.sql = QStringLiteral("select a.*,") + SqlPrsAgeExpr(QStringLiteral("b.Birthday")) +
            QStringLiteral(" as nl,c.ShortName,b.PrsCode,b.PrsState,b.ArchCode from B_ContractCheck a "
                           "join E_UnitPerson b on a.PrsID=b.PrsID left join E_UnitInfo c on b.UnitID=c.UnitID where 1=1");
    AddUnitList(f, QStringLiteral("b.UnitID"), filter.unitIds);
    AddDateRange(f, QStringLiteral("a.ByTime"), filter.byFrom, filter.byTo);
    if (!HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and b.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    AddMonth(f, QStringLiteral("a.ByTime"), filter.month);
    AddPrefix(f, QStringLiteral("a.PrsName"), filter.prsName);
    // Another value of the filter adds no condition and shows both kinds. A row counts as checked
    // once it has a check date, which RegisterRenewals fills in itself.
    if (filter.checked == TRenewalChecked::Checked)
        f.sql += QStringLiteral(" and a.ContractCheckDate is not null");
    else if (filter.checked == TRenewalChecked::Unchecked)
        f.sql += QStringLiteral(" and a.ContractCheckDate is null");
    // Apart from the units in their charge, operators without the admin flag are also limited to
    // their own entries.
    if (!HasAdminFlag()) {
        f.sql += QStringLiteral(" and a.ByOprName=?");
        f.params << OperatorInfo.OprName;
    }
    // The condition is spliced in as SQL text, so its values have to come through its own params.
    // It is evaluated inside a select on E_UnitPerson and can name that table's columns without an
    // alias.
    if (!filter.personCondition.sql.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and a.PrsID in (select PrsID from E_UnitPerson where ") + filter.personCondition.sql +
                 QStringLiteral(")");
        f.params += filter.personCondition.params;
    }
    // The ID settles the order of rows with the same entry time, newest first.
    f.sql += QStringLiteral(" order by a.ByTime desc,a.ID desc");
    return f;
}

// ---- termination ----------------------------------------------------------------

QString RegulationForReason(const QString& reason)
{
    // The choice hangs on one character: 辞职 contains 职 and gives Article 24, while 合同到期 does not
    // and gives Article 23.
    return reason.contains(QStringLiteral("职")) ? QStringLiteral("《劳动法》第二十四条") : QStringLiteral("《劳动法》第二十三条");
}

// Goes through the rows in order and stops at the first that may not be terminated; true means
// that all passed, also for an empty list. It writes nothing, so CompleteTermination is a separate
// call. When the clerk declines the question, the result is false with *message left as it was.
bool CheckTermination(const QList<TStopRow>& rows, const TAsk& ask, QString* message)
{
    for (const TStopRow& row : rows) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q,
                       QStringLiteral("select PrsName,UnitName,StoryDate,WoundPart,CompoResult,boolCompo from B_UserCompoFee "
                                      "where PrsID=? order by ID"),
                       {row.prsId}))
            return false;
        // Only the first recorded injury by ID is described, even when there are several. It is a
        // warning and not a block: the clerk may go on.
        if (q.next()) {
            const QString crlf = QStringLiteral("\r\n");
            QString text = row.prsName + QStringLiteral("发生过工伤事件，描述如下：") + crlf + crlf;
            // The labels stand in the order of the columns selected above; a change to one list
            // needs the same change in the other and in the loop count.
            const char* labels[] = {"姓名：", "派遣单位：", "发生时间：", "伤害部位：", "工伤认定：", "是否参保："};
            for (int i = 0; i < 6; ++i)
                text += QString::fromUtf8(labels[i]) + VariantToText(q.value(i)) + crlf;
            text += QStringLiteral("，是否继续终止合同？");
            // Without a function to ask, nobody can agree, so the row is refused.
            if (!ask || !ask(text))
                return false;
        }
        QString error;
        switch (FirstLeaveBlock(row.prsId, &error)) {
        // Here continue belongs to the loop over the rows and goes on to the next person. The
        // other cases set the message, break out of the switch and reach the return below it.
        case TLeaveBlock::None: continue;
        case TLeaveBlock::Loan: *message = row.prsName + QStringLiteral("有未还回的档案材料，不能继续！"); break;
        case TLeaveBlock::Arrears: *message = row.prsName + QStringLiteral("有欠费，不能继续！"); break;
        case TLeaveBlock::Insured: *message = row.prsName + QStringLiteral("还正常缴纳保险，请处理后继续！"); break;
        case TLeaveBlock::Collective: *message = row.prsName + QStringLiteral("户口属于集体户口，请处理后继续！"); break;
        // a check that cannot be read refuses: the arrears register's own
        // refusal as it stands, an unreadable look-up in the clerk's words
        case TLeaveBlock::Failed:
            *message = error.startsWith(QStringLiteral("无法查询")) ? error
                                                                  : QStringLiteral("无法查询%1的终止条件，请稍候重试！").arg(row.prsName);
            break;
        }
        return false;
    }
    return true;
}

// The conditions of the loan and insurance checks, shared by the checks of
// one person and of many (string literals, spliced where they stand).
#define LEAVE_LOAN_OPEN "coalesce(boolEffect,'0')='1' and coalesce(boolReturn,'0')<>'1' and coalesce(boolCancel,'0')<>'1'"
// Holds when at least one of the six flags is '1', with null counted as '0'. The names carry no
// alias, so in the joined statement of LeaveBlocksOfStops they are clear only while B_ContractStop
// has no columns of the same names.
#define LEAVE_INSURED                                                                                                  \
    "('1' in (coalesce(boolA01,'0'),coalesce(boolA02,'0'),coalesce(boolA03,'0'),coalesce(boolA04,'0'),"              \
    "coalesce(boolA05,'0'),coalesce(boolA06,'0')))"

// Returns the first block in the order loan, arrears, insurance, collective household; later
// checks are not run, so one person may have further blocks. LeaveBlocksOfStops applies the same
// order to many rows, and the two must be changed together.
TLeaveBlock FirstLeaveBlock(const QString& prsId, QString* error)
{
    // False stands both for no row and for a query that failed. That is why failed is looked at
    // after each call: otherwise an unreadable table would pass for a person without a block.
    const auto found = [&](const char* sql, const SqlParams& params, bool* failed) {
        QSqlQuery q(Connection());
        QString e;
        if (!OpenQuery(q, QString::fromUtf8(sql), params, &e, true)) {
            *error = e;
            *failed = true;
            return false;
        }
        return q.next();
    };
    bool failed = false;
    if (found("select 1 from B_PrsArchLend where PrsID=? and " LEAVE_LOAN_OPEN, {prsId}, &failed))
        return TLeaveBlock::Loan;
    if (failed)
        return TLeaveBlock::Failed;
    QString arrearsError;
    // HasArrears can also answer true when it could not decide; a text in arrearsError tells that
    // case from real arrears.
    if (prsfee::HasArrears(prsId, &arrearsError)) {
        if (arrearsError.isEmpty())
            return TLeaveBlock::Arrears;
        *error = arrearsError;
        return TLeaveBlock::Failed;
    }
    if (found("select 1 from E_UnitPerson where PrsID=? and " LEAVE_INSURED, {prsId}, &failed))
        return TLeaveBlock::Insured;
    if (failed)
        return TLeaveBlock::Failed;
    if (found("select 1 from E_UnitPerson where PrsID=? and HKAddress like ?", {prsId, QStringLiteral("%集体%")}, &failed))
        return TLeaveBlock::Collective;
    return failed ? TLeaveBlock::Failed : TLeaveBlock::None;
}

// Finds the blocks for many pending rows with one statement instead of several per person. The
// result holds only the blocked rows, so a stop ID missing from the hash has no block found, or
// has no person in E_UnitPerson to check.
bool LeaveBlocksOfStops(const QList<qint64>& stopIds, QHash<qint64, TLeaveBlock>* blocks, QString* error)
{
    blocks->clear();
    // The hash has been cleared already, so an empty request returns an empty result and not that
    // of an earlier call.
    if (stopIds.isEmpty())
        return true;
    // The IDs go through a table rather than bound marks, so their number does not change the
    // statement or run into the limit on bound values.
    std::vector<qlonglong> ids(stopIds.begin(), stopIds.end());
    if (!idtable::Write(QStringLiteral("t_leave_stops"), ids, error))
        return false;
    // the checks in their order: the first that holds is the row's block
    const QString sql =
        QStringLiteral("select ID,b from (select c.ID,case when exists (select 1 from B_PrsArchLend l where l.PrsID=p.PrsID "
                       "and " LEAVE_LOAN_OPEN ") then 1 when ") +
        prsfee::ArrearsExistSql(QStringLiteral("p.PrsID")) +
        QStringLiteral(" then 2 when " LEAVE_INSURED " then 3 when p.HKAddress like ? then 4 else 0 end as b from "
                       "B_ContractStop c join E_UnitPerson p on p.PrsID=c.PrsID where c.ID in (select ID from t_leave_stops)) x "
                       "where b<>0");
    QSqlQuery q(Connection());
    // The household pattern is the single value bound, so the spliced arrears condition must bring
    // no marks of its own.
    if (!OpenQuery(q, sql, {QStringLiteral("%集体%")}, error, true))
        return false;
    // The position in this array is the number given by the case expression: 2 means Arrears. A
    // new check needs a new number there, an entry here in the same place, and a higher upper
    // bound in qBound.
    const TLeaveBlock kinds[] = {TLeaveBlock::None, TLeaveBlock::Loan, TLeaveBlock::Arrears, TLeaveBlock::Insured,
                                 TLeaveBlock::Collective};
    while (q.next())
        blocks->insert(q.value(0).toLongLong(), kinds[qBound(0, q.value(1).toInt(), 4)]);
    // The read is ended before the table it selects from is dropped; an open read could hold the
    // table.
    q.finish();
    return idtable::Drop(QStringLiteral("t_leave_stops"), error);
}
#undef LEAVE_LOAN_OPEN
#undef LEAVE_INSURED

// Closes the pending rows and marks the persons as having left, with the same reason and dates for
// all of them. The inputs are tested before anything is read or written. Loans, arrears and the
// other blocks are not looked at here; that is the work of CheckTermination beforehand.
bool CompleteTermination(const QList<TStopRow>& rows, const TStopInput& input, QString* error)
{
    if (input.reason.trimmed().isEmpty()) {
        *error = QStringLiteral("解除原因不能为空！");
        return false;
    }
    if (!input.stopDate.isValid()) {
        *error = QStringLiteral("终止时间不能为空！");
        return false;
    }
    if (rows.isEmpty()) {
        *error = QStringLiteral("没有选择人员，请选择！");
        return false;
    }
    const QString today = GetServerDate();
    // byDate is not required: an invalid one is stored as null, while stopDate was tested above.
    const QVariant stopDate = DateValue(input.stopDate), byDate = DateValue(input.byDate);
    // the persons, and the persons of each row's company for the relation rows
    QStringList persons;
    // Rows P1/U1, P1/U2 and P2/U1 give the persons P1 and P2 once each, and the units U1 with P1
    // and P2, and U2 with P1. So the person is updated once, but the relation to each of the units
    // is closed.
    QSet<QString> seen;
    QMap<QString, QStringList> byUnit;
    for (const TStopRow& row : rows) {
        if (!seen.contains(row.prsId)) {
            seen.insert(row.prsId);
            persons << row.prsId;
        }
        if (!byUnit[row.unitId].contains(row.prsId))
            byUnit[row.unitId] << row.prsId;
    }
    // Runs a step over the IDs in groups and hands it the matching "in" clause and values. It
    // stops at the first failure, and an empty list succeeds without a call.
    auto each = [](const QStringList& ids, const std::function<bool(const QString& in, const SqlParams& params)>& step) {
        const qsizetype size = chunkSize();
        for (qsizetype from = 0; from < ids.size(); from += size) {
            const QStringList chunk = ids.mid(from, size);
            SqlParams params;
            for (const QString& p : chunk)
                params << p;
            if (!step(QStringLiteral(" in (") + BoundMarks(chunk.size()) + QStringLiteral(")"), params))
                return false;
        }
        return true;
    };
    return RunInTransaction(
        [&](QString* err) {
            // only the pending rows: an earlier termination keeps its reason and dates
            if (!each(persons, [&](const QString& in, const SqlParams& ids) {
                    // The update of E_UnitPerson has a similar guard: it changes only persons
                    // still on the job, so someone who has already left keeps the earlier reason
                    // and dates. The values of the set clause come before the state and the ids,
                    // as in the text.
                    return RunStatement(QStringLiteral("update B_ContractStop set Reason=?,fagui=?,yijian=?,Remark=?,boolStop='1',"
                                                       "ContractStopDate=?,stopdate=?,stopoprname=? "
                                                       "where coalesce(boolStop,'0')='0' and PrsID") + in,
                                        SqlParams{input.reason, input.fagui, input.yijian, input.remark, stopDate, byDate,
                                                  OperatorInfo.OprName} + ids,
                                        err) &&
                           RunStatement(QStringLiteral("update E_UnitPerson set PrsState=?,unWorkReason=?,unWorkDate=?,"
                                                       "ContractStopDate=? where PrsState=? and PrsID") + in,
                                        SqlParams{PrsStateLeave, input.reason, today, stopDate, PrsStateOnJob} + ids, err);
                }))
                return false;
            // The relation rows are limited by unit as well as person, so relations to units that
            // were not among the chosen rows stay as they are.
            for (auto it = byUnit.constBegin(); it != byUnit.constEnd(); ++it)
                if (!each(it.value(), [&](const QString& in, const SqlParams& ids) {
                        return RunStatement(QStringLiteral("update E_UnitPrsRela set PrsState=?,unWorkDate=? where UnitID=? "
                                                           "and PrsID") + in,
                                            SqlParams{PrsStateLeave, stopDate, it.key()} + ids, err);
                    }))
                    return false;
            return true;
        },
        error);
}

// Copies the persons' present data into new pending rows, all or none. boolStop is not filled, and
// PendingStopsSql treats a null there as pending.
bool AddPendingStops(const QStringList& prsIds, QString* error)
{
    const QString today = GetServerDate(), month = GetServerMonth();
    return RunInTransaction(
        [&](QString* err) {
            for (const QString& prsId : prsIds)
                if (!RunStatement(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,TheMonth,"
                                                 "ContractType,ByDate,ByOprName) select UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,"
                                                 "?,ContractType,?,? from E_UnitPerson where PrsID=?"),
                                  {month, today, OperatorInfo.OprName, prsId}, err))
                    return false;
            return true;
        },
        error);
}

// Adds pending rows by person code and returns how many were inserted, or -1 when the transaction
// failed. From " A1 ", "A1", "" and "B2", with B2 already on the register, only A1 is inserted and
// the result is 1 if one person has that code.
int ImportPendingStops(const QStringList& prsCodes, QString* error)
{
    const QString today = GetServerDate(), month = GetServerMonth();
    int added = 0;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            QStringList seen;
            for (const QString& raw : prsCodes) {
                const QString code = raw.trimmed();
                if (code.isEmpty() || seen.contains(code))
                    continue;
                seen << code;
                QVariant onRegister;
                // Counts rows in any state, so a code whose termination was completed earlier is
                // skipped just like a pending one.
                if (!ReadValue(QStringLiteral("select count(*) from B_ContractStop where PrsCode=?"), {code}, &onRegister, err))
                    return false;
                if (onRegister.toInt() > 0)
                    continue;
                QSqlQuery q(Connection());
                q.prepare(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,TheMonth,"
                                         "ContractType,ByDate,ByOprName) select UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,"
                                         "?,ContractType,?,? from E_UnitPerson where PrsCode=?"));
                for (const QVariant& v : SqlParams{month, today, OperatorInfo.OprName, code})
                    q.addBindValue(v);
                if (!q.exec()) {
                    *err = StatementFailed(q);
                    return false;
                }
                // An unknown code selects nobody, adds 0 and is not an error. Qt reports -1 when
                // the number of rows cannot be told, and this must not lower the sum.
                added += q.numRowsAffected() > 0 ? q.numRowsAffected() : 0;
            }
            return true;
        },
        error);
    return ok ? added : -1;
}

// Deletes the chosen rows as long as they are still pending; a completed one is passed over
// without an error, so its history stays. IDs that are not numbers are ignored, and if none
// remains the call succeeds without a transaction.
bool DeletePendingStops(const QStringList& ids, QString* error)
{
    SqlParams keys;
    for (const QString& id : ids) {
        bool ok = false;
        const qint64 n = id.toLongLong(&ok);
        if (ok)
            keys << n;
    }
    if (keys.isEmpty())
        return true;
    return RunInTransaction(
        [&](QString* err) {
            return RunStatement(QStringLiteral("delete from B_ContractStop where coalesce(boolStop,'0')='0' and ID in (") +
                                    BoundMarks(keys.size()) + QStringLiteral(")"),
                                keys, err);
        },
        error);
}

// Lists the terminations that are not completed. The left join keeps a row whose person is missing
// from E_UnitPerson, with nulls in the three columns from there. The charge limit uses the unit
// stored in the row, not the person's present one.
SqlFragment PendingStopsSql(const TPendingStopFilter& filter)
{
    SqlFragment f;
    f.sql = QStringLiteral("select a.*,b.PrsState,b.ArchCode,b.HKAddress from B_ContractStop a left join E_UnitPerson b "
                           "on a.PrsID=b.PrsID where coalesce(a.boolStop,'0')='0'");
    if (!HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and a.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    AddEquals(f, QStringLiteral("a.UnitID"), filter.unitId);
    AddPrefix(f, QStringLiteral("a.PrsCode"), filter.prsCode);
    AddPrefix(f, QStringLiteral("a.PrsName"), filter.prsName);
    f.sql += QStringLiteral(" order by a.ByDate desc,a.ID desc");
    return f;
}

// ---- retirement -----------------------------------------------------------------

bool RetireCandidatesSql(const TRetireFilter& filter, SqlFragment* sql, QString* error)
{
    // The same age expression serves as the column n1 and in the conditions, so the age shown is
    // the one that was compared.
    const QString age = SqlPrsAgeExpr(QStringLiteral("Birthday"));
    SqlFragment f;
    // A null BoolRetire counts as not retired, so persons whose flag was never set are listed too.
    f.sql = QStringLiteral("select ID,PrsID,PrsName,PrsCode,Sex,Birthday,UnitID,UnitName,ArchNeed,ByTime,") + age +
            QStringLiteral(" as n1 from E_UnitPerson where coalesce(BoolRetire,'0')<>'1'");
    AddEquals(f, QStringLiteral("Sex"), filter.sex);
    // An age typed by the clerk replaces the usual limits for either sex: 50 with 女 lists women
    // from 50 on. Text that is not a whole number, such as 55.5, is refused and *sql is left
    // untouched.
    if (!filter.age.trimmed().isEmpty()) {
        bool ok = false;
        const int years = filter.age.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("年龄必须是整数！");
            return false;
        }
        f.sql += QStringLiteral(" and ") + age + QStringLiteral(">=?");
        f.params << years;
    } else if (filter.sex == QStringLiteral("女")) {
        f.sql += QStringLiteral(" and ") + age + QStringLiteral(">=55");
    } else if (filter.sex == QStringLiteral("男")) {
        f.sql += QStringLiteral(" and ") + age + QStringLiteral(">=60");
    } else {
        // With no sex chosen each has its own limit: at 57 a woman is listed and a man is not. The
        // outer brackets keep the "or" from loosening the other conditions.
        f.sql += QStringLiteral(" and ((") + age + QStringLiteral(">=60 and Sex=?) or (") + age + QStringLiteral(">=55 and Sex=?))");
        f.params << QStringLiteral("男") << QStringLiteral("女");
    }
    if (!HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    AddEquals(f, QStringLiteral("UnitID"), filter.unitId);
    AddEquals(f, QStringLiteral("PrsCode"), filter.prsCode);
    AddPrefix(f, QStringLiteral("PrsName"), filter.prsName);
    f.sql += QStringLiteral(" order by ID");
    *sql = f;
    return true;
}

// Lists the retirements in force; UndoRetirement sets BoolRetire to '0', which takes a row off
// this list without deleting it. The month and the date range both apply to ByDate, so with both
// given a row must lie in the two at once.
SqlFragment RetireRegisterSql(const TRetireRegisterFilter& filter)
{
    SqlFragment f;
    f.sql = QStringLiteral("select a.*,") + SqlPrsAgeExpr(QStringLiteral("a.Birthday")) +
            QStringLiteral(" as n1,b.LDSCH,b.HKKind,b.HKAddress,b.HighestEdu from B_PrsRetire a left join E_UnitPerson b "
                           "on a.PrsID=b.PrsID where a.BoolRetire='1'");
    // The limit to the units in charge applies only with ownOnly. Without it an operator who lacks
    // the admin flag sees all units as well, and the limit to own entries below is lifted too.
    if (filter.ownOnly && !HasAdminFlag()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and a.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    AddUnitList(f, QStringLiteral("a.UnitID"), filter.unitIds);
    if (!filter.chargeBy.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") + LikeEscapeClause() +
                 QStringLiteral(")");
        f.params << LikePrefixPattern(filter.chargeBy.trimmed());
    }
    AddMonth(f, QStringLiteral("a.ByDate"), filter.month);
    AddDateRange(f, QStringLiteral("a.ByDate"), filter.byFrom, filter.byTo);
    AddPrefix(f, QStringLiteral("a.PrsName"), filter.prsName);
    AddEquals(f, QStringLiteral("a.PrsCode"), filter.prsCode);
    if (filter.ownOnly && !HasAdminFlag()) {
        f.sql += QStringLiteral(" and a.ByOprName=?");
        f.params << OperatorInfo.OprName;
    }
    f.sql += QStringLiteral(" order by a.ByDate desc,a.Id desc");
    return f;
}

// Counts the calendar years in which a person has at least one month in B_A01MonthPrs. The months
// 202301, 202312 and 202401 make 2, so a single month counts as a whole year.
QMap<QString, int> InsuredYears(const QStringList& prsIds)
{
    QMap<QString, int> years;
    // All persons start at 0, because the grouped select returns no row for somebody without any
    // month. If the query fails the zeros remain, and RegisterRetirements then asks about each
    // person it reaches.
    for (const QString& p : prsIds)
        years.insert(p, 0);
    if (prsIds.isEmpty())
        return years;
    SqlParams params;
    for (const QString& p : prsIds)
        params << p;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select PrsID,count(distinct substr(TheMonth,1,4)) from B_A01MonthPrs where PrsID in (") +
                       BoundMarks(prsIds.size()) + QStringLiteral(") group by PrsID"),
                   params))
        return years;
    while (q.next())
        years[q.value(0).toString()] = q.value(1).toInt();
    return years;
}

// Retires the chosen persons with one date and remark, and files the given materials for each of
// them. Returns how many were processed, which may be fewer than the rows passed in, or -1 with
// *error for bad input or a failed transaction.
int RegisterRetirements(const QList<TRetireRow>& rows, const QDate& retireDate, const QString& remark,
                        const std::vector<TArchMaterial>& materials, const TAsk& ask, QString* error)
{
    if (rows.isEmpty()) {
        *error = QStringLiteral("请从列表中选择要退休的人员！");
        return -1;
    }
    if (!retireDate.isValid()) {
        *error = QStringLiteral("请输入退休时间！");
        return -1;
    }
    QStringList ids;
    for (const TRetireRow& r : rows)
        ids << r.prsId;
    const QMap<QString, int> years = InsuredYears(ids);
    // every warning is asked before anything is written
    QList<TRetireRow> chosen;
    for (const TRetireRow& r : rows) {
        // Below 15 years the clerk has to agree; exactly 15 needs no question. The first refusal
        // ends the choice: the rows before it go on and those after it are neither asked about nor
        // processed. With three rows and the second refused, one is retired. A missing ask
        // function counts as a refusal.
        if (years.value(r.prsId) < 15 &&
            (!ask || !ask(QStringLiteral("姓名为") + r.prsName +
                          QStringLiteral("的人系统中保险缴费记录没有达到15年，确定要进行退休处理吗？"))))
            break;
        chosen << r;
    }
    const QString today = GetServerDate();
    const QVariant date = DateValue(retireDate);
    const bool ok = RunInTransaction(
        [&](QString* err) {
            for (const TRetireRow& r : chosen) {
                // The register row is inserted before the person is updated, since it copies
                // PrsState into FormerState. In the other order it would keep 退休 as the former
                // state, and the undoing would have nothing to restore.
                if (!RunStatement(QStringLiteral("insert into B_PrsRetire (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,Birthday,"
                                                 "RetireDate,ByDate,ByOprName,BoolRetire,Remark,FormerState) "
                                                 "select UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,Birthday,?,?,?,'1',?,PrsState "
                                                 "from E_UnitPerson where PrsID=?"),
                                  {date, today, OperatorInfo.OprName, remark, r.prsId}, err) ||
                    !RunStatement(QStringLiteral("update E_UnitPerson set boolRetire='1',RetireDate=?,PrsState=? where PrsID=?"),
                                  {date, QStringLiteral("退休"), r.prsId}, err))
                    return false;
                for (const TArchMaterial& m : materials)
                    if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                                     "ByDate,ByOprName,Remark) values (?,?,?,?,'1','1',?,?,?)"),
                                      {r.prsId, m.typeId, m.typeName, m.superTypeId, today, OperatorInfo.OprName, m.remark}, err))
                        return false;
            }
            return true;
        },
        error);
    // When the first warning is refused nothing is chosen, and the result is 0 and not -1.
    return ok ? int(chosen.size()) : -1;
}

// Puts the person back into the state kept at registration. The register row stays with BoolRetire
// '0', so a second attempt finds no row in force and gets the message that it was already undone.
bool UndoRetirement(qint64 retireId, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select PrsID,FormerState from B_PrsRetire where Id=? and BoolRetire='1'"), {retireId}, error,
                   true) ||
        !q.next()) {
        // An empty text means the query ran but found nothing; a text from a failed query is kept.
        if (error->isEmpty())
            *error = QStringLiteral("这条退休登记已经撤销！");
        return false;
    }
    const QString prsId = q.value(0).toString();
    QString former = q.value(1).toString();
    q.finish();   // a read left on its row would hold the connection on its state through the write
    if (former.isEmpty() || former == QStringLiteral("退休"))
        former = PrsStateOnJob;   // registrations from before the former state was kept
    return RunInTransaction(
        [&](QString* err) {
            // The register row and the person change together. If only one of them did, the list
            // of candidates and the retirement register would disagree about the person.
            return RunStatement(QStringLiteral("update B_PrsRetire set BoolRetire='0' where Id=? and BoolRetire='1'"), {retireId},
                                err) &&
                   RunStatement(QStringLiteral("update E_UnitPerson set boolRetire='0',PrsState=? where PrsID=?"), {former, prsId},
                                err);
        },
        error);
}

}  // namespace lifeevents
