/*
 * Carries out a clerk's actions on a client's open wage or insurance lists and builds the queries
 * and texts shown beside them. An action that writes starts an all-or-nothing transaction, then
 * takes the list's lock through listlock, then runs its statements, and commits last; a return
 * before commit() gives the work up. That order matters, because the state checked under the lock
 * must still hold when the rows change. Results travel back as an Outcome, whose message is shown
 * to the clerk. The amounts themselves are computed by wagecalc and the change register by
 * wagechanges, both called inside the transaction opened here.
 */
#include "wages/logic/wage_workbench.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/wage_changes.h"
#include "wages/logic/wage_rows.h"

#include <QSqlQuery>
#include <optional>

using wagerows::Exec;

namespace wagebench {

namespace {

Outcome done(const QString& message)
{
    return {true, message};
}
// Carries a complete message as it stands, without the "nothing was changed" wording that failed()
// adds. Settle also uses it for database failures, so ok=false alone does not tell a broken rule
// from a failed statement.
Outcome refused(const QString& message)
{
    return {false, message};
}
// "<action>失败，本次操作未做任何修改！" and the reason.
Outcome failed(const QString& action, const QString& why)
{
    QString text = action + QStringLiteral("失败，本次操作未做任何修改！");
    // The reason goes on a second line; with an empty reason the text ends after the first
    // sentence, without a trailing line break.
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return {false, text};
}

// Takes the key of the list's client and reads the list under it: the
// outcome that ends the step when the list is not open for it (refused, or
// failed when the key could not be taken), nothing when it is.
std::optional<Outcome> notOpen(const listlock::Held& held, const QString& action)
{
    // Tested before open(): a lock that could not be taken says nothing about the list's state, so
    // it must be reported with its own reason and not as a closed list.
    if (held.failed())
        return failed(action, held.error);
    if (!held.open())
        return refused(listlock::kListNotOpen);
    return std::nullopt;
}

}  // namespace

QString NoListText(Bench bench)
{
    return bench == Bench::Wage ? QStringLiteral("当前没有选择工资列表，不能继续！")
                                : QStringLiteral("当前没有选择保险列表，不能继续！");
}

// Joining through D_WageItem keeps only clients that have wage items; such a join gives one row
// per item, which distinct folds back to one per client. A NULL boolChargeWage counts as '0', so a
// client whose flag was never set appears on the insurance bench. The placeholders are positional:
// flag, name pattern, then the operator if one is added.
SqlFragment UnitListSql(Bench bench, const QString& nameFilter)
{
    SqlFragment f{QStringLiteral("select distinct a.unitid,b.unitname from D_WageItem a,E_UnitInfo b where a.unitid=b.unitid and "
                                 "coalesce(b.boolChargeWage,'0')=? and b.unitname like ?") +
                      LikeEscapeClause(),
                  {bench == Bench::Wage ? QStringLiteral("1") : QStringLiteral("0"), LikeText(nameFilter, LikeMatch::Infix)}};
    // Anyone but an administrator sees only the clients assigned to them. The operator's code is
    // appended in the same step as its condition, so that it stays the third value for the third
    // placeholder.
    if (OperatorInfo.IfAdmin.trimmed() != QLatin1String("1")) {
        f.sql += QStringLiteral(" and b.chargeby=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by b.unitname");
    return f;
}

// A NULL boolSubmit counts as not submitted, so a list whose flag was never set is still offered.
SqlFragment WageListsSql(const QString& unitId)
{
    return {QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolSubmit,'0')='0' order by WageMonth desc"),
            {unitId}};
}

// One query counts all the kinds at once, with one sum per kind in the order of InsureKinds(), and
// that same order pairs the counts with their names afterwards. Rows without a PrsID are left out,
// and so are fees that are NULL, zero or negative. A list without rows makes the sums NULL, which
// read as 0; a failed query also shows 0 for each kind.
QString CountLabel(const QString& wageListId)
{
    QStringList sums;
    for (const QString& k : InsureKinds())
        sums << QStringLiteral("sum(case when coalesce(%1Fee,0)>0 and PrsID is not null then 1 else 0 end)").arg(k);
    QSqlQuery q(Connection());
    const bool read = OpenQuery(q, QStringLiteral("select %1 from B_MonthWage where WageListID=?").arg(sums.join(QLatin1Char(','))),
                                {wageListId}, nullptr, true) &&
                      q.next();
    QList<qlonglong> counts;
    for (int i = 0; i < InsureKinds().size(); ++i)
        counts << (read ? q.value(i).toLongLong() : 0);
    q.finish();   // the names are read after it
    QStringList parts;
    for (int i = 0; i < InsureKinds().size(); ++i)
        parts << GetInsureName(InsureKinds().at(i)) + QStringLiteral("：") + QString::number(counts.at(i)) + QStringLiteral("人");
    return parts.join(QLatin1Char(' '));
}

// The count takes in submitted lists too, since only the type is tested. With <= 1 a client still
// counts as new once its first ordinary list exists, and stops with the second.
bool IsNewUnit(const QString& unitId)
{
    return GetRecordCount(QStringLiteral("select UnitID from B_WageListOrgin where UnitID=? and boolBoon='0'"), {unitId}) <= 1;
}

namespace {

// One attempt at the calculation, in a transaction of its own. The list's type and the bench
// choose which engine items run; the items, the register rebuild and the type 2 update stand or
// fall together under the single commit.
Outcome calculateListOnce(const QString& unitId, const QString& wageListId, const CalcOptions& o)
{
    const QString action = QStringLiteral("计算");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    // the list's fee rows are deleted and written again, only while it is
    // open, one step of the client's lists at a time
    const listlock::Held held = listlock::HoldList(wageListId, unitId);
    if (const auto stop = notOpen(held, action))
        return *stop;
    // Copied because the default type below is only for this run; the header row in the database
    // keeps its empty type.
    listlock::ListState h = held.list;
    if (h.boolBoon.isEmpty())
        h.boolBoon = QStringLiteral("0");   // a list without a type is a normal one
    QString error;
    // the engine's items of the list's type, in their order, computed in one
    // pass (the list's rows read once and each written once)
    const auto runItems = [&](const QStringList& items) {
        // Both ways run the same items in the same order. The one pass takes the rate once for the
        // whole set, while the item-by-item way hands it to UnitFee only and gives "0" to the
        // others. The first item that fails stops the rest and leaves its reason in error.
        if (!o.itemByItem)
            return wagecalc::CalcWageListItems(unitId, wageListId, items, o.rate, &error);
        for (const QString& item : items)
            if (!wagecalc::CalcWageList(unitId, wageListId, item, item == QLatin1String("UnitFee") ? o.rate : QStringLiteral("0"),
                                        &error))
                return false;
        return true;
    };
    bool ok = true;
    QStringList items;
    if (h.boolBoon == QLatin1String("0")) {
        if (o.insure)
            for (const char* k : {"A01", "A05", "A03", "A04", "A06", "A02"})
                items << QString::fromLatin1(k);
        // On the insurance bench tax and net pay stay out even when sds and factWage are set, as
        // they are by default in CalcOptions.
        if (o.bench == Bench::Wage) {
            if (o.sds)
                items << QStringLiteral("SDS");
            if (o.factWage)
                items << QStringLiteral("PrsFee");
        }
        // These two are added whatever the options say, and after the others. With insure and
        // factWage off and sds on, for example, the wage bench runs SDS, InsureFee, UnitFee.
        items << QStringLiteral("InsureFee") << QStringLiteral("UnitFee");
        ok = runItems(items);
        // The register is rebuilt after the items, and only if they succeeded. The insurance bench
        // always does it, the wage bench only in full mode. A failure here also gives up the fees
        // just computed, as they share the transaction.
        if (ok && (o.bench == Bench::Insurance || o.fullMode))
            ok = wagechanges::RebuildWagePrsChange(unitId, wageListId, o.subUnit, &error);
    } else if (o.bench == Bench::Insurance) {
        // For the insurance bench a list of another type gets just its unit fee, so this test has
        // to come before the ones on types 1, 2 and 3.
        ok = runItems({QStringLiteral("UnitFee")});
    } else if (h.boolBoon == QLatin1String("1") || h.boolBoon == QLatin1String("3")) {
        // Types 1 and 3 differ only in the tax item, SDS against YearSDS. Neither runs the
        // insurance items or rebuilds the change register.
        if (o.sds)
            items << (h.boolBoon == QLatin1String("1") ? QStringLiteral("SDS") : QStringLiteral("YearSDS"));
        if (o.factWage)
            items << QStringLiteral("PrsFee");
        items << QStringLiteral("UnitFee");
        ok = runItems(items);
    } else if (h.boolBoon == QLatin1String("2")) {
        // Net pay is set equal to gross, with no tax item run for this type. The update comes
        // before the unit fee, and if it fails the fee is not computed.
        if (o.factWage)
            ok = Exec(QStringLiteral("update B_MonthWage set FactWage=YFWage where WageListID=?"), {wageListId}, &error);
        ok = ok && runItems({QStringLiteral("UnitFee")});
    }
    if (!ok)
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("计算完成,请查看并核对！"));
}

}  // namespace

