/*
 * Carries a maternity case from its filing to the payments over two tables: B_MediZYBX holds the
 * filing with its reimbursement, B_MediSYJT the allowance. In B_MediSYJT a 'Shoud' row is the
 * entitlement, and 'Fact' rows are receipts that point to it through ShoudID. RegisterFiling
 * creates the filing and its entitlement; from there each goes through its own steps up to its
 * hand-out. Changes made of several statements share one transaction, and conditions on the row's
 * state stand in the statements themselves, so a list read earlier does not decide what is
 * changed. The last part builds the statements of the query windows and prints.
 */
#include "insurance/logic/medical_affairs.h"

#include "foundation/column_checks.h"
#include "foundation/id_table.h"

#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/step_failure.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

namespace medical {

namespace {
// Null counts as not set: a plain <>'1' would give null for a null column and drop the row. The
// result is a condition without a leading "and", so callers place it last or join it themselves.
QString flagOff(const QString& column) { return QStringLiteral("coalesce(%1,'0')<>'1'").arg(column); }

// One row of a query as values by position; false when there is none.
bool readRow(const QString& sql, const SqlParams& params, QVariantList* row)
{
    // A statement that fails and one that finds nothing both give false, and *row is then left as
    // it was. Callers read the values by their place in the select list, so a column added in the
    // middle shifts the indexes they use.
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params) || !q.next())
        return false;
    row->clear();
    for (int i = 0; i < q.record().count(); ++i)
        row->append(q.value(i));
    return true;
}

Decimal money(const QVariant& v)
{
    const Decimal d = MoneyFromVariant(v);
    // An amount that cannot be read, such as a missing one, counts as zero, so the sums and
    // comparisons below need no case of their own for it.
    return d.isValid() ? d : Decimal::fromInt(0);
}

// The text promises that nothing was changed, so it suits only steps that run as a whole or not at
// all.
QString notDone(const QString& action) { return action + QStringLiteral("失败，本次操作未做任何修改！"); }

// Runs the statements of `step` in one transaction; false (rolled back) when
// one of them fails (its error has been shown) or the commit does. A
// transaction that cannot start is told here: `failedText`, the step's own
// text, then why; *started says whether it did.
template <class F>
bool inTransaction(const QString& failedText, F step, bool* started = nullptr)
{
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // Set before any return, so a caller can tell a transaction that never began from a step that
    // refused.
    if (started)
        *started = tx.started();
    if (!tx.started()) {
        MsgBox(WithTransactionReason(failedText), QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return false;
    }
    // Leaving without commit makes the guard undo what the step has written so far. A step can
    // therefore return false at any point, without cleaning up.
    if (!step())
        return false;
    return tx.commit();
}
}  // namespace

// The kind is a system parameter, A04 when none is set. *kind is filled even when the result is
// false, so that the caller can show the wrong value through BadKindMessage.
bool MediKind(QString* kind)
{
    *kind = GetSysPara(QStringLiteral("MediCreate"), QStringLiteral("A04")).trimmed();
    return IsInsureKind(*kind);
}

QString BadKindMessage(const QString& kind)
{
    return QStringLiteral("医疗保险代码“%1”不是A01至A06之一，请在系统参数中改正！").arg(kind);
}

// ---- filing -----------------------------------------------------------------------

Lookup FindPerson(const QString& kind, const QString& number, Person* person)
{
    *person = Person();
    // A blank number is told apart from an unknown one, and this is tested first: with a wrong
    // kind, too, an empty field gives Empty.
    const QString typed = number.trimmed();
    if (typed.isEmpty())
        return Lookup::Empty;
    // The kind is put into the column names Prs%1Code and %1Basic below, so nothing but a known
    // kind may go further.
    if (!IsInsureKind(kind))
        return Lookup::NotFound;
    QVariantList r;
    // If several persons carry the same number, the first by PrsID is taken, and the same one each
    // time. A failed query is reported to the caller as NotFound.
    if (!readRow(QStringLiteral("select PrsID, UnitID, UnitName, PrsName, Sex, PrsCode, Prs%1Code, %1Basic "
                                "from E_UnitPerson where Prs%1Code=? order by PrsID")
                     .arg(kind),
                 {typed}, &r))
        return Lookup::NotFound;
    person->prsID = r[0].toString();
    person->unitID = r[1].toString();
    person->unitName = r[2].toString();
    person->prsName = r[3].toString();
    person->sex = r[4].toString();
    person->prsCode = r[5].toString();
    person->mediCode = r[6].toString();
    // Kept as the raw value, so a base that is missing stays different from a base of zero.
    person->mediBasic = r[7];
    return Lookup::Found;
}

