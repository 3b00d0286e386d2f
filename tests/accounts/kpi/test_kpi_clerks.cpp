// Two clerks at two workstations write one month's figures at once
// (corvane_step_worker, one process each): two 初始化 of the month, 调入 of a
// client's monthly statement against 初始化, 全部生成 and 单个生成 against
// 初始化, two 生成 of the month's summary.
// Each pair runs with either clerk held inside his transaction while the
// other comes, and released together; after every round the month has one
// row per client (per department and customer type for the summary).
#include "accounts/logic/unit_month_kpi.h"
#include "accounts/logic/unit_month_kpi_summary.h"
#include "clerk_race.h"
#include "kpi_fixture.h"

using namespace kpifixture;

namespace {

const QStringList kClients{QStringLiteral("K01"), QStringLiteral("K02"), QStringLiteral("K03")};

// The clients that have not exactly one row of the month.
QStringList notOnce(const QString& month)
{
    QStringList out;
    for (const QString& u : kClients) {
        const int n = value(QStringLiteral("select count(*) from B_UnitMonthKPI where UnitID=? and TheMonth=?"), {u, month}).toInt();
        if (n != 1)
            out << QStringLiteral("%1 %2x").arg(u).arg(n);
    }
    return out;
}

}  // namespace

class TestKpiClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        admin();
        for (const QString& u : kClients)
            client(u.toLatin1().constData(), "客户", "0102", "劳务派遣");
    }
    void cleanup() { db.reset(); }

    // 初始化 twice at once, on empty months (the second clerk, who saw
    // none, may be asked to 覆盖 and says no) and on months with rows (both
    // answered 覆盖 Yes): one row per client.
    void twoInitialisationsOfAMonthLeaveOneRowPerClient()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                months << RaceMonth(run, i);
                if (i % 2 == 1)
                    QVERIFY(unitkpi::InitializeMonth(months.last(), false).ok);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("kpi-init")} + months,
                                             QStringList{QStringLiteral("kpi-init")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {QStringLiteral("已经存在本月数据，是否覆盖？")}, &why), qPrintable(why));
            for (const QString& m : months)
                QVERIFY2(notOnce(m).isEmpty(), qPrintable(m + QLatin1Char(' ') + notOnce(m).join(QLatin1Char(','))));
            ++run;
        }
    }

    // 调入 of a client's statement writes his row of the month when it has
    // none; against 初始化 of that month: one row per client.
    void aStatementAndAnInitialisationLeaveOneRowPerClient()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months, statements;
            for (int i = 0; i < n; ++i) {
                months << RaceMonth(run, i);
                statements << kClients.first() + QLatin1Char('/') + months.last();
            }
            const ClerkRun clerks =
                RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("kpi-statement")} + statements,
                        QStringList{QStringLiteral("kpi-init")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {QStringLiteral("已经存在本月数据，是否覆盖？")}, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                QVERIFY2(clerks[0].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i)), qPrintable(clerks[0].lines.value(i)));
                // 初始化 came first, or after 调入 (then asked, and it said no)
                const bool initialised = clerks[1].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                if (initialised)
                    QVERIFY2(notOnce(months[i]).isEmpty(), qPrintable(notOnce(months[i]).join(QLatin1Char(','))));
                else
                    QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthKPI where TheMonth=?"), {months[i]}).toInt(), 1);
            }
            ++run;
        }
    }

    // 全部生成 or 单个生成 beside 初始化 of the month (覆盖): the generation
    // waits for the 初始化 and fills the new rows, or came first and its rows
    // were replaced; it never says "生成完毕" over rows it did not fill.
    void aGenerationBesideAnInitialisationFillsTheNewRows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("全部生成") << QStringLiteral("kpi-generate");
        QTest::newRow("单个生成") << QStringLiteral("kpi-generate-unit");
    }
    void aGenerationBesideAnInitialisationFillsTheNewRows()
    {
        QFETCH(QString, command);
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months, targets;
            for (int i = 0; i < n; ++i) {
                const QString m = RaceMonth(run, i);
                months << m;
                targets << (command == QLatin1String("kpi-generate") ? m : kClients.first() + QLatin1Char('/') + m);
                // the first client's posted fees of the month, its rows there
                const QString list = QStringLiteral("L") + m;
                exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ) values "
                                    "(?,?,?,?,'0','1')"),
                     {list, kClients.first(), m, m});
                exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolJZ,YFWage,MonthFee1) "
                                    "values (?,?,?,?,'0','1',3000,120)"),
                     {list, kClients.first(), m, m});
                QVERIFY(unitkpi::InitializeMonth(m, false).ok);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("kpi-init")} + months,
                                                     QStringList{command} + targets, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {}, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                QVERIFY2(notOnce(months[i]).isEmpty(), qPrintable(notOnce(months[i]).join(QLatin1Char(','))));
                const QString wage = kpiMoney(kClients.first(), QStringLiteral("YFWage"), months[i]);
                const QString total = kpiMoney(kClients.first(), QStringLiteral("TotalFee"), months[i]);
                // the 初始化 held inside its transaction: the generation came after it
                if (order == ClerkOrder::FirstHeld)
                    QCOMPARE(wage + QLatin1Char('/') + total, QStringLiteral("3000.00/120.00"));
                // the generation held: the 初始化 replaced its rows after it
                else if (order == ClerkOrder::SecondHeld)
                    QCOMPARE(wage + QLatin1Char('/') + total, QStringLiteral("empty/empty"));
                // either way round, never some figures of a run and not others
                else
                    QVERIFY2(wage + QLatin1Char('/') + total == QStringLiteral("3000.00/120.00") ||
                                 wage + QLatin1Char('/') + total == QStringLiteral("empty/empty"),
                             qPrintable(wage + QLatin1Char('/') + total));
            }
            ++run;
        }
    }

    // 生成 of the summary twice at once (the clients are of one department
    // and customer type): one summary row, one count row.
    void twoSummariesOfAMonthAreWrittenOnce()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                months << RaceMonth(run, i);
                QVERIFY(unitkpi::InitializeMonth(months.last(), false).ok);
                if (i % 2 == 1)
                    QVERIFY(kpisummary::GenerateSummary(months.last(), false).ok);
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("kpi-summary")} + months,
                                             QStringList{QStringLiteral("kpi-summary")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {QStringLiteral("已经存在本月数据，是否覆盖？")}, &why), qPrintable(why));
            for (const QString& m : months) {
                QCOMPARE(value(QStringLiteral("select count(*) from B_UnitMonthInsureKPI where TheMonth=?"), {m}).toInt(), 1);
                QCOMPARE(value(QStringLiteral("select EndUnitCount from B_UnitMonthInsureKPI where TheMonth=?"), {m}).toInt(), 3);
                QCOMPARE(value(QStringLiteral("select count(*) from B_UnitCountKPI where TheMonth=?"), {m}).toInt(), 1);
            }
            ++run;
        }
    }
};

CORVANE_TEST_MAIN(TestKpiClerks)
#include "test_kpi_clerks.moc"
