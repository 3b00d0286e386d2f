#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "insurance/logic/recv_checks.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QHash>
#include <QProcess>
#include <QSqlQuery>

// 自动核对 of the city wage-list check over a month of many persons, with
// another workstation saving while it runs.
namespace {

constexpr int kPersons = 20000;
constexpr int kClients = 200;
const QString kSendMonth = QStringLiteral("202502");
const QString kTheMonth = QStringLiteral("202501");

QString numbers(int last)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) ").arg(last);
}

// The settled fees a person's wage row takes: those of his first received
// row of the month (by ID), none without one.
struct Settled {
    QString prs, unit;
};
Settled expected(int i)
{
    if (i % 7 == 0)
        return {};
    const int base = i % 1000;
    if (i % 3 == 0)
        return {QStringLiteral("%1.75").arg(base), QStringLiteral("1.25")};
    return {QStringLiteral("%1.25").arg(base), QStringLiteral("%1.50").arg(base * 2)};
}

QString money(const QVariant& v) { return v.isNull() ? QString() : MoneyFromVariant(v).toString(2); }

}  // namespace

class TestSettledFees : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    // 20,000 persons of 200 clients, each client with his ordinary wage
    // list of the natural month. Every person but each seventh has received
    // rows of the month; each third of those two, the first (by ID) with
    // other amounts; everyone has a row of the month before. A person's
    // save that another workstation starts a second into the fill is
    // stored, and every wage row holds the amounts of the first received
    // row of its person in the month.
    void aSaveStartedDuringTheFillIsStored()
    {
        QVERIFY(SetupExec(numbers(kClients) + QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) select 'U' || i, "
                                                             "'单位' || i from n")));
        QVERIFY(SetupExec(numbers(kClients) + QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,boolBoon) "
                                                             "select 'W' || i, 'U' || i, ?, '0' from n"),
                          {kTheMonth}));
        QVERIFY(SetupExec(numbers(kPersons) + QStringLiteral("insert into B_MonthWage (WageListID,UnitID,PrsID,PrsName,WageMonth,"
                                                             "UnitA01Fee,PrsA01Fee) select 'W' || (1 + i % %1), 'U' || (1 + i % %1), 'P' || i, "
                                                             "'员工' || i, ?, 100, 50 from n")
                                                  .arg(kClients),
                          {kTheMonth}));
        // the rows that come first for each third person
        QVERIFY(SetupExec(numbers(kPersons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select "
                                                             "'P' || i, ?, i % 1000 + 0.75, 1.25 from n where i % 7 <> 0 and "
                                                             "i % 3 = 0"),
                          {kSendMonth}));
        QVERIFY(SetupExec(numbers(kPersons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select "
                                                             "'P' || i, ?, i % 1000 + 0.25, (i % 1000) * 2 + 0.5 from n "
                                                             "where i % 7 <> 0"),
                          {kSendMonth}));
        QVERIFY(SetupExec(numbers(kPersons) + QStringLiteral("insert into B_A01Recv (PrsID,PayMonth,PrsPay,UnitPay) select "
                                                             "'P' || i, ?, 9999, 9999 from n"),
                          {kTheMonth}));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID) values ('P1','员工1','U2')")));

        QProcess clerk;
        clerk.start(TestProgramPath(QStringLiteral("corvane_db_worker")),
                    {QStringLiteral("write-after"), db->connectionString(), QStringLiteral("1000"),
                     QStringLiteral("update E_UnitPerson set PrsName='改了名' where PrsID='P1'")});
        while (!clerk.canReadLine())
            QVERIFY2(clerk.waitForReadyRead(60000), clerk.readAllStandardError().constData());
        QCOMPARE(clerk.readLine().trimmed(), QByteArray("ready"));
        clerk.write("go\n");
        QVERIFY(clerk.waitForBytesWritten(10000));

        QString error;
        QVERIFY2(recv::FillSettledFees(kSendMonth, kTheMonth, &error), qPrintable(error));

        QVERIFY(clerk.waitForFinished(240000));
        QVERIFY2(clerk.exitStatus() == QProcess::NormalExit && clerk.exitCode() == 0,
                 clerk.readAllStandardError().constData());
        QCOMPARE(GetFieldValue(QStringLiteral("select PrsName from E_UnitPerson where PrsID='P1'"), QString()), QStringLiteral("改了名"));

        QSqlQuery q(Connection());
        QVERIFY(q.exec(QStringLiteral("select PrsID, chkPrsA01Fee, chkUnitA01Fee from B_MonthWage")));
        int rows = 0, filled = 0;
        while (q.next()) {
            ++rows;
            const int i = q.value(0).toString().mid(1).toInt();
            const Settled want = expected(i);
            const QString prs = money(q.value(1)), unit = money(q.value(2));
            if (prs != want.prs || unit != want.unit)
                QFAIL(qPrintable(QStringLiteral("%1: %2/%3, expected %4/%5").arg(q.value(0).toString(), prs, unit, want.prs, want.unit)));
            filled += prs.isEmpty() ? 0 : 1;
        }
        QCOMPARE(rows, kPersons);
        QCOMPARE(filled, kPersons - kPersons / 7);
    }
};

CORVANE_TEST_MAIN(TestSettledFees)
#include "test_settled_fees.moc"
