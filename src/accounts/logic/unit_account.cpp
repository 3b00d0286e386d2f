/*
 * Reads and writes a client's entries in B_UnitFeeInOut: totals and list queries, the life of a
 * hand-made entry from saving through submission to confirmation or return, and welfare payments.
 * The query functions hand back SQL text and fill the parameters in placeholder order. An entry
 * moves by two flags, boolSubmit and then booleffect, and the updates of an entry repeat the
 * expected flags in their where clause, so a count of zero tells that it is no longer in that
 * state. Saving and deleting also settle or reopen the linked B_ShoutPay row in the same
 * transaction.
 */
#include "accounts/logic/unit_account.h"

#include "accounts/logic/acct_steps.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

namespace unitaccount {

using acctsteps::Steps;

namespace {

// ok is not set here, so a refusal relies on Outcome starting out as not ok. The field carries the
// name of the input the message belongs to, such as edtFee, and stays empty when the refusal
// concerns the stored row or the transaction.
Outcome refused(const QString& message, const QString& field = {})
{
    Outcome o;
    o.message = message;
    o.field = field;
    return o;
}

Outcome done(const QString& message = {})
{
    Outcome o;
    o.ok = true;
    o.rows = 1;
    o.message = message;
    return o;
}

const char* kSubmitted = "已提交不能再操作!";
const char* kChanged = "当前费用状态已经改变，请重新查询！";
const char* kInvalid = "当前选择的记录无效！";

// Expects the entry table under the alias f. Without the coalesce an entry whose FeeType is null
// would compare to null and drop out of both the balance and the list.
QString notManageFee() { return QStringLiteral("lower(coalesce(f.FeeType,''))<>'managefee'"); }

// Anything that does not come back as a valid amount counts as zero, so the additions in Totals
// have two usable operands.
Decimal money(const QString& sql, const SqlParams& params)
{
    const Decimal d = MoneyFromVariant(GetValue(sql, params));
    return d.isValid() ? d : Decimal::fromInt(0);
}

// Rounds each row to two decimals before adding, so the balance agrees with the amounts as shown.
// Outside PostgreSQL the rows are added as whole cents and divided at the end, which avoids the
// drift of binary fractions: 0.10 and 0.20 add as 10 + 20 = 30 and give 0.30. The order must be
// unique, or tied rows could swap balances between two runs.
QString runningSum(const QString& expr, const QString& order)
{
    if (IsPostgres())
        return QStringLiteral("sum(round(cast(%1 as numeric),2)) over (order by %2 rows between unbounded preceding and current row)")
            .arg(expr, order);
    return QStringLiteral("round(sum(round((%1)*100)) over (order by %2 rows between unbounded preceding and current row)/100.0,2)")
        .arg(expr, order);
}

// The opening and total rows of AccountSql stand in a union with these columns, so its list of
// nulls must keep the same columns in the same order.
const char* kEntryFields =
    "f.FeeMonth,f.FeeDate,f.FeeRemark,f.FeeIn,f.FeeOut,f.Remark,f.ByPrsName,f.ByTime,f.AccountCode,f.AccountName,f.boolSubmit,"
    "f.booleffect,f.FeePrs,f.FeeType,f.WageListID";

// WageListID can hold a ledger row's ID or a wage-list code, and this test tells them apart. An
// empty text is not a number, so an entry without a link is never taken for one linked to row 0.
bool isDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

}  // namespace

// The two sums split the entries at the month without overlap: an entry without a month goes to
// the opening side and fails the later-than test. With BillBegin 1000, entries up to the month
// worth +200 and later ones worth -50, opening is 1200 and closing 1150; with a blank month
// opening is 1000 and closing still 1150. Months compare as text, which follows the calendar while
// they are written year first in one width.
AccountTotals Totals(const QString& unitId, const QString& afterMonth)
{
    AccountTotals t;
    const Decimal begin = money(QStringLiteral("select BillBegin from E_UnitInfo where UnitID=?"), {unitId});
    const QString net = SqlMoneySum(QStringLiteral("coalesce(f.FeeIn,0)-coalesce(f.FeeOut,0)"));
    // the entries up to the month (those without a month among them); with
    // no month every entry is listed, so none counts before the list
    t.opening = afterMonth.trimmed().isEmpty()
                    ? begin
                    : begin + money(QStringLiteral("select %1 from B_UnitFeeInOut f where f.UnitID=? and coalesce(f.FeeMonth,'')<=? and %2")
                                        .arg(net, notManageFee()),
                                    {unitId, afterMonth.trimmed()});
    SqlParams p{unitId};
    QString where = QStringLiteral("f.UnitID=? and ") + notManageFee();
    if (!afterMonth.trimmed().isEmpty()) {
        where += QStringLiteral(" and f.FeeMonth>?");
        p << afterMonth.trimmed();
    }
    // Starts from opening, as the running balance of AccountSql does, so the total row agrees with
    // the balance of the last entry.
    t.closing = t.opening + money(QStringLiteral("select %1 from B_UnitFeeInOut f where %2").arg(net, where), p);
    return t;
}

// The totals must come from Totals for the same client and month, since the running balance starts
// at t.opening and this function does not check that they belong together.
QString AccountSql(const QString& unitId, const QString& afterMonth, const AccountTotals& t, SqlParams* params)
{
    QString where = QStringLiteral("f.UnitID=? and ") + notManageFee();
    SqlParams rows{unitId};
    if (!afterMonth.trimmed().isEmpty()) {
        where += QStringLiteral(" and f.FeeMonth>?");
        rows << afterMonth.trimmed();
    }
    // The ID breaks ties between entries with the same OrderID, which gives the running balance
    // one fixed order. The final sort of the outer select follows the same keys.
    const QString order = QStringLiteral("coalesce(f.OrderID,f.ID),f.ID");
    // Takes the caption in place of %1 and leaves one placeholder for the balance, so each use of
    // this text needs one more bound value.
    const QString nulls = QStringLiteral(
        "null as FeeMonth,null as FeeDate,'%1' as FeeRemark,null as FeeIn,null as FeeOut,null as Remark,null as ByPrsName,"
        "null as ByTime,null as AccountCode,null as AccountName,null as boolSubmit,null as booleffect,null as FeePrs,"
        "null as FeeType,null as WageListID,cast(? as numeric(18,2)) as FeeBalance");
    // Part puts the opening row (-1) before the entries (0) and the total row (1) after them. The
    // values are bound as the marks appear in the text: the opening amount for the running
    // balance, the client and, if given, the month for the entries, then opening and closing for
    // the two extra rows.
    const QString sql =
        QStringLiteral("select * from (select f.ID,0 as Part,coalesce(f.OrderID,f.ID) as OrderID,%1,cast(? as numeric(18,2))+%2 "
                       "as FeeBalance from B_UnitFeeInOut f where %3 union all select null,-1,0,%4 union all select null,1,null,%5) "
                       "x order by Part,OrderID,ID")
            .arg(QString::fromLatin1(kEntryFields),
                 runningSum(QStringLiteral("coalesce(f.FeeIn,0)-coalesce(f.FeeOut,0)"), order), where,
                 nulls.arg(QStringLiteral("期初金额")), nulls.arg(QStringLiteral("合计")));
    *params = SqlParams{t.opening.toVariant()};
    *params << rows;
    *params << t.opening.toVariant() << t.closing.toVariant();
    return sql;
}

QString IncomeSql(const QString& unitId, const QString& afterMonth, SqlParams* params)
{
    *params = {unitId};
    // FeeBalance is the stored column here, not a running balance as in AccountSql.
    QString sql = QStringLiteral("select f.ID,coalesce(f.OrderID,f.ID) as OrderID,%1,f.FeeBalance from B_UnitFeeInOut f "
                                 "where f.UnitID=? and lower(coalesce(f.FeeType,''))='managefee'")
                      .arg(QString::fromLatin1(kEntryFields));
    if (!afterMonth.trimmed().isEmpty()) {
        // A null FeeMonth is not later than anything, so entries without a month leave this list
        // as soon as a month is given.
        sql += QStringLiteral(" and f.FeeMonth>?");
        *params << afterMonth.trimmed();
    }
    return sql + QStringLiteral(" order by coalesce(f.OrderID,f.ID),f.ID");
}

// Runs parallel to KindNames: the code at an index belongs to the name at the same index, so an
// addition must go into both at the same place.
QStringList KindCodes(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Collect:
        return {QStringLiteral("UnitFee")};
    case EntryKind::Income:
        return {QStringLiteral("ManageFee")};
    case EntryKind::Pay:
        break;
    }
    return {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04"), QStringLiteral("A05"),
            QStringLiteral("A06"), QStringLiteral("SDS"), QStringLiteral("Tieshui"), QStringLiteral("Wage"),
            QStringLiteral("CompoYLJ")};
}

