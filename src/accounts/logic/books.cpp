/*
 * Reads and changes the ledger B_ShoutPay for the two sides of a client's book. The query builders
 * return SQL text and fill the matching parameter list without running anything, while the totals
 * run at once and the two saves each open a transaction of their own. One range filter with one
 * parameter list serves the totals, the book and the tick-off lists, so they agree on the rows of
 * a period. For a book, Totals has to run first, because BookSql binds its amounts as the opening
 * and closing figures.
 */
#include "accounts/logic/books.h"

#include "accounts/logic/ledger_rows.h"
#include "foundation/step_failure.h"

#include "accounts/logic/acct_steps.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

namespace books {

using acctsteps::Steps;
using settlement::Outcome;

namespace {

// Only "8" counts as receivable; every other value is handled as the payable side.
bool receivables(const QString& side) { return side == QLatin1String("8"); }

// Leaves ok at its default. The field, where given, names the dialog input the message is about,
// as SaveBill does for the amount and the dates.
Outcome refused(const QString& message, const QString& field = {})
{
    Outcome o;
    o.message = message;
    o.field = field;
    return o;
}

// 'out' for a bill, 'in' for a settlement: the row's category within its
// side, or the row's own InOut when it has no category of the side.
QString kindExpr()
{
    // The category must match in name and side, since the same name may exist on both sides. The
    // limit keeps the subquery to a single value, and lower() makes a stored 'Out' equal the 'out'
    // the tick lists compare with.
    return QStringLiteral("lower(coalesce((select c.InOut from D_BillCategory c where c.CateName=b.CateName and "
                          "c.RegType=b.RegType limit 1),b.InOut))");
}

// The day after the last one: rows dated within the last day belong to the range.
QVariant endBound(const QDate& end) { return end.addDays(1); }

QString rangeWhere()
{
    // The question marks stand in the order rangeParams binds: side, first day, end bound, client.
    // Change one only together with the other. A null DJZT counts as '0'.
    return QStringLiteral("coalesce(b.DJZT,'0')='0' and b.RegType=? and b.BillDate>=? and b.BillDate<? and b.UnitID=?");
}

// A range ending on 31 January binds 1 February as its excluded bound, so a row dated 31 January
// 15:00 is still inside and one dated 1 February 00:00 is not.
SqlParams rangeParams(const BookRange& r) { return {r.side, r.begin, endBound(r.end), r.unitId}; }

// An amount that can't be read becomes 0 instead of an invalid Decimal, so Totals can add and
// subtract the results without checking each one.
Decimal money(const QString& sql, const SqlParams& params)
{
    const Decimal d = MoneyFromVariant(GetValue(sql, params));
    return d.isValid() ? d : Decimal::fromInt(0);
}

// A running sum of a money expression in the window's order, exact on both engines.
QString runningSum(const QString& expr, const QString& order)
{
    // PostgreSQL rounds each amount to a two-place numeric and adds those exactly. The other
    // branch adds whole hundredths and divides once at the end: 0.10 and 0.20 become 10 + 20 = 30,
    // then 0.30, so no binary fractions pile up along the rows.
    if (IsPostgres())
        return QStringLiteral("sum(round(cast(%1 as numeric),2)) over (order by %2 rows between unbounded preceding and current row)")
            .arg(expr, order);
    return QStringLiteral("round(sum(round((%1)*100)) over (order by %2 rows between unbounded preceding and current row)/100.0,2)")
        .arg(expr, order);
}

// Shared by the book, the tick lists and the search. The names carry no table prefix, so a query
// using them must not join a second table with the same column names. A column added here also
// needs its null in the computed rows of BookSql.
const char* kBookFields =
    "BillDate,billcode as BillCode,CateName,FeeKind,UnitName,ysje,ssje,yfje,sfje,boolCheck,FeeName,FeePrs,ByOprName,ByTime,"
    "InOut,FeeType,PayMonth,IsAlter,LastDate,boolPay,WageListID";

}  // namespace

QString BillColumn(const QString& side) { return receivables(side) ? QStringLiteral("ysje") : QStringLiteral("yfje"); }
QString SettleColumn(const QString& side) { return receivables(side) ? QStringLiteral("ssje") : QStringLiteral("sfje"); }

BookTotals Totals(const BookRange& r)
{
    const QString bill = BillColumn(r.side), settle = SettleColumn(r.side);
    BookTotals t;
    // The sign test is part of the query: a receivable book of a client whose BillBegin is -40
    // finds no row, and money turns that into 0.
    const Decimal begin = money(QStringLiteral("select BillBegin from E_UnitInfo where UnitID=? and BillBegin%1").arg(
                                    receivables(r.side) ? QStringLiteral(">0") : QStringLiteral("<0")),
                                {r.unitId});
    // Strictly before the first day, while the range starts on that day, so no row is counted both
    // in the opening and in the range.
    const Decimal before = money(QStringLiteral("select %1 from B_ShoutPay b where coalesce(b.DJZT,'0')='0' and b.RegType=? and "
                                                "b.BillDate<? and b.UnitID=?")
                                     .arg(SqlMoneySum(QStringLiteral("coalesce(b.%1,0)-coalesce(b.%2,0)").arg(bill, settle))),
                                 {r.side, r.begin, r.unitId});
    t.opening = begin + before;
    t.bills = money(QStringLiteral("select %1 from B_ShoutPay b where %2")
                        .arg(SqlMoneySum(QStringLiteral("coalesce(b.%1,0)").arg(bill)), rangeWhere()),
                    rangeParams(r));
    t.settlements = money(QStringLiteral("select %1 from B_ShoutPay b where %2")
                              .arg(SqlMoneySum(QStringLiteral("coalesce(b.%1,0)").arg(settle)), rangeWhere()),
                          rangeParams(r));
    // With a BillBegin of 100 on the receivable side and earlier bills of 250 less settlements of
    // 200, the opening is 150; bills of 80 and settlements of 30 in the range then close at 200.
    t.closing = t.opening + t.bills - t.settlements;
    return t;
}

// Totals are passed in rather than computed here, so they must come from the same range; otherwise
// the running balance of the last row and the closing balance disagree.
QString BookSql(const BookRange& r, const BookTotals& t, SqlParams* params)
{
    const QString bill = BillColumn(r.side), settle = SettleColumn(r.side);
    // The running sum and the outer sort both go by this order. If they differed, the balance
    // shown beside a row would not follow from the row above it. The ID settles rows with equal
    // OrderID.
    const QString order = QStringLiteral("coalesce(b.OrderID,b.ID),b.ID");
    // A union matches columns by position, so these stand in the order of kBookFields. BillDate is
    // left out because both computed rows supply it themselves, as the null just before this text.
    const QString nulls = QStringLiteral(
        "null as BillCode,%1 as CateName,null as FeeKind,null as UnitName,%2 as ysje,%3 as ssje,%4 as yfje,%5 as sfje,"
        "null as boolCheck,null as FeeName,null as FeePrs,null as ByOprName,null as ByTime,null as InOut,null as FeeType,"
        "null as PayMonth,null as IsAlter,null as LastDate,null as boolPay,null as WageListID");
    const QString money = QStringLiteral("cast(? as numeric(18,2))");
    const bool rec = receivables(r.side);
    const QString none = QStringLiteral("null");
    const QString openingRow = nulls.arg(QStringLiteral("'期初金额'"), none, none, none, none);
    // The sums go into the columns of the book's own side and the other pair stays null. Either
    // way there are two question marks, bills first, so the binding below is the same for both
    // sides.
    const QString totalRow =
        nulls.arg(QStringLiteral("'合计'"), rec ? money : none, rec ? money : none, rec ? none : money, rec ? none : money);
    QString fields = QString::fromLatin1(kBookFields);
    // Part keeps the three pieces in place: -1 for the opening row, 0 for ledger rows, 1 for the
    // total. The values are bound in the order of the text: opening, the four range values,
    // opening again, bills, settlements, closing. With an opening of 150, a bill of 80 and then a
    // settlement of 30 show balances of 230 and 200.
    const QString sql = QStringLiteral("select * from (select b.ID,0 as Part,coalesce(b.OrderID,b.ID) as OrderID,") + fields +
                        QStringLiteral(",cast(? as numeric(18,2))+") +
                        runningSum(QStringLiteral("coalesce(b.%1,0)-coalesce(b.%2,0)").arg(bill, settle), order) +
                        QStringLiteral(" as balance from B_ShoutPay b where ") + rangeWhere() +
                        QStringLiteral(" union all select null,-1,0,null,") + openingRow + QStringLiteral(",") + money +
                        QStringLiteral(" union all select null,1,null,null,") + totalRow + QStringLiteral(",") + money +
                        QStringLiteral(") x order by Part,OrderID,ID");
    *params = SqlParams{t.opening.toVariant()};
    *params << rangeParams(r);
    *params << t.opening.toVariant();
    *params << t.bills.toVariant() << t.settlements.toVariant() << t.closing.toVariant();
    return sql;
}

QString TickListSql(const BookRange& r, bool bills, SqlParams* params)
{
    *params = rangeParams(r);
    // A null boolCheck counts as unticked. The kind comes from the category, not from the amounts,
    // so a row is listed as a bill even when its amount is 0.
    return QStringLiteral("select b.ID,%1 from B_ShoutPay b where %2 and coalesce(b.boolCheck,'0')='0' and %3='%4' order by b.ID")
        .arg(QString::fromLatin1(kBookFields), rangeWhere(), kindExpr(), bills ? QStringLiteral("out") : QStringLiteral("in"));
}

// Uses the same conditions as TickListSql, so that the sum belongs to the rows listed; a filter
// changed in one has to be changed in the other.
Decimal TickListTotal(const BookRange& r, bool bills)
{
    const QString col = bills ? BillColumn(r.side) : SettleColumn(r.side);
    return money(QStringLiteral("select %1 from B_ShoutPay b where %2 and coalesce(b.boolCheck,'0')='0' and %3='%4'")
                     .arg(SqlMoneySum(QStringLiteral("coalesce(b.%1,0)").arg(col)), rangeWhere(), kindExpr(),
                          bills ? QStringLiteral("out") : QStringLiteral("in")),
                 rangeParams(r));
}

// The hash holds only changed ticks, at most one entry per row. An empty one commits nothing and
// still succeeds with 0 rows.
Outcome SaveTicks(const QHash<QString, bool>& ticks, const ledger::StatementCheck& check)
{
    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(settlement::RolledBackMessage()));
    Steps steps(check);
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it) {
        // The old state is part of the condition: ticking a row requires that it is still
        // unticked, and the other way round. This detects another clerk's change without locking
        // the rows beforehand.
        const int n = steps.exec(QStringLiteral("update B_ShoutPay set boolCheck=? where ID=? and coalesce(boolCheck,'0')=?"),
                                 {it.value() ? QStringLiteral("1") : QStringLiteral("0"), it.key().toLongLong(),
                                  it.value() ? QStringLiteral("0") : QStringLiteral("1")});
        if (n < 0)
            return refused(settlement::RolledBackMessage());
        // The row is gone or already has the wanted state. Returning before the commit gives up
        // the ticks set earlier in the loop as well.
        if (n == 0)
            return refused(QStringLiteral("当前费用状态已经改变，请重新查询！"));
    }
    if (!tx.commit())
        return refused(settlement::RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = int(ticks.size());
    return o;
}

