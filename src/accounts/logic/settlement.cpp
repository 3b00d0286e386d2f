/*
 * Settles ledger rows of B_ShoutPay singly or in batches, and books the differences that
 * settlements leave. The single-row steps run in a fixed order: check the typed input, open the
 * transaction, take the month and list keys, read the row again, update it under a condition on
 * its old state, move the balance, write the account entry, commit. The batch replaces the re-read
 * with one conditional update that returns the changed rows. Failures of statements collect in the
 * shared Steps object, so its failed flag must be tested before a result is trusted and before the
 * commit.
 */
#include "accounts/logic/settlement.h"

#include "foundation/column_checks.h"
#include "foundation/typed_amount.h"
#include "accounts/logic/acct_steps.h"
#include "accounts/logic/fee_balance.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace settlement {

using acctsteps::Steps;

namespace {

// Builds a refusal: ok stays false and rows stays 0. The field is given just where one editor can
// be blamed, so the window has no editor to focus for a stale row or a failed transaction.
Outcome refused(const QString& message, const QString& field = {})
{
    Outcome o;
    o.message = message;
    o.field = field;
    return o;
}

// Everything that is not "in" after trimming and ignoring case counts as payable, an empty or null
// side included.
bool isReceivable(const QString& inOut) { return inOut.trimmed().toUpper() == QLatin1String("IN"); }

// The row as it stands inside the step's transaction.
struct LedgerRow {
    // Stays false both when the row is gone and when the read failed; callers tell the two apart
    // by steps.failed.
    bool found = false;
    QString unitId, inOut, feeType, feeName, wageListId, payMonth, boolPay, boolDiffDo;
    Decimal totalPay, diffFee;
};

// Reads the row by ID alone, so callers must compare unitId themselves. Amounts that are null or
// unreadable come back as zero, which lets callers calculate without testing validity; a null
// DiffFee therefore counts as no difference.
LedgerRow readRow(Steps& steps, const QString& id)
{
    LedgerRow r;
    QSqlQuery* q = nullptr;
    if (!steps.query(q,
                     QStringLiteral("select UnitID,InOut,FeeType,FeeName,WageListID,PayMonth,coalesce(boolPay,'0'),"
                                    "coalesce(BoolDiffDo,'0'),TotalPay,DiffFee from B_ShoutPay where ID=?"),
                     {id.toLongLong()}))
        return r;
    if (!q->next()) {
        q->finish();
        return r;
    }
    r.found = true;
    r.unitId = q->value(0).toString();
    r.inOut = q->value(1).toString();
    r.feeType = q->value(2).toString();
    r.feeName = q->value(3).toString();
    r.wageListId = q->value(4).toString();
    r.payMonth = q->value(5).toString();
    r.boolPay = q->value(6).toString();
    r.boolDiffDo = q->value(7).toString();
    r.totalPay = MoneyFromVariant(q->value(8));
    if (!r.totalPay.isValid())
        r.totalPay = Decimal::fromInt(0);
    r.diffFee = MoneyFromVariant(q->value(9));
    if (!r.diffFee.isValid())
        r.diffFee = Decimal::fromInt(0);
    q->finish();
    return r;
}

// Holds the client's month of the row (its PayMonth) against a reversal of
// the month, then, when the row names a wage list, the client's lists
// against a reversal of the list and the list's other steps, before anything
// is decided; month and list are read only to name the keys. False when the
// row is not the client's (nothing held) or the step failed (steps.failed);
// the month held in *month.
bool lockRowMonth(Steps& steps, const QString& id, const QString& unitId, QString* month)
{
    // This read happens before any key is held, so its month can be out of date by the time the
    // key is taken. Callers must read the row again and compare: if the row said 2024-03 here and
    // was moved to 2024-04 before the lock, the key held is that of the wrong month and the step
    // has to be refused.
    QSqlQuery* q = nullptr;
    if (!steps.query(q, QStringLiteral("select coalesce(PayMonth,''),coalesce(WageListID,'') from B_ShoutPay where ID=? and "
                                       "UnitID=?"),
                     {id.toLongLong(), unitId}))
        return false;
    const bool found = q->next();
    bool ofList = false;
    if (found) {
        *month = q->value(0).toString();
        ofList = !q->value(1).toString().trimmed().isEmpty();
    }
    // The values are already copied out, so the result is released before the locks are taken
    // within the same transaction.
    q->finish();
    if (!found)
        return false;
    // Month first, lists second: SettleBatch takes the keys in the same order, so two steps do not
    // wait on each other crosswise. A lock that fails is recorded as a failed step, which keeps it
    // apart from a row that was not found.
    if (!ledger::LockClientMonth(unitId, *month) || (ofList && !ledger::LockClientLists(unitId))) {
        steps.failed = true;
        return false;
    }
    return true;
}

// The marks a settled row leaves on its wage list: a received client fee,
// wages paid out.
void markList(Steps& steps, bool receivable, const QString& feeType, const QString& wageListId, const Decimal& amount,
              const QDate& date)
{
    // Two combinations leave marks: a receivable UNITFEE and a payable WAGE. Other rows pass
    // through without a statement. The results of exec are not looked at here; a failure shows in
    // steps.failed, which the callers test later.
    const QString t = feeType.trimmed().toUpper();
    if (receivable && t == QLatin1String("UNITFEE"))
        steps.exec(QStringLiteral("update B_MonthUnitFee set boolDZ='1',DZFee=?,dzDate=?,dzOprName=? where WageListID=?"),
                   {amount.toVariant(), date, OperatorInfo.OprName, wageListId});
    else if (!receivable && t == QLatin1String("WAGE"))
        steps.exec(QStringLiteral("update B_WageListOrgin set boolSendWage='1',SendDate=?,SendOprName=? where WageListID=?"),
                   {GetServerQDate(), OperatorInfo.OprName, wageListId});
}

// The balance after the movement (moved or not) and the entry that carries it.
void bookMovement(Steps& steps, bool moves, const QString& unitId, const Decimal& signedAmount,
                  feebalance::MovementEntry entry)
{
    // Does nothing after an earlier failure, so callers can chain the steps and test once before
    // the commit.
    if (steps.failed)
        return;
    // A fee type that does not move the balance still gets an entry, which then carries the
    // current balance unchanged. An invalid balance stands for a failed read or move and must not
    // reach the entry.
    Decimal balance = moves ? feebalance::MoveBalance(unitId, signedAmount, entry.feeDate, steps.check())
                            : feebalance::CurrentBalance(unitId);
    if (!balance.isValid()) {
        steps.failed = true;
        return;
    }
    if (!feebalance::WriteMovementEntry(entry, balance, steps.check()))
        steps.failed = true;
}

}  // namespace

