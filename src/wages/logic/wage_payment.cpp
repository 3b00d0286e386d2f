/*
 * Finds wage lists with boolJZ '1' that are not yet marked as sent, narrows their person rows,
 * refreshes card numbers, and pays a list out by marking it and writing its totals to the fee
 * ledger. The functions returning SqlFragment only build text and parameters for the caller to
 * run. LoadBankAccounts and PayOut change data, and both follow one order: open the transaction,
 * hold the list through listlock, write, commit last. PayOut takes its totals from ReadAmounts
 * within its own transaction, so the mark and the ledger entries stand or fall together.
 */
#include "wages/logic/wage_payment.h"

#include "wages/logic/list_lock.h"
#include "foundation/step_failure.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace wagepay {

// Distinct is needed because a client with three open lists would otherwise appear three times.
// The escape clause belongs to the "like ?" right before it, so further conditions can only be
// added after it.
SqlFragment UnitListSql(const QString& nameFilter, bool filtered)
{
    SqlFragment f;
    f.sql = QStringLiteral("select distinct a.UnitID,b.UnitName from B_WageListOrgin a,E_UnitInfo b where a.UnitID=b.UnitID and "
                           "coalesce(a.boolJZ,'0')='1' and coalesce(a.boolSendWage,'0')='0' and b.UnitName like ?") +
            LikeEscapeClause();
    f.params << LikeText(nameFilter, LikeMatch::Infix);
    // An administrator sees every client with boolChargeWage '1', another operator only those
    // whose ChargeBy is his own code. With filtered false neither limit applies.
    if (filtered) {
        f.sql += QStringLiteral(" and b.boolChargeWage='1'");
        if (OperatorInfo.IfAdmin != QLatin1String("1")) {
            f.sql += QStringLiteral(" and b.ChargeBy=?");
            f.params << OperatorInfo.OprCode;
        }
    }
    f.sql += QStringLiteral(" order by b.UnitName");
    return f;
}

// Uses the same two flag tests as UnitListSql and the update in PayOut; keep the three alike, or
// lists are offered that cannot be paid. A null flag counts as '0'.
SqlFragment WageListsSql(const QString& unitId)
{
    return {QStringLiteral("select * from B_WageListOrgin where UnitID=? and coalesce(boolJZ,'0')='1' and "
                           "coalesce(boolSendWage,'0')='0' order by WageMonth desc,WageListID desc"),
            {unitId}};
}

// The by... flags separate "no filter" from "blank value": bySubUnit with an empty subUnit picks
// the rows whose SubUnitName is null or empty. Each condition and its parameter must be appended
// together to keep their order.
SqlFragment PersonsSql(const QString& wageListId, const PersonFilter& filter)
{
    SqlFragment f{QStringLiteral("select * from B_MonthWage where WageListID=?"), {wageListId}};
    if (filter.bySubUnit) {
        f.sql += QStringLiteral(" and coalesce(SubUnitName,'')=?");
        f.params << filter.subUnit;
    }
    if (filter.byDept) {
        f.sql += QStringLiteral(" and coalesce(DeptName,'')=?");
        f.params << filter.dept;
    }
    f.sql += QStringLiteral(" order by ID");
    return f;
}

namespace {

// Null and empty values merge into one empty entry, which PersonsSql matches with the same
// coalesce. The column is pasted into the text, so pass fixed names only. A failed query gives an
// empty list.
QStringList distinctValues(const QString& column, const QString& wageListId)
{
    QStringList values;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select distinct coalesce(%1,'') from B_MonthWage where WageListID=? order by 1").arg(column),
                  {wageListId}))
        while (q.next())
            values << q.value(0).toString();
    return values;
}

}  // namespace

QStringList SubUnits(const QString& wageListId) { return distinctValues(QStringLiteral("SubUnitName"), wageListId); }
QStringList Departments(const QString& wageListId) { return distinctValues(QStringLiteral("DeptName"), wageListId); }

bool LoadBankAccounts(const QString& wageListId, QHash<QString, QString>* loaded, QString* error)
{
    // Cleared first, so after a failure the caller finds an empty map and not the cards of an
    // earlier call.
    if (loaded)
        loaded->clear();
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    const listlock::Held held = listlock::HoldList(wageListId, {}, listlock::Exists);
    if (held.failed()) {
        if (error)
            *error = held.error;
        return false;
    }
    // The exists test leaves rows without a person record alone; without it the subselect would
    // give null and wipe their AccountCode. The limit keeps the subselect to one value when
    // several records share a PrsID.
    if (!ExecStep(QStringLiteral("update B_MonthWage set AccountCode=(select b.BankAccount from E_UnitPerson b where "
                                 "b.PrsID=B_MonthWage.PrsID limit 1) where WageListID=? and exists (select 1 from E_UnitPerson b "
                                 "where b.PrsID=B_MonthWage.PrsID)"),
                  {wageListId}, error))
        return false;
    // the rows loaded, with the card each now holds (read inside the
    // transaction that wrote them)
    QHash<QString, QString> cards;
    {
        // The same exists test as in the update makes the map cover just the rows written. It is
        // keyed by the wage row's ID, not by person, and the block closes the query before the
        // commit.
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select ID,AccountCode from B_MonthWage where WageListID=? and exists (select 1 from "
                                         "E_UnitPerson b where b.PrsID=B_MonthWage.PrsID)"),
                       {wageListId}, error, true))
            return false;
        while (q.next())
            cards.insert(q.value(0).toString(), q.value(1).toString());
    }
    if (!guard.commit()) {
        if (error)
            *error = LastTransactionError();
        return false;
    }
    // Handed over only after the commit, so the caller cannot show cards that were not stored.
    if (loaded)
        *loaded = std::move(cards);
    return true;
}

