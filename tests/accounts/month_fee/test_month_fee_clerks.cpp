// Two clerks at two workstations on one client's monthly management fee
// (corvane_step_worker, one process each): two 生成 of the month, and 生成
// against 记账. Each pair runs with either clerk held inside his transaction
// while the other comes, and released together: the month keeps one row per
// sub-unit, and its receivable stands for rows that are posted.
#include "accounts/logic/unit_month_fee.h"
#include "clerk_race.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "setup_exec.h"
#include "test_support.h"

namespace {

const QString M = QStringLiteral("202607");

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A client with persons on the job in two sub-units.
void client(const QString& unitId)
{
    const SetupRows setup;   // the test's own rows
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,ManageFee) values (?,?,'正常',30)"),
                       {unitId, QStringLiteral("单位") + unitId}));
    for (const char* sub : {"一车间", "一车间", "二车间"})
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,SubUnitName,PrsState,ManageFee) values "
                                          "(?,'某人',?,?,'在职',30)"),
                           {unitId + QString::number(count(QStringLiteral("select count(*) from E_UnitPerson"))), unitId,
                            QString::fromUtf8(sub)}));
}

// The month's rows, posted rows and own receivables of the client.
QString monthState(const QString& unitId)
{
    return QStringLiteral("rows %1 posted %2 receivables %3")
        .arg(count(QStringLiteral("select count(*) from B_UnitMonthFee where UnitID=? and TheMonth=?"), {unitId, M}))
        .arg(count(QStringLiteral("select count(*) from B_UnitMonthFee where UnitID=? and TheMonth=? and boolSubmit='1'"), {unitId, M}))
        .arg(count(QStringLiteral("select count(*) from B_ShoutPay where UnitID=? and FeeType='ManageFee'"), {unitId}));
}

}  // namespace

class TestMonthFeeClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprCode = QStringLiteral("s1");
        OperatorInfo.OprName = QStringLiteral("会计");
        OperatorInfo.IfAdmin = QStringLiteral("1");
    }
    void cleanup() { db.reset(); }

    // 生成 twice at once, on a month without rows and on one with rows:
    // one row per sub-unit.
    void twoGenerationsOfAMonthWriteItsRowsOnce()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("G%1%2").arg(run).arg(i);
                client(u);
                if (i % 2 == 1)
                    QVERIFY(monthfee::Generate(u, M).ok);
                months << u + QLatin1Char('/') + M;
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("fee-generate")} + months,
                                            QStringList{QStringLiteral("fee-generate")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {}, &why), qPrintable(why));
            for (int i = 0; i < n; ++i)
                QCOMPARE(monthState(QStringLiteral("G%1%2").arg(run).arg(i)), QStringLiteral("rows 2 posted 0 receivables 0"));
            ++run;
        }
    }

    // 生成 against 记账 of the month: the rows are made again before the
    // posting, or the posting comes first and 生成 is refused; the
    // receivable never stands for rows made after it.
    void aGenerationAndAPostingOfAMonthTakeTurns()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList months;
            for (int i = 0; i < n; ++i) {
                const QString u = QStringLiteral("P%1%2").arg(run).arg(i);
                client(u);
                QVERIFY(monthfee::Generate(u, M).ok);
                months << u + QLatin1Char('/') + M;
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("fee-generate")} + months,
                                            QStringList{QStringLiteral("fee-post")} + months, order);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, {QStringLiteral("该月份数据已经提交，不能生成！")}, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const QString round = QStringLiteral("order %1 round %2: %3 / %4")
                                          .arg(run)
                                          .arg(i)
                                          .arg(clerks[0].lines.value(i), clerks[1].lines.value(i));
                QVERIFY2(clerks[1].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i)), qPrintable(round));
                QCOMPARE(monthState(QStringLiteral("P%1%2").arg(run).arg(i)), QStringLiteral("rows 2 posted 2 receivables 1"));
            }
            ++run;
        }
    }
};

CORVANE_TEST_MAIN(TestMonthFeeClerks)
#include "test_month_fee_clerks.moc"
