/*
 * Moves the insurance changes of persons through their states and builds the list queries over
 * them. A row's state lies in the three flags BoolDo, boolEffect and boolCancel, with null read as
 * '0'. A step reads the ticked rows and updates them in one transaction, testing the expected
 * flags again in the SQL, so that a row another operator moved stops the whole step. Confirming
 * carries the changes over to E_UnitPerson and the month tables, while rejecting and reversing
 * bring those back in line. The row-by-row steps share runStep; confirming works on sets of rows
 * instead.
 */
#include "insurance/logic/prs_change.h"

#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/fee_rule.h"
#include "insurance/logic/step_runner.h"

#include <QHash>
#include <map>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace prschange {

namespace {

// These are compared with the stored AddDelType. The flag query in reverseChanges spells the same
// words out in its SQL, so a change here has to be made there too.
const QString kAdd = QStringLiteral("增加");
const QString kDel = QStringLiteral("减少");
// The choice in a filter that means no condition.
const QString kAll = QStringLiteral("全部");

StatementHook& hook()
{
    // A local static is created on first use, so the hook can be set at any time. It is shared by
    // all steps of the process.
    static StatementHook h;
    return h;
}

QString flagIs(const QString& column, const char* value)
{
    // Null counts as '0': a test for "0" also matches rows whose flag was never written, a test
    // for "1" does not. The value is put into the text unbound, so pass constants only.
    return QStringLiteral("coalesce(%1,'0')='%2'").arg(column, QLatin1String(value));
}

// A change row as the steps read it.
struct ChangeRow {
    QString id, unitId, prsId, prsName, addDelType, changeType, prsInsureCode, subType, agedBook, theMonth, reason;
    Decimal base, unitRate, prsRate;
    // The flags as they were when the step began; they do not follow the step's own updates.
    // reverseChanges relies on this to tell its own work from another operator's.
    bool doFlag = false, effect = false, cancel = false;
};

Decimal amountOrZero(const QVariant& v)
{
    // Null, blank or unreadable amounts become 0, so callers always get a valid number.
    Decimal d = Decimal::fromVariant(v);
    if (v.isNull() || v.toString().trimmed().isEmpty() || !d.isValid())
        d = Decimal::fromInt(0);
    return d;
}

// The rows of the IDs, in the order TheMonth, ID. False (with the message)
// when a query fails.
bool readRows(const QString& table, const QStringList& ids, std::vector<ChangeRow>* rows, QString* message)
{
    // Limits the number of bound values in one statement. An ID without a row in the table just
    // yields nothing and is not reported here.
    const int chunk = 500;
    for (int from = 0; from < ids.size(); from += chunk) {
        const QStringList part = ids.mid(from, chunk);
        QStringList marks;
        SqlParams params;
        for (const QString& id : part) {
            marks << QStringLiteral("?");
            params << id.toLongLong();
        }
        QSqlQuery q(Connection());
        const QString sql = QStringLiteral(
                                "select ID,UnitID,PrsID,PrsName,AddDelType,ChangeType,PrsInsureCode,InsureSubType,"
                                "AgedBookState,TheMonth,Reason,WageBasic,UnitRate,PrsRate,BoolDo,boolEffect,boolCancel "
                                "from %1 where ID in (%2)")
                                .arg(table, marks.join(QLatin1Char(',')));
        QString err;
        if (!OpenQuery(q, sql, params, &err)) {
            *message = err;
            return false;
        }
        while (q.next()) {
            ChangeRow r;
            r.id = q.value(0).toString();
            r.unitId = q.value(1).toString();
            r.prsId = q.value(2).toString();
            r.prsName = q.value(3).toString();
            // Trimmed because the steps compare it with the two constants for equality; a padded
            // value would otherwise count as neither add nor removal and be passed over.
            r.addDelType = q.value(4).toString().trimmed();
            r.changeType = q.value(5).toString();
            r.prsInsureCode = q.value(6).toString();
            r.subType = q.value(7).toString();
            r.agedBook = q.value(8).toString();
            r.theMonth = q.value(9).toString();
            r.reason = q.value(10).toString();
            r.base = amountOrZero(q.value(11));
            r.unitRate = amountOrZero(q.value(12));
            r.prsRate = amountOrZero(q.value(13));
            r.doFlag = q.value(14).toString() == QLatin1String("1");
            r.effect = q.value(15).toString() == QLatin1String("1");
            r.cancel = q.value(16).toString() == QLatin1String("1");
            rows->push_back(r);
        }
    }
    // Sorted after all chunks are in, since each chunk comes back on its own and unordered. Months
    // compare as text, IDs as numbers, so ID 9 comes before 10. confirmChanges depends on this
    // order to find the last change of a person.
    std::sort(rows->begin(), rows->end(), [](const ChangeRow& a, const ChangeRow& b) {
        if (a.theMonth != b.theMonth)
            return a.theMonth < b.theMonth;
        return a.id.toLongLong() < b.id.toLongLong();
    });
    return true;
}

QString changedMeanwhile(const QString& prsName)
{
    // The text promises that nothing was changed, so whoever returns it must also roll back.
    return QStringLiteral("人员【%1】的变动记录已被他人处理，本次操作未做任何修改！").arg(prsName);
}

QString failedFor(const QString& prsName)
{
    return QStringLiteral("人员【%1】的变动未能写入，本次操作未做任何修改！").arg(prsName);
}

ChangeOutcome refused(const QString& message)
{
    ChangeOutcome o;
    o.ok = false;
    o.message = message;
    return o;
}

// Begins the transaction and reads the ticked rows in it; the refusal when
// either fails (the transaction then rolled back).
std::optional<ChangeOutcome> beginAndRead(TransactionGuard& tx, const QString& table, const QStringList& ids,
                                          std::vector<ChangeRow>* rows)
{
    if (!tx.started())
        return refused(LastTransactionError());
    QString err;
    if (!readRows(table, ids, rows, &err)) {
        tx.rollback();
        return refused(err);
    }
    return std::nullopt;
}

// One transaction over a step: rows read, then `each` per row; rolled back
// unless every row succeeded.
template <class Fn>
ChangeOutcome runStep(const QString& kind, const QStringList& ids, Fn each,
                      const std::function<void(const std::vector<ChangeRow>&)>& before = {})
{
    // An unknown kind stops here, before its code can become part of a table name in any
    // statement.
    const QString table = ChangeTable(kind);
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    ChangeOutcome out;
    // Nothing ticked is not an error: the default outcome goes back and no transaction is opened.
    if (ids.isEmpty())
        return out;
    TransactionGuard tx;
    std::vector<ChangeRow> rows;
    if (std::optional<ChangeOutcome> refusal = beginAndRead(tx, table, ids, &rows))
        return *refusal;
    if (before)
        before(rows);
    StepRunner run(hook());
    for (const ChangeRow& r : rows) {
        QString message;
        // The callback returns the number of rows it moved, 0 for a row it passes over and a
        // negative number for failure. run.failed is checked as well, because callbacks run some
        // statements without looking at their result.
        const int moved = each(run, table, r, &message);
        if (moved < 0 || run.failed) {
            tx.rollback();
            // Without a message of its own the callback's failure becomes the general one with the
            // person's name.
            return refused(message.isEmpty() ? failedFor(r.prsName) : message);
        }
        out.rows += moved;
    }
    // A failed commit belongs to no single row, so the last person is named.
    if (!tx.commit())
        return refused(failedFor(rows.empty() ? QString() : rows.back().prsName));
    return out;
}

// The person's fixed amount after a confirmation or reversal: 0 when not
// insured in the kind, else the kind's fixed amount.
int updateFixed(StepRunner& run, const QString& kind, const QString& prsId)
{
    // Reads the flag bool<kind> as it stands now, so it has to run after the statement that
    // changes the flag. Of several type rows the one with the lowest ID counts; with none the
    // amount is 0.
    return run.exec(QStringLiteral("update E_UnitPerson set %1Fixed=case when coalesce(bool%1,'0')='0' then 0 else "
                                   "coalesce((select PrsOtherPay from D_InsureType where InsureID=? order by ID limit 1),0) end where PrsID=?")
                        .arg(kind),
                    {kind, prsId});
}

}  // namespace