QStringList KindNames(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Collect:
        return {QStringLiteral("单位费用")};
    case EntryKind::Income:
        return {QStringLiteral("服务费")};
    case EntryKind::Pay:
        break;
    }
    QStringList names;
    for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"}) {
        const QString n = GetInsureName(QLatin1String(k));
        // An insurance kind without a name shows its code instead of being skipped; a gap would
        // shift the later names away from their codes.
        names << (n.isEmpty() ? QLatin1String(k) : n);
    }
    return names + QStringList{QStringLiteral("所得税"), QStringLiteral("贴税"), QStringLiteral("员工工资"), QStringLiteral("单位大病险")};
}

// Every code other than these two counts as a payment, the welfare code included, so a further
// kind of collection or income needs its own case here.
EntryKind KindOfFeeType(const QString& feeType)
{
    if (feeType == QLatin1String("UnitFee"))
        return EntryKind::Collect;
    if (feeType == QLatin1String("ManageFee"))
        return EntryKind::Income;
    return EntryKind::Pay;
}

// The input is checked before the transaction opens, so a typing mistake holds no locks. A stored
// entry is then changed, or a new one inserted and its ledger row settled. A refusal on the way
// returns before commit(), which leaves the earlier steps uncommitted.
Outcome SaveEntry(const EntryInput& in, const ledger::StatementCheck& check)
{
    if (in.summary.trimmed().isEmpty())
        return refused(QStringLiteral("摘要不可为空！"), QStringLiteral("cmbType"));
    if (in.feeType.trimmed().isEmpty())
        return refused(QStringLiteral("费用类型不可为空！"), QStringLiteral("cmbFeeType"));
    if (in.amount.trimmed().isEmpty())
        return refused(QStringLiteral("金额不可为空！"), QStringLiteral("edtFee"));
    QString message;
    Decimal amount;
    if (!settlement::ReadAmount(in.amount, QStringLiteral("金额"), &amount, &message))
        return refused(message, QStringLiteral("edtFee"));
    QDate date;
    if (!settlement::ReadDate(in.date, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (!IsMonthStr(in.month.trimmed()))
        return refused(QStringLiteral("费用月份不是有效的月份！"), QStringLiteral("edtFeeMonth"));
    const QVariant zero = Decimal::fromInt(0).toVariant();
    // The unused side is stored as zero, not null. Collecting 500 gives FeeIn 500 and FeeOut 0 and
    // raises the balance by 500; paying 500 gives the reverse and lowers it.
    const QVariant feeIn = in.kind == EntryKind::Collect ? amount.toVariant() : zero;
    const QVariant feeOut = in.kind == EntryKind::Collect ? zero : amount.toVariant();
    const QString submit = in.submit ? QStringLiteral("1") : QStringLiteral("0");

    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(settlement::RolledBackMessage()));
    Steps steps(check);
    // A stored entry keeps its link: linkedId is not read on this path, and no ledger row is
    // settled or reopened.
    if (!in.id.trimmed().isEmpty()) {
        QSqlQuery* q = nullptr;
        if (!steps.query(q, QStringLiteral("select coalesce(boolSubmit,'0'),FeeBalance from B_UnitFeeInOut where ID=?"),
                         {in.id.toLongLong()}))
            return refused(settlement::RolledBackMessage());
        if (!q->next()) {
            q->finish();
            return refused(QString::fromUtf8(kInvalid));
        }
        const bool submitted = q->value(0).toString() == QLatin1String("1");
        // What counts is that a balance is present, not its amount: a stored balance of 0 still
        // marks the entry as generated.
        const bool bySettlement = !q->value(1).isNull();
        // Releases the result before the next statement of the transaction runs.
        q->finish();
        if (submitted)
            return refused(QString::fromUtf8(kSubmitted));
        // The entry may be submitted between the read above and this update, so the condition on
        // boolSubmit is repeated in both statements.
        const int n =
            bySettlement
                ? steps.exec(QStringLiteral("update B_UnitFeeInOut set FeeRemark=?,Remark=?,AccountCode=?,AccountName=?,boolSubmit=? "
                                            "where ID=? and coalesce(boolSubmit,'0')<>'1'"),
                             {in.summary, in.memo, in.accountCode, in.accountName, submit, in.id.toLongLong()})
                : steps.exec(QStringLiteral("update B_UnitFeeInOut set FeeDate=?,FeeMonth=?,FeePrs=?,FeeIn=?,FeeOut=?,FeeType=?,"
                                            "FeeRemark=?,Remark=?,AccountCode=?,AccountName=?,boolSubmit=? "
                                            "where ID=? and coalesce(boolSubmit,'0')<>'1'"),
                             {date, in.month.trimmed(), in.feePrs, feeIn, feeOut, in.feeType, in.summary, in.memo,
                              in.accountCode, in.accountName, submit, in.id.toLongLong()});
        // Tests for zero alone, because a failed statement gives a negative count; that case is
        // caught by steps.failed before the commit.
        if (n == 0)
            return refused(QString::fromUtf8(kSubmitted));
    } else {
        const QString linked = in.linkedId.trimmed();
        // a ledger row collected here: held as a settlement holds it (its
        // client's month, then its wage list) against a reversal of either,
        // and decided on as it stands then
        settlement::HeldRow row;
        if (!linked.isEmpty()) {
            // A link that is not a number is never looked up; row keeps its initial state and is
            // turned down by the found test below.
            if (isDigits(linked))
                row = settlement::HoldRow(steps, linked, in.unitId);
            if (steps.failed)
                return refused(settlement::RolledBackMessage());
            // The stored type must be the one entered, ignoring case as the update below does;
            // otherwise a wage row could be settled by an insurance entry.
            if (!row.found || row.feeType.compare(in.feeType, Qt::CaseInsensitive) != 0)
                return refused(QString::fromUtf8(kInvalid));
            if (row.settled)
                return refused(settlement::AlreadySettledMessage(row.receivable));
        }
        // The link is kept in WageListID, where DeleteEntry later finds the ledger row to reopen.
        // FeeBalance is left out of the columns on purpose of the rule above: an entry holding one
        // is treated as generated and can no longer be deleted or fully edited.
        steps.exec(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,"
                                  "FeeRemark,ByTime,ByPrsName,Remark,AccountCode,AccountName,boolSubmit) "
                                  "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {linked, in.unitId, date, in.month.trimmed(), in.feePrs, feeIn, feeOut, in.feeType, in.summary,
                    GetServerQDate(), OperatorInfo.OprName, in.memo, in.accountCode, in.accountName, submit});
        if (!linked.isEmpty() && !steps.failed) {
            // Sets the flag only on a row that is still open, so one ledger row cannot be settled
            // by two entries. When nothing matches, the insert above is given up with the
            // transaction.
            const int n = steps.exec(QStringLiteral("update B_ShoutPay set boolPay='1' where ID=? and UnitID=? and "
                                                    "lower(FeeType)=lower(?) and coalesce(boolPay,'0')<>'1'"),
                                     {linked.toLongLong(), in.unitId, in.feeType});
            if (n == 0)
                return refused(settlement::AlreadySettledMessage(row.receivable));
        }
    }
    // The insert's own result is not tested where it runs, so this check is what keeps a failed
    // step from being committed.
    if (steps.failed || !tx.commit())
        return refused(settlement::RolledBackMessage());
    return done();
}