// Writes the filing and its entitlement together: either both rows exist afterwards or neither.
// *filingId is set only after the commit, so the caller does not get the id of a row that was
// rolled back.
Registration RegisterFiling(const QString& kind, const Person& person, QVariant* filingId)
{
    if (person.prsID.isEmpty())
        return Registration::NoPerson;
    if (!IsInsureKind(kind))
        return Registration::Failed;
    QVariantList unit;
    // A company that cannot be found does not stop the filing; its code and name are then stored
    // empty. The name comes from E_UnitInfo and not from person.unitName.
    if (!readRow(QStringLiteral("select Unit%1Code, UnitName from E_UnitInfo where UnitID=?").arg(kind), {person.unitID},
                 &unit))
        unit = {QString(), QString()};
    const QString unitCode = unit[0].toString(), unitName = unit[1].toString();
    const QString byDate = GetServerDate();
    const QString opr = OperatorInfo.OprName;
    QVariant id;
    bool started = false;
    const bool ok = inTransaction(kSaveFailedText, [&] {
        QSqlQuery q(Connection());
        // The filing goes first because the entitlement needs its Id, which the insert hands back.
        // FeeTotal starts at 0, so HandOutReimbursement finds the filing ready only after a fee
        // above zero has been entered.
        if (!OpenQuery(q,
                       QStringLiteral("insert into B_MediZYBX (UnitID, UnitName, PrsID, UnitMediCode, PrsMediCode, PrsName, "
                                      "Sex, ByDate, ByOprName, FeeTotal, ZZReason, Reason, ZLCount, PJTotalCount, PJZYCount) "
                                      "values (?,?,?,?,?,?,?,?,?,0,?,?,7,1,1) returning Id"),
                       {person.unitID, unitName, person.prsID, unitCode, person.mediCode, person.prsName, person.sex, byDate,
                        opr, QStringLiteral("生育"), QStringLiteral("正常生产")})
            || !q.next())
            return false;
        id = q.value(0);
        // ZYBXID is the link by which CancelFiling finds this row again. With FeeShoudPay and
        // FeePay both 0 the entitlement is neither due nor fully received, so it waits until
        // SaveEntitlement gives it an amount.
        return ExecSQLCmd(QStringLiteral("insert into B_MediSYJT (UnitID, UnitName, PrsID, UnitMediCode, PrsMediCode, "
                                         "PrsName, Sex, ByDate, ByOprName, ShoudFact, FeeShoudPay, FeePay, FeeType, ZYBXID) "
                                         "values (?,?,?,?,?,?,?,?,?,'Shoud',0,0,'',?)"),
                          {person.unitID, unitName, person.prsID, unitCode, person.mediCode, person.prsName, person.sex,
                           byDate, opr, id});
    }, &started);
    if (!ok)
        return started ? Registration::Failed : Registration::NotStarted;
    if (filingId)
        *filingId = id;
    return Registration::Registered;
}

bool ConfirmFilings(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    // All the ids succeed or none does. The flag condition leaves a filing confirmed earlier as it
    // is.
    return inTransaction(notDone(QStringLiteral("备案")), [&] {
        for (const QString& id : ids)
            if (!ExecSQLCmd(QStringLiteral("update B_MediZYBX set boolBACheck='1' where Id=? and ") + flagOff("boolBACheck"),
                            {id}))
                return false;
        return true;
    });
}

bool ApproveFilings(const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    // Read once before the loop, so all filings approved together carry the same date.
    const QString byDate = GetServerDate();
    return inTransaction(notDone(QStringLiteral("审批")), [&] {
        for (const QString& id : ids)
            if (!ExecSQLCmd(QStringLiteral("update B_MediZYBX set boolAudit='1', AuditByOprName=?, AuditByDate=? "
                                           "where Id=? and boolBACheck='1' and ")
                                + flagOff("boolAudit"),
                            {OperatorInfo.OprName, byDate, id}))
                return false;
        return true;
    });
}

