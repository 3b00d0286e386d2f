/*
 * Compares received agency figures with the ledger at three levels: single persons, client fee
 * rows, and the wage lists of a natural month. The query builders return SQL text together with
 * its bound values, while the other functions write. The client fee functions share one row
 * filter, so with the same arguments they show, compute and mark the same rows; marking takes rows
 * out of that filter, so differences have to be computed first. The city check fills settled
 * amounts into the wage rows and then marks the lists if nothing differs, with one rule choosing
 * the list of each client.
 */
#include "insurance/logic/recv_checks.h"
#include "foundation/row_owners.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/step_lock.h"
#include "accounts/logic/ledger_rows.h"

#include <QSqlError>
#include <QSqlQuery>

namespace recv {

namespace {

// Values are bound by position, so params must follow the order of the question marks in the
// finished SQL text.
bool run(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        if (error)
            *error = StatementFailed(q);
        return false;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = StatementFailed(q);
        return false;
    }
    return true;
}

// The escape character passed here has to be the one named in the escape clause of unitFeeWhere.
QString likePrefix(const QString& text)
{
    return LikePattern(text, LikeMatch::Prefix, QLatin1Char('\\'));
}

// The loaded fee rows of the client fee check.
QString unitFeeWhere()
{
    // Needs the fee table under the alias f and binds two values, the month and then the code
    // pattern. A null boolCheck counts as unchecked, and a client without a code is compared as
    // empty text.
    return QStringLiteral(
        "coalesce(f.boolCheck,'0')<>'1' and exists (select 1 from B_WageListOrgin w where w.WageListID=f.WageListID "
        "and w.A01InsureMonth=? and exists (select 1 from E_UnitInfo u where u.UnitID=w.UnitID and "
        "coalesce(u.UnitA01Code,'') like ? escape '\\'))");
}

// The wage list of every client for the natural month: its first ordinary list.
QString cityLists()
{
    // Binds one value, the month. A client without such a list yields null, which matches nothing
    // under "in"; under "not in" the same null would keep every row out, so this text must not be
    // negated.
    return QStringLiteral(
        "select (select w.WageListID from B_WageListOrgin w where w.UnitID=u.UnitID and w.TheMonth=? and "
        "coalesce(w.boolBoon,'') in ('0','') order by w.ID limit 1) from E_UnitInfo u");
}

// Settled minus ledger, both shares together, null taken as 0: settled 800 and 400 against 790 and
// 400 gives 10. A wage row without settled fees shows its whole ledger fee as a negative
// difference.
QString cityDiff()
{
    return QStringLiteral("coalesce(chkUnitA01Fee,0)+coalesce(chkPrsA01Fee,0)-coalesce(UnitA01Fee,0)-coalesce(PrsA01Fee,0)");
}

// The order in which the fee check works through the kinds.
const QStringList kFeeKinds{QStringLiteral("A01"), QStringLiteral("A05"), QStringLiteral("A04"),
                            QStringLiteral("A03"), QStringLiteral("A06"), QStringLiteral("A02")};

}  // namespace

SqlFragment BaseCheckQuery(const QString& kind, const QString& month)
{
    // The kind becomes part of table and column names, which cannot be bound as values, so an
    // unknown kind gives an empty fragment instead of SQL text.
    if (!InsureKinds().contains(kind))
        return {};
    const QString k = kind;
    // A person without a ledger base counts as 0, so a returned base of 4800 shows as -4800, while
    // a ledger base of 5000 shows as 200. A null returned base leaves the difference null.
    return {QStringLiteral("select p.UnitID, p.UnitName, p.PrsID, p.PrsName, p.PrsCode as prscode, p.Sex, "
                           "p.%1SubType as InsureSubType, p.%1Fixed as InsureFixed, p.Prs%1Code as PrsInsureCode, "
                           "p.Prs%1State as PrsInsureState, p.%1UnitRate as InsureUnitRate, p.%1PrsRate as InsurePrsRate, "
                           "p.Prs%1Remark as PrsInsureRemark, p.%1Basic as InsureBasic, p.in%1Date as InInsureDate, "
                           "r.PrsCode as recvprscode, r.UnitInsurecode as UnitInsureCode, r.BasePay, "
                           "round(coalesce(p.%1Basic,0)-r.BasePay,2) as Insurediff "
                           "from B_%1Recv r join E_UnitPerson p on p.PrsCode=r.PrsCode and p.bool%1='1' "
                           "where r.PayMonth=? order by Insurediff desc, r.ID")
                .arg(k),
            {month}};
}