// Deletes a hand-made entry that is not yet submitted and reopens its ledger row in the same
// transaction, so the row does not stay settled without an entry behind it.
Outcome DeleteEntry(const QString& id, const ledger::StatementCheck& check)
{
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(settlement::RolledBackMessage()));
    Steps steps(check);
    const QString entrySql = QStringLiteral(
        "select coalesce(boolSubmit,'0'),FeeBalance,WageListID,UnitID,FeeType from B_UnitFeeInOut where ID=?");
    struct Entry {
        bool found = false, submitted = false, bySettlement = false;
        QString linked, unitId, feeType;
    };
    // Runs once to learn which ledger row to hold and again under that hold to decide on current
    // values. A failed query returns an entry that is not found, so steps.failed has to be tested
    // before found; otherwise a database error would be reported as an invalid record.
    const auto read = [&] {
        Entry e;
        QSqlQuery* q = nullptr;
        if (!steps.query(q, entrySql, {id.toLongLong()}))
            return e;
        if (q->next()) {
            e.found = true;
            e.submitted = q->value(0).toString() == QLatin1String("1");
            e.bySettlement = !q->value(1).isNull();
            e.linked = q->value(2).toString().trimmed();
            e.unitId = q->value(3).toString();
            e.feeType = q->value(4).toString();
        }
        q->finish();
        return e;
    };
    Entry e = read();
    // the ledger row it reopens held first, as a settlement holds it, then
    // the entry read again (a reversal of the row's list may have taken it)
    if (e.found && isDigits(e.linked)) {
        // Called for the hold alone; the returned row is not used, because the decision rests on
        // the entry.
        settlement::HoldRow(steps, e.linked, e.unitId);
        if (!steps.failed)
            e = read();
    }
    if (steps.failed)
        return refused(settlement::RolledBackMessage());
    if (!e.found)
        return refused(QString::fromUtf8(kInvalid));
    if (e.submitted)
        return refused(QString::fromUtf8(kSubmitted));
    if (e.bySettlement)
        return refused(QStringLiteral("该费用由收付登记生成，不能删除！"));
    if (steps.exec(QStringLiteral("delete from B_UnitFeeInOut where ID=? and coalesce(boolSubmit,'0')<>'1'"), {id.toLongLong()}) == 0)
        return refused(QString::fromUtf8(kSubmitted));
    // a wage-list code names no ledger row: nothing to reopen
    if (isDigits(e.linked))
        steps.exec(QStringLiteral("update B_ShoutPay set boolPay='0' where ID=? and UnitID=? and lower(FeeType)=lower(?)"),
                   {e.linked.toLongLong(), e.unitId, e.feeType});
    // A reopening that matches no ledger row does not stop the deletion; a failed statement does.
    if (steps.failed || !tx.commit())
        return refused(settlement::RolledBackMessage());
    return done();
}