// A null BoolSend counts as unsent. PayOut does not ask this itself; it goes by the mark on the
// list, not those on the rows.
bool HasUnsentRows(const QString& wageListId)
{
    return RecordExists(QStringLiteral("select ID from B_MonthWage where WageListID=? and coalesce(BoolSend,'0')='0'"), {wageListId});
}

bool ReadAmounts(const QString& wageListId, Amounts* out, QString* error)
{
    *out = Amounts();
    // Starting from explicit zeros, a list without fee rows succeeds with six zero totals.
    for (Decimal* d : {&out->factWage, &out->sds, &out->unitGB, &out->gb, &out->gh, &out->compoYLJ})
        *d = Decimal::fromInt(0);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select FactWage,SDS,UnitGBTotalFee,GBTotalFee,GHFee,CompoYLJ from B_MonthUnitFee where "
                                     "WageListID=?"),
                   {wageListId}, error, true))
        return false;
    while (q.next()) {
        // The pointers must stay in the order of the selected columns, since both are matched by
        // index. Nulls are skipped: FactWage values 100, null and 50 give 150.
        Decimal* sums[] = {&out->factWage, &out->sds, &out->unitGB, &out->gb, &out->gh, &out->compoYLJ};
        for (int i = 0; i < 6; ++i)
            if (!q.value(i).isNull())
                *sums[i] = *sums[i] + MoneyFromVariant(q.value(i));
    }
    return true;
}

Outcome PayOut(const QString& unitId, const QString& wageListId, const EntryCheck& check)
{
    Outcome out;
    // Preset so that each early return below reports a failure unless it sets a more exact text.
    out.message = kPayFailed;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        out.message = WithTransactionReason(kPayFailed);
        return out;
    }
    if (listlock::HoldList(wageListId, {}, listlock::Exists).failed())
        return out;
    // the paid mark first: it holds the list against a second payment
    const QString today = GetServerDate();
    QSqlQuery mark(Connection());
    // The where clause is itself the check: if two operators pay the same list, the second update
    // changes no row. A separate read beforehand would leave a gap between test and mark.
    if (!mark.prepare(QStringLiteral("update B_WageListOrgin set boolSendWage='1',SendDate=?,SendOprName=? where WageListID=? and "
                                     "coalesce(boolJZ,'0')='1' and coalesce(boolSendWage,'0')='0'")))
        return out;
    mark.addBindValue(today);
    mark.addBindValue(OperatorInfo.OprName);
    mark.addBindValue(wageListId);
    if (!mark.exec()) {
        ReportFailedStatement(mark.lastQuery(), mark.lastError().text());
        return out;
    }
    // No changed row means that the list is already marked or that boolJZ is not '1'; both give
    // this message.
    if (mark.numRowsAffected() < 1) {
        out.message = kAlreadyPaid;
        return out;
    }
    QSqlQuery head(Connection());
    QString error;
    if (!OpenQuery(head, QStringLiteral("select TheMonth,WageMonth from B_WageListOrgin where WageListID=?"), {wageListId}, &error) ||
        !head.next())
        return out;
    const QString theMonth = head.value(0).toString(), wageMonth = head.value(1).toString();
    head.finish();
    Amounts a;
    if (!ReadAmounts(wageListId, &a, &error))
        return out;
    struct Entry {
        Decimal amount;
        bool write;
        const char* type;
        QString remark;
    };
    // The wage remark names the wage month, the others TheMonth, which is also the feeMonth of
    // every entry. GB joins two totals and is written if either is nonzero: 30 and 12 give one
    // entry of 42.
    const Entry entries[] = {
        {a.factWage, !a.factWage.isZero(), "Wage", QStringLiteral("发放%1月份单位工资").arg(wageMonth)},
        {a.sds, !a.sds.isZero(), "SDS", QStringLiteral("上缴%1月份个人所得税").arg(theMonth)},
        {a.unitGB + a.gb, !a.unitGB.isZero() || !a.gb.isZero(), "GB", QStringLiteral("上缴%1月份工本费").arg(theMonth)},
        {a.gh, !a.gh.isZero(), "GH", QStringLiteral("上缴%1月份工会费").arg(theMonth)},
        {a.compoYLJ, !a.compoYLJ.isZero(), "CompoYLJ", QStringLiteral("上缴%1月份单位大病险").arg(theMonth)},
    };
    for (const Entry& e : entries) {
        if (!e.write)
            continue;
        ledger::FeeOutEntry row;
        row.wageListId = wageListId;
        row.unitId = unitId;
        row.feeMonth = theMonth;
        row.feeType = QString::fromLatin1(e.type);
        row.feeRemark = e.remark;
        row.feeOut = e.amount;
        // An empty check allows everything. Otherwise it is given the fee type, such as "SDS", in
        // place of the string passed to the callback.
        const ledger::StatementCheck allow = [&check, &row](const QString&) { return !check || check(row.feeType); };
        // Returning here skips the commit, so neither the paid mark nor entries already written in
        // this loop are committed.
        if (!ledger::WriteFeeOutEntry(row, allow))
            return out;
    }
    if (!guard.commit())
        return out;
    // A list whose totals are all zero also gets here: it is marked as paid without any ledger
    // entry.
    out.ok = true;
    out.message = kPaid;
    return out;
}

}  // namespace wagepay
