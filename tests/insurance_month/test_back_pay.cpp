// Back payments of a kind: persons added with the client's code, the
// period typed and counted, the fee of the whole period, and the steps from
// submission to confirmation, refusal and its reversal, each one
// transaction over all its rows.
#include "../insurance/change_fixture.h"
#include "foundation/decimal.h"
#include "insurance/logic/month_register.h"
#include "insurance_month/logic/back_pay.h"
#include "insurance_month/logic/month_list.h"
#include "test_support.h"

using namespace changefix;
using namespace monthreg;

namespace {
const QString kMonth = QStringLiteral("202503");

QString money(const QString& sql, const SqlParams& params = {}) { return Decimal::fromString(value(sql, params)).toString(2); }

// A back-payment row of kind A01 in the month; its Id.
QString backPay(const QString& prsId, const QString& base, const QString& unitRate, const QString& prsRate,
                const QVariant& months, const QString& submit = QStringLiteral("0"), const QString& effect = QStringLiteral("0"))
{
    exec(QStringLiteral("insert into B_A01MonthBK (Unitid,TheMonth,PrsID,PrsName,InsureBasic,UnitRate,PrsRate,MonthCounts,"
                        "boolSubmit,boolEffect,UnitFee,PrsFee) values ('U1',?,?,?,?,?,?,?,?,?,0,0)"),
         {kMonth, prsId, prsId + QStringLiteral("名"), base, unitRate, prsRate, months, submit, effect});
    return value(QStringLiteral("select max(Id) from B_A01MonthBK"));
}

QString col(const QString& id, const QString& column)
{
    return value(QStringLiteral("select %1 from B_A01MonthBK where Id=?").arg(column), {id.toLongLong()});
}
}  // namespace

