/*
 * Builds the SQL and runs the transactions behind three registers that are filled from persons in
 * E_UnitPerson. The query functions put together a SqlFragment, a statement with its positional
 * values, from small helpers that each append a condition and its values together. RegisterPersons
 * copies a person into the register, then changes his archive columns and writes his material
 * rows. UndoRegistration reverses these steps after checking that nothing later depends on them.
 * Both take the same lock inside their transaction and test the stored state again there, so a
 * list read earlier is not relied on.
 */
#include "archives/logic/arch_register.h"
#include "foundation/step_failure.h"

#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/text_helpers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace archreg {

namespace {

// Registrations and undos of the three registers run one at a time: a
// person may be a candidate of two of them.
const QString kArchRegisterLock = QStringLiteral("archive-registration");

const QString kNeedNew = QStringLiteral("需新建");
const QString kNeedTransfer = QStringLiteral("需调转");

// The candidate condition on E_UnitPerson (no alias) and its values.
SqlFragment candidateCondition(TRegisterKind kind)
{
    // Each condition is a plain chain of ANDs without an outer OR, so callers can put it behind
    // another "and" or append more without brackets. RegisterPersons uses the same text as
    // CandidatesSql, so what is listed and what is accepted follow one rule.
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        return {QStringLiteral("ArchNeed=?"), {kNeedNew}};
    case TRegisterKind::ArchLoad:
        return {QStringLiteral("ArchNeed=?"), {kNeedTransfer}};
    case TRegisterKind::ArchTemp:
        break;
    }
    // A null and an empty ArchType both count as having no archive. The two values are bound in
    // the order of the marks inside the "in" list.
    return {QStringLiteral("coalesce(ArchType,'')='' and ArchNeed in (?,?)"), {kNeedTransfer, kNeedNew}};
}