// Deletes a filing together with its entitlement. It stops when the reimbursement was handed out
// or money has come in for the allowance, and the reason leaves the step through result, which
// stays Failed for a plain SQL failure.
Cancel CancelFiling(const QVariant& id)
{
    Cancel result = Cancel::Failed;
    const bool ok = inTransaction(notDone(QStringLiteral("撤销")), [&] {
        QVariantList filing;
        if (!readRow(QStringLiteral("select coalesce(BoolDone,'0'), PrsID from B_MediZYBX where Id=?"), {id}, &filing)) {
            result = Cancel::Missing;
            return false;
        }
        if (filing[0].toString() == QLatin1String("1")) {
            result = Cancel::HandedOut;
            return false;
        }
        // its own entitlement, by the link
        QSqlQuery own(Connection());
        // Money shows in two places, the FeePay total on the entitlement and the receipts that
        // name it in ShoudID. Either one is enough to refuse, for deleting the entitlement would
        // leave those receipts pointing to nothing.
        if (!OpenQuery(own, QStringLiteral("select e.Id, e.FeePay, (select count(*) from B_MediSYJT f where f.ShoudID=e.Id) "
                                           "from B_MediSYJT e where e.ShoudFact='Shoud' and e.ZYBXID=?"),
                       {id}))
            return false;
        QVariantList entitlements;
        while (own.next()) {
            if (!money(own.value(1)).isZero() || own.value(2).toInt() > 0) {
                result = Cancel::MoneyReceived;
                return false;
            }
            entitlements << own.value(0);
        }
        // No linked entitlement was found, so the search goes on by person and takes only rows
        // without a link and without money.
        if (entitlements.isEmpty()) {
            // a filing from before the link: the person's one unlinked entitlement with nothing received
            QSqlQuery older(Connection());
            if (!OpenQuery(older, QStringLiteral("select Id from B_MediSYJT e where ShoudFact='Shoud' and ZYBXID is null "
                                                 "and PrsID=? and coalesce(FeePay,0)=0 and ")
                                      + flagOff("BoolDone")
                                      + QStringLiteral(" and not exists (select 1 from B_MediSYJT f where f.ShoudID=e.Id)"),
                           {filing[1]}))
                return false;
            QVariantList found;
            while (older.next())
                found << older.value(0);
            // With two or more candidates nothing shows which one belongs to this filing. Then
            // none is deleted, and only the filing itself goes.
            if (found.size() == 1)
                entitlements = found;
        }
        for (const QVariant& e : entitlements)
            if (!ExecSQLCmd(QStringLiteral("delete from B_MediSYJT where Id=? and ShoudFact='Shoud'"), {e}))
                return false;
        // The hand-out flag is tested once more in the delete itself, so that a filing marked as
        // handed out is not removed by it.
        if (!ExecSQLCmd(QStringLiteral("delete from B_MediZYBX where Id=? and ") + flagOff("BoolDone"), {id}))
            return false;
        result = Cancel::Cancelled;
        return true;
    });
    // result may already say Cancelled when the commit then fails; nothing was deleted in that
    // case, so it is turned into Failed. The refusals pass through unchanged.
    return ok ? Cancel::Cancelled : (result == Cancel::Cancelled ? Cancel::Failed : result);
}

// Removes only the B_MediZYBX row and leaves the entitlement in place, unlike CancelFiling. As one
// statement it needs no transaction of its own; the read before it serves to name the reason for a
// refusal.
Cancel CancelReimbursement(const QVariant& id)
{
    QVariantList filing;
    if (!readRow(QStringLiteral("select coalesce(BoolDone,'0') from B_MediZYBX where Id=?"), {id}, &filing))
        return Cancel::Missing;
    if (filing[0].toString() == QLatin1String("1"))
        return Cancel::HandedOut;
    return ExecSQLCmd(QStringLiteral("delete from B_MediZYBX where Id=? and ") + flagOff("BoolDone"), {id})
               ? Cancel::Cancelled
               : Cancel::Failed;
}

// The counterpart for the allowance: only the 'Shoud' row goes and the filing stays. A receipt's
// Id does not match, because the query asks for ShoudFact='Shoud', and so ends as Missing.
Cancel CancelEntitlement(const QVariant& id)
{
    Cancel result = Cancel::Failed;
    const bool ok = inTransaction(notDone(QStringLiteral("撤销")), [&] {
        QVariantList row;
        if (!readRow(QStringLiteral("select e.FeePay, (select count(*) from B_MediSYJT f where f.ShoudID=e.Id) "
                                    "from B_MediSYJT e where e.Id=? and e.ShoudFact='Shoud'"),
                     {id}, &row)) {
            result = Cancel::Missing;
            return false;
        }
        // The receipts are counted as well as the total, so an entitlement with FeePay 0 but one
        // linked receipt is still refused.
        if (!money(row[0]).isZero() || row[1].toInt() > 0) {
            result = Cancel::MoneyReceived;
            return false;
        }
        if (!ExecSQLCmd(QStringLiteral("delete from B_MediSYJT where Id=? and ShoudFact='Shoud' and coalesce(FeePay,0)=0"),
                        {id}))
            return false;
        result = Cancel::Cancelled;
        return true;
    });
    return ok ? Cancel::Cancelled : (result == Cancel::Cancelled ? Cancel::Failed : result);
}

// ---- reimbursement checks and hand-out --------------------------------------------

QString CheckFlag(CheckStep step)
{
    switch (step) {
    case CheckStep::FinanceAudit: return QStringLiteral("BoolFinaAudit");
    case CheckStep::FinanceManager: return QStringLiteral("BoolFinaCheck");
    case CheckStep::Leader: break;
    }
    return QStringLiteral("BoolAdminCheck");
}