HeldRow HoldRow(Steps& steps, const QString& id, const QString& unitId)
{
    HeldRow h;
    QString month;
    if (!lockRowMonth(steps, id, unitId, &month))
        return h;
    const LedgerRow row = readRow(steps, id);
    // The second read is made under the keys, and comparing its month with the locked one proves
    // that the right month is held. A null PayMonth causes no mismatch, since Qt treats a null and
    // an empty string as equal.
    if (steps.failed || !row.found || row.unitId != unitId || row.payMonth != month)
        return h;
    h.found = true;
    h.receivable = isReceivable(row.inOut);
    h.feeType = row.feeType;
    h.wageListId = row.wageListId;
    h.payMonth = row.payMonth;
    // Exactly "1" means settled; readRow turns a null mark into "0", so a row without a mark
    // counts as open.
    h.settled = row.boolPay == QLatin1String("1");
    return h;
}

QString AlreadySettledMessage(bool receivable)
{
    return receivable ? QStringLiteral("当前应收费用已经收费！") : QStringLiteral("当前应付费用已经付费！");
}

QString RolledBackMessage() { return QStringLiteral("提交失败,数据已回滚,请稍候继续！"); }

bool ReadAmount(const QString& text, const QString& label, Decimal* value, QString* message)
{
    // digits with at most one point, a leading minus (never "1e3", "+5", "5." or "-0")
    const Decimal d = ParseTypedAmount(text, true);
    // Needed just to satisfy the call: the bound value is dropped, and what counts is whether the
    // number fits and the message written when it does not. Text that is no number skips this test
    // and is refused by the next one.
    QVariant bound;
    if (d.isValid() && !BindTypedNumber(QString(), QString(), label, text, d, &bound, message))
        return false;   // too large for an amount of money, named
    if (!IsMoneyAmount(d)) {
        *message = label + QStringLiteral("必须是数字！");
        return false;
    }
    *value = RoundMoney(d);
    return true;
}

