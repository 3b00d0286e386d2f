// Approving a calculated list: the planned receivables per month of the
// pre-collection range, the payables, the stops, the client's insurance
// month rebuilt with the changes filed as submitted, the management-fee
// rows; the locks and checks that refuse; one transaction that a failure or
// a second approval leaves untouched.
#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "insurance/logic/month_register.h"
#include "posting_fixture.h"
#include "test_support.h"
#include "wages/logic/fee_approval.h"
#include "wages/logic/list_reversal.h"

using namespace postfix;
using namespace feeapprove;

namespace {

// Every helper and test below refers to these three identifiers. The raw SQL in refusals_data()
// spells U0418 and G000042 out instead, so changing a value here means changing it there too.
const QString C = QStringLiteral("U0418");
const QString N = QStringLiteral("G000042");   // the normal list
const QString B = QStringLiteral("G000041");   // a bonus list of the same month

// The default argument is the normal list N, so a bare input() approves that one. Passing
// QString() gives an input without a list, which is a refusal case of its own.
ApproveInput input(const QString& listId = N)
{
    ApproveInput in;
    in.unitId = C;
    in.unitName = QStringLiteral("华东机械");
    in.wageListId = listId;
    return in;
}

// Client U0418 (service fee 62, fixed amounts borne by the client), five
// persons, the bonus list and the normal list of natural month 202603.
void approvalWorld()
{
    OperatorInfo.OprCode = QStringLiteral("s1");
    OperatorInfo.OprName = QStringLiteral("审核员");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    unit(C, QStringLiteral("华东机械"));
    // The fee of 62 is per person: with the four counted persons it gives the 248.00 stored in the
    // list's ManageFee and expected again in B_UnitMonthFee.
    exec(QStringLiteral("update E_UnitInfo set ManageFee=62,FixedType=1 where UnitID=?"), {C});
    for (const char* p : {"Q1", "Q2", "Q3", "Q4", "Q5"})
        person(QLatin1String(p), C);
    // The "locked code" refusal locks exactly this DW01 for A01, the kind in which Q2 is added
    // further down.
    exec(QStringLiteral("update E_UnitPerson set UnitA01Code='DW01' where UnitID=?"), {C});
    listRow(B, C, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("202602"), QStringLiteral("202603"));
    feeRow(B, QString(""), {{"YFWage", "3000.00"}, {"FactWage", "3000.00"}});
    row(B, QStringLiteral("Q1"), QStringLiteral("Q1名"), {{"YFWage", "3000"}, {"FactWage", "3000"}});
    listRow(N, C, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("202602"), QStringLiteral("202603"));
    // The range covers three months, so the client's fee and service fee are expected three times,
    // and the wage payable is 7184.00 × 3 = 21552.00.
    exec(QStringLiteral("update B_WageListOrgin set Remark='202603-202605' where WageListID=?"), {N});
    // The monthly client fee expected later is 8000.00 + 1280.00 + 480.00 + 20.00 = 9780.00, the
    // fixed amount included because the client bears it. PrsCount is 4 although five wage rows
    // follow; Q5 has no wage this month.
    feeRow(N, QString(""), {{"YFWage", "8000.00"}, {"FactWage", "7184.00"}, {"UnitA01Fee", "1280.00"}, {"UnitA04Fee", "480.00"},
                            {"A01Fixed", "20.00"}, {"GHFee", "16.00"}, {"Other1Fee", "150.00"}, {"ManageFee", "248.00"},
                            {"CompoYLJ", "36.00"}, {"PrsCount", 4}});
    // The stored fees agree with base and rates: 5300 × 16% = 848.00 and 5300 × 8% = 424.00. The
    // month person must show these even though a base change for Q1 is filed below.
    row(N, QStringLiteral("Q1"), QStringLiteral("Q1名"),
        {{"YFWage", "2000"}, {"FactWage", "1800"}, {"boolA01", "1"}, {"A01Basic", "5300"}, {"A01UnitRate", 16}, {"A01PrsRate", 8},
         {"UnitA01Fee", "848.00"}, {"PrsA01Fee", "424.00"}});
    for (const char* p : {"Q2", "Q3", "Q4"})
        row(N, QLatin1String(p), QLatin1String(p) + QStringLiteral("名"), {{"YFWage", "2000"}, {"FactWage", "1800"}});
    // A net wage of -16 would block the approval; boolDone='1' marks it as settled. The "negative
    // wage" refusal works by setting that mark back to '0'.
    row(N, QStringLiteral("Q5"), QStringLiteral("Q5名"), {{"YFWage", "0"}, {"FactWage", "-16"}, {"boolDone", "1"}, {"DoneType", "Wage"}});
    // This removal names no insurance kind, so it concerns the person as a whole and must end as a
    // row in B_ContractStop. Q2's addition on the next line names A01 and must end in
    // B_A01PrsChange.
    change(QStringLiteral("B_WagePrsChange"), N, QStringLiteral("Q5"), QStringLiteral("减少"));
    change(QStringLiteral("B_WagePrsChange"), N, QStringLiteral("Q2"), QStringLiteral("增加"), QStringLiteral("A01"));
    backPay(N, QStringLiteral("Q3"), QStringLiteral("A01"));
    // The base moves from 5300 to 6100 at 16% and 8%, so the filed change has to carry 6100 × 16%
    // = 976.00 and 6100 × 8% = 488.00.
    exec(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,WageMonth,TheMonth,PrsID,PrsName,PrsCode,InsureType,"
                        "FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate) values (?,?,'202602','202603','Q1','Q1名','3201Q1',"
                        "'A01',5300,6100,16,8)"),
         {N, C});
}

