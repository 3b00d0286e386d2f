/*
 * Manages the stock of invoice numbers as digit texts with leading zeros, where text order equals
 * number order as long as the width is the same. A new range passes through CheckRange, Numbers
 * and SaveNumbers in that order; the last repeats the duplicate check under a lock because the
 * stock can change in between. SaveEdits checks its rows before it writes them in one transaction.
 * The remaining functions build the queries for lists and searches and leave running them to the
 * caller.
 */
#include "accounts/logic/invoices.h"

#include "foundation/bulk_write.h"
#include "foundation/dialect.h"
#include "foundation/sys_para.h"
#include "foundation/record_writer.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

namespace invoice {

namespace {

// Accepts ASCII digits only, since QChar::isDigit would also pass digits of other scripts. An
// empty text passes, so CheckRange rules that out beforehand.
bool digitsOnly(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

const QString kDuplicate = QStringLiteral("本次发票号与系统重复，不能继续！");

// 1: a number of the type lies in the range; 0: none; -1: the query failed.
int overlaps(const QString& type, const QString& begin, const QString& end)
{
    // Separates a failed query from one without a hit; a failure must not pass for a free range.
    bool read = false;
    const QVariant hit = GetValue(QStringLiteral("select 1 from B_InvoiceNum where InvoiceType=? and InvoiceNum>=? and "
                                                 "InvoiceNum<=? limit 1"),
                                  {type, begin, end}, &read);
    if (!read)
        return -1;
    return hit.isValid() ? 1 : 0;
}

}  // namespace

// The order of the checks matters: each one relies on those before it, and the database is asked
// last, once the range is known to be well formed.
QString CheckRange(const QString& type, const QString& begin, const QString& end)
{
    if (type.trimmed().isEmpty())
        return QStringLiteral("请选择要生成的发票类型！");
    if (begin.isEmpty() || end.isEmpty())
        return QStringLiteral("请填写起始发票号和终止发票号！");
    if (begin.size() != end.size())
        return QStringLiteral("起始发票号和终止发票号长度不一致！");
    // Eighteen digits always fit a qint64, so the conversions further down cannot overflow.
    if (!digitsOnly(begin) || !digitsOnly(end) || begin.size() > 18)
        return QStringLiteral("发票号只能由不超过18位的数字组成！");
    // Comparing as text is right here because both numbers have the same length and hold digits
    // only.
    if (end < begin)
        return QStringLiteral("终止发票号必须不小于起始发票号！");
    // Both ends count: 000101 to 000200 makes 100 numbers. 000001 to 100000 is just allowed,
    // 000000 to 100000 is one too many.
    if (end.toLongLong() - begin.toLongLong() + 1 > kMaxRange)
        return QStringLiteral("一次最多生成100000个发票号！");
    const int hit = overlaps(type, begin, end);
    if (hit < 0)
        return QStringLiteral("无法检查发票号是否重复，请稍候重试！");
    if (hit > 0)
        return kDuplicate;
    return QString();
}

QStringList Numbers(const QString& begin, const QString& end, const std::function<bool(qint64)>& step)
{
    QStringList out;
    const qint64 from = begin.toLongLong(), to = end.toLongLong();
    // The conversion to a number drops leading zeros, so the width is kept from the begin text:
    // 000098 is counted as 98 and written as 000098 again.
    const int width = int(begin.size());
    for (qint64 n = from; n <= to; ++n) {
        out << QString::number(n).rightJustified(width, QLatin1Char('0'));
        // The number is added before the call, so a step that answers false at count 3 leaves
        // three numbers in the result.
        if (step && !step(qint64(out.size())))
            break;
    }
    return out;
}

Outcome SaveNumbers(const QString& type, const QStringList& numbers, const charges::StatementCheck& check)
{
    // Nothing to save counts as done, without a message and without a transaction.
    if (numbers.isEmpty())
        return Outcome::Done();
    // Finds the ends by text comparison, which needs numbers of one width, as Numbers makes them.
    // The list need not be sorted.
    QString min = numbers.first(), max = numbers.first();
    for (const QString& n : numbers) {
        if (n < min)
            min = n;
        if (n > max)
            max = n;
    }
    // Set inside the transaction and read after it, to choose between the duplicate message and
    // the error text.
    bool duplicate = false;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* e) {
            // a second clerk saving numbers of the type waits here and then
            // finds the first one's numbers (no unique-key failure)
            if (!LockStep(QStringLiteral("invoice-numbers:") + type, e))
                return false;
            // Repeats the query of CheckRange now that the lock is held; a number saved since that
            // check is found here.
            const int hit = overlaps(type, min, max);
            if (hit != 0) {
                duplicate = hit > 0;
                *e = hit > 0 ? kDuplicate : QStringLiteral("无法检查发票号是否重复，请稍候重试！");
                return false;
            }
            // This text is only shown to `check`; the rows themselves are written by the
            // BulkInsert below.
            const QString sql = QStringLiteral("insert into B_InvoiceNum (InvoiceType,InvoiceNum,State,ByDate,ByOprName)");
            if (check && !check(sql)) {
                *e = QStringLiteral("injected failure");
                return false;
            }
            BulkInsert rows(QStringLiteral("B_InvoiceNum"), {QStringLiteral("InvoiceType"), QStringLiteral("InvoiceNum"),
                                                             QStringLiteral("State"), QStringLiteral("ByDate"),
                                                             QStringLiteral("ByOprName")});
            // Read once, so that all rows of the range carry the same date and operator.
            const QString today = GetServerDate(), opr = charges::OperatorName(), unused = QStringLiteral("未用");
            for (const QString& n : numbers)
                rows.addRow({type, n, unused, today, opr});
            if (!rows.write()) {
                // another clerk's range saved meanwhile meets the unique number
                duplicate = true;
                *e = kDuplicate;
                return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    if (done)
        return Outcome::Done(QStringLiteral("保存完成！"));
    return Outcome::Refused(duplicate ? kDuplicate : error);
}

// All rows are checked before the transaction opens, so a wrong state or amount in the last row
// refuses the edits before anything is written.
Outcome SaveEdits(const QList<InvoiceEdit>& edits)
{
    const QStringList states{QStringLiteral("未用"), QStringLiteral("使用"), QStringLiteral("作废")};
    for (const InvoiceEdit& e : edits) {
        if (!states.contains(e.state))
            return Outcome::Refused(QStringLiteral("发票状态只能是未用、使用或作废！"));
        bool ok = false;
        QString message;
        charges::ParseNumber(e.feeTotal, QStringLiteral("发票金额"), &ok, &message);
        if (!ok)
            return Outcome::Refused(message);
    }
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            for (const InvoiceEdit& e : edits) {
                bool ok = false;
                QString message;
                // Parsed again for its value only; the loop above has already turned away texts
                // that are not numbers. A result without a valid amount is stored as NULL.
                const Decimal fee = charges::ParseNumber(e.feeTotal, QString(), &ok, &message);
                if (charges::ChangeRows(QStringLiteral("update B_InvoiceNum set State=?,FeeTotal=?,BoolCancel=? where ID=?"),
                                        {e.state, fee.isValid() ? fee.toVariant() : QVariant(),
                                         e.boolCancel == QStringLiteral("1") ? QStringLiteral("1") : QStringLiteral("0"), e.id},
                                        err)
                    < 0)
                    return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    return done ? Outcome::Done(QStringLiteral("保存完成！")) : Outcome::Refused(error);
}

// Each blank filter is left out, so either end of the range may stay open. The bounds compare as
// text, like the stored numbers.
SqlFragment SearchSql(const QString& type, const QString& begin, const QString& end)
{
    SqlFragment f{QStringLiteral("select * from B_InvoiceNum where 1=1"), {}};
    if (!type.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and InvoiceType=?");
        f.params << type.trimmed();
    }
    if (!begin.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and InvoiceNum>=?");
        f.params << begin.trimmed();
    }
    if (!end.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and InvoiceNum<=?");
        f.params << end.trimmed();
    }
    f.sql += QStringLiteral(" order by InvoiceType,InvoiceNum");
    return f;
}

SqlFragment ManageSql(const QString& type, const QString& begin, const QString& end, QString* message)
{
    // A missing type gives an empty fragment with the message set; otherwise *message is not
    // touched, so it should be empty before the call.
    if (type.trimmed().isEmpty()) {
        *message = QStringLiteral("请选择要生成的发票类型！");
        return {};
    }
    return SearchSql(type, begin, end);
}

SqlFragment InvoiceChargesSql(const QString& number, bool* personRows)
{
    *personRows = RecordExists(QStringLiteral("select 1 from B_PrsServiceFee where Invoice=? limit 1"), {number});
    // The look at the person charges runs at once, while the returned query is for the caller to
    // run. One person charge on the number is enough to leave client charges out.
    if (*personRows)
        return {QStringLiteral("select * from B_PrsServiceFee where Invoice=? order by ID"), {number}};
    return {QStringLiteral("select * from B_UnitServiceFee where Invoice=? order by ID"), {number}};
}

}  // namespace invoice