Outcome CalculateList(const QString& unitId, const QString& wageListId, const CalcOptions& o)
{
    // the statistics of the wide tables before the transaction, in which the
    // items run
    wagecalc::PrepareCalcStatistics();
    // a conflict with another workstation's step over the same rows is run
    // once more, and otherwise told as such
    Outcome r;
    // Each attempt is a full call of calculateListOnce, whose transaction guard has ended by the
    // time it returns, so a repeat starts afresh and reads the list's state again. The outcome of
    // the last attempt overwrites r; only a remaining conflict replaces its message.
    if (RunRetryingConflicts([&] {
            r = calculateListOnce(unitId, wageListId, o);
            return r.ok;
        }) == StepRun::Conflict)
        r = refused(kStepConflictMessage);
    return r;
}

// Runs the single engine item UnitFeeTotal. Unlike CalculateList it neither repeats after a
// conflict nor rebuilds the change register.
Outcome CalculateUnitTotal(const QString& unitId, const QString& wageListId, const QString& rate)
{
    const QString action = QStringLiteral("计算");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    if (const auto stop = notOpen(listlock::HoldList(wageListId, unitId), action))
        return *stop;
    QString error;
    if (!wagecalc::CalcWageList(unitId, wageListId, QStringLiteral("UnitFeeTotal"), rate, &error))
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("计算完成,请查看并核对！"));
}

