/*
 * Passes collected person charges on in two steps, tied together by the list number in UpCode.
 * RemittableSql offers the rows, MakeList stamps the ticked ones with a new number and writes
 * their B_UpFeeList row, and CompleteListWriting later has the marks written and closes the list
 * by setting its boolUp. Both steps ask for the key of each service involved before they change a
 * charge. WriteMark touches a row only while its list is open, and CompleteList runs it for each
 * mark. A row marked as not succeeded becomes remittable again and can go on a later list.
 */
#include "accounts/logic/fee_remit.h"
#include "accounts/logic/service_types.h"

#include "foundation/row_owners.h"
#include "foundation/step_lock.h"
#include "foundation/column_checks.h"
#include "foundation/id_table.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace feeremit {

namespace {

// Two kinds of collected rows pass: those not yet on a list (BoolUp '0' or null) and those on a
// list but marked as failed. BoolUp '1' with BoolUpNoSucceed '0' is out, with '1' it is in again.
// RemittableSql and MakeList share this text so that the rows offered and the rows stamped meet
// the same test.
const QString kRemittable = QStringLiteral("coalesce(BoolNeedUp,'0')='1' and BoolRecv='1' and (coalesce(BoolUp,'0')='0' or "
                                           "(BoolUp='1' and BoolUpNoSucceed='1'))");

// The ids a list is made of, for the one statement that stamps them.
const QString kTicked = QStringLiteral("fee_up_ticked");

// Takes the first column of each row. A query that fails gives an empty list, just like one that
// finds nothing.
QStringList column(const QString& sql, const SqlParams& params)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, sql, params))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Gives the exclusive upper bound for an end date: "2024-01-31" becomes "2024-02-01". A text that
// is no date comes back trimmed but otherwise as typed.
QString dayAfter(const QString& date)
{
    const QDate d = QDate::fromString(TRecordColumns::IsoDate(date.trimmed()).left(10), Qt::ISODate);
    return d.isValid() ? d.addDays(1).toString(Qt::ISODate) : date.trimmed();
}

}  // namespace

