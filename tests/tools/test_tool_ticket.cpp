/*
 * Checks the one-time tickets that pass an operator from one program to another. WriteStartTicket
 * leaves a ticket in a file, and TakeStartTicket reads that file and fills the global OperatorInfo
 * if the ticket is good. The tickets are also rows of A_ToolTicket, whose ByTime the tests move
 * back to make them old without waiting.
 */
#include "foundation/app_path.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/tool_ticket.h"
#include "test_support.h"

#include <QFile>

// Every run starts with a new database that knows one operator, 007, who is no administrator.
class TestToolTicket : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    static void writeFile(const QByteArray& content)
    {
        QFile f(toolticket::OprCodeFilePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // Each database needs its own date arithmetic, but in both the seconds come before the ticket
    // in the statement, so one parameter order fits: 360 sets the time six minutes back.
    static void setIssued(const QString& ticket, int secondsAgo)
    {
        const QString when = IsPostgres() ? QStringLiteral("localtimestamp(0) - make_interval(secs => ?)")
                                          : QStringLiteral("datetime('now','localtime', '-' || ? || ' seconds')");
        QVERIFY(ExecSQLCmd(QStringLiteral("update A_ToolTicket set ByTime=%1 where Ticket=?").arg(when), {secondsAgo, ticket}));
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (opr_code,Opr_Name,if_admin) values ('007','张三','0')")));
    }
    void cleanup() { db.reset(); }

    void a_ticket_starts_once()
    {
        QVERIFY(toolticket::WriteStartTicket(QStringLiteral("007")));
        const QFile f(toolticket::OprCodeFilePath());
        QVERIFY(f.exists());
        // Neither the group nor others may read the file; the masked bits have to be empty.
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Cleared first, so the values checked below can only come from the ticket.
        OperatorInfo = TOperatorInfo();
        QVERIFY(toolticket::TakeStartTicket());
        QCOMPARE(OperatorInfo.OprCode, QStringLiteral("007"));
        QCOMPARE(OperatorInfo.OprName, QStringLiteral("张三"));
        QCOMPARE(OperatorInfo.IfAdmin, QStringLiteral("0"));
        // a second copy on the same ticket: nothing, the file stays
        OperatorInfo = TOperatorInfo();
        QVERIFY(!toolticket::TakeStartTicket());
        QVERIFY(OperatorInfo.OprCode.isEmpty());
        QVERIFY(QFile::exists(toolticket::OprCodeFilePath()));
    }

    void refused_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The operator exists, yet his bare code opens nothing: the file has to hold an issued
        // ticket.
        QTest::newRow("an operator's code") << QByteArray("007");
        QTest::newRow("empty") << QByteArray();
        // Well formed but without a row in the table, so it has to be refused.
        QTest::newRow("a forged ticket") << QByteArray("0123456789abcdef0123456789abcdef");
    }
    void refused_files()
    {
        QFETCH(QByteArray, content);
        writeFile(content);
        QVERIFY(!toolticket::TakeStartTicket());
        // A refused file is left in place, which is why the test removes it itself before trying
        // with no file at all.
        QVERIFY(QFile::exists(toolticket::OprCodeFilePath()));
        QFile::remove(toolticket::OprCodeFilePath());
        QVERIFY(!toolticket::TakeStartTicket());
    }

    void old_tickets()
    {
        QString fresh, old, stale;
        QVERIFY(toolticket::IssueTicket(QStringLiteral("007"), &fresh));
        QVERIFY(toolticket::IssueTicket(QStringLiteral("007"), &old));
        QVERIFY(fresh != old);
        // Four minutes still pass and six do not, so the limit lies between the two.
        setIssued(fresh, 4 * 60);
        setIssued(old, 6 * 60);
        QVERIFY(toolticket::RedeemTicket(old).isEmpty());   // six minutes: too old
        QCOMPARE(toolticket::RedeemTicket(fresh), QStringLiteral("007"));
        // issuing tidies used tickets and those older than a day
        setIssued(old, 25 * 3600);
        // Of three tickets one remains: fresh has been used, old is now 25 hours old, and only the
        // one just issued is left.
        QVERIFY(toolticket::IssueTicket(QStringLiteral("007"), &stale));
        QCOMPARE(GetValue(QStringLiteral("select count(*) from A_ToolTicket")).toInt(), 1);
        QCOMPARE(GetValue(QStringLiteral("select Ticket from A_ToolTicket")).toString(), stale);
    }
};

CORVANE_TEST_MAIN(TestToolTicket)
#include "test_tool_ticket.moc"