QString SubmitRefusal(Bench bench, const QString& wageListId)
{
    // A list counts as calculated once it has at least one fee row; the amounts in the row are not
    // looked at.
    if (RecordExists(QStringLiteral("select ID from B_MonthUnitFee where WageListID=?"), {wageListId}))
        return {};
    return bench == Bench::Wage ? QStringLiteral("当前工资没有计算完成，不能提交！") : QStringLiteral("当前保险没有计算完成，不能提交！");
}

Outcome SubmitList(Bench bench, const QString& wageListId)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(QStringLiteral("提交"), LastTransactionError());
    if (const auto stop = notOpen(listlock::HoldList(wageListId), QStringLiteral("提交")))
        return *stop;
    QString error;
    // Asked after the lock is taken, so the fee rows are looked for in the same transaction that
    // sets the flag.
    const QString refusal = SubmitRefusal(bench, wageListId);
    if (!refusal.isEmpty())
        return refused(refusal);
    // Setting the flag also takes the list out of WageListsSql, which offers only lists not yet
    // submitted.
    if (!Exec(QStringLiteral("update B_WageListOrgin set boolSubmit='1' where WageListID=?"), {wageListId}, &error))
        return failed(QStringLiteral("提交"), error);
    if (!guard.commit())
        return failed(QStringLiteral("提交"), LastTransactionError());
    return done(QStringLiteral("提交成功！"));
}

Outcome DeleteList(const QString& wageListId)
{
    const QString action = QStringLiteral("删除");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    if (const auto stop = notOpen(listlock::HoldList(wageListId), action))
        return *stop;
    QString error;
    // The list's rows, its header, its change register and its unit fees go in one transaction, so
    // a failure at the third table also brings back the first two. The table names are fixed
    // literals, which is why they may be put into the SQL text.
    for (const char* table : {"B_MonthWage", "B_WageListOrgin", "B_WagePrsChange", "B_MonthUnitFee"})
        if (!Exec(QStringLiteral("delete from %1 where WageListID=?").arg(QLatin1String(table)), {wageListId}, &error))
            return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("删除成功！"));
}