// Renders the B_ShoutPay rows of a list as text, ordered by ID, so one comparison covers content
// and order. A line reads: direction, fee name, unit/person/total pay, booked amount, persons, pay
// month/natural month. A failed query returns an empty list, which cannot match the non-empty
// expectations.
QStringList book(const QString& listId)
{
    QStringList out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select InOut,FeeName,UnitPay,PrsPay,TotalPay,coalesce(ysje,yfje),PrsNum,PayMonth,TheMonth "
                                     "from B_ShoutPay where WageListID=? order by ID"),
                   {listId}))
        return out;
    // NULL becomes "-" and zero becomes "0.00", so an amount that was left unset is told apart
    // from one written as zero.
    const auto m = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : MoneyFromVariant(v).toString(2); };
    while (q.next())
        out << QStringLiteral("%1 %2 %3/%4/%5 %6 %7 %8/%9")
                   .arg(q.value(0).toString(), q.value(1).toString(), m(q.value(2)), m(q.value(3)), m(q.value(4)), m(q.value(5)),
                        q.value(6).toString(), q.value(7).toString(), q.value(8).toString());
    return out;
}

// A NULL mark is read as '0', so a list that was never marked and one marked as not booked look
// the same to the tests.
QString listMark(const QString& listId)
{
    return text(QStringLiteral("select coalesce(boolJZ,'0') from B_WageListOrgin where WageListID=?"), {listId});
}

}  // namespace

