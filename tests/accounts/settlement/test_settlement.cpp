// Settling the posted list: the batch and the single settlement with their
// balance movements, entries and marks on the list; the differences and
// their handling; rows settled meanwhile, bad input and failures that keep
// nothing.
#include "accounts/logic/fee_queries.h"
#include "accounts/logic/settlement.h"
#include "foundation/dialect.h"
#include "settle_fixture.h"
#include "test_support.h"

using namespace settlefix;
using namespace settlement;

namespace {
// Gives each planned row as "FeeType TotalPay DiffFee" in the order of the query, so the expected
// lists also fix that order. A failed query gives an empty list, just like no rows.
QStringList planned(bool receivable, const QString& month = QStringLiteral("202501"))
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, PlannedSql(), PlannedParams(U, month, receivable)))
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(QStringLiteral("FeeType")).toString(),
                                                  MoneyFromVariant(q.value(QStringLiteral("TotalPay"))).toString(2),
                                                  MoneyFromVariant(q.value(QStringLiteral("DiffFee"))).toString(2));
    return out;
}

// Lists the open differences of client U as amounts only; a handled one must disappear from it.
QStringList differences()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, DifferencesSql(), {U}))
        while (q.next())
            out << MoneyFromVariant(q.value(QStringLiteral("DiffFee"))).toString(2);
    return out;
}
}  // namespace