SqlFragment UnitFeeQuery(const QString& code, const QString& month)
{
    // Three columns per kind, in the order of kFeeKinds; a change to that list moves the result
    // columns of the query.
    QString cols;
    for (const QString& k : kFeeKinds)
        cols += QStringLiteral(", f.Unit%1Fee, f.chkUnit%1Fee, f.UBK%1Fee").arg(k);
    return {QStringLiteral("select f.ID, f.WageListID, f.UnitID, (select u.UnitName from E_UnitInfo u where "
                           "u.UnitID=f.UnitID order by u.ID limit 1) as UnitName, f.WageMonth, f.YFWage, f.UBK2%1 "
                           "from B_MonthUnitFee f where %2 order by f.UnitID, f.ID")
                .arg(cols, unitFeeWhere()),
            {month, likePrefix(code)}};
}

bool ComputeUnitFeeDifferences(const QString& code, const QString& month, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "ComputeUnitFeeDifferences");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    QStringList sets, sum;
    // A kind with a missing amount keeps a null difference of its own but adds 0 to the total, so
    // one gap does not make UBK2 null. The total repeats the subtraction because the right side of
    // an SQL update sees the values from before the update, not the UBK columns being set.
    for (const QString& k : kFeeKinds) {
        sets << QStringLiteral("UBK%1Fee=round(chkUnit%1Fee-Unit%1Fee,2)").arg(k);
        sum << QStringLiteral("coalesce(round(chkUnit%1Fee-Unit%1Fee,2),0)").arg(k);
    }
    // The filter is written for the alias f, hence the detour over the row IDs.
    const QString where = QStringLiteral("ID in (select f.ID from B_MonthUnitFee f where %1)").arg(unitFeeWhere());
    const SqlParams p{month, likePrefix(code)};
    if (!run(QStringLiteral("update B_MonthUnitFee set %1, UBK2=%2 where %3").arg(sets.join(QLatin1Char(',')), sum.join(QLatin1Char('+')), where),
             p, error))
        return false;
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    return true;
}

bool MarkUnitFeesChecked(const QString& code, const QString& month, const QString& oprName, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "MarkUnitFeesChecked");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    // The first two values fill the date and the operator, the last two belong to the filter. Rows
    // marked here no longer pass unitFeeWhere, so later loads and computations leave them alone.
    if (!run(QStringLiteral("update B_MonthUnitFee set boolCheck='1', CheckDate=?, CheckOprName=? where ID in "
                            "(select f.ID from B_MonthUnitFee f where %1)")
                 .arg(unitFeeWhere()),
             {GetServerDate(), oprName, month, likePrefix(code)}, error))
        return false;
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    return true;
}

namespace {

// The clients whose list of the natural month the fill writes.
bool cityListClients(const QString& theMonth, QStringList* clients, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select distinct w.UnitID from B_WageListOrgin w where w.WageListID in (%1)").arg(cityLists()),
                   {theMonth}, error, true))
        return false;
    while (q.next())
        *clients << q.value(0).toString();
    return true;
}