// Year first with padded month and day, so the text sorts in the same order as the dates.
QVariant archRegDateValue(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The column name is spliced into the statement and only the value is bound, so column must come
// from code and not from typed input. The same holds for the other add helpers.
void addEquals(SqlFragment& f, const QString& column, const QString& value)
{
    // A blank filter means no restriction, not a search for empty values.
    if (value.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
    f.params << value.trimmed();
}

// LikeText and LikeEscapeClause belong together: the pattern is bound, while the clause in the
// statement names the escape sign it relies on.
void addPrefix(SqlFragment& f, const QString& column, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?") + LikeEscapeClause();
    f.params << LikeText(text.trimmed(), LikeMatch::Prefix);
}

// Both days given: from the first day's start to the end of the last.
void addDayRange(SqlFragment& f, const QString& column, const QDate& from, const QDate& to)
{
    // One missing day drops the whole range; there is no open-ended search.
    if (!from.isValid() || !to.isValid())
        return;
    // The upper bound is the day after the last one, compared with "<", so a value with a time of
    // day still counts. From 2024-03-01 to 2024-03-31 binds 2024-03-01 and 2024-04-01, and
    // 2024-03-31 15:20 is inside.
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(">=? and ") + column + QStringLiteral("<?");
    f.params << archRegDateValue(from) << archRegDateValue(to.addDays(1));
}

void addMonth(SqlFragment& f, const QString& column, const QString& month)
{
    // A text that is not a month adds no condition, so the list is then not limited by month.
    // CheckRegisteredInput is what gives the clerk a message about it.
    if (!IsMonthStr(month))
        return;
    // For "202402" the first day is 2024-02-01 and the last, one month on and one day back,
    // 2024-02-29. addDayRange then moves the end to 2024-03-01, exclusive.
    const QDate first(month.left(4).toInt(), month.mid(4, 2).toInt(), 1);
    addDayRange(f, column, first, first.addMonths(1).addDays(-1));
}

void addUnitList(SqlFragment& f, const QString& column, const QStringList& unitIds)
{
    // Blank entries are dropped before counting, because the number of marks from BoundMarks must
    // equal the number of values bound.
    SqlParams units;
    for (const QString& u : unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    // An empty list means all companies. It also must not reach the text below, as "in ()" is not
    // valid SQL on common databases.
    if (units.isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + BoundMarks(units.size()) + QStringLiteral(")");
    f.params += units;
}

// Limits the rows to the companies returned by GetChargeUnitsSQL. That fragment brings its own
// marks, so its values are appended in the same step as its text; any condition added in between
// would shift the positions.
void addChargeScope(SqlFragment& f, const QString& column)
{
    if (HasAdminFlag())
        return;
    const SqlFragment charge = GetChargeUnitsSQL();
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (") + charge.sql + QStringLiteral(")");
    f.params += charge.params;
}

// The person in charge is not a column of the registers, so the match goes through E_UnitInfo:
// companies whose ChargeBy begins with the text, then rows of those companies.
void addChargeBy(SqlFragment& f, const QString& column, const QString& chargeBy)
{
    if (chargeBy.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" in (select UnitID from E_UnitInfo where ChargeBy like ?") +
             LikeEscapeClause() + QStringLiteral(")");
    f.params << LikeText(chargeBy.trimmed(), LikeMatch::Prefix);
}

// The statement's rows changed, or -1 with the reason.
int archRegChange(const QString& sql, const SqlParams& params, QString* error)
{
    // Zero is a valid result and differs from -1: the callers read it as "the row no longer meets
    // the condition" and treat it as a case of its own, while -1 ends the transaction.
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

// Reads at most the first row. True with an empty list means that no row was found, false means a
// database failure, so callers must test the return value before they look at the list.
bool archRegRead(const QString& sql, const SqlParams& params, QVariantList* row, int columns, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return false;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        NoteConflict(q.lastError());
        *error = StatementFailed(q);
        return false;
    }
    // Cleared first, so an empty list after success can only mean that there was no row.
    row->clear();
    if (q.next())
        for (int c = 0; c < columns; ++c)
            row->append(q.value(c));
    return true;
}

// The register's columns copied from the person, and their source.
struct TCopyColumns {
    // The two lists are matched by position. A column added to one needs its partner at the same
    // place in the other, and a new mark also needs a value in RegisterPersons.
    QString target, source;
};
// ArchNeed is copied as it stands before the registration. UndoRegistration later puts this copy
// back, so the column must stay in both lists.
TCopyColumns copyColumns(TRegisterKind kind)
{
    // jzd takes hkaddress, and HomeAddress only where hkaddress is null or empty. The closing
    // marks stand for month, date and operator, in that order.
    if (kind == TRegisterKind::WorkConfirm)
        return {QStringLiteral("UnitID,UnitName,PrsID,PrsName,Sex,birthday,workdate,ContractType,ContractBeginDate,"
                               "ContractEndDate,jzd,ArchNeed,ArchType,hkkind,theMonth,ByTime,ByOprName"),
                QStringLiteral("UnitID,UnitName,PrsID,PrsName,Sex,birthday,workdate,ContractType,ContractBeginDate,"
                               "ContractEndDate,case when coalesce(hkaddress,'')<>'' then hkaddress else HomeAddress end,"
                               "ArchNeed,ArchType,hkkind,?,?,?")};
    // the transfer-in and the temporary archive also carry the day in ByDate,
    // by which their query windows search
    return {QStringLiteral("UnitID,UnitName,PrsID,PrsName,Sex,birthday,workdate,ContractType,ArchNeed,ArchType,"
                           "theMonth,ByTime,ByOprName,ByDate"),
            QStringLiteral("UnitID,UnitName,PrsID,PrsName,Sex,birthday,workdate,ContractType,ArchNeed,ArchType,?,?,?,?")};
}

// The archive state a filing or transfer-in gives the person.
QString registeredState(TRegisterKind kind)
{
    // Written by personUpdate and compared by UndoRegistration. If the text were changed, persons
    // registered under the old one would be refused on undo with StateChanged. The temporary
    // archive sets no such state, so the result has no meaning for it.
    return kind == TRegisterKind::WorkConfirm ? QStringLiteral("已新建") : QStringLiteral("已调转");
}

// The person's archive columns after registering, and their values.
SqlFragment personUpdate(TRegisterKind kind, const QString& date)
{
    // The values stop short of the last mark: PrsID is appended by RegisterPersons for each
    // person, so one fragment serves the whole list.
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        return {QStringLiteral("update E_UnitPerson set ArchNeed=?,ArchType=?,XJBy=?,XJDate=? where PrsID=?"),
                {registeredState(kind), ArchTypeFormal, OperatorInfo.OprName, date}};
    case TRegisterKind::ArchLoad:
        return {QStringLiteral("update E_UnitPerson set ArchNeed=?,ArchType=?,ZRBy=?,ZRDate=? where PrsID=?"),
                {registeredState(kind), ArchTypeFormal, OperatorInfo.OprName, date}};
    case TRegisterKind::ArchTemp:
        break;
    }
    // ArchNeed is left alone, so a person with a temporary archive still meets the condition of
    // the filing or the transfer-in and can be registered there later.
    return {QStringLiteral("update E_UnitPerson set ArchType=? where PrsID=?"), {ArchTypeTemp}};
}

// Falls back to the ID, so that a person without a stored name can still be identified in the
// message.
QString personName(const QString& prsId)
{
    const QString name = GetFieldValue(QStringLiteral("select PrsName from E_UnitPerson where PrsID=?"), {prsId}, QString());
    return name.isEmpty() ? prsId : name;
}

}  // namespace

const TRegisterConfig& Config(TRegisterKind kind)
{
    // Function statics are built once on first use and live until the program ends, so the
    // returned reference can be kept.
    static const TRegisterConfig workConfirm{QStringLiteral("B_WorkConfirm"), QStringLiteral("备案"),
                                             QStringLiteral("确定要进行备案登记吗？"), QStringLiteral("加入完成！")};
    static const TRegisterConfig archLoad{QStringLiteral("B_ArchZR"), QStringLiteral("登记"),
                                          QStringLiteral("确定要进行档案登记吗？"), QStringLiteral("登记完成！")};
    static const TRegisterConfig archTemp{QStringLiteral("B_ArchTemp"), QStringLiteral("登记"),
                                          QStringLiteral("确定要进行档案登记吗？"), QStringLiteral("登记完成！")};
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        return workConfirm;
    case TRegisterKind::ArchLoad:
        return archLoad;
    case TRegisterKind::ArchTemp:
        break;
    }
    return archTemp;
}

// Meant for a non-empty list; with no names the sentence would lack its subject.
QString PassedOverMessage(const QStringList& names)
{
    return names.join(QStringLiteral("、")) + QStringLiteral("的记录已被他人处理，未做修改！");
}

QString GoneMessage(const QString& name) { return name + QStringLiteral("的记录已被他人处理，本次操作未做任何修改！"); }

QString StateChangedRefusal(TRegisterKind kind)
{
    return QStringLiteral("该人员的档案状态已不是") + registeredState(kind) + QStringLiteral("，不能撤销！");
}

QString FailureMessage(const QString& action) { return action + QStringLiteral("失败，本次操作未做任何修改！"); }

// ---- candidates ---------------------------------------------------------------------------

SqlFragment CandidatesSql(TRegisterKind kind, const TCandidateFilter& filter)
{
    // The condition opens the where clause, so its values have to be the first ones bound. The
    // filters follow, and the order by comes last because nothing can be added behind it.
    const SqlFragment cond = candidateCondition(kind);
    SqlFragment f;
    f.sql = QStringLiteral("select ID,PrsID,PrsName,PrsCode,UnitID,UnitName,ContractType,PrsState,ArchNeed,ArchType,"
                           "ContractBeginDate,ContractEndDate,DeptName,Duty,WorkStation from E_UnitPerson where ") +
            cond.sql;
    f.params = cond.params;
    addChargeScope(f, QStringLiteral("UnitID"));
    addEquals(f, QStringLiteral("UnitID"), filter.unitId);
    addDayRange(f, QStringLiteral("ContractBeginDate"), filter.beginFrom, filter.beginTo);
    addPrefix(f, QStringLiteral("PrsName"), filter.prsName);
    f.sql += QStringLiteral(" order by ID");
    return f;
}

// ---- registration and undo ------------------------------------------------------------------

bool SavePrsArchMaterials(const QString& prsId, const std::vector<TArchMaterial>& materials, const QString& regTable,
                          qint64 regId, const QString& date, QString* error)
{
    // Stops at the first failing row and leaves the earlier ones to be rolled back by the caller's
    // transaction. RegTable and RegID tag each row with the register row that wrote it, which is
    // how UndoRegistration finds exactly these materials again. An empty list succeeds without
    // writing.
    for (const TArchMaterial& m : materials)
        if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                         "ByDate,ByOprName,Remark,RegTable,RegID) values (?,?,?,?,'1','1',?,?,?,?,?)"),
                          {prsId, m.typeId, m.typeName, m.superTypeId, date, OperatorInfo.OprName, m.remark, regTable, regId},
                          error))
            return false;
    return true;
}