QString ChangeTable(const QString& kind)
{
    // The empty name doubles as the sign of an unknown kind; callers test for it before they build
    // SQL.
    return IsInsureKind(kind) ? QStringLiteral("B_%1PrsChange").arg(kind) : QString();
}

int InsureMonthShift(const QString& kind)
{
    // A change entered for October belongs to the insurance month December in A04 and A05, and to
    // November in the other kinds.
    return (kind == QLatin1String("A04") || kind == QLatin1String("A05")) ? 2 : 1;
}

QString InsureMonth(const QString& kind, const QString& theMonth)
{
    return IncMonthStr(theMonth, InsureMonthShift(kind));
}

QString InsureMonthExpr(const QString& kind, const QString& column)
{
    // The SQL twin of InsureMonth. Both take the shift from InsureMonthShift, so a list and a
    // value worked out in code agree.
    return SqlMonthAddExpr(column, InsureMonthShift(kind));
}

QString StateNameExpr()
{
    // The order of the tests matters: a row with BoolDo not '1' reads 未成功 even if boolEffect is
    // '1', which is how rows swept along by a confirmation look. Only submitted rows are then told
    // apart by boolEffect. The columns carry no table prefix, so a query that joins another table
    // with these names could not use it.
    return QStringLiteral("case when coalesce(BoolDo,'0')<>'1' then '未成功' when coalesce(boolEffect,'0')='1' "
                          "then '成功' else '未处理' end");
}

QString LikeEscaped(const QString& text)
{
    // A prefix pattern ends with one wildcard, which is cut off again; callers add their own '%'
    // where they want one.
    QString pattern = LikePattern(text, LikeMatch::Prefix, QLatin1Char('\\'));
    pattern.chop(1);   // the text alone, escaped
    return pattern;
}