// A step waits for the flag of the step before it and for its own still being off. A filing with
// BoolFinaAudit '1' and BoolFinaCheck null waits for the finance manager and is not yet visible to
// the leader's step.
QString CheckWaiting(CheckStep step)
{
    switch (step) {
    case CheckStep::FinanceAudit: return flagOff("BoolFinaAudit");
    case CheckStep::FinanceManager: return QStringLiteral("BoolFinaAudit='1' and ") + flagOff("BoolFinaCheck");
    case CheckStep::Leader: break;
    }
    return QStringLiteral("BoolFinaCheck='1' and ") + flagOff("BoolAdminCheck");
}

bool SaveChecks(CheckStep step, const QStringList& ids)
{
    if (ids.isEmpty())
        return true;
    return inTransaction(notDone(QStringLiteral("审核")), [&] {
        for (const QString& id : ids)
            if (!ExecSQLCmd(QStringLiteral("update B_MediZYBX set %1='1' where Id=? and %2").arg(CheckFlag(step), CheckWaiting(step)),
                            {id}))
                return false;
        return true;
    });
}

// Only looks at the input, without touching the database. The order decides what the user hears
// first: no row, then no receiver, then no date. Done here means "nothing speaks against it", not
// that anything was handed out.
HandOut CheckHandOut(bool hasRow, const QString& receiver, const QDate& date)
{
    if (!hasRow)
        return HandOut::NoFee;
    if (receiver.trimmed().isEmpty())
        return HandOut::NoReceiver;
    if (!date.isValid())
        return HandOut::NoDate;
    return HandOut::Done;
}

HandOut HandOutReimbursement(const QVariant& id, const QString& receiver, const QDate& date)
{
    const HandOut refusal = CheckHandOut(id.isValid(), receiver, date);
    if (refusal != HandOut::Done)
        return refusal;
    HandOut result = HandOut::Failed;
    // Serves both the test and the update, so the two cannot drift apart. It holds one mark, the
    // Id, which stands after the marks of the set list; the id is therefore the last value bound.
    const QString waiting = QStringLiteral("Id=? and boolBACheck='1' and coalesce(FeeTotal,0)>0 and ") + flagOff("BoolDone");
    const bool ok = inTransaction(notDone(QStringLiteral("领取")), [&] {
        // The test gives a filing that is no longer ready its own answer, Gone, which the update
        // alone would not tell from a failure.
        if (!RecordExists(QStringLiteral("select Id from B_MediZYBX where ") + waiting, {id})) {
            result = HandOut::Gone;
            return false;
        }
        // The column names are easily mixed up: DoneOprName and DoneDate take the receiver and the
        // date given, DoneByOprName and DoneByDate the operator and the server's date.
        return ExecSQLCmd(QStringLiteral("update B_MediZYBX set BoolDone='1', DoneOprName=?, DoneDate=?, DoneByOprName=?, "
                                         "DoneByDate=? where ")
                              + waiting,
                          {receiver.trimmed(), date.toString(Qt::ISODate), OperatorInfo.OprName, GetServerDate(), id});
    });
    return ok ? HandOut::Done : result;
}

// ---- allowance --------------------------------------------------------------------

QString DueCondition()
{
    // Still open: owed 3000 with 1000 received is due, 3000 with 3000 is not. An entitlement
    // without an amount yet, 0 against 0, is not due either, so no receipt can be registered for
    // it.
    return QStringLiteral("ShoudFact='Shoud' and coalesce(FeePay,0)<coalesce(FeeShoudPay,0) and ") + flagOff("BoolDone");
}

QString FullyReceivedCondition()
{
    // The amount must be above zero, or each new entitlement with 0 owed and 0 received would
    // count as paid in full. Whether it was already paid out is not part of this; callers add the
    // BoolDone test themselves.
    return QStringLiteral("ShoudFact='Shoud' and coalesce(FeeShoudPay,0)>0 and coalesce(FeePay,0)=coalesce(FeeShoudPay,0)");
}