// A person who is passed over is not a failure: ok can be true with registered at 0 and all names
// in passedOver. A database error for one person, however, takes back the whole list.
TRegisterResult RegisterPersons(TRegisterKind kind, const QStringList& prsIds, const std::vector<TArchMaterial>& materials)
{
    TRegisterResult result;
    const QString table = Config(kind).table;
    const QString date = GetServerDate();
    // Cuts the month out of a yyyy-MM-dd date: "2024-03-15" gives "2024" and "03", so "202403".
    const QString month = date.left(4) + date.mid(5, 2);
    const TCopyColumns copy = copyColumns(kind);
    const SqlFragment cond = candidateCondition(kind);
    // The values for the marks in copy.source, in their order. The two registers with a ByDate
    // column have a fourth mark, which takes the same date as ByTime.
    SqlParams copied{month, date, OperatorInfo.OprName};
    if (kind != TRegisterKind::WorkConfirm)
        copied << date;
    // The marks appear as copied values, PrsID, then the candidate condition; the parameter list
    // in the loop is joined in the same order. Test and copy are one statement, so no change to
    // the person can slip in between them.
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (") + copy.target +
                           QStringLiteral(") select ") + copy.source + QStringLiteral(" from E_UnitPerson where PrsID=? and ") +
                           cond.sql;
    const SqlFragment update = personUpdate(kind, date);
    QStringList passed;
    int registered = 0;
    result.ok = RunInTransaction(
        [&](QString* err) {
            // Both are captured by reference, so they start afresh here; if the body were run
            // again, names and counts of the earlier run would otherwise be added to.
            passed.clear();
            registered = 0;
            if (!LockStep(kArchRegisterLock, err))
                return false;
            for (const QString& prsId : prsIds) {
                // still a candidate? the insert copies him only then
                const int n = archRegChange(insert, copied + SqlParams{prsId} + cond.params, err);
                if (n < 0)
                    return false;
                // No row copied means that the person no longer meets the condition. This also
                // catches an ID given twice: after a filing his ArchNeed is "已新建", so the second
                // insert finds nothing and his name goes into the list.
                if (n == 0) {
                    passed << personName(prsId);
                    continue;
                }
                QVariantList row;
                // The highest ID for this person is taken as that of the row just inserted. This
                // rests on rising IDs and on the lock, which keeps another registration from
                // adding a row for him in between.
                if (!archRegRead(QStringLiteral("select max(ID) from ") + table + QStringLiteral(" where PrsID=?"), {prsId}, &row,
                                 1, err))
                    return false;
                const qint64 regId = row.value(0).toLongLong();
                // Must come after the insert. Updated first, the person would fail the candidate
                // condition, and the copied ArchNeed would be the new state instead of the one an
                // undo has to restore.
                if (!RunStatement(update.sql, update.params + SqlParams{prsId}, err) ||
                    !SavePrsArchMaterials(prsId, materials, table, regId, date, err))
                    return false;
                ++registered;
            }
            return true;
        },
        &result.error, TransactionGuard::AllOrNothing);
    // Counts and names are handed over only after success, since on a failure the rows they speak
    // of were rolled back.
    if (result.ok) {
        result.registered = registered;
        result.passedOver = passed;
    }
    return result;
}

// All checks run before the first change, and under the lock, so no registration can alter the
// person between a check and the delete.
TUndoResult UndoRegistration(TRegisterKind kind, qint64 id)
{
    TUndoResult result;
    const QString table = Config(kind).table;
    // The transaction body can only return true or false, so a refusal stores its reason here
    // before it returns false.
    TUndoStatus status = TUndoStatus::Failed;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            if (!LockStep(kArchRegisterLock, err))
                return false;
            QVariantList row;
            if (!archRegRead(QStringLiteral("select PrsID,ArchNeed,ByTime from ") + table + QStringLiteral(" where ID=?"), {id},
                             &row, 3, err))
                return false;
            if (row.isEmpty()) {
                status = TUndoStatus::Gone;
                return false;
            }
            const QString prsId = row.at(0).toString();
            // The person's ArchNeed from before the registration, kept as a variant so that a null
            // is put back as null.
            const QVariant need = row.at(1);
            if (kind != TRegisterKind::ArchTemp) {
                // the state the registration set must still stand
                QVariantList person;
                if (!archRegRead(QStringLiteral("select coalesce(ArchNeed,'') from E_UnitPerson where PrsID=?"), {prsId},
                                 &person, 1, err))
                    return false;
                // Without this test a person registered as "已新建" and moved on since would be
                // thrown back to "需新建". Only a differing state stops the undo; a person whose row
                // is not found passes.
                if (!person.isEmpty() && person.at(0).toString() != registeredState(kind)) {
                    status = TUndoStatus::StateChanged;
                    return false;
                }
            }
            if (kind == TRegisterKind::ArchTemp) {
                QVariantList established;
                // The prefix "已" covers both "已新建" and "已调转". In either case the person has gone
                // through another register since, and the undo would overwrite ArchNeed and clear
                // the ArchType set there.
                if (!archRegRead(QStringLiteral("select ID from E_UnitPerson where PrsID=? and ArchNeed like ?") +
                                     LikeEscapeClause(),
                                 {prsId, LikeText(QStringLiteral("已"), LikeMatch::Prefix)}, &established, 1, err))
                    return false;
                if (!established.isEmpty()) {
                    status = TUndoStatus::Established;
                    return false;
                }
            }
            // the materials this registration wrote; a row from before the
            // tags: the person's untagged materials of its day
            SqlFragment mine;
            // Only the first ten characters are read, so "2024-03-15 09:30:00" gives 2024-03-15.
            // Anything that is not an ISO date leaves day invalid.
            const QDate day = QDate::fromString(VariantToText(row.at(2)).left(10), Qt::ISODate);
            QVariantList tagged;
            if (!archRegRead(QStringLiteral("select count(*) from B_PrsArch where RegTable=? and RegID=?"), {table, id}, &tagged, 1,
                             err))
                return false;
            // The tag decides whenever it finds materials. Without a usable day it is taken as
            // well, although it then matches nothing: that deletes no materials, whereas a search
            // by person alone could hit those of other registrations.
            if (tagged.value(0).toInt() > 0 || !day.isValid()) {
                mine = {QStringLiteral(" from B_PrsArch where RegTable=? and RegID=?"), {table, id}};
            } else {
                // "RegTable is null" keeps out materials that another registration tagged on the
                // same day.
                mine = {QStringLiteral(" from B_PrsArch where PrsID=? and RegTable is null and ByDate>=? and ByDate<?"),
                        {prsId, archRegDateValue(day), archRegDateValue(day.addDays(1))}};
            }
            // The fragment starts at " from", so the same rows are first counted and later
            // deleted. One handed-over material is enough to refuse the whole undo; a null
            // boolRecv counts as not handed over.
            QVariantList handed;
            if (!archRegRead(QStringLiteral("select count(*)") + mine.sql + QStringLiteral(" and coalesce(boolRecv,'0')='1'"),
                             mine.params, &handed, 1, err))
                return false;
            if (handed.value(0).toInt() > 0) {
                status = TUndoStatus::HandedOver;
                return false;
            }
            const int n = archRegChange(QStringLiteral("delete from ") + table + QStringLiteral(" where ID=?"), {id}, err);
            if (n < 0)
                return false;
            // The row was read above but is no longer there to delete; returning false keeps the
            // person and the materials untouched.
            if (n == 0) {
                status = TUndoStatus::Gone;
                return false;
            }
            // Both texts take the same two values, ArchNeed and PrsID. A temporary archive is
            // given only to persons without an ArchType, so null brings that back.
            const QString restore = kind == TRegisterKind::ArchTemp
                                        ? QStringLiteral("update E_UnitPerson set ArchNeed=?,ArchType=null where PrsID=?")
                                        : QStringLiteral("update E_UnitPerson set ArchNeed=? where PrsID=?");
            if (!RunStatement(restore, {need, prsId}, err) ||
                !RunStatement(QStringLiteral("delete") + mine.sql, mine.params, err))
                return false;
            status = TUndoStatus::Undone;
            return true;
        },
        &result.error, TransactionGuard::AllOrNothing);
    result.status = ok ? TUndoStatus::Undone : status;
    return result;
}

