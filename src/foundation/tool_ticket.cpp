/*
 * Passes an operator's identity to a separately started tool through a random one-time ticket.
 * WriteStartTicket stores the ticket in A_ToolTicket with the operator's code and writes only the
 * ticket to a file. TakeStartTicket reads that file, has RedeemTicket exchange the ticket for the
 * code and fills the global OperatorInfo from a_operator. Issue and expiry both go by the database
 * server's clock, so the workstation's clock has no influence.
 */
#include "foundation/tool_ticket.h"

#include "foundation/app_path.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/tool_handoff.h"
#include "foundation/transactions.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace toolticket {

namespace {

constexpr int kTicketMinutes = 5;

QString newTicketText()
{
    QByteArray bits(16, '\0');
    // Four 32-bit values fill the 16 bytes, giving 32 hex characters. The system generator is used
    // because a ticket must not be predictable, as values from a seeded sequence can be.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bits.data()), 4);
    return QString::fromLatin1(bits.toHex());
}

QDateTime serverNow(bool* ok)
{
    const QVariant v = GetValue(QStringLiteral("select ") + SqlNowFunc(), {}, ok);
    QDateTime t = v.toDateTime();
    // The value may arrive as a text that toDateTime() does not accept; the format is then spelled
    // out. If that fails too, *ok turns false even though the query succeeded.
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid() && ok)
        *ok = false;
    return t;
}

// The stored time as both engines compare it: text on SQLite, a timestamp
// on PostgreSQL.
QVariant timeValue(const QDateTime& t)
{
    if (IsPostgres())
        return t;
    // Fixed width with the largest unit first, so comparing the texts orders them as times.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool loadOperator(const QString& oprCode)
{
    QSqlQuery q;
    if (!OpenQuery(q,
                   QStringLiteral("select opr_code,Opr_Name,DEPT_ID,Grp_Code,if_admin,if_alldept,DataLevel "
                                  "from a_operator where opr_code=?"),
                   {oprCode}, nullptr, true) ||
        !q.next())
        return false;
    TOperatorInfo info;
    info.OprCode = q.value(0).toString();
    info.OprName = q.value(1).toString();
    info.DeptInfo.DeptID = q.value(2).toString();
    info.GroupInfo.GrpCode = q.value(3).toString();
    info.IfAdmin = q.value(4).toString();
    info.IfAllDept = q.value(5).toString();
    info.DataLevel = q.value(6).toString();
    // Replaced as a whole once the row is read; when no row is found, the previous operator stays.
    OperatorInfo = info;
    return true;
}

}  // namespace

QString OprCodeFilePath() { return GetAppPath() + QStringLiteral("OprCode.Txt"); }

bool IssueTicket(const QString& oprCode, QString* ticket, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    bool ok = false;
    const QDateTime now = serverNow(&ok);
    if (!ok)
        return fail(QStringLiteral("无法读取服务器时间"));
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(LastTransactionError());
    const QString text = newTicketText();
    QString why;
    // The insert runs only if the delete succeeded, and why holds the reason of whichever failed.
    // The rollback then restores the deleted rows too.
    if (!ExecQuiet(QStringLiteral("delete from A_ToolTicket where Used='1' or ByTime<?"), {timeValue(now.addDays(-1))}, &why) ||
        !ExecQuiet(QStringLiteral("insert into A_ToolTicket (Ticket,OprCode,ByTime,Used) values (?,?,%1,'0')").arg(SqlNowFunc()),
                   {text, oprCode}, &why)) {
        guard.rollback();
        return fail(why);
    }
    if (!guard.commit())
        return fail(LastTransactionError());
    // Handed out only after the commit, so the caller never holds a ticket whose row was rolled
    // back.
    if (ticket)
        *ticket = text;
    return true;
}

bool WriteStartTicket(const QString& oprCode, QString* error)
{
    QString ticket;
    // The row is committed before the file is written, so a tool that finds the file can redeem it
    // at once.
    return IssueTicket(oprCode, &ticket, error) && handoff::WriteHandOffFile(OprCodeFilePath(), ticket.toLatin1(), error);
}

QString RedeemTicket(const QString& ticket)
{
    if (ticket.isEmpty())
        return QString();
    bool ok = false;
    const QDateTime now = serverNow(&ok);
    if (!ok)
        return QString();
    QSqlQuery q;
    // Checking and marking happen in one update, so of two tools presenting the same ticket only
    // one gets a row back. With the server at 10:05:00 the limit is 10:00:00: a ticket issued at
    // that second still counts, one from 09:59:59 does not.
    if (!OpenQuery(q,
                   QStringLiteral("update A_ToolTicket set Used='1' where Ticket=? and coalesce(Used,'0')<>'1' and ByTime>=? "
                                  "returning OprCode"),
                   {ticket, timeValue(now.addSecs(-60 * kTicketMinutes))}, nullptr, true) ||
        !q.next())
        return QString();
    return q.value(0).toString();
}

bool TakeStartTicket()
{
    QFile f(OprCodeFilePath());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    // 256 bytes are ample for the 32 characters of a ticket. Nothing is trimmed, so a line break
    // added to the file makes the ticket match no row.
    const QString ticket = QString::fromLatin1(f.read(256));
    f.close();
    const QString oprCode = RedeemTicket(ticket);
    // Redeeming comes first and is not undone: if the operator cannot be loaded, the ticket is
    // spent and a new one must be issued.
    return !oprCode.isEmpty() && loadOperator(oprCode);
}

}  // namespace toolticket