// One update needs no transaction of its own. The flag test lets the first of two submissions
// through and gives the second a count of zero.
Outcome SubmitEntry(const QString& id)
{
    Steps steps;
    const int n = steps.exec(QStringLiteral("update B_UnitFeeInOut set boolSubmit='1' where ID=? and coalesce(boolSubmit,'0')<>'1'"),
                             {id.toLongLong()});
    if (n < 0)
        return refused(settlement::RolledBackMessage());
    if (n == 0)
        return refused(QString::fromUtf8(kSubmitted));
    return done();
}

// A null boolPay counts as open. The inner join leaves out rows whose client has no record in
// E_UnitInfo.
QString OpenRowsSql()
{
    return QStringLiteral("select a.ID,b.UnitName,a.PayMonth,a.FeeName,a.TotalPay,a.FeeType,a.InOut from B_ShoutPay a,E_UnitInfo b "
                          "where a.UnitID=b.UnitID and a.UnitID=? and lower(a.FeeType)=lower(?) and coalesce(a.boolPay,'0')<>'1' "
                          "order by a.PayMonth,a.ID");
}

SqlParams OpenRowsParams(const QString& unitId, const QString& feeType) { return {unitId, feeType}; }

// An empty unitId means every client. The left join keeps an entry in the list even when its
// client has no record in E_UnitInfo, with the code and name null.
QString FinanceSql(const QString& unitId, SqlParams* params)
{
    QString sql = QStringLiteral("select f.ID,f.UnitID,u.CWCode,u.UnitName,%1,f.FeeBalance from B_UnitFeeInOut f left join E_UnitInfo u "
                                 "on u.UnitID=f.UnitID where coalesce(f.boolSubmit,'0')='1' and coalesce(f.booleffect,'0')='0'")
                      .arg(QString::fromLatin1(kEntryFields));
    // Empties what a caller may have left in the list, since a stray value would shift the
    // binding.
    params->clear();
    if (!unitId.isEmpty()) {
        sql += QStringLiteral(" and f.UnitID=?");
        *params << unitId;
    }
    return sql + QStringLiteral(" order by f.FeeDate,f.ID");
}