class TestBackPay : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        unit(QStringLiteral("U2"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), QStringLiteral("110101199001011237"));
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U2"), QStringLiteral("110101199202022345"));
        QVERIFY(exec("update E_UnitPerson set UnitA01Code='3307',PrsA01Code='N1',A01SubType='城镇',A01Basic=4200,"
                     "A01UnitRate=16,A01PrsRate=8,UnitA04Code='4404',PrsA04Code='W1',A04Basic=5400,A04UnitRate=0.5,"
                     "A04PrsRate=0,A05UnitRate=0.8,A05PrsRate=0"));
    }
    void cleanup()
    {
        SetStatementHook({});
        db.reset();
    }

    // 新加人员 copies the person's settings of the kind with the client's
    // code, one month and no fees; a client whose month is booked is named
    // and gets no row. The A04 window adds the coupled rates.
    void addedPersonsCarryTheClientsCode()
    {
        QVERIFY(exec("insert into B_A01MonthList (UnitID,TheMonth,boolSubmit) values ('U2',?,'1')", {kMonth}));
        const AddOutcome out = AddPersons(Register::BackPay, "A01", kMonth, {"P1", "P2"});
        QVERIFY(out.ok);
        QCOMPARE(out.rows, 1);
        QCOMPARE(out.booked, QStringList{"李四"});
        QCOMPARE(AddBookedMessage(), QString("本单位当月数据已经提交，不能添加！"));
        QCOMPARE(value("select UnitInsureCode||'/'||PrsInsureCode||'/'||InsureSubType||'/'||MonthCounts from B_A01MonthBK"),
                 QString("3307/N1/城镇/1"));
        QCOMPARE(money("select UnitFee+PrsFee from B_A01MonthBK"), QString("0.00"));
        QCOMPARE(money("select InsureBasic from B_A01MonthBK"), QString("4200.00"));

        QVERIFY(AddPersons(Register::BackPay, "A04", kMonth, {"P1"}, true).ok);
        QCOMPARE(value("select UnitInsureCode from B_A04MonthBK"), QString("4404"));
        QCOMPARE(money("select CreateUnitRate from B_A04MonthBK"), QString("0.80"));
        QCOMPARE(money("select CreatePrsRate from B_A04MonthBK"), QString("0.00"));
        // A04 through the generic window: no coupled rates
        QVERIFY(AddPersons(Register::BackPay, "A04", kMonth, {"P1"}).ok);
        QCOMPARE(value("select count(*) from B_A04MonthBK where CreateUnitRate is null"), QString("1"));
    }

    // 导入: a known number adds its person, a blank one is passed over and
    // an unknown one is named.
    void importPassesBlanksAndNamesTheUnknown()
    {
        const AddOutcome out =
            ImportPersons(Register::BackPay, "A01", kMonth, {" 110101199001011237 ", "", "110101199909099999"});
        QVERIFY(out.ok);
        QCOMPARE(out.rows, 1);
        QCOMPARE(out.unmatched, QStringList{"110101199909099999"});
        QCOMPARE(value("select PrsID from B_A01MonthBK"), QString("P1"));
    }

    void periodCheck_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("months");   // -1: not counted
        QTest::newRow("half a year") << "202407-202412" << "" << 6;
        QTest::newRow("over the year's end") << "202410-202503" << "" << 6;
        QTest::newRow("one month") << "202503-202503" << "" << 1;
        QTest::newRow("short start") << "2024-202412" << "" << -1;
        QTest::newRow("no end") << "202407" << "" << -1;
        QTest::newRow("backwards") << "202412-202407" << "开始月份不能大于结束月份！" << -1;
        QTest::newRow("no month") << "202413-202502" << "补缴区间格式不正确，应为yyyyMM-yyyyMM！" << -1;
        QTest::newRow("no month, short end") << "2024ab-2025" << "补缴区间格式不正确，应为yyyyMM-yyyyMM！" << -1;
    }
    // 补缴区间: a counted period sets 月数, an uncounted one keeps it, a
    // refused one writes nothing.
    void periodCheck()
    {
        QFETCH(QString, period);
        QFETCH(QString, message);
        QFETCH(int, months);
        const QString id = backPay("P1", "4200", "16", "8", 3);
        const StepOutcome out = backpay::SetPeriod("A01", id, period);
        QCOMPARE(out.message, message);
        QCOMPARE(col(id, "InsureMonth"), message.isEmpty() ? period : QString());
        QCOMPARE(col(id, "MonthCounts"), QString::number(months < 0 ? 3 : months));
    }

    // A submitted row is no longer the application's: its period stays.
    void periodOfASubmittedRowIsRefused()
    {
        const QString id = backPay("P1", "4200", "16", "8", 3, "1");
        QVERIFY(!backpay::SetPeriod("A01", id, "202401-202406").ok);
        QCOMPARE(col(id, "MonthCounts"), QString("3"));
    }

    void fees_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("unitRate");
        QTest::addColumn<QString>("prsRate");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("fees");   // or the refusal
        QTest::newRow("three months") << "4200.00" << "16" << "8" << "3" << "2016.00/1008.00";
        QTest::newRow("rounded half away") << "5255.50" << "5" << "1" << "1" << "262.78/52.56";
        for (const char* typed : {"0", "1.5", "-2", "2e1", "+3", "三"})
            QTest::newRow(typed) << "4200.00" << "16" << "8" << typed << "月数必须是正整数！";
        QTest::newRow("above any ceiling") << "99999.00" << "10" << "0" << "2" << "19999.80/0.00";
        QTest::newRow("empty count") << "4200.00" << "16" << "8" << " " << "月数不能为空！";
    }
    // 计算: base × rate × 0.01 × months, rounded once, without limits.
    void fees()
    {
        QFETCH(QString, base);
        QFETCH(QString, unitRate);
        QFETCH(QString, prsRate);
        QFETCH(QString, months);
        QFETCH(QString, fees);
        const QString id = backPay("P1", base, unitRate, prsRate, 1, "1");
        const StepOutcome out = backpay::ComputeFees("A01", id, kMonth, months);
        if (!out.ok) {
            QCOMPARE(out.message, fees);
            QCOMPARE(money("select UnitFee from B_A01MonthBK"), QString("0.00"));
            return;
        }
        QCOMPARE(money("select UnitFee from B_A01MonthBK") + "/" + money("select PrsFee from B_A01MonthBK"), fees);
    }

    // 确认 makes the rows count in the month's fees; 反确认 is refused while
    // the month is booked.
    void confirmCountsInTheMonthAndReversesUntilBooked()
    {
        const QString id = backPay("P1", "4200", "16", "8", 3, "1");
        QVERIFY(backpay::ComputeFees("A01", id, kMonth, "3").ok);
        QVERIFY(ConfirmBackPays("A01", {id}).ok);
        QCOMPARE(col(id, "boolEffect"), QString("1"));
        QCOMPARE(col(id, "EffectOprName"), QString("s1名"));
        QVERIFY(!col(id, "EffectDate").isEmpty());
        // a second confirmation finds the row taken
        QVERIFY(!ConfirmBackPays("A01", {id}).ok);

        QVERIFY(exec("insert into B_A01MonthList (UnitID,UnitName,TheMonth,boolSubmit) values ('U1','U1公司',?,'0')", {kMonth}));
        QVERIFY(monthlist::ComputeUnit("A01", "U1", kMonth, true).ok);
        QCOMPARE(money("select UBKFee from B_A01MonthTotal where UnitID='U1' and TheMonth=?", {kMonth}), QString("2016.00"));

        QVERIFY(exec("update B_A01MonthList set boolSubmit='1'"));
        const StepOutcome booked = ReverseBackPay("A01", id);
        QCOMPARE(booked.message, QString("本单位当月保险数据已经提交，不能此操作！"));
        QCOMPARE(col(id, "boolEffect"), QString("1"));
        QVERIFY(exec("update B_A01MonthList set boolSubmit='0'"));
        QVERIFY(ReverseBackPay("A01", id).ok);
        QCOMPARE(col(id, "boolEffect") + col(id, "boolSubmit"), QString("01"));
    }

    // 不成功 sends the rows back to the application with their reason; a
    // failing statement leaves every row as it was.
    void refusalKeepsTheReasonAndFailsWhole()
    {
        const QString a = backPay("P1", "4200", "16", "8", 3, "1");
        const QString b = backPay("P1", "4200", "16", "8", 3, "1");
        QVERIFY(exec("update B_A01MonthBK set Reason='缺材料' where Id=?", {a.toLongLong()}));
        SetStatementHook([](const QString& sql) { return !sql.contains("set boolEffect='1'"); });
        const StepOutcome failed = ConfirmBackPays("A01", {a, b});
        QVERIFY(!failed.ok);
        QVERIFY(failed.message.contains("P1名"));
        QCOMPARE(col(a, "boolEffect") + col(b, "boolEffect"), QString("00"));
        SetStatementHook({});

        QVERIFY(RefuseBackPays("A01", {a}).ok);
        QCOMPARE(col(a, "boolSubmit") + col(a, "Reason"), QString("0缺材料"));
        QVERIFY(SubmitBackPays("A01", {a}).ok);
        QVERIFY(!DeleteBackPays("A01", {a}).ok);   // submitted: not the application's to delete
        QVERIFY(RefuseBackPays("A01", {a}).ok);
        QVERIFY(DeleteBackPays("A01", {a}).ok);
        QCOMPARE(value("select count(*) from B_A01MonthBK"), QString("1"));
    }

    // The lists: the application's applied rows, the browse window's state
    // texts.
    void listsByState()
    {
        backPay("P1", "1", "1", "1", 1);
        backPay("P1", "1", "1", "1", 1, "1");
        backPay("P1", "1", "1", "1", 1, "1", "1");
        backPay("P1", "1", "1", "1", 1, "0", "1");
        RegisterFilter f;
        f.month = kMonth;
        const auto states = [&](ListState state) {
            const SqlFragment q = RegisterListSql(Register::BackPay, "A01", state, f);
            QSqlQuery r(Connection());
            QStringList out;
            if (OpenQuery(r, q.sql, q.params))
                while (r.next())
                    out << r.value("StateName").toString();
            return out;
        };
        QCOMPARE(states(ListState::Entered).size(), 1);
        QCOMPARE(states(ListState::Submitted).size(), 1);
        QCOMPARE(states(ListState::Confirmed).size(), 2);
        QCOMPARE(states(ListState::Any), (QStringList{"未成功", "未处理", "成功", "未成功"}));
    }
};

CORVANE_TEST_MAIN(TestBackPay)
#include "test_back_pay.moc"