// Takes the edited fields by name, checks all of them and only then opens the transaction, so one
// bad field keeps the others from being saved too. Names are compared without regard to case, and
// a name outside the four handled here ends in Failed.
EntitlementSave SaveEntitlement(const QVariant& id, const QHash<QString, QString>& values)
{
    TRecordColumns cols;
    bool payableGiven = false;
    Decimal payable;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString field = it.key();
        const QString text = it.value().trimmed();
        if (field.compare(QLatin1String("FeeShoudPay"), Qt::CaseInsensitive) == 0) {
            payable = Decimal::fromString(text);
            if (!payable.isValid())
                return EntitlementSave::BadAmount;
            // an amount too large for the column is refused, never bound as NULL
            QVariant bound;
            if (!BindTypedNumber(QStringLiteral("B_MediSYJT"), QStringLiteral("FeeShoudPay"), QString(), text, payable, &bound,
                                 nullptr))
                return EntitlementSave::BadAmount;
            // Rounded after the bound value was made; this copy serves the comparison with the
            // money already received. That comparison waits until the row has been read inside the
            // transaction.
            payable = RoundMoney(payable);
            payableGiven = true;
            cols.set(QStringLiteral("FeeShoudPay"), bound);
        } else if (field.compare(QLatin1String("MediBasic"), Qt::CaseInsensitive) == 0) {
            const Decimal base = Decimal::fromString(text);
            QVariant bound;
            // A blank base is let through as a way to clear the field; text that is no number, or
            // a negative one, is refused.
            if (!text.isEmpty() && (!base.isValid() || base.isNegative()))
                return EntitlementSave::BadAmount;
            if (!BindTypedNumber(QStringLiteral("B_MediSYJT"), QStringLiteral("MediBasic"), QString(), text, base, &bound, nullptr))
                return EntitlementSave::BadAmount;
            cols.set(QStringLiteral("MediBasic"), bound);
        } else if (field.compare(QLatin1String("DayCount"), Qt::CaseInsensitive) == 0) {
            bool isInt = false;
            const int days = text.toInt(&isInt);
            if (!text.isEmpty() && (!isInt || days < 0))
                return EntitlementSave::BadAmount;
            // Blank becomes null, which ComputePayOuts passes over, since it asks for DayCount>0.
            cols.set(QStringLiteral("DayCount"), text.isEmpty() ? QVariant() : QVariant(days));
        } else if (field.compare(QLatin1String("FeeType"), Qt::CaseInsensitive) == 0) {
            cols.set(QStringLiteral("FeeType"), it.value());
        } else {
            return EntitlementSave::Failed;   // not a typed column of the entitlement
        }
    }
    // Nothing to change counts as saved, and no statement without columns is built.
    if (cols.isEmpty())
        return EntitlementSave::Saved;
    if (!cols.fits(QStringLiteral("B_MediSYJT")))
        return EntitlementSave::BadAmount;
    EntitlementSave result = EntitlementSave::Failed;
    const bool ok = inTransaction(notDone(QStringLiteral("保存")), [&] {
        QVariantList row;
        if (!readRow(QStringLiteral("select FeePay from B_MediSYJT where Id=? and ShoudFact='Shoud'"), {id}, &row)) {
            result = EntitlementSave::Gone;
            return false;
        }
        // The amount owed may not fall below what has come in. With 1000 received, 800 is refused
        // and 1000 accepted, which then makes the entitlement fully received. A negative amount
        // fails here too when nothing has been received.
        if (payableGiven && payable < money(row[0])) {
            result = EntitlementSave::BelowReceived;
            return false;
        }
        SqlParams params = cols.values();
        // The id goes behind the column values because its mark stands in the where clause, after
        // the set list.
        params << id;
        return ExecSQLCmd(cols.updateSql(QStringLiteral("B_MediSYJT"), QStringLiteral("Id")), params);
    });
    return ok ? EntitlementSave::Saved : result;
}