// If two people confirm the same entry, the second update finds booleffect already set, matches
// nothing and asks for a new query. The same happens when the entry was sent back in the meantime.
Outcome ConfirmEntry(const QString& id)
{
    Steps steps;
    const int n = steps.exec(QStringLiteral("update B_UnitFeeInOut set booleffect='1',EffectByTime=?,EffectByOprName=? where ID=? "
                                            "and coalesce(boolSubmit,'0')='1' and coalesce(booleffect,'0')='0'"),
                             {GetServerQDate(), OperatorInfo.OprCode, id.toLongLong()});
    if (n < 0)
        return refused(settlement::RolledBackMessage());
    if (n == 0)
        return refused(QString::fromUtf8(kChanged));
    return done();
}

// Clearing boolSubmit opens the entry again for SaveEntry and DeleteEntry. A confirmed entry no
// longer matches and stays as it is.
Outcome RevokeEntry(const QString& id)
{
    Steps steps;
    const int n = steps.exec(QStringLiteral("update B_UnitFeeInOut set boolSubmit='0' where ID=? and coalesce(boolSubmit,'0')='1' "
                                            "and coalesce(booleffect,'0')='0'"),
                             {id.toLongLong()});
    if (n < 0)
        return refused(settlement::RolledBackMessage());
    if (n == 0)
        return refused(QString::fromUtf8(kChanged));
    return done();
}