// The tests call the settlement functions without windows and read the tables afterwards. Every
// test starts from a newly posted list, so the amounts quoted below hold for each of them on its
// own.
class TestSettlement : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        posted();
    }
    void cleanup() { db.reset(); }

    void theWholeDayOfTheList()
    {
        ScriptedMessages msgs;
        // The fixture reports "NULL" while the client has no balance row, which is distinct from a
        // balance of zero.
        QCOMPARE(balance(), QStringLiteral("NULL"));
        // the planned lists: every posted row with its amount as the difference
        QCOMPARE(planned(true), QStringList({"UnitFee 12953.50 12953.50", "ManageFee 267.00 267.00"}));
        QCOMPARE(planned(false).size(), 6);

        // 批量登记 of the wage payable, then of the A01 payable
        Outcome out = SettleBatch(U, {rowId(QStringLiteral("Wage"), QStringLiteral("Out"))});
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("费用批量登记成功！"));
        QCOMPARE(balance(), QStringLiteral("-9058.30"));
        // The fee type A01 alone does not name the row, so the end of the fee name is used as
        // well, and min() makes sure a single ID comes back.
        out = SettleBatch(U, {text(QStringLiteral("select min(ID) from B_ShoutPay where WageListID=? and FeeType='A01' and "
                                                  "FeeName like '%保险费'"),
                                   {L})});
        QVERIFY(out.ok);
        // The second batch continues from the stored balance: -9058.30 - 2472.00 = -11530.30.
        QCOMPARE(balance(), QStringLiteral("-11530.30"));
        QCOMPARE(text(QStringLiteral("select boolSendWage from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("1"));
        // A batch settles in full: PayFee takes the planned amount and DiffFee stays null, so
        // these rows never show up among the differences.
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolPay='1' and DiffFee is null and PayFee=TotalPay")), 2);

        // the client fee settled short; both summary rows marked received
        out = SettleRow(settleInput(rowId(QStringLiteral("UnitFee"), QStringLiteral("In")), true, QStringLiteral("12953.50"),
                                    QStringLiteral("12900.00"), QStringLiteral("少付")));
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("费用成功登记！"));
        // The difference is the amount due less the amount received: 12953.50 - 12900.00 = 53.50.
        QCOMPARE(money(QStringLiteral("select DiffFee from B_ShoutPay where ID=?"), {rowId(QStringLiteral("UnitFee"), QStringLiteral("In"))}),
                 QStringLiteral("53.50"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthUnitFee where WageListID=? and boolDZ='1' and DZFee=12900"), {L}), 2);
        // -11530.30 + 12900.00 = 1369.70. The balance moves by what was received, not by what was
        // due.
        QCOMPARE(balance(), QStringLiteral("1369.70"));
        // the management fee: a difference, the balance stays
        out = SettleRow(settleInput(rowId(QStringLiteral("ManageFee"), QStringLiteral("In")), true, QStringLiteral("267.00"),
                                    QStringLiteral("260.00"), QStringLiteral("少付")));
        QVERIFY(out.ok);
        QCOMPARE(balance(), QStringLiteral("1369.70"));
        // Each entry reads "type in/out balance summary [remark]". Batch entries take the fee's
        // name as summary and 批量登记 as remark. The ManageFee entry repeats 1369.70, because its
        // 260.00 moved nothing.
        QCOMPARE(entries(), QStringList({"Wage 0.00/9058.30 -9058.30 应发单位工资 [批量登记]",
                                         "A01 0.00/2472.00 -11530.30 应上缴养老保险保险费 [批量登记]",
                                         "UnitFee 12900.00/0.00 1369.70 收单位费用 []",
                                         "ManageFee 260.00/0.00 1369.70 收单位费用 []"}));

        // the differences; the management fee's handled, for every fee type
        QCOMPARE(differences(), QStringList({"53.50", "7.00"}));
        DifferenceInput d;
        d.id = rowId(QStringLiteral("ManageFee"), QStringLiteral("In"));
        d.unitId = U;
        d.feeDate = QStringLiteral("2025-07-10");
        d.feeMonth = QStringLiteral("202504");
        d.summary = QStringLiteral("应收单位管理费用费用差额");
        d.handling = QStringLiteral("补收");
        out = HandleDifference(d);
        QVERIFY2(out.ok, qPrintable(out.message));
        // 1369.70 + 7.00 = 1376.70. Handling a difference moves the balance even for ManageFee,
        // whose settlement did not; the fee type is not consulted on this path.
        QCOMPARE(balance(), QStringLiteral("1376.70"));
        QCOMPARE(entries().last(), QStringLiteral("ManageFee 7.00/0.00 1376.70 应收单位管理费用费用差额 [补收]"));
        QCOMPARE(differences(), QStringList({"53.50"}));
        // handled once only
        out = HandleDifference(d);
        QCOMPARE(out.message, QStringLiteral("该差额已经处理，不能重复处理！"));
        QCOMPARE(balance(), QStringLiteral("1376.70"));

        // the client's balance report leaves management fees out
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, feequeries::BalanceSql()));
        QVERIFY(q.next());
        // The report differs from the stored 1376.70 because it drops both ManageFee entries:
        // 12900.00 - 9058.30 - 2472.00 = 1369.70.
        QCOMPARE(MoneyFromVariant(q.value(QStringLiteral("Balance"))).toString(2), QStringLiteral("1369.70"));
    }

    void aRowSettledMeanwhileIsRefusedAndWritesOneEntry()
    {
        const QString id = rowId(QStringLiteral("UnitFee"), QStringLiteral("In"));
        QVERIFY(SettleRow(settleInput(id, true, QStringLiteral("12953.50"), QStringLiteral("12953.50"))).ok);
        // The input is identical to the first, as from a second operator whose list is out of
        // date. The row's state in the database decides, so the amount is not booked twice.
        const Outcome again = SettleRow(settleInput(id, true, QStringLiteral("12953.50"), QStringLiteral("12953.50")));
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("当前应收费用已经收费！"));
        QCOMPARE(entries().size(), 1);
        QCOMPARE(balance(), QStringLiteral("12953.50"));
        // equal amounts: no difference and no reason
        QCOMPARE(money(QStringLiteral("select DiffFee from B_ShoutPay where ID=?"), {id}), QStringLiteral("0.00"));
        QVERIFY(differences().isEmpty());
        // the batch passes it over
        const QString wage = rowId(QStringLiteral("Wage"), QStringLiteral("Out"));
        ScriptedMessages msgs;
        // A settled ID in a batch is no error: the batch succeeds and writes one entry, for the
        // wage, which makes two in all.
        QVERIFY(SettleBatch(U, {id, wage}).ok);
        QCOMPARE(entries().size(), 2);
        const Outcome paid = SettleRow(settleInput(wage, false, QStringLiteral("9058.30"), QStringLiteral("9058.30")));
        // The wording depends on the direction: 应付 and 付费 for a payable, 应收 and 收费 for the
        // receivable above.
        QCOMPARE(paid.message, QStringLiteral("当前应付费用已经付费！"));
    }

    // Each row gives the typed amount, date and reason with the expected message and the field it
    // belongs to. The other values are kept valid, so that only the check in question can refuse
    // the input.
    void badInputWritesNothing_data()
    {
        QTest::addColumn<QString>("fact");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("comma") << "12900,5" << "2025-07-02" << "少付" << "实收金额必须是数字！" << "edtFactFee";
        QTest::newRow("three decimals") << "12900.005" << "2025-07-02" << "少付" << "实收金额必须是数字！" << "edtFactFee";
        // These forms could pass for numbers in a lenient parser: exponents, a leading plus, a
        // bare trailing point and a negative zero. A proper negative amount such as -10.00 is
        // accepted elsewhere in these tests.
        for (const char* typed : {"1e3", "12e3", "+500", "500.", "-0"})
            QTest::newRow(typed) << typed << "2025-07-02" << "少付" << "实收金额必须是数字！" << "edtFactFee";
        // a pasted identity number: too large for an amount, named
        for (const char* typed : {"123456789012345678", "12345678901234567"})
            QTest::addRow("%s", typed) << typed << "2025-07-02" << "少付"
                                       << QString("实收金额的值'%1'超出范围（最多 16 位整数）").arg(typed) << "edtFactFee";
        QTest::newRow("blank") << " " << "2025-07-02" << "" << "实际费用金额不可为空！" << "edtFactFee";
        // 12900.00 is 53.50 short of the amount due, and any difference needs a reason.
        QTest::newRow("no reason") << "12900.00" << "2025-07-02" << "" << "差额原因不可为空！" << "edtDiffReason";
        // The amount equals the one due, so no reason is needed and the date check is reached.
        // February 30 is well formed but does not exist.
        QTest::newRow("bad date") << "12953.50" << "2025-02-30" << "" << "发生日期不是有效的日期！" << "edtFeeDate";
    }
    void badInputWritesNothing()
    {
        QFETCH(QString, fact);
        QFETCH(QString, date);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QFETCH(QString, field);
        SettleInput in = settleInput(rowId(QStringLiteral("UnitFee"), QStringLiteral("In")), true, QStringLiteral("12953.50"), fact,
                                     reason);
        // The date is replaced after settleInput has filled the structure, because the helper
        // takes no date.
        in.feeDate = date;
        const Outcome out = SettleRow(in);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QCOMPARE(out.field, field);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolPay='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
    }

    void aBatchCarriesTheRunningBalanceInItsEntries()
    {
        // Sds is passed twice but settled once, so three rows are counted for four IDs.
        const Outcome out = SettleBatch(U, {rowId(QStringLiteral("Sds"), QStringLiteral("Out")),
                                            rowId(QStringLiteral("ManageFee"), QStringLiteral("In")),
                                            rowId(QStringLiteral("A05"), QStringLiteral("Out")),
                                            rowId(QStringLiteral("Sds"), QStringLiteral("Out"))});
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.rows, 3);
        // The entries follow the order of the IDs passed in. The running balance goes from -43.70
        // over an unmoved ManageFee to -43.70 - 51.50 = -95.20.
        QCOMPARE(entries(), QStringList({"Sds 0.00/43.70 -43.70 应上缴个人所得税 [批量登记]",
                                         "ManageFee 267.00/0.00 -43.70 应收单位管理费用 [批量登记]",
                                         "A05 0.00/51.50 -95.20 应上缴工伤保险保险费 [批量登记]"}));
        QCOMPARE(balance(), QStringLiteral("-95.20"));
        // another client's row is passed over
        QCOMPARE(SettleBatch(QStringLiteral("U9999"), {rowId(QStringLiteral("Wage"), QStringLiteral("Out"))}).rows, 0);
    }

    // Each row names the start of a statement that is made to fail, one for each table the batch
    // writes. The prefixes must match the SQL in the settlement code, including case; after a
    // rewording nothing fails and the test reports it.
    void aFailureInTheBatchKeepsNothing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("entries") << "insert into B_UnitFeeInOut";
        QTest::newRow("balance") << "insert into B_UnitFeeBalance";
        QTest::newRow("wages paid out") << "update B_WageListOrgin";
        QTest::newRow("rows") << "update B_ShoutPay";
    }
    void aFailureInTheBatchKeepsNothing()
    {
        QFETCH(QString, failing);
        ScriptedMessages msgs;
        // The callback sees each statement and refuses those with the given prefix. Whatever was
        // written before the refusal must be undone, wherever in the sequence it comes.
        const Outcome out =
            SettleBatch(U, {rowId(QStringLiteral("Wage"), QStringLiteral("Out")), rowId(QStringLiteral("Sds"), QStringLiteral("Out"))},
                        [&](const QString& sql) { return !sql.startsWith(failing); });
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("提交失败,数据已回滚,请稍候继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolPay='1'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        // The balance row would have been created by this batch, so after the rollback it must be
        // gone altogether and not merely be zero.
        QCOMPARE(balance(), QStringLiteral("NULL"));
        // The flag may be null or '0' before wages are paid out; coalesce treats both as not paid.
        QCOMPARE(text(QStringLiteral("select coalesce(boolSendWage,'0') from B_WageListOrgin where WageListID=?"), {L}),
                 QStringLiteral("0"));
    }

    void feeTypesOutsideTheBalanceStillGetTheirEntry()
    {
        // a payable settled with a negative amount enters positive
        const QString sds = rowId(QStringLiteral("Sds"), QStringLiteral("Out"));
        QVERIFY(SettleRow(settleInput(sds, false, QStringLiteral("43.70"), QStringLiteral("-10.00"), QStringLiteral("退回"))).ok);
        QCOMPARE(balance(), QStringLiteral("10.00"));
        // The difference keeps the sign of what was typed: 43.70 - (-10.00) = 53.70, while the
        // balance rises by 10.00.
        QCOMPARE(money(QStringLiteral("select DiffFee from B_ShoutPay where ID=?"), {sds}), QStringLiteral("53.70"));
        // The management fee row is turned into an upper-case TIESHUI row. It has to be looked up
        // again by its new fee type, as the old one no longer finds it.
        exec(QStringLiteral("update B_ShoutPay set FeeType='TIESHUI' where ID=?"), {rowId(QStringLiteral("ManageFee"), QStringLiteral("In"))});
        const QString tieshui =
            text(QStringLiteral("select ID from B_ShoutPay where WageListID=? and FeeType='TIESHUI'"), {L});
        QVERIFY(SettleRow(settleInput(tieshui, true, QStringLiteral("267.00"), QStringLiteral("267.00"))).ok);
        QCOMPARE(balance(), QStringLiteral("10.00"));
        // Both settlements wrote an entry, although the second left the balance at 10.00.
        QCOMPARE(entries().size(), 2);
    }

    void theListsOnlyShowRowsWithAFeeTypeFromTheMonthOn()
    {
        // a bill of the book has no fee type and no amount due
        exec(QStringLiteral("insert into B_ShoutPay (UnitID,InOut,RegType,CateName,BillDate,PayMonth,yfje,DJZT) "
                            "values (?,'Out','9','应付帐款','2025-06-20','202506',1500,'0')"),
             {U});
        // The inserted bill is an unpaid payable of the same client and lies within the month
        // bound, so only its missing fee type can keep it off the list.
        QCOMPARE(planned(false).size(), 6);
        // an upgraded row ("OUT") lists as a payable; the month bound includes the month
        exec(QStringLiteral("update B_ShoutPay set InOut='OUT' where ID=?"), {rowId(QStringLiteral("Sds"), QStringLiteral("Out"))});
        // The posted rows belong to 202504: that month as bound still lists all six payables,
        // while 202505 lists none.
        QCOMPARE(planned(false, QStringLiteral("202504")).size(), 6);
        QCOMPARE(planned(false, QStringLiteral("202505")).size(), 0);
        QCOMPARE(planned(true, QStringLiteral("202504")).size(), 2);
    }
};

CORVANE_TEST_MAIN(TestSettlement)
#include "test_settlement.moc"
