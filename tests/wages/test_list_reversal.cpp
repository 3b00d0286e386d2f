// Taking a booked list back: the settlement first (its balance moves, its
// entries, its open rows), then the posting (its rows, the month it wrote,
// the pending stops), the back office's posting; the guards and the
// transaction that a failure leaves untouched.
#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "posting_fixture.h"
#include "test_support.h"
#include "wages/logic/list_reversal.h"
#include "wages/logic/wage_posting.h"

using namespace postfix;
using namespace listreverse;

namespace {

qlonglong rowId(const QString& feeName)
{
    return GetValue(QStringLiteral("select ID from B_ShoutPay where WageListID=? and FeeName=?"), {L, feeName}).toLongLong();
}

void post()
{
    wagepost::PostInput in;
    in.unitId = U;
    in.unitName = QStringLiteral("恒信公司");
    in.wageListId = L;
    const wagepost::Outcome out = wagepost::PostWageList(in);
    QVERIFY2(out.ok, qPrintable(out.message));
}

// The A01 payable 2472.00 settled with 2500.00 and its difference handled
// (the balance then stands at -2472.00); the A04 payable 824.00 settled by
// a linked entry of the client's account.
void settle()
{
    const qlonglong a01 = rowId(QStringLiteral("应上缴养老保险保险费"));
    const qlonglong a04 = rowId(QStringLiteral("应上缴医疗保险保险费"));
    exec(QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=2500,PayDate='2025-06-01',PayOprName='出纳',DiffFee=-28,"
                        "DiffReason='多付',BoolDiffDo='1',DiffDoResult='冲抵' where ID=?"),
         {a01});
    exec(QStringLiteral("insert into B_UnitFeeBalance (UnitID,FeeDate,FeeBalance) values (?,'2025-06-01',-2472)"), {U});
    exec(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeeIn,FeeOut,FeeType,FeeRemark,FeeBalance) "
                        "values (?,?,'2025-06-01','202504',0,2500,'A01','上缴养老',-2500)"),
         {L, U});
    exec(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeeIn,FeeOut,FeeType,FeeRemark,FeeBalance) "
                        "values (?,?,'2025-06-02','202504',0,-28,'A01','应上缴养老保险保险费费用差额',-2472)"),
         {L, U});
    exec(QStringLiteral("insert into B_UnitFeeInOut (WageListID,UnitID,FeeDate,FeeMonth,FeeIn,FeeOut,FeeType,FeeRemark) "
                        "values (?,?,'2025-06-03','202504',0,824,'A04','代缴医疗')"),
         {QString::number(a04), U});
    exec(QStringLiteral("update B_ShoutPay set boolPay='1' where ID=?"), {a04});
}

int rows(const QString& table, const QString& where = QStringLiteral("WageListID='G000014'"))
{
    return count(QStringLiteral("select count(*) from %1 where %2").arg(table, where));
}

}  // namespace