// One attempt at the fill: collects the client keys, writes the wage rows and commits.
// FillSettledFees may run it again, so it keeps nothing between calls.
bool fillSettledFeesOnce(const QString& sendMonth, const QString& theMonth, QString* error)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    // the lists' keys of every client written (the key 费用计算 holds while
    // it writes the same rows), all at once in one order; a list made
    // meanwhile brings its client's key too
    QStringList held;
    // Repeats until a look at the lists finds no client without a key. If clients 1 and 2 are
    // found and locked, and the second look also finds 3, only the key of 3 is taken, and a third
    // look ends the loop.
    for (;;) {
        QStringList clients;
        if (!cityListClients(theMonth, &clients, error))
            return false;
        QStringList keys;
        for (const QString& c : clients)
            if (!held.contains(c))
                keys << ledger::ClientListsKey(c);
        if (keys.isEmpty())
            break;
        if (!LockSteps(keys, error))
            return false;
        for (const QString& c : clients)
            if (!held.contains(c))
                held << c;
    }
    const QString recvRow = QStringLiteral("from B_A01Recv r where r.PayMonth=? and r.PrsID=B_MonthWage.PrsID");
    // The month of the received rows is bound three times, around the natural month of the lists.
    // The "exists" keeps persons without a received row from having their settled fees overwritten
    // with null; with several rows the lowest ID supplies both amounts.
    if (!run(QStringLiteral("update B_MonthWage set chkPrsA01Fee=(select r.PrsPay %1 order by r.ID limit 1), "
                            "chkUnitA01Fee=(select r.UnitPay %1 order by r.ID limit 1) where WageListID in (%2) and "
                            "exists (select 1 %1)")
                 .arg(recvRow, cityLists()),
             {sendMonth, sendMonth, theMonth, sendMonth}, error))
        return false;
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    return true;
}

}  // namespace

bool FillSettledFees(const QString& sendMonth, const QString& theMonth, QString* error)
{
    // a conflict with another workstation's step over the same rows runs
    // once more, and is otherwise told as such
    QString why;
    switch (RunRetryingConflicts([&] {
        // Each attempt starts with no message, so text from a failed first run cannot outlast it.
        why.clear();
        return fillSettledFeesOnce(sendMonth, theMonth, &why);
    })) {
    case StepRun::Done:
        return true;
    case StepRun::Conflict:
        why = kStepConflictMessage;
        break;
    case StepRun::Failed:
        break;
    }
    if (error)
        *error = why;
    return false;
}

SqlFragment CityWageRowsQuery(const QString& unitId, const QString& theMonth, bool withInsureCode)
{
    // Without the insurance number the column stays in place as null, so the column positions are
    // the same either way.
    const QString code = withInsureCode
                             ? QStringLiteral("(select p.PrsA01Code from E_UnitPerson p where p.PrsID=m.PrsID order by p.ID limit 1)")
                             : QStringLiteral("null");
    // The list is chosen by the same rule as in cityLists; the two must change together, or the
    // rows shown would not be the rows filled and marked.
    return {QStringLiteral("select m.ID, m.PrsID, m.PrsName, %1 as insurecode, m.WageMonth, m.A01Basic, m.UnitA01Fee, "
                           "m.PrsA01Fee, m.chkUnitA01Fee, m.chkPrsA01Fee, round(%2,2) as Insurediff from B_MonthWage m "
                           "where m.WageListID=(select w.WageListID from B_WageListOrgin w where w.UnitID=? and "
                           "w.TheMonth=? and coalesce(w.boolBoon,'') in ('0','') order by w.ID limit 1) order by m.ID")
                .arg(code, cityDiff()),
            {unitId, theMonth}};
}

CityCheck MarkCityChecked(const QString& theMonth, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "MarkCityChecked");
    QSqlQuery q(Connection());
    bool ok = false;
    // Looks for one wage row whose difference, rounded to cents, is not zero; 0.004 therefore does
    // not count as a difference. The ok flag tells a failed query from one that found nothing.
    const QVariant differs =
        GetValue(QStringLiteral("select 1 from B_MonthWage where WageListID in (%1) and round(%2,2)<>0 limit 1")
                     .arg(cityLists(), cityDiff()),
                 {theMonth}, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("核对失败");
        return CityCheck::Failed;
    }
    // A difference is a result of its own, not a failure: nothing is written and no error text is
    // set.
    if (differs.isValid())
        return CityCheck::Differences;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!run(QStringLiteral("update B_WageListOrgin set boolA01Check='1' where WageListID in (%1)").arg(cityLists()),
             {theMonth}, error))
        return CityCheck::Failed;
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return CityCheck::Failed;
    }
    return CityCheck::Marked;
}

}  // namespace recv