QString CategoryKind(const QString& category, const QString& side)
{
    const QString v = GetFieldValue(QStringLiteral("select InOut from D_BillCategory where CateName=? and RegType=?"),
                                    {category, side}, QString())
                          .trimmed()
                          .toUpper();
    // Stored case and blanks don't matter: " out" gives "Out". A missing category and any other
    // value both give an empty string, which SaveBill turns into a refusal.
    return v == QLatin1String("IN") ? QStringLiteral("In") : v == QLatin1String("OUT") ? QStringLiteral("Out") : QString();
}

// Besides naming the box, an empty result tells SaveBill that the row has no wage list mark to
// maintain. The fee type is compared trimmed and in upper case.
QString PayBoxCaption(const QString& side, bool bill, const QString& feeType)
{
    if (!bill)
        return {};
    const QString t = feeType.trimmed().toUpper();
    if (side == QLatin1String("8") && t == QLatin1String("UNITFEE"))
        return QStringLiteral("单位费已收");
    if (side == QLatin1String("9") && t == QLatin1String("WAGE"))
        return QStringLiteral("工资已发");
    return {};
}

// Everything typed is checked before the transaction starts, so a refused input costs no database
// work beyond the category lookup. After that, an id selects the change of a row and an empty id
// the insert; both end in the same commit.
Outcome SaveBill(const BillInput& in, const ledger::StatementCheck& check)
{
    if (in.category.trimmed().isEmpty())
        return refused(QStringLiteral("费用类型不可为空！"), QStringLiteral("cmbFeeType"));
    if (in.amount.trimmed().isEmpty())
        return refused(QStringLiteral("费用金额不可为空！"), QStringLiteral("edtFactFee"));
    if (in.date.trimmed().isEmpty())
        return refused(QStringLiteral("发生日期不可为空！"), QStringLiteral("edtFeeDate"));
    QString message;
    Decimal amount;
    if (!settlement::ReadAmount(in.amount, QStringLiteral("金额"), &amount, &message))
        return refused(message, QStringLiteral("edtFactFee"));
    QDate date, lastDate;
    if (!settlement::ReadDate(in.date, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    // A blank reminder date is allowed. It leaves lastDate invalid, which is stored as null
    // further down.
    if (!in.lastDate.trimmed().isEmpty() && !settlement::ReadDate(in.lastDate, QStringLiteral("提醒日期"), &lastDate, &message))
        return refused(message, QStringLiteral("edtLastDate"));
    const QString kind = CategoryKind(in.category, in.side);
    if (kind.isEmpty())
        return refused(QStringLiteral("费用类型不可为空！"), QStringLiteral("cmbFeeType"));
    const bool bill = kind == QLatin1String("Out");
    // Without a typed month the bill's own date supplies it: 2024-03-15 gives 202403.
    const QString month = in.month.trimmed().isEmpty() ? date.toString(QStringLiteral("yyyyMM")) : in.month.trimmed();
    const bool rec = receivables(in.side);
    const QVariant amt = amount.toVariant(), zero = Decimal::fromInt(0).toVariant();
    // the side's bill and settlement columns; the other side's stay empty
    const QVariant ysje = rec ? (bill ? amt : zero) : QVariant(), ssje = rec ? (bill ? zero : amt) : QVariant();
    // A receivable settlement of 200 stores ysje 0 and ssje 200, with yfje and sfje null; a
    // payable bill of 200 stores yfje 200 and sfje 0, with the other two null.
    const QVariant yfje = rec ? QVariant() : (bill ? amt : zero), sfje = rec ? QVariant() : (bill ? zero : amt);
    const QVariant last = lastDate.isValid() ? QVariant(lastDate) : QVariant();
    const QString flagAlert = in.alert ? QStringLiteral("1") : QStringLiteral("0");

    TransactionGuard tx;
    if (!tx.started())
        return refused(WithTransactionReason(settlement::RolledBackMessage()));
    Steps steps(check);
    Outcome o;
    if (!in.id.trimmed().isEmpty()) {
        QSqlQuery* q = nullptr;
        // a row of a wage list marks the list: the client's lists are held
        // before the row is read again
        if (!steps.query(q, QStringLiteral("select UnitID,coalesce(WageListID,'') from B_ShoutPay where ID=?"), {in.id.toLongLong()}))
            return refused(settlement::RolledBackMessage());
        // This first read only finds out which client to lock. Its values may be out of date by
        // the time the lock is held, so nothing else is taken from it.
        const bool found = q->next();
        const QString rowUnit = found ? q->value(0).toString() : QString();
        const bool ofList = found && !q->value(1).toString().trimmed().isEmpty();
        q->finish();
        // A row without a wage list changes no other table here and needs no lock on the lists.
        if (ofList && !ledger::LockClientLists(rowUnit))
            return refused(settlement::RolledBackMessage());
        // Read again under the lock: the fee type, the stored kind and the list ID used below come
        // from here.
        if (!steps.query(q, QStringLiteral("select FeeType,InOut,WageListID from B_ShoutPay where ID=?"), {in.id.toLongLong()}))
            return refused(settlement::RolledBackMessage());
        // The row was deleted, possibly between the two reads, or the id never matched one.
        if (!q->next()) {
            q->finish();
            return refused(QStringLiteral("当前选择的记录无效！"));
        }
        const QString feeType = q->value(0).toString(), storedInOut = q->value(1).toString(), listId = q->value(2).toString();
        q->finish();
        // a posted row keeps its side; a row of the book takes its kind from the category
        const QString inOut = feeType.trimmed().isEmpty() ? kind : storedInOut;
        // Client, bill code and DJZT are not in the set list, so a change can't move a row to
        // another client or give it a new number, whatever the dialog passes in.
        const int n = steps.exec(
            QStringLiteral("update B_ShoutPay set CateName=?,RegType=?,BillDate=?,IsAlter=?,LastDate=?,InOut=?,PayMonth=?,"
                           "boolCheck=?,boolPay=?,FeeName=?,FeeKind=?,ysje=?,ssje=?,yfje=?,sfje=?,ByOprName=?,ByTime=?,FeePrs=? "
                           "where ID=?"),
            {in.category, in.side, date, flagAlert, last, inOut, month, in.ticked ? QStringLiteral("1") : QStringLiteral("0"),
             in.paid ? QStringLiteral("1") : QStringLiteral("0"), in.summary, in.feeKind, ysje, ssje, yfje, sfje,
             OperatorInfo.OprName, GetServerQDate(), in.feePrs, in.id.toLongLong()});
        // Only a missing row is 0. A failed statement gives a negative count and is caught by
        // steps.failed before the commit.
        if (n == 0)
            return refused(QStringLiteral("当前选择的记录无效！"));
        // Combines the side and kind chosen in the dialog with the fee type stored in the row, so
        // switching the category from a bill to a settlement leaves the list's mark alone.
        const QString box = PayBoxCaption(in.side, bill, feeType);
        // The dialog must have offered the box, the row must still qualify for it, and it must
        // belong to a list. Without payShown an unset paid would be read as taking the mark back.
        if (in.payShown && !box.isEmpty() && !listId.isEmpty()) {
            // The receivable mark records the bill's amount and date, the wage mark the server's
            // date. Taking either back clears the details with the flag. SQL and parameters are
            // chosen by the same test of in.paid because the two texts have different numbers of
            // question marks.
            if (rec)
                steps.exec(in.paid ? QStringLiteral("update B_MonthUnitFee set boolDZ='1',DZFee=?,dzDate=?,dzOprName=? where WageListID=?")
                                   : QStringLiteral("update B_MonthUnitFee set boolDZ='0',DZFee=null,dzDate=null,dzOprName=null "
                                                    "where WageListID=?"),
                           in.paid ? SqlParams{amt, date, OperatorInfo.OprName, listId} : SqlParams{listId});
            else
                steps.exec(in.paid ? QStringLiteral("update B_WageListOrgin set boolSendWage='1',SendDate=?,SendOprName=? "
                                                    "where WageListID=?")
                                   : QStringLiteral("update B_WageListOrgin set boolSendWage='0',SendDate=null,SendOprName=null "
                                                    "where WageListID=?"),
                           in.paid ? SqlParams{GetServerQDate(), OperatorInfo.OprName, listId} : SqlParams{listId});
        }
        o.message = QStringLiteral("更新成功！");
    } else {
        // A new row starts unticked and with DJZT '0', whatever in.ticked says. It gets no fee
        // type and no wage list, so later changes take its kind from the category.
        const QString sql = QStringLiteral(
            "insert into B_ShoutPay (BillCode,CateName,RegType,BillDate,IsAlter,LastDate,UnitID,UnitName,InOut,PayMonth,boolCheck,"
            "FeeName,FeeKind,ysje,ssje,yfje,sfje,ByOprName,ByTime,DJZT,FeePrs) values (?,?,?,?,?,?,?,?,?,?,'0',?,?,?,?,?,?,?,?,'0',?)");
        // Asked before a bill code is requested, so a statement that is turned away stops before
        // that.
        if (!steps.allowed(sql))
            return refused(settlement::RolledBackMessage());
        // The side is part of the key: side "8" asks for a code under "ZWWL8".
        const QString code = GetBillCode(QStringLiteral("ZWWL") + in.side);
        if (code.isEmpty())
            return refused(settlement::RolledBackMessage());
        steps.exec(sql, {code, in.category, in.side, date, flagAlert, last, in.unitId, in.unitName, kind, month, in.summary,
                         in.feeKind, ysje, ssje, yfje, sfje, OperatorInfo.OprName, GetServerQDate(), in.feePrs});
        o.message = QStringLiteral("费用成功登记！");
    }
    // The results of the insert and of the list marks are not tested one by one; steps.failed
    // stands for all of them. The success message set above is dropped on this path because
    // refused builds a new outcome.
    if (steps.failed || !tx.commit())
        return refused(settlement::RolledBackMessage());
    o.ok = true;
    o.rows = 1;
    return o;
}

bool DeleteRow(const QString& id)
{
    return ExecSQLCmd(QStringLiteral("delete from B_ShoutPay where ID=?"), {id.toLongLong()});
}

QString TotalSql()
{
    // With no ledger rows the left join leaves only nulls to sum, and coalesce turns that into 0.
    const QString sum = QStringLiteral("coalesce(%1,0)");
    // BillBegin goes to one side by its sign, as a positive amount. A client with -300, receivable
    // bills of 500 less 200 settled and payable bills of 100 less 50 settled shows 300 receivable,
    // 350 payable and a Balance of -50.
    return QStringLiteral(
               "select UnitID,UnitName,ysje,yfje,round(ysje-yfje,2) as Balance from (select u.UnitID,u.UnitName,"
               "round(case when coalesce(u.BillBegin,0)>0 then u.BillBegin else 0 end+%1-%2,2) as ysje,"
               "round(case when coalesce(u.BillBegin,0)<0 then abs(u.BillBegin) else 0 end+%3-%4,2) as yfje "
               "from E_UnitInfo u left join B_ShoutPay s on u.UnitID=s.UnitID group by u.UnitID,u.UnitName,u.BillBegin) a "
               "order by UnitID")
        .arg(sum.arg(SqlMoneySum(QStringLiteral("s.ysje"))), sum.arg(SqlMoneySum(QStringLiteral("s.ssje"))),
             sum.arg(SqlMoneySum(QStringLiteral("s.yfje"))), sum.arg(SqlMoneySum(QStringLiteral("s.sfje"))));
}

QString SearchSql(const SearchInput& in, SqlParams* params)
{
    const QString like = QStringLiteral(" like ?") + LikeEscapeClause();
    // The coalesce calls matter for blank search texts: a null column compared with like is never
    // true, so rows without a category, summary or fee class would otherwise drop out. The pattern
    // clause is inserted three times, and the side is bound between the first and second.
    QString sql = QStringLiteral("select b.ID,%1 from B_ShoutPay b where coalesce(b.DJZT,'0')='0' and coalesce(b.CateName,'')%2 "
                                 "and coalesce(b.RegType,'')=? and coalesce(b.FeeName,'')%2 and coalesce(b.FeeKind,'')%2 "
                                 "and b.BillDate>=? and b.BillDate<?")
                      .arg(QString::fromLatin1(kBookFields), like);
    *params = {LikeText(in.category.trimmed(), LikeMatch::Infix), in.side, LikeText(in.feeName.trimmed(), LikeMatch::Infix),
               LikeText(in.feeKind.trimmed(), LikeMatch::Infix), in.begin, endBound(in.end)};
    // A given client narrows the search to itself. Without one, a non-administrator gets the list
    // from GetChargeUnitsSQL, whose own parameters are appended right after its text so that the
    // order still holds.
    if (!in.unitId.isEmpty()) {
        sql += QStringLiteral(" and b.UnitID=?");
        *params << in.unitId;
    } else if (!in.admin) {
        const SqlFragment f = GetChargeUnitsSQL();
        sql += QStringLiteral(" and b.UnitID in (") + f.sql + QStringLiteral(")");
        *params << f.params;
    }
    return sql + QStringLiteral(" order by b.BillDate,b.ID");
}

}  // namespace books