bool ReadDate(const QString& text, const QString& label, QDate* value, QString* message)
{
    // The text must match the pattern and name a real day: "2024-02-30" is refused, as is an empty
    // text. *value is left untouched on refusal.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        *message = label + QStringLiteral("不是有效的日期！");
        return false;
    }
    *value = d;
    return true;
}

QString PlannedSql()
{
    // The filter looks at PayFee, not at boolPay, so a row settled with an actual amount of 0
    // stays in the list. With 100 due and 0 received it shows its stored DiffFee of 100, which is
    // why the DiffFee column depends on boolPay. Choosing such a row again ends in the "already
    // settled" refusal.
    return QStringLiteral(
        "select ID,(select UnitName from E_UnitInfo u where u.UnitID=B_ShoutPay.UnitID) as UnitName,UnitID,InOut,"
        "case when lower(InOut)='in' then '应收' when lower(InOut)='out' then '应付' end as InOutMemo,"
        "WageListID,FeeType,FeeName,PayMonth,PrsNum,PrsPay,UnitPay,TotalPay,"
        "case when lower(InOut)='in' then TotalPay else 0 end as RecvTotalPay,"
        "case when lower(InOut)='out' then TotalPay else 0 end as PayTotalPay,boolPay,PayFee,"
        "case when coalesce(boolPay,'0')<>'1' then TotalPay else DiffFee end as DiffFee,"
        "PayDate,PayOprName,ByTime,ByOprName from B_ShoutPay "
        "where UnitID=? and coalesce(PayFee,0)=0 and PayMonth>=? and lower(InOut)=? and coalesce(FeeType,'')<>'' "
        "order by PayMonth,ID");
}

SqlParams PlannedParams(const QString& unitId, const QString& fromMonth, bool receivable)
{
    // The order must follow the placeholders in PlannedSql: client, month, side. The side is
    // written in lower case because the statement compares it with lower(InOut).
    return {unitId, fromMonth, receivable ? QStringLiteral("in") : QStringLiteral("out")};
}

