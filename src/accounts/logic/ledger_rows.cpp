/*
 * Writes the ledger rows of receivables, payables and fee entries, and names the locks that guard
 * them. The write functions open no transaction of their own, and the row locks refuse to work
 * without one, so the caller opens it first. Locks exist for a client's wage lists, for one ledger
 * month of a client and for the client's own row. Steps exclude each other only when they ask for
 * the same key, which is why the keys are built here in one place.
 */
#include "accounts/logic/ledger_rows.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/step_observer.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlQuery>
#include <QVariantList>

namespace ledger {

namespace {
// Without a check each statement may run; a given check stops it by answering false.
bool allowed(const StatementCheck& check, const QString& sql) { return !check || check(sql); }
// an empty text is written as '' (not NULL)
QVariant text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }
}  // namespace

// row.receivable decides the whole shape of the row. An amount of 500 is written as In, RegType 8,
// with ysje 500 and yfje NULL; for a payable as Out, RegType 9, with yfje 500 and ysje NULL.
// TotalPay holds 500 in both cases.
bool WriteLedgerRow(const LedgerRow& row, const StatementCheck& check)
{
    const QString sql = QStringLiteral(
        "insert into B_ShoutPay (UnitID,unitname,WageListID,InOut,FeeType,FeeName,PayMonth,PrsNum,UnitPay,PrsPay,TotalPay,"
        "TheMonth,ByTime,ByOprName,RegType,CateName,billcode,BillDate,ysje,yfje) "
        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Asked before the bill number is drawn, so a stopped statement uses up no number.
    if (!allowed(check, sql))
        return false;
    const QString bill = GetBillCode(QString::fromLatin1(row.receivable ? "ZWWL8" : "ZWWL9"));
    if (bill.isEmpty())
        return false;
    // The row's own date wins, and the server's date stands in when it has none. ByTime and
    // BillDate get the same value.
    const QVariant today = row.date.isValid() ? row.date : GetServerQDate();
    const QVariant amount = row.totalPay.toVariant();
    return ExecSQLCmd(sql, {row.unitId, row.unitName, text(row.wageListId), QString::fromLatin1(row.receivable ? "In" : "Out"),
                            row.feeType, row.feeName, row.payMonth, row.prsNum, row.unitPay.toVariant(),
                            row.prsPay.toVariant(), amount, row.theMonth, today,
                            OperatorInfo.OprName, QString::fromLatin1(row.receivable ? "8" : "9"),
                            row.receivable ? QStringLiteral("应收帐款") : QStringLiteral("应付帐款"), bill, today,
                            row.receivable ? amount : QVariant(), row.receivable ? QVariant() : amount});
}

// Finds the payables of a client, fee type and month that belong to no wage list; coalesce takes
// in both '' and NULL. The four placeholders are filled by MonthPayableParams, so the two must
// change together.
QString MonthPayableWhere()
{
    return QStringLiteral("UnitID=? and FeeType=? and PayMonth=? and TheMonth=? and lower(InOut)='out' and RegType='9' "
                          "and coalesce(WageListID,'')=''");
}

QVariantList MonthPayableParams(const QString& unitId, const QString& kind, const QString& month)
{
    // The month is given twice, once for PayMonth and once for TheMonth.
    return {unitId, kind, month, month};
}

bool WriteFeeOutEntry(const FeeOutEntry& e, const StatementCheck& check)
{
    // Only the outgoing side is filled: FeeIn is a fixed 0 and Remark a fixed '', which is why
    // there are twelve columns but ten values.
    const QString sql = QStringLiteral(
        "insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,FeeRemark,ByTime,"
        "ByPrsName,Remark) values (?,?,?,?,?,0,?,?,?,?,?,'')");
    if (!allowed(check, sql))
        return false;
    const QVariant today = GetServerQDate();
    return ExecSQLCmd(sql, {text(e.wageListId), e.unitId, today, e.feeMonth, OperatorInfo.OprName, e.feeOut.toVariant(),
                            e.feeType, e.feeRemark, today, OperatorInfo.OprName});
}

QString ClientListsKey(const QString& unitId) { return QStringLiteral("wagelist:") + unitId; }

bool LockClientLists(const QString& unitId, QString* error)
{
    return LockStep(ClientListsKey(unitId), error);
}

// Gives an empty text when no list has the ID.
QString ListClient(const QString& wageListId)
{
    return GetFieldValue(QStringLiteral("select UnitID from B_WageListOrgin where WageListID=?"), {wageListId}, QString());
}

// Both parts are trimmed so that stray blanks cannot make a second key for the same month: client
// 17 and 202405 give "ledger-month:17:202405".
bool LockClientMonth(const QString& unitId, const QString& month, QString* error)
{
    return LockStep(QStringLiteral("ledger-month:%1:%2").arg(unitId.trimmed(), month.trimmed()), error);
}

bool LockClientMonths(const QString& unitId, QStringList months, QString* error)
{
    // Works on its own copy of the list. Sorting makes each caller take the months in the same
    // order: two steps that both need 202403 and 202404 then cannot each hold one and wait for the
    // other.
    months.removeDuplicates();
    months.sort();
    for (const QString& m : months)
        if (!LockClientMonth(unitId, m, error))
            return false;
    return true;
}

// A NULL month comes back as an empty text, and a failed query as an empty list.
QStringList ListLedgerMonths(const QString& wageListId)
{
    QStringList months;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select distinct coalesce(PayMonth,'') from B_ShoutPay where WageListID=? order by 1"),
                  {wageListId}, nullptr, true))
        while (q.next())
            months << q.value(0).toString();
    return months;
}