Outcome AddPersons(const QString& wageListId, const QStringList& prsIds)
{
    const QString action = QStringLiteral("添加人员");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    const listlock::Held held = listlock::HoldList(wageListId);
    if (const auto stop = notOpen(held, action))
        return *stop;
    const listlock::ListState& h = held.list;
    // Read once and written on each added row; "0" is the fallback handed to the lookup. The unit
    // comes from the locked list and not from the caller.
    const QString fee = GetFieldValue(QStringLiteral("select ManageFee from E_UnitInfo where UnitID=?"), {h.unitId},
                                      QStringLiteral("0"));
    QStringList kindCols;
    // Builds the column names by putting each kind into each pattern: A01 in "%1Basic" gives
    // A01Basic. With six kinds and five patterns that is 30 columns. The joined text fills both
    // the insert's column list and its select list, so the two cannot get out of step.
    for (const char* s : {"%1SubType", "%1Basic", "%1Fixed", "%1UnitRate", "%1PrsRate"})
        for (const QString& k : InsureKinds())
            kindCols << QString::fromLatin1(s).arg(k);
    const QString cols = kindCols.join(QLatin1Char(','));
    QString error;
    // Somebody of another client, or already on the list, matches no row and is passed over
    // without an error. An id given twice is added once, since the second insert already sees the
    // first one's row. An empty prsIds inserts nothing and still reports completion.
    for (const QString& prsId : prsIds) {
        // the persons of the list's client only, each once on the list
        if (!Exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,Sex,PrsName,"
                                 "PrsCode,SubUnitName,DeptName,BankName,AccountName,AccountCode,Email,UnitPrsID,SendDate,"
                                 "ManageFee,%1) select ?,'0',UnitID,?,?,PrsID,Sex,PrsName,PrsCode,SubUnitName,DeptName,BankName,"
                                 "AccountName,BankAccount,Email,UnitPrsID,SendDate,?,%1 from E_UnitPerson p where p.UnitID=? "
                                 "and p.PrsID=? and not exists (select 1 from B_MonthWage w where w.WageListID=? and "
                                 "w.PrsID=p.PrsID)")
                      .arg(cols),
                  {wageListId, h.theMonth, h.wageMonth, Decimal::fromString(fee).toVariant(), h.unitId, prsId, wageListId},
                  &error))
            return failed(action, error);
    }
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("添加完成！"));
}

Outcome RemovePerson(qlonglong rowId)
{
    const QString action = QStringLiteral("删除");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    // Only the row's id is known here, so the lock is found through the row. The delete then names
    // the held list as well, and touches the row only if it belongs to that list.
    const listlock::Held held = listlock::HoldListOfWageRow(rowId);
    if (const auto stop = notOpen(held, action))
        return *stop;
    QString error;
    if (!Exec(QStringLiteral("delete from B_MonthWage where ID=? and WageListID=?"), {rowId, held.list.wageListId}, &error))
        return failed(action, error);
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("删除完成！"));
}

namespace {

// Per kind, one update of the list's rows from the month's rows of the kind.
Outcome fetchFromMonth(const QString& wageListId, bool backPayments)
{
    const QString action = QStringLiteral("调入");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    const listlock::Held held = listlock::HoldList(wageListId);
    if (const auto stop = notOpen(held, action))
        return *stop;
    const listlock::ListState& h = held.list;
    QString error;
    // Rows whose person has no match in a kind's month table keep the values they had, as the
    // update joins on PrsID. A failure at a later kind also undoes the earlier ones.
    for (const QString& k : InsureKinds()) {
        // Both statements take unit, month, unit and list in that order, so one parameter list
        // serves either. Back payments are summed per person, effective rows only: PrsFee 30 with
        // InsureFixed 5 and PrsFee 20 with InsureFixed NULL give 55. Month fees come from the
        // person's row with the highest ID: of rows 7 and 9, row 9 is used. Either way the
        // subquery yields one row per person, which the update needs for a definite result.
        const QString sql =
            backPayments
                ? QStringLiteral("update B_MonthWage set UBK%1Fee=s.u,PBK%1Fee=s.p from (select PrsID,sum(UnitFee) as u,"
                                 "sum(coalesce(PrsFee,0)+coalesce(InsureFixed,0)) as p from B_%1MonthBK where UnitID=? and "
                                 "TheMonth=? and boolEffect='1' group by PrsID) s where B_MonthWage.PrsID=s.PrsID and "
                                 "B_MonthWage.UnitID=? and B_MonthWage.WageListID=?")
                : QStringLiteral("update B_MonthWage set Unit%1Fee=s.UnitFee,Prs%1Fee=s.PrsFee,%1Fixed=coalesce(s.InsureFixed,0) "
                                 "from (select * from B_%1MonthPrs m where m.UnitID=? and m.TheMonth=? and m.ID=(select max(n.ID) "
                                 "from B_%1MonthPrs n where n.UnitID=m.UnitID and n.TheMonth=m.TheMonth and n.PrsID=m.PrsID)) s "
                                 "where B_MonthWage.PrsID=s.PrsID and B_MonthWage.UnitID=? and B_MonthWage.WageListID=?");
        if (!Exec(sql.arg(k), {h.unitId, h.theMonth, h.unitId, wageListId}, &error))
            return failed(action, error);
    }
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QStringLiteral("调入完成，请核查！"));
}

}  // namespace