class TestFeeApproval : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Each test function, and each data row of refusals(), gets its own database with the same
    // starting content, so approvals never carry over from one to the next.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        approvalWorld();
    }
    // QtTest calls this even when a check has ended the test early. The statement hooks live
    // outside the database, so one left in place would go on failing statements in the following
    // tests.
    void cleanup()
    {
        SetStatementHook({});
        listreverse::SetStatementHook({});
        db.reset();
    }

    // A bonus list bills the client and pays the wage, 3000.00 each, but leaves the insurance
    // month and the management fee to the normal list. Without a range there is a single
    // receivable, for natural month 202603; the payable carries wage month 202602 as its pay
    // month.
    void aBonusListBillsItsOwnClientFee()
    {
        const Outcome out = ApproveList(input(B));
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("审核成功！"));
        QCOMPARE(book(B), QStringList({"In 计划应收单位202603费用 -/-/3000.00 3000.00 1 202603/202603",
                                       "Out 计划应发单位工资 -/-/3000.00 3000.00 1 202602/202603"}));
        QCOMPARE(listMark(B), QStringLiteral("1"));
        // Taking the minimum proves that no fee row of the list was left unmarked. The value reads
        // "1.00" because money() formats it as an amount.
        QCOMPARE(money(QStringLiteral("select min(boolJZ) from B_MonthUnitFee where WageListID=?"), {B}), QStringLiteral("1.00"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee")), 0);
    }

    void theNormalListAfterTheBonus()
    {
        // The bonus is approved first on purpose: a booked bonus of the same natural month must
        // not keep the normal list from billing its client fee.
        QVERIFY(ApproveList(input(B)).ok);
        const Outcome out = ApproveList(input());
        QVERIFY2(out.ok, qPrintable(out.message));
        QStringList expected;
        // The two receivables alternate within a month before the next month starts, and book()
        // keeps row order, so the expected list is built in the same sequence.
        for (const char* m : {"202603", "202604", "202605"})
            expected << QStringLiteral("In 计划应收单位%1费用 -/-/9780.00 9780.00 4 %1/%1").arg(QLatin1String(m))
                     << QStringLiteral("In 计划应收单位%1服务费用 -/-/248.00 248.00 4 %1/%1").arg(QLatin1String(m));
        // Welfare and union fees do not follow the range: 150.00 and 16.00 appear once. For the
        // wage payable the total pay stays at one month's 7184.00 while the booked amount covers
        // three months.
        expected << QStringLiteral("In 计划应收单位福利费1 -/-/150.00 150.00 4 202602/202603")
                 << QStringLiteral("Out 计划应发单位工资 -/-/7184.00 21552.00 4 202602/202603")
                 << QStringLiteral("Out 计划应上缴工会费 0.00/16.00/16.00 16.00 4 202602/202603");
        QCOMPARE(book(N), expected);
        QCOMPARE(listMark(N), QStringLiteral("1"));
        // the month's management fee, once
        QCOMPARE(money(QStringLiteral("select ManageFee from B_UnitMonthFee")), QStringLiteral("62.00"));
        // 62.00 × 4 persons = 248.00. The row holds one month's fee even though the range bills
        // three.
        QCOMPARE(money(QStringLiteral("select TotalFee from B_UnitMonthFee")), QStringLiteral("248.00"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee where PrsCount=4 and boolSubmit='0' and "
                                      "SubUnitName='' and WageListID=?"),
                       {N}),
                 1);
        // the removal is stopped at once; the month persons come from the normal list only
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where PrsID='Q5' and boolStop='1' and WageListID=?"), {N}),
                 1);
        // Five month persons, against a fee count of four: Q5, who is being removed, still belongs
        // to the insurance month.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs where UnitID=? and TheMonth='202603'"), {C}), 5);
        QCOMPARE(text(QStringLiteral("select WageListID from B_A01MonthList where UnitID=? and TheMonth='202603'"), {C}), N);
        // the changes go to the specialists as submitted
        QCOMPARE(text(QStringLiteral("select BoolDo||ChangeType from B_A01PrsChange where WageListID=?"), {N}),
                 QStringLiteral("1新增"));
        // Q3's back payment must arrive already submitted, just as Q2's addition arrives with its
        // flag set and its type reworded from 增加 to 新增.
        QCOMPARE(text(QStringLiteral("select boolSubmit from B_A01MonthBK where WageListID=? and PrsID='Q3'"), {N}),
                 QStringLiteral("1"));
        // a base change at its new base; the month person keeps the old one
        QCOMPARE(money(QStringLiteral("select UnitFee from B_A01MonthChangeBasic where WageListID=?"), {N}), QStringLiteral("976.00"));
        QCOMPARE(money(QStringLiteral("select PrsFee from B_A01MonthChangeBasic where WageListID=?"), {N}), QStringLiteral("488.00"));
        QCOMPARE(money(QStringLiteral("select InsureBasic from B_A01MonthPrs where PrsID='Q1'")), QStringLiteral("5300.00"));
        QCOMPARE(money(QStringLiteral("select UnitFee from B_A01MonthPrs where PrsID='Q1'")), QStringLiteral("848.00"));
        QCOMPARE(money(QStringLiteral("select PrsFee from B_A01MonthPrs where PrsID='Q1'")), QStringLiteral("424.00"));
        // no insurance payable: the insurance goes through the month lists
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where FeeType like 'A0%'")), 0);

        // taken back and approved again: still one stop, one fee row
        QCOMPARE(listreverse::Reverse(listreverse::Kind::Posting, C, N).message, QStringLiteral("反审核成功！"));
        // The reversal has to remove the month list as well, since the second approval builds it
        // again.
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthList")), 0);
        QVERIFY(ApproveList(input()).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where PrsID='Q5'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitMonthFee")), 1);

        // a later normal list of a billed month bills no client or service fee
        const QString later = QStringLiteral("G000043");
        // Natural month 202604 lies inside the 202603-202605 range already billed by N, which is
        // why this list may not bill the client again.
        listRow(later, C, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("202603"), QStringLiteral("202604"));
        // Both amounts are above zero, so the missing receivables come from the month being billed
        // already and not from having nothing to bill.
        feeRow(later, QString(""), {{"YFWage", "100.00"}, {"ManageFee", "62.00"}});
        row(later, QStringLiteral("Q2"), QStringLiteral("Q2名"), {{"YFWage", "100"}});
        QVERIFY(ApproveList(input(later)).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where WageListID=? and FeeType in ('UnitFee','ManageFee')"),
                       {later}),
                 0);
    }

    // Each row holds one SQL statement that spoils a single condition of the otherwise approvable
    // world, and the message expected for it.
    void refusals_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("locked code") << QStringLiteral("insert into D_InsureTypeCode (InsureID,UnitInsureCode,boolLock) values "
                                                       "('A01','DW01','1')")
                                     << QStringLiteral("当前人员增减变动中Q2名所在的单位保险号已经被专员锁定，不能审核！");
        QTest::newRow("range reversed") << QStringLiteral("update B_WageListOrgin set Remark='202605-202603' where WageListID='G000042'")
                                        << QStringLiteral("开始月份不能大于结束月份！");
        QTest::newRow("range no range") << QStringLiteral("update B_WageListOrgin set Remark='2026-3' where WageListID='G000042'")
                                        << QStringLiteral("预收月份格式不正确，应为yyyyMM-yyyyMM！");
        // a guard that cannot be read
        QTest::newRow("guard unreadable") << QStringLiteral("alter table B_A03MonthList rename column boolSubmit to boolSubmitGone")
                                          << QStringLiteral("审核失败，请稍候重试！");
        // The {A04} placeholder is replaced inside refusals(), because QtTest runs this data
        // function before init() has created the test database.
        QTest::newRow("month booked") << QStringLiteral("insert into B_A04MonthList (UnitID,TheMonth,boolSubmit) values "
                                                        "('U0418','202603','1')")
                                      << QStringLiteral("{A04}：") + monthreg::MonthBookedMessage();   // the kind's name first
        QTest::newRow("negative wage") << QStringLiteral("update B_MonthWage set boolDone='0' where PrsID='Q5'")
                                       << QStringLiteral("存在负数工资没有处理，不能审核！");
        // Without fee rows a list counts as not calculated, even though its wage rows are still
        // there.
        QTest::newRow("not calculated") << QStringLiteral("delete from B_MonthUnitFee where WageListID='G000042'")
                                        << QStringLiteral("当前没有计算，不能审核！");
    }
    void refusals()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        message.replace(QStringLiteral("{A04}"), GetInsureName(QStringLiteral("A04")));
        exec(setup);
        // The check is asked on its own first and then again through ApproveList, so a caller that
        // skips CheckApproval gets the same refusal with the same message.
        QCOMPARE(CheckApproval(input()).message, message);
        // refused inside as well, nothing written
        const Outcome out = ApproveList(input());
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QCOMPARE(listMark(N), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs")), 0);
    }

    // The input checks run in order: a missing unit is reported before a missing list. Neither
    // needs anything from the list's rows.
    void theWindowsFirstChecks()
    {
        ApproveInput in = input();
        in.unitId.clear();
        QCOMPARE(CheckApproval(in).message, QStringLiteral("请先选择单位名称！"));
        in = input(QString());
        QCOMPARE(CheckApproval(in).message, QStringLiteral("当前没有选择数据列表，不能继续！"));
        // The list has five wage rows but counts four persons, the same number the receivables and
        // the service fee use.
        QCOMPARE(PersonCount(N), 4);
        QStringList months;
        QString message;
        // The range crosses a year end, so counting up the plain number would go wrong after
        // 202612; the month after it must be 202701.
        QVERIFY(RangeMonths(QStringLiteral("202611-202702"), QStringLiteral("202611"), &months, &message));
        QCOMPARE(months, QStringList({"202611", "202612", "202701", "202702"}));
    }

    void approvedOnceAndAFailureWritesNothing()
    {
        // Returning false from the hook makes the matching statement fail. Marking the fee rows is
        // chosen so that an approval breaks on a write of its own, after its checks have passed.
        SetStatementHook([](const QString& sql) { return !sql.startsWith(QLatin1String("update B_MonthUnitFee set boolJZ")); });
        ScriptedMessages shown;
        const Outcome failed = ApproveList(input());
        QCOMPARE(failed.message, QStringLiteral("审核失败，请稍候重试！"));
        QCOMPARE(listMark(N), QStringLiteral("0"));
        // An empty table proves the rollback whether or not its rows had been written before the
        // failing statement.
        for (const char* t : {"B_ShoutPay", "B_A01MonthList", "B_A01MonthPrs", "B_A01PrsChange", "B_UnitMonthFee", "B_ContractStop"})
            QCOMPARE(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0);
        SetStatementHook({});
        QVERIFY(ApproveList(input()).ok);
        // The row count is taken after the successful approval, so the refused second one can be
        // shown to have added nothing.
        const int rows = count(QStringLiteral("select count(*) from B_ShoutPay"));
        const Outcome again = ApproveList(input());
        QCOMPARE(again.message, QStringLiteral("该工资列表已经记账，不能重复记账！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay")), rows);
    }
};

// The test class with Q_OBJECT lives in this source file, so the generated moc file has to be
// included after it for the meta-object code to be compiled.
CORVANE_TEST_MAIN(TestFeeApproval)
#include "test_fee_approval.moc"
