/*
 * Moves rows of the monthly insurance registers (base changes, pauses, back payments) through
 * their states, and builds the SQL that lists them and adds new ones. Two flags hold the state:
 * neither set is entered, boolSubmit is submitted, boolEffect is confirmed. Most steps hand a
 * per-row function to runStep, which reads the rows, runs the function on each and commits all or
 * nothing; confirming back payments and adding persons manage their own transactions. The
 * insurance kind is part of table and column names, so the table functions return an empty name
 * for an unknown kind and callers refuse it.
 */
#include "insurance/logic/month_register.h"
#include "foundation/step_failure.h"
#include "foundation/checked_lookups.h"
#include "foundation/id_table.h"

#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "insurance/logic/fee_rule.h"
#include "insurance/logic/prs_change.h"
#include "insurance/logic/step_runner.h"

#include <QSqlError>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <vector>

namespace monthreg {

namespace {

// One hook is shared by all steps of the process. It is created empty on first use, which means
// statements run without being shown to anyone.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// Null counts as '0', so asking for "0" finds rows whose flag was never written, while asking for
// "1" finds only an explicit '1'. Column and value go into the SQL as text and must come from the
// code, not from input.
QString flagIs(const QString& column, const char* value)
{
    return QStringLiteral("coalesce(%1,'0')='%2'").arg(column, QLatin1String(value));
}

// The kind is spliced into table and column names, where it cannot be bound as a parameter. This
// list decides which texts may get there.
bool kindOk(const QString& kind) { return InsureKinds().contains(kind); }

StepOutcome refused(const QString& message)
{
    StepOutcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// Used when a guarded statement hits no row: the row was there when it was read, but its flags no
// longer match the state the step starts from.
QString changedMeanwhile(const QString& name)
{
    return QStringLiteral("%1的记录已被他人处理，本次操作未做任何修改！").arg(name);
}

QString failedFor(const QString& name)
{
    return QStringLiteral("%1的记录保存失败，本次操作未做任何修改！").arg(name);
}

// A register row as the steps read it.
struct Row {
    // The bases and rates stay variants so that an empty value can be told from 0. They are filled
    // only when readRows is called with withBases.
    QString id, unitId, prsId, prsName, theMonth, subType;
    QVariant fromBasic, insureBasic, unitRate, prsRate;
};

// A stored 0 is not blank: it is used as a typed value and does not fall back to another one.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// withBases may be true only for the base change table, since it selects FromBasic and addSql
// fills that column for no other register.
bool readRows(const QString& table, bool withBases, const QStringList& ids, std::vector<Row>* rows, QString* message)
{
    for (const QString& id : ids) {
        QSqlQuery q(Connection());
        const QString sql = withBases ? QStringLiteral("select Id,Unitid,PrsID,PrsName,TheMonth,InsureSubType,FromBasic,"
                                                       "InsureBasic,UnitRate,PrsRate from %1 where Id=?")
                                      : QStringLiteral("select Id,Unitid,PrsID,PrsName,TheMonth,InsureSubType from %1 where Id=?");
        QString err;
        if (!OpenQuery(q, sql.arg(table), {id.toLongLong()}, &err)) {
            *message = err;
            return false;
        }
        // A missing row is skipped without an error. The caller notices it because fewer rows than
        // IDs come back.
        if (!q.next())
            continue;
        Row r;
        r.id = q.value(0).toString();
        r.unitId = q.value(1).toString();
        r.prsId = q.value(2).toString();
        r.prsName = q.value(3).toString();
        r.theMonth = q.value(4).toString();
        r.subType = q.value(5).toString();
        if (withBases) {
            r.fromBasic = q.value(6);
            r.insureBasic = q.value(7);
            r.unitRate = q.value(8);
            r.prsRate = q.value(9);
        }
        rows->push_back(r);
    }
    return true;
}

using Each = std::function<int(StepRunner&, const Row&, QString*)>;

// One step over the rows of the IDs, in one transaction.
StepOutcome runStep(const QString& table, bool withBases, const QStringList& ids, const Each& each)
{
    // The table functions give an empty name for an unknown kind, so every step that comes through
    // here refuses it at this one place.
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    StepOutcome out;
    // An empty selection is a success with no rows, and no transaction is opened for it.
    if (ids.isEmpty())
        return out;
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    std::vector<Row> rows;
    QString err;
    if (!readRows(table, withBases, ids, &rows, &err)) {
        tx.rollback();
        return refused(err);
    }
    // One deleted row stops the step for the whole selection. An ID given twice passes this test,
    // because it is read twice; in a step guarded by state its second turn then finds the flags
    // already moved and refuses.
    if (rows.size() < static_cast<size_t>(ids.size())) {
        tx.rollback();
        return refused(QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！"));
    }
    StepRunner run(hook());
    for (const Row& r : rows) {
        QString message;
        // The function returns the rows it moved, or a negative number to stop. run.failed is
        // tested as well, because it also catches a failed statement whose result the function did
        // not look at.
        const int moved = each(run, r, &message);
        if (moved < 0 || run.failed) {
            tx.rollback();
            // Without a message of its own a failure gets the general text with the person's name.
            // Rows handled earlier in the loop are undone too, which is what the message promises.
            return refused(message.isEmpty() ? failedFor(r.prsName) : message);
        }
        out.rows += moved;
    }
    if (!tx.commit())
        return refused(LastTransactionError());
    return out;
}

// A guarded single-row statement: exactly one row, else the step stops.
int guarded(StepRunner& run, const QString& sql, const SqlParams& params, const Row& r, QString* message)
{
    // The state the step starts from belongs in the where clause of sql. Checking and writing are
    // then one statement, and a change made by someone else since readRows shows up as 0 rows.
    const int n = run.exec(sql, params);
    if (n == 0)
        *message = changedMeanwhile(r.prsName);
    // Zero rows already has its message here. A failed statement, or one that hit several rows,
    // returns -1 without a message, and runStep supplies the general one.
    return n == 1 ? 1 : -1;
}

// True, with the message, when the row's month is booked or its state
// cannot be read (a check that cannot be read refuses).
bool monthBooked(const QString& kind, const Row& r, QString* message)
{
    // Starts as false so that only a query that really ran can clear the month. The row's own unit
    // and month are looked up, not the month on screen.
    bool read = false;
    const bool booked = RecordExists(
        QStringLiteral("select 1 from B_%1MonthList where UnitID=? and TheMonth=? and boolSubmit='1'").arg(kind), {r.unitId, r.theMonth},
        &read);
    if (!read)
        *message = QStringLiteral("无法读取当月保险的记账状态，本次操作未做任何修改！");
    else if (booked)
        *message = MonthBookedMessage();
    return !read || booked;
}

}  // namespace

// For example, kind A04 gives B_A04MonthChangeBasic. The empty name for an unknown kind must be
// tested before it is put into SQL, as runStep, addBy and RegisterListSql do.
QString BaseChangeTable(const QString& kind)
{
    return kindOk(kind) ? QStringLiteral("B_%1MonthChangeBasic").arg(kind) : QString();
}

QString PauseTable(const QString& kind)
{
    return kindOk(kind) ? QStringLiteral("B_%1MonthPause").arg(kind) : QString();
}

QString BackPayTable(const QString& kind)
{
    return kindOk(kind) ? QStringLiteral("B_%1MonthBK").arg(kind) : QString();
}

QString MonthBookedMessage() { return QStringLiteral("本单位当月保险数据已经提交，不能此操作！"); }

// Returns false with the reason in error when the lock is not obtained. Whoever wants to exclude
// the same work has to use the same three values.
bool LockInsuranceMonth(const QString& kind, const QString& unitId, const QString& month, QString* error)
{
    return LockStep(InsuranceMonthLockKey(kind, unitId, month), error);
}

QString InsuranceMonthLockKey(const QString& kind, const QString& unitId, const QString& month)
{
    // The parts are joined as given, without trimming: kind A04, unit U7 and month 202401 give
    // insurance-month/A04/U7/202401, and a stray space in the month would make it a different key.
    return QStringLiteral("insurance-month/%1/%2/%3").arg(kind, unitId, month);
}

// Replaces the hook for every later step of the process, not just for the next one. Passing an
// empty hook turns it off.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// The fees are written by Id alone, so the flags play no part here, unlike in the steps that
// change the state.
StepOutcome ComputeBaseChangeFees(const QString& kind, const QStringList& ids)
{
    const QString table = BaseChangeTable(kind);
    return runStep(table, true, ids, [&](StepRunner& run, const Row& r, QString* message) {
        if (blank(r.insureBasic))   // no new base, no fee (not the sub-type's floor)
            return guarded(run, QStringLiteral("update %1 set UnitFee=0,PrsFee=0 where Id=?").arg(table),
                           {r.id.toLongLong()}, r, message);
        // When the sub-type has no row in D_InsureSubType, the limits stay as constructed and the
        // calculation goes on with them.
        BaseLimits limits;
        QSqlQuery q(Connection());
        QString err;
        if (!OpenQuery(q, QStringLiteral("select TopBasic,LowBasic from D_InsureSubType where InsureID=? and InsureSubName=?"),
                       {kind, r.subType}, &err)) {
            // This query does not go through the runner, so its failure has to be reported to it
            // by hand. The message stays empty and runStep names the person in the general text.
            run.fail(QStringLiteral("select ... from D_InsureSubType"), err);
            return -1;
        }
        if (q.next()) {
            limits.ceiling = MoneyFromVariant(q.value(0));
            limits.floor = MoneyFromVariant(q.value(1));
        }
        const Decimal zero = Decimal::fromInt(0);
        // A blank rate counts as 0 and gives no fee for that side. Text that is not a number is
        // deliberately not turned into 0; it stays invalid and is caught below.
        const auto orZero = [&](const QVariant& v) { return blank(v) ? zero : Decimal::fromVariant(v); };
        const InsuranceFees fees =
            ComputeInsuranceFees(orZero(r.insureBasic), limits, orZero(r.unitRate), orZero(r.prsRate));
        // One unreadable base or rate stops the whole step, and fees already written for earlier
        // persons are rolled back with it.
        if (!fees.unitFee.isValid() || !fees.prsFee.isValid()) {
            *message = QStringLiteral("%1的基数或比例不是数字！").arg(r.prsName);
            return -1;
        }
        return guarded(run, QStringLiteral("update %1 set UnitFee=?,PrsFee=? where Id=?").arg(table),
                       {fees.unitFee.toVariant(), fees.prsFee.toVariant(), r.id.toLongLong()}, r, message);
    });
}

namespace {

// entered -> submitted
StepOutcome submitIn(const QString& table, const QStringList& ids)
{
    // Both flags are in the condition: a row that is already submitted or confirmed gives 0 rows,
    // and the step is refused instead of submitting it twice.
    return runStep(table, false, ids, [&](StepRunner& run, const Row& r, QString* message) {
        return guarded(run,
                       QStringLiteral("update %1 set boolSubmit='1' where Id=? and %2 and %3")
                           .arg(table, flagIs(QStringLiteral("boolSubmit"), "0"), flagIs(QStringLiteral("boolEffect"), "0")),
                       {r.id.toLongLong()}, r, message);
    });
}

// deletes entered rows
StepOutcome deleteIn(const QString& table, const QStringList& ids)
{
    // Only entered rows can go. Once a row is submitted it has to be refused first, which brings
    // it back to the state this delete accepts.
    return runStep(table, false, ids, [&](StepRunner& run, const Row& r, QString* message) {
        return guarded(run,
                       QStringLiteral("delete from %1 where Id=? and %2 and %3")
                           .arg(table, flagIs(QStringLiteral("boolSubmit"), "0"), flagIs(QStringLiteral("boolEffect"), "0")),
                       {r.id.toLongLong()}, r, message);
    });
}

// submitted -> entered, the stored reason kept
StepOutcome refuseIn(const QString& table, const QStringList& ids)
{
    // The exact reverse of submitIn. A confirmed row does not match; it has to be reversed before
    // it can be refused.
    return runStep(table, false, ids, [&](StepRunner& run, const Row& r, QString* message) {
        return guarded(run,
                       QStringLiteral("update %1 set boolSubmit='0' where Id=? and %2 and %3")
                           .arg(table, flagIs(QStringLiteral("boolSubmit"), "1"), flagIs(QStringLiteral("boolEffect"), "0")),
                       {r.id.toLongLong()}, r, message);
    });
}

}  // namespace

StepOutcome SubmitBaseChanges(const QString& kind, const QStringList& ids) { return submitIn(BaseChangeTable(kind), ids); }

StepOutcome DeleteBaseChanges(const QString& kind, const QStringList& ids) { return deleteIn(BaseChangeTable(kind), ids); }

namespace {

// coupled: the person's A05 base follows the kind's (the A04 windows)
StepOutcome confirmBaseChanges(const QString& kind, const QStringList& ids, bool coupled)
{
    const QString table = BaseChangeTable(kind);
    // Date and operator are read once, before the transaction, so that all rows confirmed together
    // carry the same stamp.
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    return runStep(table, true, ids, [&](StepRunner& run, const Row& r, QString* message) {
        // With no new base the old one is confirmed: an empty InsureBasic and a FromBasic of 3200
        // write 3200 to the person. An InsureBasic of 0 is not blank and is written as 0.
        const QVariant base = blank(r.insureBasic) ? r.fromBasic : r.insureBasic;
        if (blank(base)) {
            *message = QStringLiteral("%1的调整后基数和原基数都为空，不能确认！").arg(r.prsName);
            return -1;
        }
        // One converted value is bound to every update below, so the person and the month's row
        // cannot end up with different bases.
        const QVariant b = Decimal::fromVariant(base).toVariant();
        // The register row is moved first. If another operator has confirmed it meanwhile, the
        // step stops here, before the person's base is touched.
        if (guarded(run,
                    QStringLiteral("update %1 set boolEffect='1',EffectDate=?,EffectOprName=? where Id=? and %2 and %3")
                        .arg(table, flagIs(QStringLiteral("boolSubmit"), "1"), flagIs(QStringLiteral("boolEffect"), "0")),
                    {date, opr, r.id.toLongLong()}, r, message) != 1)
            return -1;
        // The row counts of these updates are not checked: a person without a row in that month's
        // list is no error. Only a failed statement counts, through run.failed.
        run.exec(QStringLiteral("update E_UnitPerson set %1Basic=? where PrsID=?").arg(kind), {b, r.prsId});
        if (coupled)
            run.exec(QStringLiteral("update E_UnitPerson set A05Basic=? where PrsID=?"), {b, r.prsId});
        // Only the list of the row's own month is changed. Rows of the person in other months keep
        // the base they were made with.
        run.exec(QStringLiteral("update B_%1MonthPrs set InsureBasic=? where TheMonth=? and PrsID=?").arg(kind),
                 {b, r.theMonth, r.prsId});
        return run.failed ? -1 : 1;
    });
}

}  // namespace

StepOutcome ConfirmBaseChanges(const QString& kind, const QStringList& ids) { return confirmBaseChanges(kind, ids, false); }

StepOutcome ConfirmCoupledBaseChanges(const QString& kind, const QStringList& ids)
{
    return confirmBaseChanges(kind, ids, true);
}

StepOutcome RefuseBaseChanges(const QString& kind, const QStringList& ids) { return refuseIn(BaseChangeTable(kind), ids); }

namespace {

StepOutcome reverseBaseChange(const QString& kind, const QString& id, bool coupled)
{
    // An unknown kind gives an empty table name here too; runStep refuses it before the function
    // below, with its spliced column names, can run.
    const QString table = BaseChangeTable(kind);
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    return runStep(table, true, {id}, [&](StepRunner& run, const Row& r, QString* message) {
        // Comes before any write: once the unit's month is submitted, its figures must not change
        // under it.
        if (monthBooked(kind, r, message))
            return -1;
        // A blank old base is written back as 0, whereas confirming refuses a row when both bases
        // are blank.
        const QVariant f = (blank(r.fromBasic) ? Decimal::fromInt(0) : Decimal::fromVariant(r.fromBasic)).toVariant();
        // Only boolEffect is cleared, so the row is submitted again and can be confirmed anew or
        // refused. EffectDate and EffectOprName now tell who reversed it.
        if (guarded(run,
                    QStringLiteral("update %1 set boolEffect='0',EffectDate=?,EffectOprName=? where Id=? and %2")
                        .arg(table, flagIs(QStringLiteral("boolEffect"), "1")),
                    {date, opr, r.id.toLongLong()}, r, message) != 1)
            return -1;
        // The value comes from the register row, not from what the person has now. A change from
        // 3000 to 3500 goes back to 3000 even if the person's base was altered again in between.
        run.exec(QStringLiteral("update E_UnitPerson set %1Basic=? where PrsID=?").arg(kind), {f, r.prsId});
        if (coupled)
            run.exec(QStringLiteral("update E_UnitPerson set A05Basic=? where PrsID=?"), {f, r.prsId});
        run.exec(QStringLiteral("update B_%1MonthPrs set InsureBasic=? where TheMonth=? and PrsID=?").arg(kind),
                 {f, r.theMonth, r.prsId});
        return run.failed ? -1 : 1;
    });
}

}  // namespace

StepOutcome ReverseBaseChange(const QString& kind, const QString& id) { return reverseBaseChange(kind, id, false); }

StepOutcome ReverseCoupledBaseChange(const QString& kind, const QString& id) { return reverseBaseChange(kind, id, true); }

// ---- back payments ----

StepOutcome SubmitBackPays(const QString& kind, const QStringList& ids) { return submitIn(BackPayTable(kind), ids); }

StepOutcome DeleteBackPays(const QString& kind, const QStringList& ids) { return deleteIn(BackPayTable(kind), ids); }

StepOutcome RefuseBackPays(const QString& kind, const QStringList& ids) { return refuseIn(BackPayTable(kind), ids); }

// Set-based: one statement per chunk of rows, each row still submitted and
// unconfirmed, or the whole step is undone naming the first row taken.
StepOutcome ConfirmBackPays(const QString& kind, const QStringList& ids)
{
    // This step does not use runStep, so it repeats its checks for an unknown kind and an empty
    // selection.
    const QString table = BackPayTable(kind);
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    StepOutcome out;
    if (ids.isEmpty())
        return out;
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    TransactionGuard tx;
    if (!tx.started())
        return refused(LastTransactionError());
    // The message is built by the caller before this runs, so a name it needs is still read inside
    // the transaction.
    const auto fail = [&](const QString& message) {
        tx.rollback();
        return refused(message);
    };
    const auto nameOf = [&](qint64 id) {
        return GetFieldValue(QStringLiteral("select PrsName from %1 where Id=?").arg(table), {id}, QString());
    };
    // Keeps the number of bound values per statement bounded: 1200 IDs make three statements of
    // 500, 500 and 200 IDs, each with two values more for date and operator. All chunks share one
    // transaction, so a refusal in the last also undoes the first.
    constexpr int Chunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += Chunk) {
        const QStringList part = ids.mid(from, Chunk);
        // The order must follow the question marks in the SQL: date, operator, then the IDs.
        SqlParams params{date, opr};
        for (const QString& id : part)
            params << id.toLongLong();
        const QString marks = BoundMarks(part.size());
        // The returned IDs show which rows were really moved. A plain row count would say that one
        // is missing, but not which.
        const QString sql = QStringLiteral("update %1 set boolEffect='1',EffectDate=?,EffectOprName=? where Id in (%2) and %3 and %4 "
                                           "returning Id")
                                .arg(table, marks, flagIs(QStringLiteral("boolSubmit"), "1"),
                                     flagIs(QStringLiteral("boolEffect"), "0"));
        const QString firstName = nameOf(part.first().toLongLong());   // read while the transaction is sound
        // The runner is not used here, so the hook is asked directly. When it returns false the
        // statement is not run and the step fails as if the database had refused it.
        if (const StatementHook& h = hook(); h && !h(sql))
            return fail(failedFor(firstName));
        QSqlQuery q(Connection());
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!ok || !q.exec()) {
            // The error text is taken from the query before finish and rollback.
            const QString err = StepFailed(failedFor(firstName), q);
            q.finish();
            return fail(err);
        }
        QSet<qint64> done;
        while (q.next())
            done.insert(q.value(0).toLongLong());
        // The result is closed before the connection is used again for the name lookup, the next
        // chunk or the commit.
        q.finish();
        // Goes through the IDs in the caller's order, so the first one not moved is named. A
        // second look tells the cases apart: no name means the row is gone, a name means its state
        // has changed.
        for (const QString& id : part)
            if (!done.contains(id.toLongLong())) {
                const QString name = nameOf(id.toLongLong());
                return fail(name.isEmpty() ? QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！") : changedMeanwhile(name));
            }
        // Counts distinct rows, so an ID that appears twice within a chunk is counted once.
        out.rows += int(done.size());
    }
    if (!tx.commit())
        return refused(LastTransactionError());
    return out;
}

// The row goes back to submitted, since boolSubmit stays set. No person data has to be restored,
// because confirming a back payment changes only the register row.
StepOutcome ReverseBackPay(const QString& kind, const QString& id)
{
    const QString table = BackPayTable(kind);
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    return runStep(table, false, {id}, [&](StepRunner& run, const Row& r, QString* message) {
        if (monthBooked(kind, r, message))
            return -1;
        return guarded(run,
                       QStringLiteral("update %1 set boolEffect='0',EffectDate=?,EffectOprName=? where Id=? and %2")
                           .arg(table, flagIs(QStringLiteral("boolEffect"), "1")),
                       {date, opr, r.id.toLongLong()}, r, message);
    });
}

// ---- pauses ----

StepOutcome ConfirmPauses(const QString& kind, const QStringList& ids)
{
    const QString table = PauseTable(kind);
    return runStep(table, false, ids, [&](StepRunner& run, const Row& r, QString* message) {
        // A pause has no separate submitted state: both flags are set at once, straight from
        // entered. The row is claimed before the person is marked as paused.
        if (guarded(run,
                    QStringLiteral("update %1 set boolSubmit='1',boolEffect='1' where Id=? and %2 and %3")
                        .arg(table, flagIs(QStringLiteral("boolSubmit"), "0"), flagIs(QStringLiteral("boolEffect"), "0")),
                    {r.id.toLongLong()}, r, message) != 1)
            return -1;
        run.exec(QStringLiteral("update E_UnitPerson set Bool%1Pause='1' where PrsID=?").arg(kind), {r.prsId});
        return run.failed ? -1 : 1;
    });
}

StepOutcome DeletePauses(const QString& kind, const QStringList& ids)
{
    const QString table = PauseTable(kind);
    // A confirmed pause does not match and has to go through ReleasePause, which also looks after
    // the person's flag.
    return runStep(table, false, ids, [&](StepRunner& run, const Row& r, QString* message) {
        return guarded(run,
                       QStringLiteral("delete from %1 where Id=? and %2 and %3")
                           .arg(table, flagIs(QStringLiteral("boolSubmit"), "0"), flagIs(QStringLiteral("boolEffect"), "0")),
                       {r.id.toLongLong()}, r, message);
    });
}

StepOutcome ReleasePause(const QString& kind, const QString& id)
{
    const QString table = PauseTable(kind);
    return runStep(table, false, {id}, [&](StepRunner& run, const Row& r, QString* message) {
        if (monthBooked(kind, r, message))
            return -1;
        // Releasing removes the confirmed row instead of clearing its flag. This has to come
        // before the update below, whose subquery would otherwise still find this very row and
        // leave the person paused.
        if (guarded(run, QStringLiteral("delete from %1 where Id=? and %2").arg(table, flagIs(QStringLiteral("boolEffect"), "1")),
                    {r.id.toLongLong()}, r, message) != 1)
            return -1;
        // The flag is cleared only when no other confirmed pause of the person is left. With two
        // confirmed pauses, releasing the first keeps the flag at '1' and releasing the second
        // sets it to '0'. The person is bound twice, once for each question mark.
        run.exec(QStringLiteral("update E_UnitPerson set Bool%1Pause='0' where PrsID=? and not exists "
                                "(select 1 from %2 where PrsID=? and %3)")
                     .arg(kind, table, flagIs(QStringLiteral("boolEffect"), "1")),
                 {r.prsId, r.prsId});
        return run.failed ? -1 : 1;
    });
}

// ---- lists ----

QString RegisterTable(Register reg, const QString& kind)
{
    switch (reg) {
    case Register::BaseChange: return BaseChangeTable(kind);
    case Register::Pause: return PauseTable(kind);
    case Register::BackPay: return BackPayTable(kind);
    }
    return QString();
}

SqlFragment RegisterListSql(Register reg, const QString& kind, ListState state, const RegisterFilter& f)
{
    SqlFragment out;
    // For an unknown kind the returned fragment has no SQL, so a caller has to test for that
    // before running it.
    const QString table = RegisterTable(reg, kind);
    if (table.isEmpty())
        return out;
    // The submit flag is tested first: both flags null shows 未成功, submitted alone 未处理, submitted
    // and confirmed 成功. The condition 1=1 lets each filter below start with "and".
    QString sql = QStringLiteral("select r.*,%1 as TheInsureMonth,case when coalesce(r.boolSubmit,'0')<>'1' then '未成功' "
                                 "when coalesce(r.boolEffect,'0')='1' then '成功' else '未处理' end as StateName from %2 r where 1=1")
                      .arg(prschange::InsureMonthExpr(kind, QStringLiteral("r.TheMonth")), table);
    const QString submit = QStringLiteral("r.boolSubmit"), effect = QStringLiteral("r.boolEffect");
    switch (state) {
    case ListState::Entered:
        sql += QStringLiteral(" and ") + flagIs(submit, "0") + QStringLiteral(" and ") + flagIs(effect, "0");
        break;
    case ListState::Submitted:
        sql += QStringLiteral(" and ") + flagIs(submit, "1") + QStringLiteral(" and ") + flagIs(effect, "0");
        break;
    case ListState::Confirmed: sql += QStringLiteral(" and ") + flagIs(effect, "1"); break;
    case ListState::Any: break;
    }
    // Values are bound by position, so each piece of SQL with a question mark must be followed at
    // once by its value, in the same order.
    SqlParams& p = out.params;
    // The condition must hold exactly one question mark. Each call adds a subquery of its own, so
    // a unit has to meet all the unit filters that are set.
    const auto unitsWhere = [&](const QString& condition, const QVariant& value) {
        sql += QStringLiteral(" and r.Unitid in (select UnitID from E_UnitInfo where %1)").arg(condition);
        p << value;
    };
    // The escape character must be the one named in the escape clauses below; otherwise a percent
    // sign typed by the user would act as a wildcard.
    const auto prefix = [](const QString& text) { return LikePattern(text, LikeMatch::Prefix, QLatin1Char('\\')); };
    const auto infix = [](const QString& text) { return LikePattern(text, LikeMatch::Infix, QLatin1Char('\\')); };
    // Both ends are included: 202311 to 202402 lists four months, as YYYYMM values sort by date
    // across the year end. A blank upper month leaves the range open.
    if (f.monthRange) {
        sql += QStringLiteral(" and r.TheMonth>=?");
        p << f.month.trimmed();
        if (!f.monthTo.trimmed().isEmpty()) {
            sql += QStringLiteral(" and r.TheMonth<=?");
            p << f.monthTo.trimmed();
        }
    } else {
        // Without the range exactly one month is listed, and monthTo is ignored.
        sql += QStringLiteral(" and r.TheMonth=?");
        p << f.month.trimmed();
    }
    // Everyone but an administrator sees only the units of this subquery. It brings its own bound
    // values, which have to be added right here to keep their place.
    if (f.operatorScope && OperatorInfo.IfAdmin != QLatin1String("1")) {
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and r.Unitid in (") + scope.sql + QLatin1Char(')');
        p += scope.params;
    }
    if (!f.kindChargeBy.isEmpty())
        unitsWhere(QStringLiteral("%1ChargeBy like ? escape '\\'").arg(kind), prefix(f.kindChargeBy));
    if (!f.chargeBy.trimmed().isEmpty())
        unitsWhere(QStringLiteral("ChargeBy like ? escape '\\'"), prefix(f.chargeBy.trimmed()));
    // Matching by prefix takes in every department whose ID begins with the given one: 01 also
    // finds 0102.
    if (!f.deptId.isEmpty())
        unitsWhere(QStringLiteral("Dept_ID like ? escape '\\'"), prefix(f.deptId));
    if (!f.customType.isEmpty())
        unitsWhere(QStringLiteral("CustomType=?"), f.customType);
    if (!f.unitId.isEmpty()) {
        sql += QStringLiteral(" and r.Unitid=?");
        p << f.unitId;
    }
    // The column names are fixed here and only the text is bound. The three filters match anywhere
    // in the column, and a blank one is skipped.
    const std::pair<const char*, QString> contains[] = {
        {"PrsCode", f.prsCode}, {"PrsName", f.prsName}, {"PrsInsureCode", f.prsInsureCode}};
    for (const auto& [column, text] : contains)
        if (!text.trimmed().isEmpty()) {
            sql += QStringLiteral(" and r.%1 like ? escape '\\'").arg(QLatin1String(column));
            p << infix(text.trimmed());
        }
    sql += QStringLiteral(" order by r.TheMonth,r.Id");
    out.sql = sql;
    return out;
}

// ---- 新加人员 and 导入 ----

namespace {

// The insert of one register row per person the condition finds, copied from
// the person's settings of the kind, leaving out the persons of `booked`
// clients (their codes bound after the condition's value).
QString addSql(Register reg, const QString& kind, const QString& table, const QString& personCondition, int booked,
               bool coupled)
{
    const bool change = reg == Register::BaseChange;
    const bool backPay = reg == Register::BackPay;
    // The column list and the value list grow side by side, and each addition must put the same
    // number of entries in the same order into both. The single question mark among the values is
    // the month, so it is bound first.
    QString columns = QStringLiteral("Unitid,UnitName,TheMonth,PrsID,PrsCode,Sex,PrsName,SubUnitName,PrsInsureCode,InsureSubType,");
    QString values = QStringLiteral("p.UnitID,p.UnitName,?,p.PrsID,p.PrsCode,p.Sex,p.PrsName,p.SubUnitName,p.Prs%1Code,p.%1SubType,")
                         .arg(kind);
    // FromBasic keeps the base the person has at the moment of adding. InsureBasic starts with the
    // same value, and reversing a confirmed change later writes FromBasic back.
    if (change) {
        columns += QStringLiteral("FromBasic,");
        values += QStringLiteral("p.%1Basic,").arg(kind);
    }
    if (backPay) {
        columns += QStringLiteral("UnitInsureCode,");
        values += QStringLiteral("p.Unit%1Code,").arg(kind);
    }
    // Fees start at 0 and the month count at 1; nothing is calculated while adding.
    columns += QStringLiteral("InsureBasic,InsureFixed,UnitRate,PrsRate,UnitFee,PrsFee,MonthCounts");
    values += QStringLiteral("p.%1Basic,p.%1Fixed,p.%1UnitRate,p.%1PrsRate,0,0,1").arg(kind);
    // The coupled fields exist only for back payments, so the flag has no effect for the other
    // registers. Their rates come from the person's A05 settings.
    if (backPay && coupled) {
        columns += QStringLiteral(",CreateUnitRate,CreatePrsRate,CreateUnitFee,CreatePrsFee");
        values += QStringLiteral(",p.A05UnitRate,p.A05PrsRate,0,0");
    }
    QString sql = QStringLiteral("insert into %1 (%2) select %3 from E_UnitPerson p where %4").arg(table, columns, values, personCondition);
    // Skipped when there are none, as an empty "not in ()" is not standard SQL. Without coalesce a
    // person with no unit would be dropped, because null compared with a list is never true.
    if (booked > 0) {
        sql += QStringLiteral(" and coalesce(p.UnitID,'') not in (%1)").arg(BoundMarks(booked));
    }
    return sql;
}

AddOutcome addRefused(const QString& message)
{
    AddOutcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// The rows of persons found by one column (PrsID or PrsCode), one value at a
// time, in one transaction.
AddOutcome addBy(Register reg, const QString& kind, const QString& month, const QString& column, const QStringList& values,
                 bool coupled)
{
    const QString table = RegisterTable(reg, kind);
    if (table.isEmpty())
        return addRefused(QStringLiteral("险种不正确！"));
    // Checked before the transaction is opened, so a mistyped month costs no database work.
    if (!IsMonthStr(month.trimmed()))
        return addRefused(QStringLiteral("自然月份不正确，请输入YYYYMM格式的月份！"));
    const QString theMonth = month.trimmed();
    AddOutcome out;
    TransactionGuard tx;
    if (!tx.started())
        return addRefused(LastTransactionError());
    // the clients whose month is submitted: persons of theirs are named
    QSet<QString> booked;
    {
        QSqlQuery q(Connection());
        QString err;
        if (!OpenQuery(q, QStringLiteral("select UnitID from B_%1MonthList where TheMonth=? and boolSubmit='1'").arg(kind),
                       {theMonth}, &err)) {
            tx.rollback();
            return addRefused(err);
        }
        // Empty unit codes are left out; they would match the replacement for null in addSql and
        // shut out persons without a unit.
        while (q.next())
            if (!q.value(0).toString().isEmpty())
                booked.insert(q.value(0).toString());
    }
    StepRunner run(hook());
    // the submitted clients are read once, in this transaction, and left
    // out by every insert
    SqlParams bookedIds;
    for (const QString& unitId : std::as_const(booked))
        bookedIds << unitId;
    // The statement is the same for every person, so it is built once. Only the value bound second
    // changes from one pass to the next.
    const QString insert = addSql(reg, kind, table, QStringLiteral("p.%1=?").arg(column), int(bookedIds.size()), coupled);
    // the persons of the submitted clients by number: a number found there
    // names them; a number that adds nobody and is not there is nobody's
    QHash<QString, QStringList> bookedPersons;
    if (!bookedIds.isEmpty()) {
        // Read only to explain the result, since the insert already leaves these persons out. A
        // number can belong to several persons, hence a list of names for each.
        const QString sql = QStringLiteral("select %1,PrsName from E_UnitPerson where UnitID in (%2) order by PrsID")
                                .arg(column, BoundMarks(bookedIds.size()));
        QSqlQuery q(Connection());
        QString err;
        if (!OpenQuery(q, sql, bookedIds, &err)) {
            tx.rollback();
            return addRefused(err);
        }
        while (q.next())
            bookedPersons[q.value(0).toString().trimmed()] << q.value(1).toString();
    }
    for (const QString& raw : values) {
        const QString value = raw.trimmed();
        if (value.isEmpty())
            continue;
        // The values follow the order of addSql: month, person, submitted units.
        const int n = run.exec(insert, SqlParams{theMonth, value} + bookedIds);
        if (n < 0)
            break;
        // One number can add several rows, as every person who has it is inserted.
        out.rows += n;
        // Looked up even when rows were added: if two persons share a code and one belongs to a
        // submitted unit, the other is added and the first is named. A value counts as unmatched
        // only when it added nobody and is not found here.
        const auto named = bookedPersons.constFind(value);
        if (named != bookedPersons.constEnd())
            out.booked += *named;
        else if (n == 0)
            out.unmatched << value;
    }
    // The loop stops at the first failed insert. The counts and names gathered so far are dropped
    // with the rollback, so the outcome reports no partial result.
    if (run.failed) {
        tx.rollback();
        return addRefused(QStringLiteral("人员添加失败，本次操作未做任何修改！"));
    }
    if (!tx.commit())
        return addRefused(LastTransactionError());
    return out;
}

}  // namespace

// The column name is fixed here and by ImportPersons, never taken from input, because addBy
// splices it into the SQL.
AddOutcome AddPersons(Register reg, const QString& kind, const QString& month, const QStringList& prsIds, bool coupled)
{
    return addBy(reg, kind, month, QStringLiteral("PrsID"), prsIds, coupled);
}

AddOutcome ImportPersons(Register reg, const QString& kind, const QString& month, const QStringList& prsCodes, bool coupled)
{
    return addBy(reg, kind, month, QStringLiteral("PrsCode"), prsCodes, coupled);
}

QString AddBookedMessage() { return QStringLiteral("本单位当月数据已经提交，不能添加！"); }

}  // namespace monthreg