Outcome FetchInsureFees(const QString& wageListId)
{
    return fetchFromMonth(wageListId, false);
}

Outcome FetchBackPayments(const QString& wageListId)
{
    return fetchFromMonth(wageListId, true);
}

namespace {

// Pairs a label, read as UTF-8, with the B_MonthWage column it sets, read as Latin-1.
// BulkColumnItems and BulkColumnOf both walk the same table, so a pair added there is offered and
// resolved alike.
struct BulkColumnItem
{
    const char* item;
    const char* column;
};

// The items are the dialog's own texts; they do not follow the kinds' names.
const BulkColumnItem kBulkColumns[] = {
    {"社会保险基数", "A01Basic"},   {"农保保险基数", "A03Basic"},   {"园区保险基数", "A05Basic"},
    {"商业保险基数", "A06Basic"},   {"公积金基数", "A02Basic"},     {"管理费", "ManageFee"},
    {"单位社保扣补", "UBKA01Fee"},  {"个人社保扣补", "PBKA01Fee"},  {"单位商保扣补", "UBKA06Fee"},
    {"个人商保扣补", "PBKA06Fee"},  {"单位园区扣补", "UBKA05Fee"},  {"个人园区扣补", "PBKA05Fee"},
    {"单位农保扣补", "UBKA03Fee"},  {"个人农保扣补", "PBKA03Fee"},  {"单位公积金扣补", "UBKA02Fee"},
    {"个人公积金扣补", "PBKA02Fee"},
};

}  // namespace

const QStringList& BulkColumnItems()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList items = [] {
        QStringList l;
        for (const BulkColumnItem& c : kBulkColumns)
            l << QString::fromUtf8(c.item);
        return l;
    }();
    return items;
}

QString BulkColumnOf(const QString& item)
{
    // The text must match exactly, and the result is empty otherwise. "管理费" gives ManageFee.
    for (const BulkColumnItem& c : kBulkColumns)
        if (item == QString::fromUtf8(c.item))
            return QString::fromLatin1(c.column);
    return {};
}

Outcome UpdateColumn(const QString& wageListId, const QString& item, const Decimal& value, bool allRows,
                     const QList<qlonglong>& rowIds)
{
    const QString action = QStringLiteral("更新");
    // the column comes from the fixed table above, never from the caller's text
    const QString column = BulkColumnOf(item);
    if (column.isEmpty())
        return refused(QStringLiteral("请先基数类型！"));
    if (!value.isValid())
        return refused(QStringLiteral("请填写更新后的基数！"));
    // Nothing picked counts as success with an empty message; it returns before a transaction is
    // opened or the list is locked.
    if (!allRows && rowIds.isEmpty())
        return done(QString());
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return failed(action, LastTransactionError());
    if (const auto stop = notOpen(listlock::HoldList(wageListId), action))
        return *stop;
    QString error;
    QVariant v = value.toVariant();
    // Checked before the first update, so a value the column does not accept is refused without
    // any row being touched.
    if (!CheckColumnValue(QStringLiteral("B_MonthWage"), column, v, &error, item))   // named as the clerk picked it
        return refused(error);
    if (allRows) {
        if (!Exec(QStringLiteral("update B_MonthWage set %1=? where WageListID=?").arg(column), {v, wageListId}, &error))
            return failed(action, error);
    } else {
        // The list is part of the condition, so an id that belongs to another list changes nothing
        // and raises no error.
        for (const qlonglong id : rowIds)
            if (!Exec(QStringLiteral("update B_MonthWage set %1=? where ID=? and WageListID=?").arg(column), {v, id, wageListId},
                      &error))
                return failed(action, error);
    }
    if (!guard.commit())
        return failed(action, LastTransactionError());
    return done(QString());
}