// ---- the registered list -----------------------------------------------------------------------

namespace {

SqlFragment registeredConditions(TRegisterKind kind, const TRegisteredFilter& filter)
{
    SqlFragment f;
    f.sql = QStringLiteral(" where 1=1");
    // Looks at all materials of the person, whichever registration wrote them: one with boolRecv
    // '1' takes him off the list.
    if (kind == TRegisterKind::ArchTemp)
        f.sql += QStringLiteral(" and not exists (select 1 from B_PrsArch m where m.PrsID=a.PrsID "
                                "and coalesce(m.boolRecv,'0')='1')");
    addChargeScope(f, QStringLiteral("a.UnitID"));
    addEquals(f, QStringLiteral("a.UnitID"), filter.unitId);
    addMonth(f, QStringLiteral("a.ByTime"), filter.month);
    addPrefix(f, QStringLiteral("a.PrsName"), filter.prsName);
    // Comes on top of the company scope: a non-administrator sees rows that are in his companies
    // and also carry his own name.
    if (!HasAdminFlag()) {
        f.sql += QStringLiteral(" and a.ByOprName=?");
        f.params << OperatorInfo.OprName;
    }
    if (kind == TRegisterKind::WorkConfirm) {
        // The same day as both ends selects exactly that day: 2024-03-15 becomes from 2024-03-15
        // to before 2024-03-16. An invalid date adds nothing.
        addDayRange(f, QStringLiteral("a.ContractBeginDate"), filter.contractBegin, filter.contractBegin);
        addDayRange(f, QStringLiteral("a.ByTime"), filter.byTime, filter.byTime);
        addEquals(f, QStringLiteral("a.hkkind"), filter.hkKind);
    }
    // The ID closes each order, so rows with equal dates keep a fixed sequence between two
    // readings.
    switch (kind) {
    case TRegisterKind::WorkConfirm:
        f.sql += QStringLiteral(" order by a.ContractBeginDate,a.ID");
        break;
    case TRegisterKind::ArchLoad:
        f.sql += QStringLiteral(" order by a.ID");
        break;
    case TRegisterKind::ArchTemp:
        f.sql += QStringLiteral(" order by a.ByTime desc,a.ID desc");
        break;
    }
    return f;
}

// B_WorkConfirm has its own hkkind, already delivered by a.*, so taking it from the person too
// would give two columns of one name.
QString printColumns(TRegisterKind kind)
{
    return QStringLiteral("select a.*,") + SqlPrsAgeExpr(QStringLiteral("b.Birthday")) +
           QStringLiteral(" as nl,b.ldsch,b.hkaddress,b.highestedu") +
           (kind == TRegisterKind::WorkConfirm ? QString() : QStringLiteral(",b.hkkind"));
}

// The alias "a" is fixed here; the condition builders prefix their columns with it.
QString fromRegister(TRegisterKind kind) { return QStringLiteral(" from ") + Config(kind).table + QStringLiteral(" a"); }

QString fromRegisterAndPerson(TRegisterKind kind)
{
    // A left join, so a register row is still printed when its person no longer exists; the
    // columns from b are then null.
    return fromRegister(kind) + QStringLiteral(" left join E_UnitPerson b on b.PrsID=a.PrsID");
}

}  // namespace