// The date limit applies only when both dates are valid, and includes both days; with one date
// missing the whole history is listed, newest first.
QString WelfareSql(const QString& unitId, const QDate& from, const QDate& to, SqlParams* params)
{
    QString sql = QStringLiteral("select f.ID,%1 from B_UnitFeeInOut f where f.UnitID=? and lower(f.FeeType)='fuli'")
                      .arg(QString::fromLatin1(kEntryFields));
    *params = {unitId};
    if (from.isValid() && to.isValid()) {
        sql += QStringLiteral(" and f.FeeDate>=? and f.FeeDate<=?");
        *params << from << to;
    }
    return sql + QStringLiteral(" order by f.FeeDate desc,f.ID desc");
}

// A welfare use is an outflow: FeeIn is a fixed 0 and the amount goes to FeeOut. Its type is not
// the management fee, so it lowers the balance of AccountSql, and WelfareSql finds it again by its
// type. A single insert needs no transaction around it.
Outcome SaveWelfareUse(const WelfareInput& in)
{
    if (in.amount.trimmed().isEmpty())
        return refused(QStringLiteral("费用金额不可为空！"), QStringLiteral("edtFee"));
    QString message;
    Decimal amount;
    if (!settlement::ReadAmount(in.amount, QStringLiteral("实际金额"), &amount, &message))
        return refused(message, QStringLiteral("edtFee"));
    QDate date;
    if (!settlement::ReadDate(in.date, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (!IsMonthStr(in.month.trimmed()))
        return refused(QStringLiteral("费用月份不是有效的月份！"), QStringLiteral("edtFeeMonth"));
    if (!ExecSQLCmd(QStringLiteral("insert into B_UnitFeeInOut (UnitID,FeeDate,FeeMonth,FeePrs,FeeIn,FeeOut,FeeType,FeeRemark,ByTime,"
                                   "ByPrsName,Remark) values (?,?,?,?,0,?,'FuLi',?,?,?,?)"),
                    {in.unitId, date, in.month.trimmed(), in.feePrs, amount.toVariant(), in.remark, GetServerQDate(),
                     OperatorInfo.OprName, in.memo}))
        return refused(settlement::RolledBackMessage());
    return done();
}

}  // namespace unitaccount