Outcome SettleRow(const SettleInput& in, const ledger::StatementCheck& check)
{
    // The dialog's side chooses these labels and nothing else; what is booked follows the side
    // stored in the row.
    const QString dueLabel = in.receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
    const QString factLabel = in.receivable ? QStringLiteral("实收金额") : QStringLiteral("实付金额");
    // The input checks run before the transaction opens, so a typing mistake is refused without
    // holding a key that other workstations wait for.
    if (in.fee.trimmed().isEmpty())
        return refused(QStringLiteral("费用金额不可为空！"), QStringLiteral("edtFee"));
    if (in.factFee.trimmed().isEmpty())
        return refused(QStringLiteral("实际费用金额不可为空！"), QStringLiteral("edtFactFee"));
    QString message;
    Decimal fee, fact;
    if (!ReadAmount(in.fee, dueLabel, &fee, &message))
        return refused(message, QStringLiteral("edtFee"));
    if (!ReadAmount(in.factFee, factLabel, &fact, &message))
        return refused(message, QStringLiteral("edtFactFee"));
    // Both amounts are already rounded to money, so the difference has no stray decimals. With
    // 1000 due and 950 paid it is 50, with 1020 paid it is -20; either way a reason is required.
    // The amount due is the one typed, not the stored TotalPay.
    const Decimal diff = fee - fact;
    if (!diff.isZero() && in.diffReason.trimmed().isEmpty())
        return refused(QStringLiteral("差额原因不可为空！"), QStringLiteral("edtDiffReason"));
    QDate date;
    if (!ReadDate(in.feeDate, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (in.id.trimmed().isEmpty())
        return refused(QStringLiteral("当前选择的记录无效！"));

    // Every return before tx.commit() leaves the transaction uncommitted, so the row, the marks,
    // the balance and the entry are stored together or not at all.
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(RolledBackMessage()));
    Steps steps(check);
    QString month;
    const bool held = lockRowMonth(steps, in.id, in.unitId, &month);
    // Tested before held, because lockRowMonth also returns false on a failure; otherwise a
    // database error would be reported as an invalid row.
    if (steps.failed)
        return refused(RolledBackMessage());
    if (!held)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const LedgerRow row = readRow(steps, in.id);
    if (steps.failed)
        return refused(RolledBackMessage());
    // Under the keys the row must still exist, have a fee type, belong to the client and lie in
    // the month that was locked. If one of these changed meanwhile, the clerk's choice no longer
    // holds.
    if (!row.found || row.feeType.trimmed().isEmpty() || row.unitId != in.unitId || row.payMonth != month)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const bool receivable = isReceivable(row.inOut);
    if (row.boolPay == QLatin1String("1"))
        return refused(AlreadySettledMessage(receivable));
    // The condition on boolPay repeats the test above inside the statement itself, so a row
    // settled in between is not settled twice. Zero changed rows means exactly that; a failed
    // statement is caught by steps.failed before the commit.
    const int n = steps.exec(QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=?,PayDate=?,PayOprName=?,DiffFee=?,"
                                            "DiffReason=? where ID=? and coalesce(boolPay,'0')<>'1'"),
                             {fact.toVariant(), date, OperatorInfo.OprName, diff.toVariant(),
                              diff.isZero() ? QStringLiteral("") : in.diffReason.trimmed(), in.id.toLongLong()});
    if (n == 0)
        return refused(AlreadySettledMessage(receivable));
    markList(steps, receivable, row.feeType, row.wageListId, fact, date);
    // The entry and the balance take the actual amount, not the amount due. With 1000 due and 950
    // received, 950 is booked here, and the remaining 50 waits in DiffFee until HandleDifference
    // books it.
    feebalance::MovementEntry e;
    e.wageListId = row.wageListId;
    e.unitId = row.unitId;
    e.feeDate = date;
    e.feeMonth = in.feeMonth;
    e.feePrs = in.feePrs;
    (receivable ? e.feeIn : e.feeOut) = fact;
    e.feeType = row.feeType;
    e.feeRemark = in.summary;
    e.remark = in.memo;
    // The fee type decides whether the balance moves; the entry is written in both cases.
    bookMovement(steps, feebalance::SettlementMovesBalance(row.feeType), row.unitId,
                 feebalance::SignedAmount(receivable, fact), e);
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = 1;
    o.message = QStringLiteral("费用成功登记！");
    return o;
}