namespace {

// The client's row read inside the caller's transaction (`lock`: "for
// update" or "for share" on PostgreSQL); its key is reported only when the
// row is there, so that no check takes a missing client's key for one held.
bool holdClientRow(const QString& unitId, const QString& lock, bool* exists, QString* error)
{
    // A row lock lasts until its transaction ends, so outside of one it would protect nothing.
    if (!InTransaction()) {
        if (error)
            *error = QStringLiteral("没有打开事务");
        return false;
    }
    QSqlQuery q(Connection());
    // The lock clause is added on PostgreSQL only; elsewhere this is a plain read.
    const QString sql = QStringLiteral("select UnitID from E_UnitInfo where UnitID=?") +
                        (IsPostgres() ? QLatin1Char(' ') + lock : QString());
    if (!OpenQuery(q, sql, {unitId}, error))
        return false;
    *exists = q.next();
    q.finish();
    if (*exists)
        RecordStepKey(QStringLiteral("client-row:") + unitId.trimmed());
    return true;
}

}  // namespace

// True means that the statement ran. A missing client also gives true, but no key is recorded for
// it.
bool LockClient(const QString& unitId, QString* error)
{
    bool exists = false;
    return holdClientRow(unitId, QStringLiteral("for update"), &exists, error);
}

bool LockAllClients(QString* error)
{
    if (!InTransaction()) {
        if (error)
            *error = QStringLiteral("没有打开事务");
        return false;
    }
    QSqlQuery q(Connection());
    // The fixed order by UnitID lets two steps that lock all clients queue up instead of blocking
    // each other halfway.
    const QString sql = QStringLiteral("select UnitID from E_UnitInfo where UnitID is not null order by UnitID") +
                        (IsPostgres() ? QStringLiteral(" for update") : QString());
    if (!OpenQuery(q, sql, {}, error))
        return false;
    while (q.next())
        RecordStepKey(QStringLiteral("client-row:") + q.value(0).toString().trimmed());
    q.finish();
    return true;
}

// Several steps can share the row at once, while one that wants to change or lock it has to wait.
// *exists is set only when the query ran, so look at the return value first.
bool ShareClient(const QString& unitId, bool* exists, QString* error)
{
    return holdClientRow(unitId.trimmed(), QStringLiteral("for share"), exists, error);
}

}  // namespace ledger