// Books money that came in for an entitlement: a 'Fact' row records the single receipt, and the
// entitlement's FeePay carries the running total. Both are written in one transaction, because the
// due and fully received conditions read only the total.
Receipt RegisterReceipt(const QVariant& entitlementId, const QString& amountText, const QDate& day)
{
    if (!entitlementId.isValid())
        return Receipt::NotDue;
    Decimal amount = Decimal::fromString(amountText.trimmed());
    if (!amount.isValid())
        return Receipt::BadAmount;
    // Tested before rounding; RoundMoney would otherwise hide the extra decimals and a different
    // amount than the typed one would be booked.
    if (!IsMoneyAmount(amount))
        return Receipt::TooManyDecimals;
    amount = RoundMoney(amount);
    // Tested after rounding, so the amount compared is the one that will be stored.
    if (amount <= Decimal::fromInt(0))
        return Receipt::NotPositive;
    Receipt result = Receipt::Failed;
    bool started = false;
    const bool ok = inTransaction(kSaveFailedText, [&] {
        QVariantList e;
        // The due condition stands in the read, so an entitlement that is settled, paid out or
        // gone gives NotDue. The person and company columns are read along to be copied into the
        // receipt.
        if (!readRow(QStringLiteral("select UnitID, UnitName, PrsID, UnitMediCode, PrsMediCode, PrsName, Sex, FeeShoudPay, "
                                    "FeePay from B_MediSYJT where Id=? and ")
                         + DueCondition(),
                     {entitlementId}, &e)) {
            result = Receipt::NotDue;
            return false;
        }
        const Decimal received = money(e[8]);
        // Of 3000 owed with 1000 received, 2000 are open: 2000 is accepted and settles the
        // entitlement, 2000.01 is refused. FeePay therefore does not rise above FeeShoudPay
        // through a receipt.
        if (amount > money(e[7]) - received) {
            result = Receipt::AboveOutstanding;
            return false;
        }
        // The receipt repeats the entitlement's person and company, so it can be listed and
        // printed by itself. DoneDate takes the day of the receipt and may stay null, while ByDate
        // records the server's date.
        if (!ExecSQLCmd(QStringLiteral("insert into B_MediSYJT (UnitID, UnitName, PrsID, UnitMediCode, PrsMediCode, PrsName, "
                                       "Sex, ByDate, ByOprName, ShoudFact, FeePay, FeeType, BoolDone, DoneOprName, DoneDate, "
                                       "ShoudID) values (?,?,?,?,?,?,?,?,?,'Fact',?,'','0','',?,?)"),
                        {e[0], e[1], e[2], e[3], e[4], e[5], e[6], GetServerDate(), OperatorInfo.OprName,
                         amount.toVariant(), day.isValid() ? QVariant(day.toString(Qt::ISODate)) : QVariant(),
                         entitlementId}))
            return false;
        // The new total comes from the value read above, so this read and this write have to stay
        // in the same transaction.
        return ExecSQLCmd(QStringLiteral("update B_MediSYJT set FeePay=? where Id=?"),
                          {(received + amount).toVariant(), entitlementId});
    }, &started);
    return ok ? Receipt::Saved : started ? result : Receipt::NotStarted;
}

QString ReceiptsSql()
{
    // The single mark is the entitlement's Id. A receipt without ShoudID is matched by PrsMediCode
    // instead, so it shows under each entitlement with that code; a linked one shows only under
    // its own.
    return QStringLiteral(
        "select f.Id, f.PrsMediCode, f.PrsName, f.FeePay, f.Sex, f.UnitMediCode, f.UnitName, f.ByDate, f.DoneDate "
        "from B_MediSYJT f join B_MediSYJT e on e.Id=? "
        "where f.ShoudFact='Fact' and (f.ShoudID=e.Id or (f.ShoudID is null and f.PrsMediCode=e.PrsMediCode)) "
        "order by f.Id");
}

// The allowance for a number of days, taking the base as the amount for 30 days. Without days or
// without a usable base it returns a default Decimal.
Decimal PayOutAmount(const Decimal& base, int days)
{
    if (days <= 0 || !base.isValid())
        return Decimal();
    // days / 30 carried to six decimals and cut there, as the server's
    // decimal division did
    const Decimal quotient = Decimal::fromInt(qint64(days) * 1000000 / 30).dividedBy(1000000, 6);
    return RoundMoney(base * quotient);
}

// Works out FactFeePay for the entitlements that are fully received and not yet paid out. An
// amount computed before is computed again, so a corrected base or day count takes effect until
// the pay-out.
bool ComputePayOuts(const QString& kind)
{
    if (!IsInsureKind(kind))
        return false;
    const QString waiting = FullyReceivedCondition() + QStringLiteral(" and ") + flagOff("BoolDone");
    return inTransaction(notDone(QStringLiteral("计算")), [&] {
        // Runs first because the amounts below need the base. Only a missing base is filled from
        // the person's row; one entered through SaveEntitlement stays.
        if (!ExecSQLCmd(QStringLiteral("update B_MediSYJT set MediBasic=(select p.%1Basic from E_UnitPerson p "
                                       "where p.PrsID=B_MediSYJT.PrsID order by p.PrsID limit 1) where MediBasic is null and ")
                            .arg(kind)
                        + waiting))
            return false;
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select Id, MediBasic, DayCount from B_MediSYJT where DayCount>0 and ") + waiting))
            return false;
        struct Row {
            QVariant id, amount;
        };
        // The amounts are collected before the first update, so the table is not changed while the
        // select on it is still being read.
        std::vector<Row> rows;
        while (q.next()) {
            const Decimal amount = PayOutAmount(MoneyFromVariant(q.value(1)), q.value(2).toInt());
            rows.push_back({q.value(0), amount.toVariant()});
        }
        for (const Row& r : rows)
            if (!ExecSQLCmd(QStringLiteral("update B_MediSYJT set FactFeePay=? where Id=?"), {r.amount, r.id}))
                return false;
        return true;
    });
}