SqlFragment RegisteredSql(TRegisterKind kind, const TRegisteredFilter& filter)
{
    const SqlFragment c = registeredConditions(kind, filter);
    return {QStringLiteral("select a.*") + fromRegister(kind) + c.sql, c.params};
}

SqlFragment RegisteredPrintSql(TRegisterKind kind, const TRegisteredFilter& filter)
{
    // Shares the conditions and the order with RegisteredSql, so the printout holds the rows of
    // the list in the same sequence.
    const SqlFragment c = registeredConditions(kind, filter);
    return {printColumns(kind) + fromRegisterAndPerson(kind) + c.sql, c.params};
}

// Blank texts pass. If the month is refused, beginDate is not touched, so callers should read it
// only after an empty message; an invalid date there means that no contract start was typed.
QString CheckRegisteredInput(const QString& month, const QString& contractBegin, QDate* beginDate)
{
    if (!month.trimmed().isEmpty() && !IsMonthStr(month.trimmed()))
        return QStringLiteral("自然月份格式不正确，应为yyyyMM！");
    *beginDate = QDate();
    if (!contractBegin.trimmed().isEmpty()) {
        const QString t = contractBegin.trimmed();
        // The forms are tried in turn: "2024-03-05" is read here, "2024/3/5" by the second attempt
        // and "20240305" by the third.
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("yyyy/M/d"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            return QStringLiteral("合同起始不是有效日期！");
        *beginDate = d;
    }
    return QString();
}

// ---- the query windows -----------------------------------------------------------------------

namespace {

// Unlike registeredConditions, this adds neither the company scope nor the operator's name. Which
// companies are shown depends only on unitIds and chargeBy.
SqlFragment queryConditions(TRegisterKind kind, const TRegisterQuery& query)
{
    SqlFragment f;
    f.sql = QStringLiteral(" where 1=1");
    addUnitList(f, QStringLiteral("a.UnitID"), query.unitIds);
    addChargeBy(f, QStringLiteral("a.UnitID"), query.chargeBy);
    // The contract ranges apply to the filing alone, because copyColumns gives the other two
    // registers no contract dates. For those, beginFrom to endTo are ignored.
    if (kind == TRegisterKind::WorkConfirm) {
        addDayRange(f, QStringLiteral("a.ContractBeginDate"), query.beginFrom, query.beginTo);
        addPrefix(f, QStringLiteral("a.PrsName"), query.prsName);
        addDayRange(f, QStringLiteral("a.ContractEndDate"), query.endFrom, query.endTo);
        addDayRange(f, QStringLiteral("a.ByTime"), query.byFrom, query.byTo);
    } else {
        addDayRange(f, QStringLiteral("a.ByDate"), query.byFrom, query.byTo);
        addPrefix(f, QStringLiteral("a.PrsName"), query.prsName);
    }
    f.sql += QStringLiteral(" order by a.ID");
    return f;
}

}  // namespace

SqlFragment RegisterQuerySql(TRegisterKind kind, const TRegisterQuery& query)
{
    const SqlFragment c = queryConditions(kind, query);
    return {QStringLiteral("select a.*") + fromRegister(kind) + c.sql, c.params};
}

SqlFragment RegisterQueryPrintSql(TRegisterKind kind, const TRegisterQuery& query)
{
    const SqlFragment c = queryConditions(kind, query);
    return {printColumns(kind) + fromRegisterAndPerson(kind) + c.sql, c.params};
}

SqlFragment FilingStatSql(const TFilingStatFilter& filter)
{
    SqlFragment f;
    // Counts register rows, not distinct persons: someone filed twice in the range counts twice.
    f.sql = QStringLiteral("select UnitID,UnitName,count(*) as PrsCount from B_WorkConfirm a where 1=1");
    addUnitList(f, QStringLiteral("a.UnitID"), filter.unitIds);
    addChargeBy(f, QStringLiteral("a.UnitID"), filter.chargeBy);
    if (!filter.unitSource.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where UnitSource=?)");
        f.params << filter.unitSource.trimmed();
    }
    addDayRange(f, QStringLiteral("a.ByTime"), filter.byFrom, filter.byTo);
    // The typed choice is turned into the stored constant: "人力资源外包" searches for CustomTypeAgency.
    // A text that is neither of the two leaves customType empty, and all kinds are counted.
    QString customType;
    if (filter.customType == CustomTypeDispatch)
        customType = CustomTypeDispatch;
    else if (filter.customType == QStringLiteral("人力资源外包"))
        customType = CustomTypeAgency;
    if (!customType.isEmpty()) {
        f.sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where CustomType=?)");
        f.params << customType;
    }
    if (!filter.deptId.trimmed().isEmpty()) {
        // A prefix match, so department "01" also takes in companies of "0102".
        f.sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where Dept_ID like ?") + LikeEscapeClause() +
                 QStringLiteral(")");
        f.params << LikeText(filter.deptId.trimmed(), LikeMatch::Prefix);
    }
    // UnitName is the name copied at registration. A company whose rows carry two different names
    // therefore gets two lines, which the ordering by UnitID does not merge.
    f.sql += QStringLiteral(" group by UnitID,UnitName order by UnitName,UnitID");
    return f;
}

}  // namespace archreg