class TestListReversal : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        world();
        post();
    }
    void cleanup()
    {
        SetStatementHook({});
        db.reset();
    }

    void settlementThenPosting()
    {
        settle();
        // a stop already carried out and a month the insurance cycle wrote
        exec(QStringLiteral("insert into B_ContractStop (WageListID,UnitID,PrsID,PrsName,WageMonth,boolStop) values "
                            "(?,?,'P2','P2名','202504','1')"),
             {L, U});
        exec(QStringLiteral("insert into B_A01MonthList (UnitID,TheMonth,WageListID) values (?,'202505','')"), {U});
        exec(QStringLiteral("insert into B_A01MonthPrs (UnitID,TheMonth,PrsID) values (?,'202505','P1')"), {U});

        QCOMPARE(CheckReversal(Kind::Posting, U, L).message, QStringLiteral("已经形成收付帐款，不能反审核！"));
        QCOMPARE(Reverse(Kind::Posting, U, L).message, QStringLiteral("已经形成收付帐款，不能反审核！"));
        QCOMPARE(rows(QStringLiteral("B_ShoutPay")), 8);

        // the settlement window lists the three entries and takes them back
        QSqlQuery q(Connection());
        const SqlFragment e = EntriesSql(L);
        QVERIFY(OpenQuery(q, e.sql, e.params));
        int entries = 0;
        while (q.next())
            ++entries;
        QCOMPARE(entries, 3);
        const Outcome undone = Reverse(Kind::Settlement, U, L);
        QVERIFY2(undone.ok, qPrintable(undone.message));
        QCOMPARE(undone.message, QStringLiteral("反记账成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 0);
        QCOMPARE(money(QStringLiteral("select FeeBalance from B_UnitFeeBalance where UnitID=?"), {U}), QStringLiteral("0.00"));
        QCOMPARE(rows(QStringLiteral("B_ShoutPay"), QStringLiteral("coalesce(boolPay,'0')='1' or DiffFee is not null or "
                                                                   "BoolDiffDo is not null")),
                 0);
        QCOMPARE(text(QStringLiteral("select boolJZ from B_WageListOrgin where WageListID=?"), {L}), QStringLiteral("1"));

        // now the posting goes back
        const Outcome out = Reverse(Kind::Posting, U, L);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("反审核成功！"));
        QCOMPARE(marks(), QStringLiteral("000"));
        for (const char* t : {"B_ShoutPay", "B_PrsFeeInOut", "B_A01PrsChange", "B_A01MonthBK"})
            QCOMPARE(rows(QLatin1String(t)), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where WageListID=?"), {L}), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01MonthPrs where UnitID=?"), {U}), 1);
        // the wage rows and the wage changes stay
        QCOMPARE(rows(QStringLiteral("B_MonthWage")), 5);
        QCOMPARE(rows(QStringLiteral("B_WagePrsChange")), 4);
        // not booked any more: refused as such
        QCOMPARE(Reverse(Kind::Posting, U, L).message, QStringLiteral("该工资列表没有记账，不能继续！"));
    }

    void aMonthThisListWroteGoesWithIt()
    {
        exec(QStringLiteral("insert into B_A03MonthList (UnitID,TheMonth,WageListID) values (?,'202505',?)"), {U, L});
        exec(QStringLiteral("insert into B_A03MonthPrs (UnitID,TheMonth,PrsID) values (?,'202505','P1')"), {U});
        QVERIFY(Reverse(Kind::Posting, U, L).ok);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A03MonthList")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A03MonthPrs")), 0);
    }

    void guards_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("fee collected") << QStringLiteral("update B_PrsFeeInOut set boolEffect='1'")
                                       << QStringLiteral("个人缴费到财务部份费用已经收取，不能反审核！");
        QTest::newRow("change confirmed") << QStringLiteral("update B_A01PrsChange set boolEffect='1'")
                                          << QStringLiteral("人员变动已经被保险专员确认，不能反审核！");
        QTest::newRow("back pay confirmed") << QStringLiteral("update B_A01MonthBK set boolEffect='1'")
                                            << QStringLiteral("人员补缴已经被保险专员确认，不能反审核！");
        QTest::newRow("month booked") << QStringLiteral("insert into B_A02MonthList (UnitID,TheMonth,WageListID,boolSubmit) values "
                                                        "('U0207','202505','G000014','1')")
                                      << QStringLiteral("保险已经审核记帐，不能反审核！");
        QTest::newRow("paid out") << QStringLiteral("update B_WageListOrgin set boolSendWage='1'")
                                  << QStringLiteral("工资已经发放，不能反审核！");
    }
    void guards()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        exec(setup);
        QCOMPARE(CheckReversal(Kind::Posting, U, L).message, message);
        QCOMPARE(CheckReversal(Kind::Posting, U, L).title, QStringLiteral("警告"));
        QCOMPARE(Reverse(Kind::Posting, U, L).message, message);
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(rows(QStringLiteral("B_ShoutPay")), 8);
    }

    void aGuardThatCannotBeReadRefuses()
    {
        ScriptedMessages shown;
        // one guard of the posting's reversal broken: nothing is taken back
        exec(QStringLiteral("alter table B_A05MonthBK rename column boolEffect to boolEffectGone"));
        QCOMPARE(CheckReversal(Kind::Posting, U, L).message, QStringLiteral("反记账失败，请稍候重试！"));
        QCOMPARE(Reverse(Kind::Posting, U, L).message, QStringLiteral("反记账失败，请稍候重试！"));
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(rows(QStringLiteral("B_ShoutPay")), 8);
        QCOMPARE(rows(QStringLiteral("B_A01PrsChange")), 2);
        // the settlement's guard broken
        settle();
        exec(QStringLiteral("alter table B_UnitFeeInOut rename column boolEffect to boolEffectGone"));
        QCOMPARE(Reverse(Kind::Settlement, U, L).message, QStringLiteral("反记账失败，请稍候重试！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 3);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ShoutPay where boolPay='1'")), 2);
    }

    void aListPaidOutMeanwhileSaysSo()
    {
        settle();
        exec(QStringLiteral("update B_WageListOrgin set boolSendWage='1'"));
        const Outcome out = Reverse(Kind::Settlement, U, L);
        QCOMPARE(out.message, QStringLiteral("工资已经发放，不能反审核！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 3);
    }

    void aFailureInTheLastDeleteLeavesItPosted()
    {
        SetStatementHook([](const QString& sql) { return !sql.startsWith(QLatin1String("delete from B_ContractStop")); });
        ScriptedMessages shown;
        const Outcome out = Reverse(Kind::Posting, U, L);
        QCOMPARE(out.message, QStringLiteral("反记账失败，请稍候重试！"));
        QCOMPARE(marks(), QStringLiteral("111"));
        QCOMPARE(rows(QStringLiteral("B_ShoutPay")), 8);
        QCOMPARE(rows(QStringLiteral("B_A01PrsChange")), 2);
        QCOMPARE(rows(QStringLiteral("B_ContractStop")), 1);
    }

    void aConfirmedEntryKeepsTheSettlement()
    {
        settle();
        exec(QStringLiteral("update B_UnitFeeInOut set boolEffect='1' where FeeType='A04'"));
        QCOMPARE(CheckReversal(Kind::Settlement, U, L).message, QStringLiteral("当前费用已经财务确认，不能反记账！"));
        QCOMPARE(Reverse(Kind::Settlement, U, L).message, QStringLiteral("当前费用已经财务确认，不能反记账！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitFeeInOut")), 3);
        QCOMPARE(CheckReversal(Kind::Settlement, U, L, false).message, QStringLiteral("当前工资没有形成实收实付，不能继续！"));
    }

    void theBackOfficeReversal()
    {
        exec(QStringLiteral("update B_A01PrsChange set boolEffect='1' where PrsID='P2'"));
        QCOMPARE(Reverse(Kind::BackOffice, U, L).message, QStringLiteral("人员变动已经被保险专员确认，不能反记账！"));
        exec(QStringLiteral("update B_A01PrsChange set boolEffect='0'"));
        // another list's change of the same wage month stays
        exec(QStringLiteral("insert into B_A01PrsChange (UnitID,WageMonth,WageListID,PrsID) values (?,'202504','G000015','P9')"), {U});
        const Outcome out = Reverse(Kind::BackOffice, U, L);
        QCOMPARE(out.message, QStringLiteral("反记账成功！"));
        QCOMPARE(rows(QStringLiteral("B_A01PrsChange")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_A01PrsChange")), 1);
        QCOMPARE(rows(QStringLiteral("B_ContractStop")), 0);
        QCOMPARE(marks(), QStringLiteral("000"));
        QCOMPARE(Question(Kind::BackOffice), QStringLiteral("反记账将引起应收应付的变化，是否继续？"));
    }

    void theLists()
    {
        OperatorInfo.IfAdmin = QStringLiteral("0");
        OperatorInfo.OprCode = QStringLiteral("s2");
        const auto units = [](Kind k, const QString& filter) {
            const SqlFragment f = UnitListSql(k, filter);
            QSqlQuery q(Connection());
            QStringList out;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    out << q.value(0).toString();
            return out;
        };
        QCOMPARE(units(Kind::Posting, QString()), QStringList());   // another clerk's client
        OperatorInfo.OprCode = QStringLiteral("s1");
        QCOMPARE(units(Kind::Posting, QStringLiteral("恒信")), QStringList({U}));
        QCOMPARE(units(Kind::Posting, QStringLiteral("恒%")), QStringList());
        QCOMPARE(units(Kind::BackOffice, QString()), QStringList());   // the agency pays its wages
    }
};

CORVANE_TEST_MAIN(TestListReversal)
#include "test_list_reversal.moc"