// The same order of questions as CheckHandOut, with "not computed" in the first place. It looks
// only at what it is given, so the caller has to find out beforehand whether an amount exists.
PayOut CheckPayOut(bool computed, const QString& receiver, const QDate& date)
{
    if (!computed)
        return PayOut::NotComputed;
    if (receiver.trimmed().isEmpty())
        return PayOut::NoReceiver;
    if (!date.isValid())
        return PayOut::NoDate;
    return PayOut::Done;
}

PayOut PayOutEntitlement(const QVariant& id, const QString& receiver, const QDate& date)
{
    // Requires a computed amount, all the money received and no earlier pay-out. As in the
    // reimbursement's hand-out, it serves test and update alike, and its Id mark comes last.
    const QString waiting = QStringLiteral("Id=? and FactFeePay is not null and ") + FullyReceivedCondition()
                            + QStringLiteral(" and ") + flagOff("BoolDone");
    const QString paidOut = QStringLiteral("select Id from B_MediSYJT where Id=? and BoolDone='1'");
    // Asked first because a paid-out entitlement no longer meets the waiting condition and would
    // otherwise be reported as not computed.
    if (id.isValid() && RecordExists(paidOut, {id}))
        return PayOut::PaidOut;
    const PayOut refusal =
        CheckPayOut(id.isValid() && RecordExists(QStringLiteral("select Id from B_MediSYJT where ") + waiting, {id}),
                    receiver, date);
    if (refusal != PayOut::Done)
        return refusal;
    PayOut result = PayOut::Failed;
    const bool ok = inTransaction(notDone(QStringLiteral("领取")), [&] {
        // The state is tested again because it may have changed since the checks above, which ran
        // outside the transaction. Another pay-out in between gives PaidOut; any other change,
        // such as a new amount owed, gives Gone.
        if (!RecordExists(QStringLiteral("select Id from B_MediSYJT where ") + waiting, {id})) {
            result = RecordExists(paidOut, {id}) ? PayOut::PaidOut : PayOut::Gone;
            return false;
        }
        return ExecSQLCmd(QStringLiteral("update B_MediSYJT set BoolDone='1', DoneOprName=?, DoneDate=?, DoneByOprName=?, "
                                         "DoneByDate=? where ")
                              + waiting,
                          {receiver.trimmed(), date.toString(Qt::ISODate), OperatorInfo.OprName, GetServerDate(), id});
    });
    return ok ? PayOut::Done : result;
}

// ---- lists and queries ------------------------------------------------------------