QList<QPair<QString, QString>> NeedUpServices()
{
    QList<QPair<QString, QString>> out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select ServiceID,ServiceName from D_Service where BoolNeedUp='1' order by ServiceID")))
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

SqlFragment RemittableSql(const QString& serviceId, const QString& fromDate, const QString& toDate)
{
    SqlFragment f{QStringLiteral("select * from B_PrsServiceFee where ServiceID=? and ") + kRemittable, {serviceId}};
    if (!fromDate.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and RecvByDate>=?");
        f.params << TRecordColumns::IsoDate(fromDate.trimmed()).left(10);
    }
    if (!toDate.trimmed().isEmpty()) {
        // Compares below the following day instead of up to the end day, so a value with a time
        // such as 2024-01-31 17:30 still counts for the end day 2024-01-31.
        f.sql += QStringLiteral(" and RecvByDate<?");
        f.params << dayAfter(toDate);
    }
    f.sql += QStringLiteral(" order by ID");
    return f;
}

// Stamps the rows first, then counts and sums what was really stamped, and only then writes the
// list row from those figures.
Outcome MakeList(const QString& serviceId, const QString& serviceName, const QList<QVariant>& tickedIds, ListMade* made,
                 const charges::StatementCheck& check)
{
    // the number is drawn first: a refused list leaves a gap in the counter
    const QString upCode = GetBillCode(QStringLiteral("FeeUpCode"));
    if (tickedIds.isEmpty())
        return Outcome::Refused(QStringLiteral("请选择需要本次缴费的费用列表！"));
    if (upCode.isEmpty())
        return Outcome::Refused(QStringLiteral("无法取得上报单号，请稍候重试！"));
    // Filled inside the step and copied to *made only after it succeeded, so a refusal leaves the
    // caller's struct alone.
    ListMade m;
    m.upCode = upCode;
    const Outcome ran = charges::RunStep([&](QString* e, QString* refused) {
        // the service's key before its charges are stamped
        if (!servicetype::LockServiceType(serviceId, e))
            return false;
        const QString today = GetServerDate(), opr = charges::OperatorName();
        // the ticked ids go to a table of ids and one statement stamps
        // the rows still remittable
        if (!idtable::Write(kTicked, tickedIds, e))
            return false;
        // The service and the remittable test are repeated here because rows may have changed
        // since they were shown. The case clears an earlier failure mark and leaves other values,
        // null included, as they are. A row remitted again gets the new UpCode and so leaves its
        // former list.
        const int n = charges::ChangeRows(QStringLiteral("update B_PrsServiceFee set BoolUp='1',UpCode=?,BoolUpNoSucceed=case "
                                                         "when BoolUpNoSucceed='1' then '0' else BoolUpNoSucceed end,"
                                                         "UpByOprName=?,UpByDate=? where ServiceID=? and ")
                                              + kRemittable + QStringLiteral(" and ID in (select ID from ") + kTicked
                                              + QStringLiteral(")"),
                                          {upCode, opr, today, serviceId}, e, check);
        if (n < 0)
            return false;
        // a row remitted meanwhile (or one ticked twice) leaves fewer rows
        if (n != tickedIds.size()) {
            *refused = charges::HandledMeanwhile(serviceName);
            // With three rows ticked and one taken by someone else, n is 2 and the whole list is
            // refused; the two rows already stamped must not stay stamped without a list row.
            return false;
        }
        if (!idtable::Drop(kTicked, e))
            return false;
        m.rows = int(tickedIds.size());
        bool read = false;
        // Summed from the stored rows under the new number, not from figures of the screen, so
        // TotalFee agrees with the rows of the list. `read` tells a failed query from a sum
        // without a value.
        m.total = MoneyFromVariant(GetValue(QStringLiteral("select ") + SqlMoneySum(QStringLiteral("FactRecv"))
                                                + QStringLiteral(" from B_PrsServiceFee where UpCode=?"),
                                            {upCode}, &read));
        if (!read) {
            *e = QStringLiteral("无法合计上缴金额");
            return false;
        }
        // A sum without a valid amount counts as 0, so the list row gets a number in TotalFee.
        if (!m.total.isValid())
            m.total = Decimal::fromInt(0);
        // boolUp is not among the columns written; the tests for an open list read it through
        // coalesce, so a null there means open.
        return charges::ChangeRows(QStringLiteral("insert into B_UpFeeList (UpCode,UpFeeDate,UnitOrPrs,DetailTable,PrsCounts,"
                                                  "ServiceID,ServiceName,TotalFee,ByDate,ByOprName) "
                                                  "values (?,?,?,?,?,?,?,?,?,?)"),
                                   {upCode, today, QStringLiteral("个人"), QStringLiteral("B_PrsServiceFee"), m.rows,
                                    serviceId, serviceName, m.total.toVariant(), today, opr},
                                   e, check)
               >= 0;
    });
    if (!ran.ok)
        return ran;
    if (made)
        *made = m;
    return Outcome::Done(QStringLiteral("生成上报单成功！"));
}

QStringList OpenLists(const QString& serviceId)
{
    return column(QStringLiteral("select UpCode from B_UpFeeList where ServiceID=? and coalesce(boolUp,'0')='0' order by UpCode"),
                  {serviceId});
}

QStringList AllLists(const QString& serviceId)
{
    return column(QStringLiteral("select UpCode from B_UpFeeList where ServiceID=? order by UpCode"), {serviceId});
}

// Goes by the number a row carries now: a failed row that was remitted again appears under its
// later list only.
SqlFragment ListRowsSql(const QString& upCode)
{
    return {QStringLiteral("select * from B_PrsServiceFee where UpCode=? order by ID"), {upCode}};
}

SqlFragment SearchSql(const QString& serviceId, const QString& upCode, const QString& prsName)
{
    // The always-true condition lets each filter be appended with "and"; with all three empty the
    // whole table is selected.
    SqlFragment f{QStringLiteral("select * from B_PrsServiceFee where 1=1"), {}};
    if (!serviceId.isEmpty()) {
        f.sql += QStringLiteral(" and ServiceID=?");
        f.params << serviceId;
    }
    if (!upCode.isEmpty()) {
        f.sql += QStringLiteral(" and UpCode=?");
        f.params << upCode;
    }
    if (!prsName.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and PrsName like ?") + LikeEscapeClause();
        // The typed text may stand anywhere in the name.
        f.params << LikeText(prsName.trimmed(), LikeMatch::Infix);
    }
    f.sql += QStringLiteral(" order by ID");
    return f;
}

// Checks the fields first, then takes the service key, then looks at the list, then updates.
// Looking at the list before holding the key would let another step complete it between the look
// and the update.
MarkAnswer WriteMark(const QString& upCode, const QVariant& id, const QHash<QString, QString>& fields, QString* reason)
{
    // the marks typed, checked before anything is written
    QStringList sets;
    SqlParams values;
    // The hash has no fixed order, so each pass adds the assignment and its value together; that
    // keeps placeholders and values in step.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.key().compare(QLatin1String("BoolUpNoSucceed"), Qt::CaseInsensitive) == 0) {
            sets << QStringLiteral("BoolUpNoSucceed=?");
            // Only "1" sets the failure mark; other text, blank included, stores '0'.
            values << (it.value().trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (it.key().compare(QLatin1String("UpNoSucceedReason"), Qt::CaseInsensitive) == 0) {
            const QString why = it.value().trimmed();
            if (!CheckTypedText(QStringLiteral("B_PrsServiceFee"), QStringLiteral("UpNoSucceedReason"), QStringLiteral("未成功原因"),
                                why, reason))
                return MarkAnswer::Refused;
            sets << QStringLiteral("UpNoSucceedReason=?");
            // A blank reason is stored as NULL and so removes an earlier one.
            values << (why.isEmpty() ? QVariant() : QVariant(why));
        } else {
            *reason = QStringLiteral("“%1”不能修改").arg(it.key());
            return MarkAnswer::Refused;
        }
    }
    // Without fields the answer is Stored at once, with no look at the list or the row.
    if (sets.isEmpty())
        return MarkAnswer::Stored;
    // the row's service key, then the list's state under it (a row's service
    // never changes)
    const QString service = GetFieldValue(QStringLiteral("select ServiceID from B_PrsServiceFee where ID=?"), {id}, QString());
    // No service found means no key to take. For an ID without a row the update below then matches
    // nothing and the answer is RowGone, if the list is open.
    if (!service.isEmpty() && !servicetype::LockServiceTypes({service}, reason))
        return MarkAnswer::Failed;
    bool read = false;
    const QVariant open = GetValue(QStringLiteral("select 1 from B_UpFeeList where UpCode=? and coalesce(boolUp,'0')='0'"), {upCode}, &read);
    if (!read) {
        *reason = kStatementFailedText;
        return MarkAnswer::Failed;
    }
    // No hit means the list is completed or no list has this number; both answer ListClosed.
    if (!open.isValid()) {
        *reason = charges::HandledMeanwhile(upCode);
        return MarkAnswer::ListClosed;
    }
    // These two fill the placeholders of the where clause and must follow the values of the set
    // clause.
    values << id << upCode;
    // The list number in the condition keeps a row that has moved to another list from being
    // marked through this one.
    const int n = charges::ChangeRows(QStringLiteral("update B_PrsServiceFee set %1 where ID=? and UpCode=?").arg(sets.join(QLatin1Char(','))),
                                      values, reason);
    if (n < 0)
        return MarkAnswer::Failed;
    return n == 0 ? MarkAnswer::RowGone : MarkAnswer::Stored;
}

// Runs the marks and the closing of the list as one step; writeMarks may be empty, and then the
// list is just closed.
Outcome CompleteListWriting(const QString& upCode, const QString& upDate, const MarksWriter& writeMarks)
{
    if (upCode.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("请首先选择上报单！"));
    if (upDate.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("请输入上报日期！"));
    const QString date = TRecordColumns::IsoDate(upDate.trimmed());
    if (date.isEmpty())
        return Outcome::Refused(QStringLiteral("上报日期格式不正确！"));
    const Outcome ran = charges::RunStep([&](QString* e, QString* refused) {
        // the services of the list's rows (a row's service never
        // changes: the keys are known before they are held)
        QStringList serviceIds;
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select distinct ServiceID from B_PrsServiceFee where UpCode=?"), {upCode}, e))
            return false;
        while (q.next())
            serviceIds << q.value(0).toString();
        q.finish();
        // All services are locked in one call before the first mark, so WriteMark later asks only
        // for keys this step has already taken for the rows of the list.
        if (!servicetype::LockServiceTypes(serviceIds, e))
            return false;
        // every mark is written, or the list is not completed
        if (writeMarks && !writeMarks(refused)) {
            // A writer that stops without a reason reports a failed statement, which goes to the
            // error text and not to the refusal.
            if (refused->isEmpty())
                *e = kStatementFailedText;
            return false;
        }
        // The open test is part of the update itself, so of two clerks completing the same list
        // the second changes no row. For a list without marks this is the only check that it is
        // still open.
        const int n = charges::ChangeRows(QStringLiteral("update B_UpFeeList set boolUp='1',UpByDate=?,UpByOprName=? where "
                                                         "UpCode=? and coalesce(boolUp,'0')='0'"),
                                          {date, charges::OperatorName(), upCode}, e);
        if (n < 0)
            return false;
        if (n == 0) {
            *refused = charges::HandledMeanwhile(upCode);
            return false;
        }
        return true;
    });
    if (!ran.ok)
        return ran;
    return Outcome::Done(QStringLiteral("上报完成！"));
}

// The reasons are checked before the step starts, so one that is too long is reported even ahead
// of a missing list number or date.
Outcome CompleteList(const QString& upCode, const QString& upDate, const QList<RowMark>& marks)
{
    // a typed reason too long for its column, alike on both engines
    for (const RowMark& r : marks)
        if (QString why; !CheckTypedText(QStringLiteral("B_PrsServiceFee"), QStringLiteral("UpNoSucceedReason"),
                                         QStringLiteral("未成功原因"), r.reason.trimmed(), &why))
            return Outcome::Refused(why);
    return CompleteListWriting(upCode, upDate, [&](QString* refused) {
        for (const RowMark& r : marks) {
            QString why;
            // Both fields are passed for each row: an unmarked row is set back to '0', and a blank
            // reason clears the stored one.
            const QHash<QString, QString> fields{{QStringLiteral("BoolUpNoSucceed"), r.failed ? QStringLiteral("1") : QStringLiteral("0")},
                                                 {QStringLiteral("UpNoSucceedReason"), r.reason}};
            switch (WriteMark(upCode, r.id, fields, &why)) {
            case MarkAnswer::Stored:
                continue;
            case MarkAnswer::Failed:
                // Leaves *refused empty, which CompleteListWriting reads as a failed statement;
                // the text in `why` is not passed on.
                return false;
            case MarkAnswer::Refused:
                *refused = why;
                return false;
            case MarkAnswer::RowGone:
            case MarkAnswer::ListClosed:
                *refused = charges::HandledMeanwhile(upCode);
                // A single row that has left the list stops the loop and refuses the step, marks
                // already written included.
                return false;
            }
        }
        return true;
    });
}

}  // namespace feeremit
