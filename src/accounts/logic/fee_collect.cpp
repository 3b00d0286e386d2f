/*
 * Lists who still owes service charges, shows a payer's open charges and the free invoice numbers,
 * and collects chosen charges as one step. A charge is open while BoolRecv is '0' or null, and
 * setting it to '1' closes it. Collect reads the rows, takes the invoice number, marks the charges
 * and then writes shares, month history and contracted service. The updates of charges and invoice
 * repeat the test for open or free in their where clause, so their row counts tell whether another
 * operator came first.
 */
#include "accounts/logic/fee_collect.h"
#include "accounts/logic/service_types.h"
#include "foundation/row_owners.h"
#include "foundation/step_lock.h"
#include "foundation/id_table.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/record_writer.h"
#include "foundation/transactions.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace feecollect {

// Both halves of the union give the same three columns, so "order by 3,2" sorts the whole list:
// clients ('0') before persons ('1'), then by name. With a condition, the one pattern is bound
// twice, once per half.
SqlFragment PayersSql(const QString& condition)
{
    const QString t = condition.trimmed();
    if (t.isEmpty())
        return {QStringLiteral("select distinct PrsID as UnitPrsID,PrsName as UnitPrsName,'1' as boolPersonal from "
                               "B_PrsServiceFee where coalesce(BoolPersonal,'0')='1' and coalesce(BoolRecv,'0')='0' "
                               "union select distinct UnitID as UnitPrsID,UnitName as UnitPrsName,'0' as boolPersonal "
                               "from B_UnitServiceFee where coalesce(BoolRecv,'0')='0' order by 3,2"),
                {}};
    const QString like = LikeText(t, LikeMatch::Infix);
    return {QStringLiteral("select distinct PrsID as UnitPrsID,PrsName as UnitPrsName,'1' as boolPersonal from "
                           "B_PrsServiceFee where coalesce(BoolRecv,'0')='0' and PrsName like ?")
                + LikeEscapeClause()
                + QStringLiteral(" union select distinct UnitID as UnitPrsID,UnitName as UnitPrsName,'0' as boolPersonal "
                                 "from B_UnitServiceFee where coalesce(BoolRecv,'0')='0' and UnitName like ?")
                + LikeEscapeClause() + QStringLiteral(" order by 3,2"),
            {like, like}};
}

SqlFragment ChargesSql(bool personal, const QString& payerId, const QString& invoiceType)
{
    SqlFragment f;
    if (personal)
        f = {QStringLiteral("select *,1 as PrsCounts from B_PrsServiceFee where PrsID=? and coalesce(BoolRecv,'0')='0'"),
             {payerId}};
    else
        f = {QStringLiteral("select * from B_UnitServiceFee where UnitID=? and coalesce(BoolRecv,'0')='0'"), {payerId}};
    // The mark and its value are added together, after the payer's, because values are bound by
    // position.
    if (!invoiceType.isEmpty()) {
        f.sql += QStringLiteral(" and InvoiceType=?");
        f.params << invoiceType;
    }
    f.sql += QStringLiteral(" order by ID");
    return f;
}

QString FreeInvoice::Caption(bool withType) const { return withType ? number + QStringLiteral(" ") + type : number; }

QList<FreeInvoice> FreeInvoices(const QString& invoiceType)
{
    QList<FreeInvoice> out;
    QSqlQuery q(Connection());
    const bool any = invoiceType.isEmpty();
    const QString sql = QStringLiteral("select ID,InvoiceNum,InvoiceType from B_InvoiceNum where State=?")
                        + (any ? QString() : QStringLiteral(" and InvoiceType=?")) + QStringLiteral(" order by InvoiceNum,InvoiceType");
    SqlParams p{QStringLiteral("未用")};
    if (!any)
        p << invoiceType;
    // A failed query leaves the list empty, just as if no number were free.
    if (OpenQuery(q, sql, p))
        while (q.next())
            out.append({q.value(0), q.value(1).toString(), q.value(2).toString()});
    return out;
}

namespace {

// Ids per statement of the rows collected together.
constexpr int kChunk = 500;

// A charge as read inside the step; its amounts, months and service come from here, not from the
// caller.
struct ChargeRow {
    QVariant id;
    QString unitFeeId, serviceId, serviceName, startMonth, endMonth;
    Decimal standard, factRecv;
};

}  // namespace