SqlFragment ChangeListSql(const QString& kind, ListState state, const ChangeFilter& f, bool stateName)
{
    SqlFragment out;
    const QString table = ChangeTable(kind);
    if (table.isEmpty())
        return out;
    QString sql = QStringLiteral("select c.*,") + InsureMonthExpr(kind, QStringLiteral("c.TheMonth")) +
                  QStringLiteral(" as InsureMonth");
    if (stateName)
        sql += QLatin1Char(',') + StateNameExpr() + QStringLiteral(" as StateName");
    // "where 1=1" lets each condition below start with " and " whether or not others come before
    // it.
    sql += QStringLiteral(" from ") + table + QStringLiteral(" c where 1=1");
    // Open and submitted differ in BoolDo alone, and both leave out cancelled rows. Confirmed does
    // not look at boolCancel, and Any sets no condition on the flags.
    switch (state) {
    case ListState::Open:
        sql += QStringLiteral(" and ") + flagIs(QStringLiteral("c.BoolDo"), "0") + QStringLiteral(" and ") +
               flagIs(QStringLiteral("c.boolEffect"), "0") + QStringLiteral(" and ") + flagIs(QStringLiteral("c.boolCancel"), "0");
        break;
    case ListState::Submitted:
        sql += QStringLiteral(" and ") + flagIs(QStringLiteral("c.BoolDo"), "1") + QStringLiteral(" and ") +
               flagIs(QStringLiteral("c.boolEffect"), "0") + QStringLiteral(" and ") + flagIs(QStringLiteral("c.boolCancel"), "0");
        break;
    case ListState::Confirmed:
        sql += QStringLiteral(" and ") + flagIs(QStringLiteral("c.BoolDo"), "1") + QStringLiteral(" and ") +
               flagIs(QStringLiteral("c.boolEffect"), "1");
        break;
    case ListState::Any: break;
    }
    SqlParams& p = out.params;
    // Administrators see all clients. For others the scope brings its own bound values, which must
    // be added right here to stay in step with the question marks.
    if (f.operatorScope && OperatorInfo.IfAdmin != QLatin1String("1")) {
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and c.UnitID in (") + scope.sql + QLatin1Char(')');
        p += scope.params;
    }
    if (!f.chargeByPrefix.trimmed().isEmpty()) {
        // The C++ '\\' reaches the database as a single backslash, the escape character
        // LikeEscaped uses.
        sql += QStringLiteral(" and c.UnitID in (select UnitID from E_UnitInfo where ChargeBy like ? escape '\\')");
        p << LikeEscaped(f.chargeByPrefix.trimmed()) + QLatin1Char('%');
    }
    if (!f.unitId.isEmpty()) {
        sql += QStringLiteral(" and c.UnitID=?");
        p << f.unitId;
    }
    if (!f.unitInsureCode.trimmed().isEmpty()) {
        // With unitCodeOfKind the column carries the kind, for A04 UnitA04Code; otherwise it is
        // the plain UnitInsureCode.
        sql += f.unitCodeOfKind ? QStringLiteral(" and c.Unit%1Code=?").arg(kind) : QStringLiteral(" and c.UnitInsureCode=?");
        p << f.unitInsureCode.trimmed();
    }
    if (!f.month.trimmed().isEmpty()) {
        sql += QStringLiteral(" and c.TheMonth=?");
        p << f.month.trimmed();
    }
    if (!f.addDelType.isEmpty() && f.addDelType != kAll) {
        sql += QStringLiteral(" and c.AddDelType=?");
        p << f.addDelType;
    }
    if (!f.changeType.isEmpty() && f.changeType != kAll) {
        sql += QStringLiteral(" and c.ChangeType=?");
        p << f.changeType;
    }
    if (!f.subType.isEmpty()) {
        sql += QStringLiteral(" and c.InsureSubType=?");
        p << f.subType;
    }
    if (!f.prsCodePrefix.trimmed().isEmpty()) {
        sql += QStringLiteral(" and c.PrsCode like ? escape '\\'");
        p << LikeEscaped(f.prsCodePrefix.trimmed()) + QLatin1Char('%');
    }
    if (!f.kindChargeBy.isEmpty()) {
        sql += QStringLiteral(" and c.UnitID in (select UnitID from E_UnitInfo where coalesce(%1ChargeBy,'')=?)").arg(kind);
        p << f.kindChargeBy;
    }
    if (f.onlySucceeded)
        sql += QStringLiteral(" and c.boolSucceed='1'");
    // The same order in which the steps apply the rows.
    sql += QStringLiteral(" order by c.TheMonth,c.ID");
    out.sql = sql;
    return out;
}

// Takes effect for the steps started afterwards. In confirmChanges a hook that returns false makes
// the statement fail, and the step rolls back.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// ---- steps ----

namespace {

// Open -> another state by a guarded update of each row.
ChangeOutcome moveOpenRows(const QString& kind, const QStringList& ids, const QString& set, bool withStamp)
{
    // Read once before the rows are walked, so all rows of a step carry the same stamp.
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    return runStep(kind, ids, [&](StepRunner& run, const QString& table, const ChangeRow& r, QString* message) {
        // The where clause repeats the open state, so the test and the change happen in one
        // statement. With withStamp the set text must hold exactly two marks, date then operator,
        // because the ID is bound after them.
        const QString sql = QStringLiteral("update %1 set %2 where ID=? and %3 and %4 and %5")
                                .arg(table, set, flagIs(QStringLiteral("BoolDo"), "0"), flagIs(QStringLiteral("boolEffect"), "0"),
                                     flagIs(QStringLiteral("boolCancel"), "0"));
        SqlParams params;
        if (withStamp)
            params << date << opr;
        params << r.id.toLongLong();
        const int n = run.exec(sql, params);
        // No row hit means the row exists in another state or is gone, which is reported as
        // someone else's change. A statement error gives a negative count and leaves the message
        // empty, so runStep supplies the general one.
        if (n == 0)
            *message = changedMeanwhile(r.prsName);
        return n == 1 ? 1 : -1;
    });
}

}  // namespace

ChangeOutcome SubmitChanges(const QString& kind, const QStringList& ids)
{
    // The row stays in the table and now matches ListState::Submitted.
    return moveOpenRows(kind, ids, QStringLiteral("BoolDo='1',DoDate=?,DoOprName=?"), true);
}

ChangeOutcome WithdrawChanges(const QString& kind, const QStringList& ids)
{
    // The row is kept and only marked; boolCancel takes it out of both the open and the submitted
    // list.
    return moveOpenRows(kind, ids, QStringLiteral("boolCancel='1',CancelDate=?,CancelOprName=?"), true);
}

ChangeOutcome ReturnChangesToOpen(const QString& kind, const QStringList& ids)
{
    return moveOpenRows(kind, ids, QStringLiteral("BoolDo='0'"), false);
}

namespace {

// Rows bound per statement of a set-based step.
constexpr int kChunk = 1000;

QString failedForMany(const std::vector<const ChangeRow*>& rows)
{
    // Counts persons, not rows: with four rows of three persons the message names the first person
    // and says 3. A single person gets the plain message.
    QStringList names;
    QSet<QString> persons;
    for (const ChangeRow* r : rows)
        if (!persons.contains(r->prsId)) {
            persons.insert(r->prsId);
            names << r->prsName;
        }
    if (names.size() <= 1)
        return failedFor(names.value(0));
    return QStringLiteral("人员【%1】等%2人的变动未能写入，本次操作未做任何修改！").arg(names.first()).arg(names.size());
}

// Runs `sql` ("%1" stands for the marks of one chunk) over the rows, chunk
// by chunk: `lead` bound first, then each row's ID, or its PrsID with
// byPerson. False, with the message naming the persons of the chunk, when a
// statement fails.
bool execChunks(StepRunner& run, const QString& sql, const SqlParams& lead, const std::vector<const ChangeRow*>& rows,
                QString* message, bool byPerson = false)
{
    // With 2500 rows the statement runs three times, over 1000, 1000 and 500 rows. With no rows it
    // does not run at all and the result is true, so callers need not test for empty lists.
    for (size_t from = 0; from < rows.size(); from += kChunk) {
        const size_t to = std::min(rows.size(), from + kChunk);
        const std::vector<const ChangeRow*> part(rows.begin() + std::ptrdiff_t(from), rows.begin() + std::ptrdiff_t(to));
        // Each chunk starts from a fresh copy of the lead values. Their marks must stand before
        // "%1" in the SQL, since binding goes by position.
        SqlParams params = lead;
        for (const ChangeRow* r : part)
            params << (byPerson ? QVariant(r->prsId) : QVariant(r->id.toLongLong()));
        // Three rows give "?,?,?," and the chop removes the last comma.
        QString marks = QStringLiteral("?,").repeated(int(part.size()));
        marks.chop(1);
        // Only a negative count is a failure. An update that hits nothing is accepted, for example
        // when a person has no row in the month table.
        if (run.exec(sql.arg(marks), params) < 0) {
            *message = failedForMany(part);
            return false;
        }
    }
    return true;
}

}  // namespace

// Set-based: each statement covers every ticked row it concerns, so the
// step costs a few statements whatever the number of rows. The rows of a
// person apply in the order TheMonth, ID; as the later ones overwrite the
// earlier ones, only the last that writes a column counts: the person takes
// the flag, number, state and book state of its last add or removal and the
// base, rates and sub-type of its last add; a month-list row likewise of the
// rows of its month.
namespace {

ChangeOutcome confirmChanges(const QString& kind, const QStringList& ids, bool coupled)
{
    const QString table = ChangeTable(kind);
    if (table.isEmpty())
        return refused(QStringLiteral("险种不正确！"));
    ChangeOutcome out;
    if (ids.isEmpty())
        return out;
    const QString date = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    const QString monthPrs = QStringLiteral("B_%1MonthPrs").arg(kind);
    const QString monthBK = QStringLiteral("B_%1MonthBK").arg(kind);

    TransactionGuard tx;
    std::vector<ChangeRow> rows;
    if (std::optional<ChangeOutcome> refusal = beginAndRead(tx, table, ids, &rows))
        return *refusal;
    // Neither add nor removal: left alone. Every other ticked row must still
    // be submitted.
    std::vector<const ChangeRow*> moving;
    // The lists below hold pointers into rows, so the vector must not grow or be sorted again
    // after this loop.
    for (const ChangeRow& r : rows) {
        if (r.addDelType != kAdd && r.addDelType != kDel)
            continue;
        // One row that is no longer submitted refuses the whole step, before anything is written.
        if (!r.doFlag || r.effect || r.cancel) {
            tx.rollback();
            return refused(changedMeanwhile(r.prsName));
        }
        moving.push_back(&r);
    }
    // Only rows that are neither add nor removal were ticked; the transaction is still closed
    // properly and no rows are counted.
    if (moving.empty())
        return tx.commit() ? out : refused(LastTransactionError());

    // The last add or removal of each person and of each person and month,
    // and the last add before it when the last is a removal.
    struct Last {
        // add stays null when the person, or the person and month, has no add among the ticked
        // rows.
        const ChangeRow* move = nullptr;
        const ChangeRow* add = nullptr;
    };
    std::map<QString, Last> ofPerson;
    std::map<std::pair<QString, QString>, Last> ofMonth;
    std::vector<const ChangeRow*> persons;   // one row per person, in order
    // The rows come in the order TheMonth, ID, so plain assignment leaves the last one standing.
    // The person's first row goes into persons before move is set, which puts each person there
    // once.
    for (const ChangeRow* r : moving) {
        Last& p = ofPerson[r->prsId];
        if (!p.move)
            persons.push_back(r);
        Last& m = ofMonth[{r->prsId, r->theMonth}];
        p.move = m.move = r;
        if (r->addDelType == kAdd)
            p.add = m.add = r;
    }
    std::vector<const ChangeRow*> personAdd, personDel, personBase, monthAdd, monthDel, monthBase, backPay;
    // a last add is an add; a last removal removes, and its base comes from the add before it
    const auto sortOut = [](const Last& last, std::vector<const ChangeRow*>& adds, std::vector<const ChangeRow*>& dels,
                            std::vector<const ChangeRow*>& bases) {
        // Compares pointers: they are equal only when the last change is itself the add. Otherwise
        // the removal sets the flag and an earlier add, if there is one, still supplies base,
        // rates and sub-type.
        if (last.move == last.add) {
            adds.push_back(last.move);
        } else {
            dels.push_back(last.move);
            if (last.add)
                bases.push_back(last.add);
        }
    };
    // Example: a person has an add in January and a removal in March. For the person, the removal
    // goes to personDel and the add to personBase. By month, January goes to monthAdd and March to
    // monthDel, with no base because March has no add.
    for (const auto& [prs, last] : ofPerson)
        sortOut(last, personAdd, personDel, personBase);
    for (const auto& [key, last] : ofMonth) {
        sortOut(last, monthAdd, monthDel, monthBase);
        // A month with an add gets its back payments marked even if a removal follows in the same
        // month.
        if (last.add)
            backPay.push_back(last.add);
    }

    StepRunner run(hook());
    // Every failure after this point must leave through here, so that the rows already written are
    // taken back.
    const auto fail = [&](const QString& message) {
        tx.rollback();
        return refused(message);
    };
    const QString submitted = flagIs(QStringLiteral("BoolDo"), "1") + QStringLiteral(" and ") +
                              flagIs(QStringLiteral("boolEffect"), "0") + QStringLiteral(" and ") +
                              flagIs(QStringLiteral("boolCancel"), "0");

    // The ticked rows themselves, each still submitted: a row another
    // operator moved meanwhile stops the step.
    const QString guard = QStringLiteral("update %1 set boolSucceed='1',boolEffect='1',EffectDate=?,EffectOprName=? "
                                         "where ID in (%2) and %3 returning ID");
    // This runs outside StepRunner::exec because the returned IDs have to be read; the hook and
    // the failure record are therefore handled by hand in the loop.
    for (size_t from = 0; from < moving.size(); from += kChunk) {
        const size_t to = std::min(moving.size(), from + kChunk);
        SqlParams params{date, opr};
        for (size_t i = from; i < to; ++i)
            params << moving[i]->id.toLongLong();
        QString marks = QStringLiteral("?,").repeated(int(to - from));
        marks.chop(1);
        const QString sql = guard.arg(table, marks, submitted);
        const std::vector<const ChangeRow*> part(moving.begin() + std::ptrdiff_t(from), moving.begin() + std::ptrdiff_t(to));
        QSqlQuery q(Connection());
        // The hook sees the statement before it is prepared, and a refusal is treated like a
        // database error.
        if (const StatementHook& h = hook(); h && !h(sql)) {
            run.fail(sql, QStringLiteral("statement refused"));
            return fail(failedForMany(part));
        }
        bool ok = q.prepare(sql);
        // Marks are filled in the order date, operator, IDs; a failed prepare skips both binding
        // and execution.
        for (int i = 0; ok && i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        if (!ok || !q.exec()) {
            run.fail(sql, q.lastError().text());
            return fail(failedForMany(part));
        }
        // The database returns only the rows it really changed. A ticked ID that is not among them
        // was no longer submitted, and this set allows the message to name its person.
        QSet<qint64> done;
        while (q.next())
            done.insert(q.value(0).toLongLong());
        // Ends the read before further statements and the commit, since an open result can hold
        // these up on some databases.
        q.finish();
        for (size_t i = from; i < to; ++i)
            if (!done.contains(moving[i]->id.toLongLong()))
                return fail(changedMeanwhile(moving[i]->prsName));
    }

    // The person and its month-list row take the change of the row; "%1"
    // stands for the marks of the rows' IDs.
    const QString fromRows = QStringLiteral(" from %1 c where c.ID in (%2) and c.PrsID=%3.PrsID").arg(table, QStringLiteral("%1"));
    const QString ofPersonRows = fromRows.arg(QStringLiteral("%1"), QStringLiteral("E_UnitPerson"));
    // Month rows must match the month as well, or a change of one month would also alter the
    // person's other month rows.
    const QString ofMonthRows = fromRows.arg(QStringLiteral("%1"), monthPrs) +
                                QStringLiteral(" and c.TheMonth=%1.TheMonth").arg(monthPrs);
    // Kept apart from the flag and code columns because it is also used alone: after a last
    // removal an earlier add still sets base, rates and sub-type.
    QString base = QStringLiteral("%1Basic=coalesce(c.WageBasic,0),%1UnitRate=coalesce(c.UnitRate,0),"
                                  "%1PrsRate=coalesce(c.PrsRate,0),%1SubType=c.InsureSubType")
                       .arg(kind);
    QString monthValues = QStringLiteral("PrsInsureCode=c.PrsInsureCode,InsureBasic=coalesce(c.WageBasic,0),"
                                         "PrsInsureState=c.ChangeType,InsureUnitRate=coalesce(c.UnitRate,0),"
                                         "InsurePrsRate=coalesce(c.PrsRate,0),InsureSubType=c.InsureSubType");
    // The coupled second contribution (A05) follows the kind: the same code,
    // state, base and sub-type, its own rates from the change row.
    QString coupledOn, coupledOff;
    // Mind the commas: coupledOn stands before the base columns and ends with one, while
    // coupledOff closes its list and so begins with one. When the step is not coupled both are
    // empty and the statements stay valid.
    if (coupled) {
        base += QStringLiteral(",A05Basic=coalesce(c.WageBasic,0),A05UnitRate=coalesce(c.CreateUnitRate,0),"
                               "A05PrsRate=coalesce(c.CreatePrsRate,0),A05SubType=c.InsureSubType");
        monthValues += QStringLiteral(",CreateUnitRate=coalesce(c.CreateUnitRate,0),CreatePrsRate=coalesce(c.CreatePrsRate,0)");
        coupledOn = QStringLiteral("boolA05='1',PrsA05Code=c.PrsInsureCode,PrsA05State=c.ChangeType,");
        coupledOff = QStringLiteral(",boolA05='0',PrsA05Code=c.PrsInsureCode,PrsA05State=c.ChangeType");
    }
    // The statements are joined with &&, so the first failure skips the rest and its message
    // stands. Each list holds at most one row per person, or per person and month, so an update
    // never has two change rows to choose from. The sweep at the end leaves BoolDo alone: a row
    // never submitted ends with boolEffect '1' but BoolDo '0', and reverseChanges uses this to
    // ignore it.
    QString message;
    // insured in the kind: its fixed amount is the kind's
    const bool written =
        execChunks(run,
                   QStringLiteral("update E_UnitPerson set bool%1='1',Prs%1Code=c.PrsInsureCode,Prs%1State=c.ChangeType,"
                                  "AgedBookState=c.AgedBookState,%1Fixed=coalesce((select PrsOtherPay from D_InsureType "
                                  "where InsureID=? order by ID limit 1),0),")
                           .arg(kind) +
                       coupledOn + base + ofPersonRows,
                   {kind}, personAdd, &message) &&
        execChunks(run,
                   QStringLiteral("update E_UnitPerson set bool%1='0',%1Fixed=0,Prs%1Code=c.PrsInsureCode,"
                                  "Prs%1State=c.ChangeType,AgedBookState=c.AgedBookState")
                           .arg(kind) +
                       coupledOff + ofPersonRows,
                   {}, personDel, &message) &&
        execChunks(run, QStringLiteral("update E_UnitPerson set ") + base + ofPersonRows, {}, personBase, &message) &&
        execChunks(run, QStringLiteral("update %1 set boolInsure='1',").arg(monthPrs) + monthValues + ofMonthRows, {},
                   monthAdd, &message) &&
        execChunks(run, QStringLiteral("update %1 set boolInsure='0'").arg(monthPrs) + ofMonthRows, {}, monthDel, &message) &&
        execChunks(run, QStringLiteral("update %1 set ").arg(monthPrs) + monthValues + ofMonthRows, {}, monthBase, &message) &&
        // The back-payment list has no index on the person: one pass over
        // it, each row looking for its change row by the person ("+c.ID"
        // keeps SQLite from seeking every ID of the list instead).
        (coupled ||   // the coupled windows leave the back payments to their own windows
         execChunks(run,
                    QStringLiteral("update %1 set boolEffect='1',EffectDate=?,EffectOprName=? where exists (select 1 from %2 c "
                                   "where c.PrsID=%1.PrsID and c.TheMonth=%1.TheMonth and +c.ID in (%3))")
                        .arg(monthBK, table, QStringLiteral("%1")),
                    {date, opr}, backPay, &message)) &&
        // Every other unconfirmed row of the persons is swept along.
        execChunks(run,
                   QStringLiteral("update %1 set boolSucceed='1',boolEffect='1',EffectDate=?,EffectOprName=? "
                                  "where PrsID in (%2) and %3")
                       .arg(table, QStringLiteral("%1"), flagIs(QStringLiteral("boolEffect"), "0")),
                   {date, opr}, persons, &message, true);
    if (!written)
        return fail(message);
    if (!tx.commit())
        return refused(failedForMany(moving));
    // Counts the ticked adds and removals; rows swept along are not included.
    out.rows = int(moving.size());
    return out;
}

}  // namespace

ChangeOutcome ConfirmChanges(const QString& kind, const QStringList& ids) { return confirmChanges(kind, ids, false); }

// Also writes the A05 columns of the person and the two extra rates of the month row, and leaves
// the back payments alone.
ChangeOutcome ConfirmCoupledChanges(const QString& kind, const QStringList& ids) { return confirmChanges(kind, ids, true); }

ChangeOutcome ReturnCoupledChanges(const QString& kind, const QStringList& ids)
{
    // Takes a submitted row back to open and touches nothing but the change row, whereas
    // RejectChanges also corrects the month tables.
    return runStep(kind, ids, [&](StepRunner& run, const QString& table, const ChangeRow& r, QString* message) {
        if (r.addDelType != kAdd && r.addDelType != kDel)
            return 0;
        const int n = run.exec(QStringLiteral("update %1 set BoolDo='0',Reason=? where ID=? and %2 and %3 and %4")
                                   .arg(table, flagIs(QStringLiteral("BoolDo"), "1"), flagIs(QStringLiteral("boolEffect"), "0"),
                                        flagIs(QStringLiteral("boolCancel"), "0")),
                               {r.reason, r.id.toLongLong()});
        // As in moveOpenRows, no row hit means another operator was faster, and runStep then
        // undoes the rows before it too.
        if (n == 0)
            *message = changedMeanwhile(r.prsName);
        return n == 1 ? 1 : -1;
    });
}

ChangeOutcome RejectChanges(const QString& kind, const QStringList& ids)
{
    // Built before the kind is checked, but used only inside the callback, which runStep does not
    // reach for an unknown kind.
    const QString monthPrs = QStringLiteral("B_%1MonthPrs").arg(kind);
    const QString monthBK = QStringLiteral("B_%1MonthBK").arg(kind);
    return runStep(kind, ids, [&](StepRunner& run, const QString& table, const ChangeRow& r, QString* message) {
        // Rows of another type count as 0 and do not stop the step.
        if (r.addDelType != kAdd && r.addDelType != kDel)
            return 0;
        const int n = run.exec(QStringLiteral("update %1 set BoolDo='0',Reason=? where ID=? and %2 and %3 and %4")
                                   .arg(table, flagIs(QStringLiteral("BoolDo"), "1"), flagIs(QStringLiteral("boolEffect"), "0"),
                                        flagIs(QStringLiteral("boolCancel"), "0")),
                               {r.reason, r.id.toLongLong()});
        if (n != 1) {
            if (n == 0)
                *message = changedMeanwhile(r.prsName);
            return -1;
        }
        // For an add, only the person's back payments of that month are touched: they lose their
        // submitted mark and take over the reason. The month row is restored for removals only.
        if (r.addDelType == kAdd) {
            run.exec(QStringLiteral("update %1 set boolSubmit='0',Reason=? where PrsID=? and TheMonth=?").arg(monthBK),
                     {r.reason, r.prsId, r.theMonth});
            return run.failed ? -1 : 1;
        }
        // The removal did not happen: the month row is insured again, as the person is.
        const QString from = QStringLiteral("(select p.%1 from E_UnitPerson p where p.PrsID=%2.PrsID limit 1)");
        const auto col = [&](const QString& c) { return from.arg(c, monthPrs); };
        // Must run before the query for the fees, which reads base, rates and sub-type back from
        // the month row just written.
        run.exec(QStringLiteral("update %1 set boolInsure='1',InsureBasic=%2,InsureFixed=%3,InsureUnitRate=%4,"
                                "InsurePrsRate=%5,InsureSubType=%6 where TheMonth=? and PrsID=?")
                     .arg(monthPrs, col(kind + QStringLiteral("Basic")), col(kind + QStringLiteral("Fixed")),
                          col(kind + QStringLiteral("UnitRate")), col(kind + QStringLiteral("PrsRate")),
                          col(kind + QStringLiteral("SubType"))),
                 {r.theMonth, r.prsId});
        if (run.failed)
            return -1;
        // Its fees again, within the sub-type's bounds; a sub-type the kind
        // does not know leaves them as they are.
        QSqlQuery q(Connection());
        QString err;
        if (!OpenQuery(q,
                       QStringLiteral("select m.ID,m.InsureBasic,m.InsureUnitRate,m.InsurePrsRate,s.TopBasic,s.LowBasic "
                                      "from %1 m join D_InsureSubType s on s.InsureSubName=m.InsureSubType and s.InsureID=? "
                                      "where m.TheMonth=? and m.PrsID=?")
                           .arg(monthPrs),
                       {kind, r.theMonth, r.prsId}, &err, true)) {
            run.fail(QStringLiteral("select ... from ") + monthPrs, err);
            return -1;
        }
        // The fees are collected first and written after the query is finished, so that the table
        // is not updated while a select on it is still open. A sub-type without a match drops out
        // of the join, which leaves this list empty.
        std::vector<std::pair<qint64, InsuranceFees>> fees;
        while (q.next()) {
            // TopBasic is the upper and LowBasic the lower bound that go into the calculation
            // together with the base and the two rates.
            BaseLimits limits;
            limits.ceiling = MoneyFromVariant(q.value(4));
            limits.floor = MoneyFromVariant(q.value(5));
            fees.push_back({q.value(0).toLongLong(),
                            ComputeInsuranceFees(Decimal::fromVariant(q.value(1)), limits, Decimal::fromVariant(q.value(2)),
                                                 Decimal::fromVariant(q.value(3)))});
        }
        q.finish();
        for (const auto& [id, fee] : fees)
            run.exec(QStringLiteral("update %1 set UnitFee=?,PrsFee=? where ID=?").arg(monthPrs),
                     {fee.unitFee.toVariant(), fee.prsFee.toVariant(), id});
        // The results of the fee updates are not looked at one by one; run.failed covers them.
        return run.failed ? -1 : 1;
    });
}

namespace {

ChangeOutcome reverseChanges(const QString& kind, const QStringList& ids, bool coupled)
{
    const QString monthPrs = QStringLiteral("B_%1MonthPrs").arg(kind);
    const QString monthList = QStringLiteral("B_%1MonthList").arg(kind);
    return runStep(kind, ids, [&](StepRunner& run, const QString& table, const ChangeRow& r, QString* message) {
        if (r.addDelType != kAdd && r.addDelType != kDel)
            return 0;
        // Once the client's month list has been submitted its data must stay as they are. The test
        // comes before this row's first write, and a refusal also rolls back the rows handled
        // earlier in the step.
        if (RecordExists(QStringLiteral("select 1 from %1 where UnitID=? and TheMonth=? and boolSubmit='1'").arg(monthList),
                         {r.unitId, r.theMonth})) {
            *message = QStringLiteral("本单位当月保险数据已经提交，不能此操作！");
            return -1;
        }
        // The rows of the person and month leave the confirmed state; this
        // row must be one of them (a second ticked row of the same person and
        // month was already taken with the first).
        const bool stillConfirmed =
            RecordExists(QStringLiteral("select 1 from %1 where ID=? and %2").arg(table, flagIs(QStringLiteral("boolEffect"), "1")),
                         {r.id.toLongLong()});
        if (!stillConfirmed) {
            // r.effect is the state at the start of the step. If it was confirmed then and is not
            // now, an earlier row of this step undid it, and that row has already counted it. If
            // it was not confirmed at the start, the list on screen was out of date.
            if (r.effect)
                return 0;   // undone with an earlier row of this step
            *message = changedMeanwhile(r.prsName);
            return -1;
        }
        // The opposite of what the change did: undoing an add gives '0', undoing a removal '1'. It
        // sets the month row and is the fallback for the person's flag.
        const QString designed = r.addDelType == kAdd ? QStringLiteral("0") : QStringLiteral("1");
        run.exec(QStringLiteral("update %1 set boolInsure=? where TheMonth=? and PrsID=?").arg(monthPrs),
                 {designed, r.theMonth, r.prsId});
        // Clears all confirmed rows of the person and month, so two ticked rows count as 2 here
        // and the second then returns 0. BoolDo is kept, so a submitted row returns to the
        // submitted list. This must come before the person's flag is worked out, or the reversed
        // row itself would be found as the latest change. With a January add left after a March
        // removal is reversed, the flag becomes '1'.
        const int n = run.exec(QStringLiteral("update %1 set boolEffect='0' where TheMonth=? and PrsID=? and %2")
                                   .arg(table, flagIs(QStringLiteral("boolEffect"), "1")),
                               {r.theMonth, r.prsId});
        if (n < 1)
            return -1;
        // The person's flag follows the latest change left that the
        // specialist confirmed (a row swept along unsubmitted does not
        // count); with none it flips as the reversed row says.
        run.exec(QStringLiteral("update E_UnitPerson set bool%1=coalesce((select case when c.AddDelType='增加' then '1' "
                                "else '0' end from %2 c where c.PrsID=? and %3 and %4 and c.AddDelType in ('增加','减少') "
                                "order by c.TheMonth desc,c.ID desc limit 1),?) where PrsID=?")
                     .arg(kind, table, flagIs(QStringLiteral("c.boolEffect"), "1"), flagIs(QStringLiteral("c.BoolDo"), "1")),
                 {r.prsId, designed, r.prsId});
        // Copies the flag just written, so it has to stay after that update.
        if (coupled)   // the coupled contribution's flag goes with the kind's
            run.exec(QStringLiteral("update E_UnitPerson set boolA05=bool%1 where PrsID=?").arg(kind), {r.prsId});
        // Also after the flag: it sets the fixed amount to 0 or to the kind's amount according to
        // the new value.
        updateFixed(run, kind, r.prsId);
        return run.failed ? -1 : n;
    });
}

}  // namespace

ChangeOutcome ReverseChanges(const QString& kind, const QStringList& ids) { return reverseChanges(kind, ids, false); }

ChangeOutcome ReverseCoupledChanges(const QString& kind, const QStringList& ids) { return reverseChanges(kind, ids, true); }

}  // namespace prschange