Outcome SettleBatch(const QString& unitId, const QStringList& ids, const ledger::StatementCheck& check)
{
    if (ids.isEmpty())
        return refused(QStringLiteral("请通过Ctrl或Shift键选择一条或多条记录！"));
    // Blank IDs are dropped here, duplicates are not: they are harmless in the "in" lists and are
    // removed when the rows are put in order. If no row can be settled, no entry is written and
    // the outcome is still ok, with rows 0.
    QList<qint64> keys;
    for (const QString& id : ids)
        if (!id.trimmed().isEmpty())
            keys << id.trimmed().toLongLong();
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(RolledBackMessage()));
    Steps steps(check);
    const QDate today = GetServerQDate();
    // Builds the placeholders of an "in" list: 3 gives "?,?,?". It needs n of at least 1, which
    // the loops over keys guarantee because they stop before an empty part.
    const auto marks = [](qsizetype n) {
        QString m = QStringLiteral("?,").repeated(int(n));
        m.chop(1);
        return m;
    };
    // Limits the parameters bound to one statement. 1200 keys run as parts of 500, 500 and 200,
    // all within the same transaction.
    constexpr qsizetype Chunk = 500;

    // the client's months of the chosen rows held first, in one order, then
    // the client's lists when a row names one, against a reversal of one of
    // them
    {
        // Months are gathered over all parts before the first one is locked, since locking part by
        // part would lose the common order. Of the lists, it matters only whether there is one: a
        // single key covers the client's lists.
        QStringList months, lists;
        for (qsizetype from = 0; from < keys.size(); from += Chunk) {
            const QList<qint64> part = keys.mid(from, Chunk);
            SqlParams params{unitId};
            for (qint64 k : part)
                params << k;
            QSqlQuery* q = nullptr;
            if (!steps.query(q,
                             QStringLiteral("select distinct coalesce(PayMonth,''),coalesce(WageListID,'') from B_ShoutPay "
                                            "where UnitID=? and ID in (%1)")
                                 .arg(marks(part.size())),
                             params))
                return refused(RolledBackMessage());
            while (q->next()) {
                months << q->value(0).toString();
                if (!q->value(1).toString().isEmpty())
                    lists << q->value(1).toString();
            }
            q->finish();
        }
        // "distinct" works within one part only, so a month found in two parts is still removed
        // here. Sorting makes two batches over the same months take the keys in the same order, so
        // neither waits for the other crosswise.
        months.removeDuplicates();
        months.sort();
        for (const QString& month : months)
            if (!ledger::LockClientMonth(unitId, month))
                return refused(RolledBackMessage());
        if (!lists.isEmpty() && !ledger::LockClientLists(unitId))
            return refused(RolledBackMessage());
    }
    // the client's open rows with a fee type settled at their amount due, in
    // one statement that hands back what the entries need; a row settled
    // meanwhile is passed over
    QHash<qint64, LedgerRow> rows;
    // The test and the change are one statement, so no separate re-read is needed: a row comes
    // back only if this batch settled it. PayFee is set to TotalPay, and DiffFee is not written.
    for (qsizetype from = 0; from < keys.size(); from += Chunk) {
        const QList<qint64> part = keys.mid(from, Chunk);
        SqlParams params{today, OperatorInfo.OprName, unitId};
        for (qint64 k : part)
            params << k;
        QSqlQuery* q = nullptr;
        if (!steps.query(q,
                         QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=TotalPay,PayDate=?,PayOprName=? where UnitID=? "
                                        "and ID in (%1) and coalesce(boolPay,'0')<>'1' and coalesce(FeeType,'')<>'' "
                                        "returning ID,InOut,FeeType,FeeName,WageListID,PayMonth,TotalPay")
                             .arg(marks(part.size())),
                         params))
            return refused(RolledBackMessage());
        while (q->next()) {
            // Just the columns needed for marks and entries are filled; boolPay, boolDiffDo and
            // diffFee keep their defaults and must not be relied on below.
            LedgerRow r;
            r.found = true;
            r.unitId = unitId;
            r.inOut = q->value(1).toString();
            r.feeType = q->value(2).toString();
            r.feeName = q->value(3).toString();
            r.wageListId = q->value(4).toString();
            r.payMonth = q->value(5).toString();
            r.totalPay = MoneyFromVariant(q->value(6));
            if (!r.totalPay.isValid())
                r.totalPay = Decimal::fromInt(0);
            rows.insert(q->value(0).toLongLong(), r);
        }
        q->finish();
    }
    // the rows in the order chosen, each once
    std::vector<std::pair<qint64, LedgerRow>> done;
    // The update returns rows in no promised order, so the chosen order is restored from keys.
    // Keys 7, 3, 7, 9 with row 9 already settled give 7, 3: the repeat is skipped by seen, and 9
    // is missing from rows.
    QSet<qint64> seen;
    Decimal movement = Decimal::fromInt(0);
    // Kept apart from the sum, because signed amounts can cancel out: a movement of 0 does not
    // show that no row moves the balance.
    bool moves = false;
    for (qint64 k : keys) {
        if (seen.contains(k) || !rows.contains(k))
            continue;
        seen.insert(k);
        const LedgerRow& r = rows[k];
        done.emplace_back(k, r);
        markList(steps, isReceivable(r.inOut), r.feeType, r.wageListId, r.totalPay, today);
        if (feebalance::SettlementMovesBalance(r.feeType)) {
            movement = movement + feebalance::SignedAmount(isReceivable(r.inOut), r.totalPay);
            moves = true;
        }
    }
    // Picks up failures of the marks written in the loop, before the balance is touched.
    if (steps.failed)
        return refused(RolledBackMessage());
    // the balance moved once; each entry carries the balance after its own row
    Decimal balance = moves ? feebalance::MoveBalance(unitId, movement, today, steps.check()) : feebalance::CurrentBalance(unitId);
    if (!balance.isValid())
        return refused(RolledBackMessage());
    // Goes back to the balance before the batch so that the entries can build it up again. If it
    // was 1000 and the signed amounts are +200 and -50, the move returns 1150; taking off 150
    // gives 1000, and the entries carry 1200 and 1150. The last entry thus agrees with the balance
    // just stored.
    balance = balance - (moves ? movement : Decimal::fromInt(0));
    // These 13 columns, the 13 placeholders and the values streamed into params must stay in step;
    // a column added in one place must be added in all three, at the same position.
    const QString cols = QStringLiteral("(WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,FeeRemark,FeeBalance,ByTime,"
                                        "ByPrsName,Remark)");
    const QVariant zero = Decimal::fromInt(0).toVariant();
    // Each entry binds 13 values, so a full part binds 1300.
    constexpr size_t EntryChunk = 100;
    for (size_t from = 0; from < done.size(); from += EntryChunk) {
        const size_t to = std::min(done.size(), from + EntryChunk);
        SqlParams params;
        QStringList values;
        for (size_t i = from; i < to; ++i) {
            // The running balance continues from one part to the next, so the rows must be taken
            // strictly in the order of done. A row whose fee type does not move the balance
            // repeats the value of the row before it.
            const LedgerRow& r = done[i].second;
            const bool receivable = isReceivable(r.inOut);
            if (feebalance::SettlementMovesBalance(r.feeType))
                balance = balance + feebalance::SignedAmount(receivable, r.totalPay);
            // Unlike in SettleRow, where the dialog supplies them, the month and the summary come
            // from the row, the person is the current operator and the remark is fixed.
            params << r.wageListId << unitId << today << r.payMonth << OperatorInfo.OprName
                   << (receivable ? r.totalPay.toVariant() : zero) << (receivable ? zero : r.totalPay.toVariant()) << r.feeType
                   << r.feeName << balance.toVariant() << today << OperatorInfo.OprName << QStringLiteral("批量登记");
            values << QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?)");
        }
        if (steps.exec(QStringLiteral("insert into B_UnitFeeInOut ") + cols + QStringLiteral(" values ") +
                           values.join(QLatin1Char(',')),
                       params) < 0)
            return refused(RolledBackMessage());
    }
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    // Counts the rows really settled, which can be fewer than the IDs passed in.
    o.rows = int(done.size());
    o.message = QStringLiteral("费用批量登记成功！");
    return o;
}

