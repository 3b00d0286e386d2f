// Two clerks at two workstations on one month of a kind's statistics
// (corvane_step_worker, one process each): two 初始化 of the month, and
// 初始化 (覆盖) against 锁定. Each pair runs with either clerk held inside his
// transaction while the other comes, and released together: one row per
// insured client, and a month locked stays locked.
#include "../insurance/change_fixture.h"
#include "clerk_race.h"
#include "insurance_month/logic/month_stat.h"
#include "test_support.h"

using namespace changefix;

namespace {

const QStringList kClients{QStringLiteral("S01"), QStringLiteral("S02"), QStringLiteral("S03")};

// The month's rows per client and how many of them are locked.
QString monthState(const QString& month)
{
    QStringList per;
    for (const QString& u : kClients)
        per << value("select count(*) from B_A01MonthStat where UnitID=? and TheMonth=?", {u, month});
    return QStringLiteral("rows %1 locked %2")
        .arg(per.join(QLatin1Char('/')),
             value("select count(*) from B_A01MonthStat where TheMonth=? and coalesce(locked,'0')='1'", {month}));
}

}  // namespace

class TestMonthStatClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        for (const QString& u : kClients) {
            unit(u);
            QVERIFY(exec("update E_UnitInfo set boolA01='1',UnitA01Code=? where UnitID=?", {QStringLiteral("C") + u, u}));
        }
    }
    void cleanup() { db.reset(); }

    // 初始化 twice at once, on empty months and on months with rows (both
    // answered 覆盖): one row per client.
    void twoInitialisationsOfAMonthLeaveOneRowPerClient()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                months << RaceMonth(run, i);
                if (i % 2 == 1)
                    QVERIFY(monthstat::Initialize(QStringLiteral("A01"), months.last(), false).ok);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("stat-init"), QStringLiteral("A01")} + months,
                                            QStringList{QStringLiteral("stat-init"), QStringLiteral("A01")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {}, &why), qPrintable(why));
            for (const QString& m : months)
                QCOMPARE(monthState(m), QStringLiteral("rows 1/1/1 locked 0"));
            ++run;
        }
    }

    // 初始化 with 覆盖 against 锁定 of the month: the rows are made again
    // before the lock, or the lock comes first and 初始化 is refused; the
    // month ends locked either way.
    void anInitialisationAndALockOfAMonthTakeTurns()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                months << RaceMonth(run, i);
                QVERIFY(monthstat::Initialize(QStringLiteral("A01"), months.last(), false).ok);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("stat-init"), QStringLiteral("A01")} + months,
                                            QStringList{QStringLiteral("stat-lock"), QStringLiteral("A01")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {monthstat::LockedInitMessage()}, &why), qPrintable(why));
            for (const QString& m : months)
                QCOMPARE(monthState(m), QStringLiteral("rows 1/1/1 locked 3"));
            ++run;
        }
    }
};

CORVANE_TEST_MAIN(TestMonthStatClerks)
#include "test_month_stat_clerks.moc"