namespace {
// The filing's columns but its never-written PrsCode, which the person's own
// identity number stands in for.
const char* const kFilingColumns =
    "z.Id, z.UnitID, z.PrsID, z.UnitName, z.PrsName, z.Fee, z.Sex, z.UnitMediCode, z.PrsMediCode, z.TC, z.Reason, "
    "z.ByDate, z.ByOprName, z.boolBACheck, z.boolAudit, z.AuditByOprName, z.AuditByDate, z.BoolFinaAudit, "
    "z.BoolFinaCheck, z.BoolAdminCheck, z.BoolDone, z.DoneOprName, z.DoneDate, z.DoneByOprName, z.DoneByDate, "
    "z.HyDate, z.YCDate, z.CreateCode, z.ZMHos, z.LinkPhone, z.ZZReason, z.ZZHos, z.ZZBegin, z.ZZEnd, z.ZLCount, "
    "z.PJTotalCount, z.PJMZCount, z.PJZYCount, z.FeeTotal, z.MZFee, z.ZYFee, z.Selected";

// The conditions both query windows share, over alias z.
QString commonSearch(const Search& s, SqlParams* params)
{
    // Every part starts with " and ", so the statement using it must already have a condition in
    // its where clause. Values are appended in the order of their marks.
    QString where;
    QStringList units;
    for (const QString& u : s.unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    // Counted after the blank ids were dropped, so marks and values agree. If only blank ids were
    // given, the condition is left out and all companies are searched, and no empty in-list
    // arises.
    if (!units.isEmpty()) {
        where += QStringLiteral(" and z.UnitID in (%1)").arg(BoundMarks(units.size()));
        for (const QString& u : units)
            *params << u;
    }
    // The range applies only when both ends are valid. An end of 2024-03-31 becomes "before
    // 2024-04-01", so an entry made on the 31st at any hour is included.
    if (s.from.isValid() && s.to.isValid()) {
        // the whole end day
        where += QStringLiteral(" and z.ByDate>=? and z.ByDate<?");
        *params << s.from.toString(Qt::ISODate) << s.to.addDays(1).toString(Qt::ISODate);
    }
    if (!s.name.trimmed().isEmpty()) {
        where += QStringLiteral(" and z.PrsName like ? escape '!'");
        *params << LikePrefix(s.name.trimmed());
    }
    if (!s.oprName.trimmed().isEmpty()) {
        where += QStringLiteral(" and z.ByOprName like ? escape '!'");
        *params << LikePrefix(s.oprName.trimmed());
    }
    if (!s.mediCode.trimmed().isEmpty()) {
        where += QStringLiteral(" and z.PrsMediCode=?");
        *params << s.mediCode.trimmed();
    }
    return where;
}

// The person's columns the query prints carry, with the age in years nl.
QString searchPersonColumns()
{
    // These columns expect the person's row under the alias p, so only a statement that joins
    // E_UnitPerson that way can use them.
    return SqlPrsAgeExpr(QStringLiteral("p.Birthday"))
           + QStringLiteral(" as nl, p.LDSCH as ldsch, p.HKKind as hkkind, p.HKAddress as hkaddress, "
                            "p.HighestEdu as highestedu, p.ContractType as ContractType");
}
}  // namespace

QString LikePrefix(const QString& text)
{
    // The '!' must match the escape '!' of the statements that take this pattern, or a % in a
    // typed name would not be taken literally.
    return LikePattern(text, LikeMatch::Prefix, QLatin1Char('!'));
}

QString FilingPrintSql(const QString& kind, const QString& where)
{
    // With an unusable kind the column is still delivered, as null, so the print finds the same
    // fields in either case.
    const QString inDate = IsInsureKind(kind) ? QStringLiteral("p.in%1Date").arg(kind) : QStringLiteral("null");
    // The left join keeps a filing whose person row no longer exists; its person fields are then
    // null. The where text is inserted as it stands and must not be empty, and its columns need
    // the alias z or p where both tables have them.
    return QStringLiteral("select %1, p.PrsCode as prscode, p.Nation as nation, p.Birthday as birthday, "
                          "p.WorkDate as workdate, p.HKKind as hkkind, p.PrsState as PrsState, p.PrsStatus as PrsStatus, "
                          "p.Laborform as Laborform, %2 as InMediDate "
                          "from B_MediZYBX z left join E_UnitPerson p on p.PrsID=z.PrsID where %3 order by z.Id")
        .arg(QLatin1String(kFilingColumns), inDate, where);
}

QString FilingSearchSql(const Search& s, SqlParams* params, bool forPrint)
{
    // Emptied first, so a list used for an earlier search does not add its values in front of the
    // new ones.
    params->clear();
    QString where = commonSearch(s, params);
    // State 1 is not yet confirmed, 2 confirmed but not handed out, 3 handed out; any other number
    // lists all. These conditions carry no marks, so the values from commonSearch still fit.
    switch (s.state) {
    case 1: where += QStringLiteral(" and coalesce(z.boolBACheck,'0')<>'1'"); break;
    case 2: where += QStringLiteral(" and z.boolBACheck='1' and coalesce(z.BoolDone,'0')<>'1'"); break;
    case 3: where += QStringLiteral(" and z.BoolDone='1'"); break;
    default: break;
    }
    // The window reads the filing alone; only the print needs the person's columns and the join.
    if (!forPrint)
        return QStringLiteral("select z.* from B_MediZYBX z where 1=1%1 order by z.ByDate desc, z.Id").arg(where);
    return QStringLiteral("select z.*, %1 from B_MediZYBX z left join E_UnitPerson p on p.PrsID=z.PrsID "
                          "where 1=1%2 order by z.ByDate desc, z.Id")
        .arg(searchPersonColumns(), where);
}

QString AllowanceSearchSql(const Search& s, SqlParams* params, bool forPrint)
{
    params->clear();
    QString where = commonSearch(s, params);
    // State 2 includes state 3: with 3000 owed, 1000 received appears only under 2, and 3000
    // received under both. State 1 lists those without any money, whether or not an amount owed
    // has been set.
    switch (s.state) {
    case 1: where += QStringLiteral(" and coalesce(z.FeePay,0)=0"); break;
    case 2: where += QStringLiteral(" and coalesce(z.FeePay,0)>0"); break;
    case 3: where += QStringLiteral(" and coalesce(z.FeePay,0)=coalesce(z.FeeShoudPay,0) and coalesce(z.FeePay,0)>0"); break;
    default: break;
    }
    // Receipts lie in the same table, so the 'Shoud' condition keeps them from appearing as
    // entitlements of their own. It also gives the conditions of commonSearch something to follow.
    if (!forPrint)
        return QStringLiteral("select z.* from B_MediSYJT z where z.ShoudFact='Shoud'%1 order by z.ByDate desc, z.Id")
            .arg(where);
    return QStringLiteral("select z.*, %1 from B_MediSYJT z left join E_UnitPerson p on p.PrsID=z.PrsID "
                          "where z.ShoudFact='Shoud'%2 order by z.ByDate desc, z.Id")
        .arg(searchPersonColumns(), where);
}

}  // namespace medical
