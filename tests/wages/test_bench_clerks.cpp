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

#include <tuple>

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

    // 费用计算 of two clients' lists of one wage month, the clerks released
    // together round after round (PostgreSQL, where the change rows' archive
    // refresh of the month could lock the other client's rows crosswise):
    // neither is ever refused.
    void twoClientsCalculationsOfOneMonthAreNeverRefused()
    {
        if (!db->isPostgres())
            QSKIP("SQLite: one writer at a time");
        const int rounds = 30;
        std::vector<QStringList> clerks;
        for (int c = 0; c < 2; ++c) {
            const QString u = QStringLiteral("M%1").arg(c), before = QStringLiteral("GP%1").arg(c),
                          now = QStringLiteral("GN%1").arg(c);
            client(u);
            // 100 persons, every second one insured; the month before lists
            // 1..95, this month 6..100: persons and kinds added and removed
            exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex,boolA01,A01Basic,ArchType,boolArch) "
                                "select ?||'-'||g,'某人',?||g,?,'男',case when g%2=0 then '1' else '0' end,3000,'档案','1' "
                                "from generate_series(1,100) g"),
                 {u, u, u});
            list(before, u, QStringLiteral("202512"));
            list(now, u, QStringLiteral("202601"));
            for (const auto& [listId, from, to] : {std::tuple{before, 1, 95}, std::tuple{now, 6, 100}})
                exec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,PrsName,PrsCode,"
                                    "YFWage,A01SubType,A01Basic,A01UnitRate,A01PrsRate) select w.WageListID,w.UnitID,w.WageMonth,"
                                    "w.TheMonth,'0',p.PrsID,p.PrsName,p.PrsCode,5000,'市区',3000,16,8 from B_WageListOrgin w,"
                                    "E_UnitPerson p where w.WageListID=? and p.UnitID=w.UnitID and "
                                    "cast(substr(p.PrsID,4) as int) between ? and ?"),
                     {listId, from, to});
            QStringList args{QStringLiteral("wage-calc"), QStringLiteral("go")};
            for (int r = 0; r < rounds; ++r)
                args << u + QLatin1Char('/') + now;
            clerks.push_back(args);
        }
        const ClerkRun run = RunClerks(QStringLiteral("corvane_step_worker"), db->connectionString(), clerks);
        QString why;
        QVERIFY2(RanEveryRound(run, rounds, {}, &why), qPrintable(why));
        // the refresh reached both clients' change rows of the month
        QCOMPARE(count(QStringLiteral("select count(*) from B_WagePrsChange where WageMonth='202601' and ArchType is null"), {}), 0);
        QVERIFY(count(QStringLiteral("select count(*) from B_WagePrsChange where WageListID=?"), {QStringLiteral("GN1")}) > 0);
    }

    // 社保数据核对's 自动核对 (the settled fees filled into every client's
    // list of the month) beside another clerk's 费用计算 of a list of the
    // month, released together round after round, each round a first
    // calculation (PostgreSQL): the fill waits for the list it writes, so
    // that neither deadlocks nor is refused, and every list comes out as a
    // serial run gives it.
    void autoCheckBesideFeeCalculationsOfTheMonth()
    {
        if (!db->isPostgres())
            QSKIP("SQLite: one writer at a time");
        const int rounds = 20;
        QStringList calc{QStringLiteral("wage-calc"), QStringLiteral("go")};
        for (int c = 0; c < rounds; ++c) {
            const QString u = QStringLiteral("K%1").arg(c), l = QStringLiteral("GK%1").arg(c);
            client(u);
            exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex,boolA01,A01Basic,ArchType,boolArch) "
                                "select ?||'-'||g,'某人',?||g,?,'男','1',3000,'档案','1' from generate_series(1,100) g"),
                 {u, u, u});
            list(l, u, QStringLiteral("202601"));
            exec(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,PrsName,PrsCode,"
                                "YFWage,A01SubType,A01Basic,A01UnitRate,A01PrsRate) select w.WageListID,w.UnitID,w.WageMonth,"
                                "w.TheMonth,'0',p.PrsID,p.PrsName,p.PrsCode,5000,'市区',3000,16,8 from B_WageListOrgin w,"
                                "E_UnitPerson p where w.WageListID=? and p.UnitID=w.UnitID"),
                 {l});
            calc << u + QLatin1Char('/') + l;
        }
        exec(QStringLiteral("insert into B_A01Recv (PayMonth,PrsID,PrsPay,UnitPay) select '202601',PrsID,240,480 from E_UnitPerson"));
        const auto deadlocks = [] {
            exec(QStringLiteral("select pg_stat_clear_snapshot()"));
            return text(QStringLiteral("select deadlocks from pg_stat_database where datname=current_database()")).toLongLong();
        };
        const qint64 before = deadlocks();
        const ClerkRun run = RunClerks(QStringLiteral("corvane_step_worker"), db->connectionString(),
                                       {calc, {QStringLiteral("recv-fill"), QStringLiteral("202601"), QStringLiteral("202601"),
                                               QString::number(rounds)}});
        QString why;
        QVERIFY2(RanEveryRound(run, rounds, {}, &why), qPrintable(why));
        QTest::qWait(600);   // the workers' statistics reach the server
        QCOMPARE(deadlocks(), before);
        // every row holds its settled fees, every list one fee row, and the
        // lists (alike) their fees alike
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthWage where chkPrsA01Fee=240 and chkUnitA01Fee=480"), {}),
                 rounds * 100);
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitFee"), {}), rounds);
        QCOMPARE(count(QStringLiteral("select count(distinct coalesce(UnitA01Fee,0)+coalesce(PrsA01Fee,0)) from B_MonthWage"), {}), 1);
        QVERIFY(count(QStringLiteral("select count(*) from B_MonthWage where UnitA01Fee>0"), {}) == rounds * 100);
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