// The work is a function given to RunStep that returns false to stop: a database failure is
// reported through *e, a refusal meant for the operator through *refused.
Outcome Collect(const CollectInput& in, Decimal* total, const charges::StatementCheck& check)
{
    if (in.chargeIds.isEmpty())
        return Outcome::Refused(QString());
    const QString table = in.personal ? QStringLiteral("B_PrsServiceFee") : QStringLiteral("B_UnitServiceFee");
    Decimal sum = Decimal::fromInt(0);
    const Outcome ran = charges::RunStep([&](QString* e, QString* refused) {
        // Cleared inside the step, so that a repeated run would not add to the amounts of an
        // earlier one.
        sum = Decimal::fromInt(0);
        // the rows as they stand now, still open, read by chunks of ids
        QHash<qint64, ChargeRow> stillOpen;
        // 1200 ids are read as 500, 500 and 200, with as many marks in each statement as ids
        // bound.
        for (qsizetype from = 0; from < in.chargeIds.size(); from += kChunk) {
            const QList<QVariant> ids = in.chargeIds.mid(from, kChunk);
            QSqlQuery q(Connection());
            const QString sql = QStringLiteral("select ID,coalesce(UnitFeeID,''),ServiceID,ServiceName,coalesce(StartMonth,''),"
                                               "coalesce(EndMonth,''),standard,FactRecv from %1 where "
                                               "coalesce(BoolRecv,'0')='0' and ID in (%2)")
                                    .arg(table, BoundMarks(ids.size()));
            if (!OpenQuery(q, sql, ids, e))
                return false;
            while (q.next())
                stillOpen.insert(q.value(0).toLongLong(),
                            ChargeRow{q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                      q.value(4).toString().trimmed(), q.value(5).toString().trimmed(),
                                      MoneyFromVariant(q.value(6)), MoneyFromVariant(q.value(7))});
        }
        QList<ChargeRow> rows;
        // Going through the given ids, not the rows found, exposes a charge that has been
        // collected or deleted since, and keeps the rows in the order of the input. One missing id
        // refuses the whole collection.
        for (const QVariant& id : in.chargeIds) {
            bool number = false;
            const auto row = stillOpen.constFind(id.toLongLong(&number));
            if (!number || row == stillOpen.cend()) {
                *refused = charges::HandledMeanwhile(in.payerName);
                return false;
            }
            if (row->factRecv.isValid())
                sum = sum + row->factRecv;
            rows << *row;
        }
        // Also met when the amounts cancel out, such as 100 and -100.
        if (sum.isZero()) {
            *refused = QStringLiteral("请指定实收金额！");
            return false;
        }
        // the charges' services, before any of their rows is written
        // (a row's service never changes: the keys are known before they
        // are held; the state each write decides on is in its own where)
        QStringList serviceIds;
        for (const ChargeRow& r : rows)
            serviceIds << r.serviceId;
        if (!servicetype::LockServiceTypes(serviceIds, e))
            return false;
        const QString today = GetServerDate(), opr = charges::OperatorName();
        QString number;
        if (!in.invoiceId.isNull()) {
            number = GetValue(QStringLiteral("select InvoiceNum from B_InvoiceNum where ID=?"), {in.invoiceId}).toString();
            // The state in the where clause decides, not the number read just before: if another
            // operator took it in between, or the row is gone, no row changes and the collection
            // is refused.
            const int n = charges::ChangeRows(QStringLiteral("update B_InvoiceNum set InvoicePrs=?,InvoiceDate=?,State=?,"
                                                             "FeeTotal=? where ID=? and State=?"),
                                              {opr, today, QStringLiteral("使用"), sum.toVariant(), in.invoiceId,
                                               QStringLiteral("未用")},
                                              e, check);
            if (n < 0)
                return false;
            if (n == 0) {
                *refused = QStringLiteral("当前选择的发票后已经被使用，请重新选择发票号！");
                return false;
            }
        }
        const QVariant invoice = number.isEmpty() ? QVariant(QString()) : QVariant(number);
        // an open share holds no invoice yet: without a number its
        // invoice column (and that column's index) is left alone
        const QString shares = QStringLiteral("update B_PrsServiceFee set BoolRecv='1',RecvByDate=?,RecvByOprName=?")
                               + (number.isEmpty() ? QString() : QStringLiteral(",Invoice=?"))
                               + QStringLiteral(" where UnitFeeID=? and coalesce(BoolPersonal,'0')='0' and "
                                                "coalesce(BoolRecv,'0')='0'");
        SqlParams shareParams{today, opr};
        if (!number.isEmpty())
            shareParams << invoice;
        const QString history = QStringLiteral("insert into B_MonthServiceFee (ServiceID,ServiceName,UnitPrsID,TheYear,"
                                               "TheMonth,ShouldRecv,FactRecv) values (?,?,?,?,?,?,?)");
        const QString service = in.personal
                                    ? QStringLiteral("update E_PrsService set LastStartMonth=?,LastEndMonth=?,LastRecvDate=? "
                                                     "where PrsID=? and ServiceID=?")
                                    : QStringLiteral("update E_UnitService set LastStartMonth=?,LastEndMonth=?,"
                                                     "LastRecvDate=? where UnitID=? and ServiceID=?");
        // the rows by chunks, each only while still open
        for (qsizetype from = 0; from < in.chargeIds.size(); from += kChunk) {
            const QList<QVariant> ids = in.chargeIds.mid(from, kChunk);
            // The order follows the marks of the statement below: date, operator and invoice for
            // the set list, then the chunk's ids for the in list.
            SqlParams p{today, opr, invoice};
            p << ids;
            const QString mark = QStringLiteral("update %1 set BoolRecv='1',RecvByDate=?,RecvByOprName=?,Invoice=? "
                                                "where coalesce(BoolRecv,'0')='0' and ID in (%2)")
                                     .arg(table, BoundMarks(ids.size()));
            const int n = charges::ChangeRows(mark, p, e, check);
            if (n < 0)
                return false;
            // Fewer rows than ids means that a charge was closed after the read above. An id given
            // twice ends here too: it passes the read, but its row can be closed only once, so 2
            // ids yield 1 row.
            if (n != ids.size()) {
                *refused = charges::HandledMeanwhile(in.payerName);
                return false;
            }
        }
        for (const ChargeRow& r : rows) {
            // The parameters are copied so that each charge appends its own UnitFeeID to a fresh
            // list. A count of 0 is fine, as the charge may have no open shares; only a negative
            // count is a failure.
            if (!in.personal && !r.unitFeeId.isEmpty()
                && charges::ChangeRows(shares, SqlParams(shareParams) << r.unitFeeId, e, check) < 0)
                return false;
            // the months of a valid period; a bad month writes no history
            if (IsMonthStr(r.startMonth) && IsMonthStr(r.endMonth) && r.startMonth.size() == 6 && r.endMonth.size() == 6
                && r.startMonth <= r.endMonth) {
                const QString year = r.startMonth.left(4);
                // A standard that isn't valid money enters the history as null, not as 0.
                const QVariant standard = r.standard.isValid() ? r.standard.toVariant() : QVariant();
                // Months of six digits compare correctly as text, hence the size test above.
                // 202311 to 202402 writes four rows: 202311, 202312, 202401 and 202402. The
                // isEmpty test ends the loop should IncMonthStr give no month.
                for (QString m = r.startMonth; !m.isEmpty() && m <= r.endMonth; m = IncMonthStr(m, 1))
                    if (charges::ChangeRows(history, {r.serviceId, r.serviceName, in.payerId, year, m, standard, standard},
                                            e, check)
                        < 0)
                        return false;
                // Runs once per charge, in the order of the ids, so with two charges for the same
                // service the later one in the list sets the last period. A contract row that
                // isn't there is no error.
                if (charges::ChangeRows(service, {r.startMonth, r.endMonth, today, in.payerId, r.serviceId}, e, check) < 0)
                    return false;
            }
        }
        return true;
    });
    if (!ran.ok)
        return ran;
    // The caller's *total stays untouched unless the step succeeded.
    if (total)
        *total = sum;
    return Outcome::Done(QStringLiteral("保存成功！"));
}

}  // namespace feecollect