QString DifferencesSql()
{
    // The conditions match those HandleDifference tests again: settled, a difference other than 0,
    // not yet handled. A row leaves the list once BoolDiffDo is '1', although its DiffFee stays
    // stored.
    return QStringLiteral(
        "select ID,(select UnitName from E_UnitInfo u where u.UnitID=B_ShoutPay.UnitID) as UnitName,UnitID,InOut,"
        "case when lower(InOut)='in' then '应收' when lower(InOut)='out' then '应付' end as InOutMemo,"
        "WageListID,FeeType,FeeName,PayMonth,PrsNum,PrsPay,UnitPay,TotalPay,"
        "case when lower(InOut)='in' then TotalPay else 0 end as RecvTotalPay,"
        "case when lower(InOut)='out' then TotalPay else 0 end as PayTotalPay,"
        "case when lower(InOut)='in' then PayFee else 0 end as RecvPayFee,"
        "case when lower(InOut)='out' then PayFee else 0 end as PayPayFee,"
        "boolPay,PayFee,PayDate,PayOprName,DiffFee,DiffReason,ByTime,ByOprName from B_ShoutPay "
        "where UnitID=? and coalesce(boolPay,'0')='1' and coalesce(DiffFee,0)<>0 and coalesce(BoolDiffDo,'0')='0' "
        "order by PayMonth,ID");
}