// Database failures end in one fixed text, without the statement's own reason. The row is read and
// checked only after its list is held, and the update follows in the same transaction. The caller
// can therefore rely on ok alone to know that the settlement was written.
Outcome Settle(Settlement kind, qlonglong rowId)
{
    const QString failedText = QStringLiteral("提交失败,请稍候继续！");
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return refused(WithTransactionReason(failedText));
    // the row's list, held and open: a stale window's settlement of a
    // submitted or posted list changes nothing
    const listlock::Held held = listlock::HoldListOfWageRow(rowId);
    if (held.failed())
        return refused(failedText);
    // An empty list id means there is no list to call closed, so the general failure text is used;
    // otherwise the clerk is told that the list is no longer open.
    if (!held.open())
        return refused(held.list.wageListId.isEmpty() ? failedText : listlock::kListNotOpen);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select YFWage,coalesce(boolDone,''),pbklast from B_MonthWage where ID=?"), {rowId}, nullptr,
                   true) ||
        !q.next())
        return refused(failedText);
    // NULL stays invalid (a NULL gross wage passes no check)
    const auto read = [&q](int i) { return q.value(i).isNull() ? Decimal() : Decimal::fromVariant(q.value(i)); };
    const Decimal gross = read(0);
    const bool settled = q.value(1).toString().trimmed() == QLatin1String("1");
    const Decimal last = read(2);
    // Releases the result before the update runs on the same connection.
    q.finish();
    // The kinds exclude each other by gross wage. A gross of 1200 allows ShortfallAdvance only, a
    // gross of 0 allows only the other two, and a negative or NULL gross allows none.
    if (kind == Settlement::ShortfallAdvance) {
        if (!gross.isValid() || !(gross > Decimal::fromInt(0)))
            return refused(QStringLiteral("此人员应发工资必须大于零，否则不能做此处理！"));
    } else if (!gross.isValid() || !gross.isZero()) {
        return refused(QStringLiteral("此人员应发工资不为零，不能做此处理！"));
    }
    if (settled)
        return refused(QStringLiteral("此人员已经做过处理，不能重复处理！"));
    QString error;
    bool ok = true;
    switch (kind) {
    case Settlement::ToFinance:
        // A deduction left from the month before blocks this way, since the update below carries
        // no amount forward. NULL and 0 both count as nothing left.
        if (last.isValid() && !last.isZero())
            return refused(QStringLiteral("上月扣补不为空，不能进行此种方式操作，请选择下月工资扣除！"));
        ok = Exec(QStringLiteral("update B_MonthWage set boolDone='1',DoneType='Single' where ID=?"), {rowId}, &error);
        break;
    // With PrsA01Fee 300, PrsA02Fee 200, pbk1 50 and the rest NULL, pbk2 becomes 550 and pbk1 0.
    // Both can be set in one statement because SQL computes the right-hand sides from the row's
    // old values; clearing pbk1 in an earlier statement would lose the 50.
    case Settlement::InsuranceAdvance:
        // the personal contributions (A05 not among them), the tax and what
        // the month before left to deduct
        ok = Exec(QStringLiteral("update B_MonthWage set pbk2=coalesce(PrsA01Fee,0)+coalesce(PrsA04Fee,0)+coalesce(PrsA03Fee,0)+"
                                 "coalesce(PrsA06Fee,0)+coalesce(PrsA02Fee,0)+coalesce(SDS,0)+coalesce(pbk1,0),pbk1=0,boolDone='1',"
                                 "DoneType='Wage' where ID=?"),
                  {rowId}, &error);
        break;
    // A FactWage of -150 gives a pbk2 of 150. Adding pbk1 as in the case above would count that
    // deduction twice.
    case Settlement::ShortfallAdvance:
        // the negative net pay already holds the deduction brought forward
        ok = Exec(QStringLiteral("update B_MonthWage set pbk2=abs(FactWage),pbk1=0,boolDone='1',DoneType='Wage1' where ID=?"),
                  {rowId}, &error);
        break;
    }
    // commit() is tried only when the update succeeded.
    if (!ok || !guard.commit())
        return refused(failedText);
    return done(QStringLiteral("提交成功！"));
}

}  // namespace wagebench
