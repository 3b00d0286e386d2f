// Two clerks at two workstations at the wage workbench (corvane_step_worker,
// one process each): 费用计算 of one list twice, 费用计算 of one list at the
// wage workbench and at the fee calculation workbench, and 初始化 of one
// client's wage items twice. Each pair runs with either clerk held inside his
// transaction while the other comes, and released together: the list keeps
// one fee row, the client fifty items.
#include "clerk_race.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"

using namespace wagefix;

namespace {

int count(const QString& sql, const SqlParams& p) { return text(sql, p).toInt(); }

}  // namespace

class TestBenchClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        taxTable();
        kinds();
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup()
    {
        OperatorInfo.IfAdmin.clear();
        db.reset();
    }

private:
    // Two clerks calculate the same lists at once (the first with `first`,
    // the second with `second`), in every order: each list keeps one fee row.
    void calculatePairAndCountFeeRows(const QString& prefix, const QString& first, const QString& second)
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList lists;
            for (int i = 0; i < n; ++i) {
                const QString u = prefix + QStringLiteral("%1%2").arg(run).arg(i),
                              l = QStringLiteral("G") + prefix + QStringLiteral("%1%2").arg(run).arg(i);
                client(u);
                person(u + QStringLiteral("P"), QStringLiteral("某人"), u);
                list(l, u, QStringLiteral("202601"), QStringLiteral("2"));
                row(l, u + QStringLiteral("P"), QStringLiteral("某人"), {{"YFWage", 3000}});
                lists << u + QLatin1Char('/') + l;
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{first} + lists,
                                                     QStringList{second} + lists, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {}, &why), qPrintable(why));
            for (const QString& target : lists)
                QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitFee where WageListID=?"), {target.section('/', 1)}), 1);
            ++run;
        }
    }

private Q_SLOTS:
    // 费用计算 of a cash-wage list twice at once: its fee rows are written
    // once.
    void twoCalculationsOfAListWriteItsFeeRowsOnce()
    {
        calculatePairAndCountFeeRows(QStringLiteral("W"), QStringLiteral("wage-calc"), QStringLiteral("wage-calc"));
    }

    // 费用计算 of one list at the wage workbench and at the fee calculation
    // workbench at once, either clerk held after he removed the fee rows:
    // both wait for the client's lists, and the list keeps one fee row.
    void wageAndFeeCalculationsOfAListWriteOneFeeRow()
    {
        calculatePairAndCountFeeRows(QStringLiteral("F"), QStringLiteral("wage-calc"), QStringLiteral("fee-calc"));
    }

    // 初始化 of a client's wage items twice at once: fifty items; the clerk
    // who comes second is told the client has them.
    void twoInitialisationsOfWageItemsWriteThemOnce()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList units;
            for (int i = 0; i < n; ++i) {
                units << QStringLiteral("I%1%2").arg(run).arg(i);
                client(units.last());
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("wage-items")} + units,
                                            QStringList{QStringLiteral("wage-items")} + units, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {QStringLiteral("has items")}, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                QCOMPARE(clerks[0].said(QStringLiteral("%1 stored").arg(i)) + clerks[1].said(QStringLiteral("%1 stored").arg(i)), 1);
                QCOMPARE(count(QStringLiteral("select count(*) from D_WageItem where unitid=?"), {units[i]}), 50);
            }
            ++run;
        }
    }
};

CORVANE_TEST_MAIN(TestBenchClerks)
#include "test_bench_clerks.moc"