Outcome HandleDifference(const DifferenceInput& in, const ledger::StatementCheck& check)
{
    QString message;
    QDate date;
    if (!ReadDate(in.feeDate, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (in.id.trimmed().isEmpty())
        return refused(QStringLiteral("当前选择的记录无效！"));
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(RolledBackMessage()));
    Steps steps(check);
    QString month;
    // Takes the same keys as a settlement, so handling a difference and settling in the same
    // client month wait for each other.
    const bool held = lockRowMonth(steps, in.id, in.unitId, &month);
    if (steps.failed)
        return refused(RolledBackMessage());
    if (!held)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const LedgerRow row = readRow(steps, in.id);
    if (steps.failed)
        return refused(RolledBackMessage());
    if (!row.found || row.unitId != in.unitId || row.payMonth != month)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const QString handled = QStringLiteral("该差额已经处理，不能重复处理！");
    // One message covers three states: handled already, not settled (any more), or without a
    // difference. In each of them there is nothing to book.
    if (row.boolDiffDo == QLatin1String("1") || row.boolPay != QLatin1String("1") || row.diffFee.isZero())
        return refused(handled);
    // The condition repeats the handled and settled tests, so two clerks handling the same
    // difference cannot both book it. PayOprName now names the operator who handled the
    // difference, in place of the one who settled; PayFee and DiffFee keep their values.
    const int n = steps.exec(QStringLiteral("update B_ShoutPay set BoolDiffDo='1',DiffDoResult=?,DiffDoDate=?,PayOprName=? "
                                            "where ID=? and coalesce(BoolDiffDo,'0')='0' and coalesce(boolPay,'0')='1'"),
                             {in.handling, date, OperatorInfo.OprName, in.id.toLongLong()});
    if (n == 0)
        return refused(handled);
    const bool receivable = isReceivable(row.inOut);
    // The stored difference goes to the side of the row with its own sign. After 1000 due and 950
    // received, 50 is added to feeIn, so the two entries total 1000; after 1020 received, feeIn
    // gets -20. The marks on the wage list are left alone, so DZFee keeps the amount settled.
    feebalance::MovementEntry e;
    e.wageListId = row.wageListId;
    e.unitId = row.unitId;
    e.feeDate = date;
    e.feeMonth = in.feeMonth;
    e.feePrs = in.feePrs;
    (receivable ? e.feeIn : e.feeOut) = row.diffFee;
    e.feeType = row.feeType;
    e.feeRemark = in.summary;
    e.remark = in.handling;
    // Passes true where SettleRow asks the balance rule, so the difference moves the balance even
    // for a fee type whose settlement did not.
    bookMovement(steps, true, row.unitId, feebalance::SignedAmount(receivable, row.diffFee), e);
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = 1;
    o.message = QStringLiteral("费用成功登记！");
    return o;
}

}  // namespace settlement
