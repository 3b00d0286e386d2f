// Paying out a posted wage list: the client's fee account rows and the
// list's paid mark in one transaction, nothing of it after a failure; the
// bank card numbers loaded onto the list's rows.
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/wage_payment.h"

using namespace wagefix;

namespace {

// Client and wage list shared by the tests here; both IDs also come back at the end of each
// expected ledger line.
const QString U = QStringLiteral("U0042");
const QString L = QStringLiteral("G000042");

// A posted list (natural month 202406, wage month 202405) with two fee rows.
void postedList(const QStringList& fees)
{
    // The list is created first and then marked posted by the update, because the fee rows and the
    // later PayOut refer to it by L.
    client(U);
    list(L, U, QStringLiteral("202405"), QStringLiteral("0"), QStringLiteral("202406"));
    exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID=?"), {L});
    // Each entry is six SQL literals in the order FactWage, SDS, UnitGBTotalFee, GBTotalFee,
    // GHFee, CompoYLJ. They are spliced in as text rather than bound, so an entry can say null; an
    // empty list gives a posted list with no fee rows.
    for (const QString& values : fees)
        exec(QStringLiteral("insert into B_MonthUnitFee (UnitID,WageListID,TheMonth,WageMonth,FactWage,SDS,UnitGBTotalFee,"
                            "GBTotalFee,GHFee,CompoYLJ) values (?,?,'202406','202405',%1)")
                 .arg(values),
             {U, L});
}

// Renders the whole fee account as one string per row, in ID order, so a test can compare amounts,
// texts and row order at once. Money is fixed to two decimals and the date cut to its first ten
// characters, which leaves out any time of day. The string form of arg takes nine values at most,
// so %10 is filled by a second call.
QStringList ledger()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select FeeType,FeeIn,FeeOut,FeeMonth,FeeRemark,FeePrs,ByPrsName,FeeDate,WageListID,UnitID "
                                    "from B_UnitFeeInOut order by ID")))
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                       .arg(q.value(0).toString(), MoneyFromVariant(q.value(1)).toString(2),
                            MoneyFromVariant(q.value(2)).toString(2), q.value(3).toString(), q.value(4).toString(),
                            q.value(5).toString(), q.value(6).toString(), VariantToText(q.value(7)).left(10), q.value(8).toString())
                       .arg(q.value(9).toString());
    return out;
}

// There is no WHERE, so this suits tests with a single list. An unpaid list with no payer name
// reads "0/".
QString paidMark() { return text(QStringLiteral("select coalesce(boolSendWage,'0')||'/'||coalesce(SendOprName,'') from B_WageListOrgin")); }

}  // namespace

class TestWagePayment : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Every test starts on a new database, which the whole-table reads rely on. The operator is
    // global and outlives the database, so IfAdmin is set back here after a test that raises it.
    // OprName ends up in the account rows and the paid mark; OprCode is what ChargeBy is compared
    // with.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("出纳");
        OperatorInfo.OprCode = QStringLiteral("cashier");
        OperatorInfo.IfAdmin = QStringLiteral("0");
    }
    void cleanup() { db.reset(); }

    // Two fee rows are added up per fee type: 8000.10 + 2279.29 gives 10279.39 for the wage, and
    // both GB columns go into one row of 45.00. GHFee is 0 and null, so that type gets no row and
    // four remain.
    void paymentWritesTheFeeAccountAndMarksTheList()
    {
        // the sums: FactWage 10279.39, sds 438.60, GB 30.00 + 15.00, GH 0, CompoYLJ 120.00
        postedList({QStringLiteral("8000.10,400.00,20.00,10.00,0,100.00"), QStringLiteral("2279.29,38.60,10.00,5.00,null,20.00")});
        // A list without wage rows has nothing unsent; a row counts as unsent unless its BoolSend
        // is '1', as P2 shows by leaving it out.
        QVERIFY(!wagepay::HasUnsentRows(L));
        row(L, QStringLiteral("P1"), QStringLiteral("李四"), {{"BoolSend", QStringLiteral("1")}});
        QVERIFY(!wagepay::HasUnsentRows(L));
        row(L, QStringLiteral("P2"), QStringLiteral("王五"), {});
        QVERIFY(wagepay::HasUnsentRows(L));

        // P2 is still unsent at this point and the payment goes through, so PayOut does not itself
        // refuse on unsent rows.
        const wagepay::Outcome out = wagepay::PayOut(U, L);
        QVERIFY(out.ok);
        QCOMPARE(out.message, QStringLiteral("工资发放完成！"));
        const QString d = GetServerDate();
        // The wage remark names the wage month 202405, the other remarks the natural month 202406;
        // FeeMonth is 202406 in all four rows.
        QCOMPARE(ledger(), QStringList({
                               QStringLiteral("Wage 0.00 10279.39 202406 发放202405月份单位工资 出纳 出纳 %1 %2 %3").arg(d, L, U),
                               QStringLiteral("SDS 0.00 438.60 202406 上缴202406月份个人所得税 出纳 出纳 %1 %2 %3").arg(d, L, U),
                               QStringLiteral("GB 0.00 45.00 202406 上缴202406月份工本费 出纳 出纳 %1 %2 %3").arg(d, L, U),
                               QStringLiteral("CompoYLJ 0.00 120.00 202406 上缴202406月份单位大病险 出纳 出纳 %1 %2 %3").arg(d, L, U),
                           }));
        QCOMPARE(paidMark(), QStringLiteral("1/出纳"));

        // a second payment of the same list is refused and writes nothing
        const wagepay::Outcome again = wagepay::PayOut(U, L);
        QVERIFY(!again.ok);
        QCOMPARE(again.message, QStringLiteral("该工资列表已经发放，不能重复发放！"));
        QCOMPARE(ledger().size(), 4);
    }

    // The callback is asked per fee type and fails the payment by returning false. CompoYLJ is the
    // last row in a successful payment, so the wage, SDS and GB rows come before it and must be
    // rolled back too.
    void aFailureLeavesNothingWritten()
    {
        postedList({QStringLiteral("10279.39,438.60,30.00,15.00,0,120.00")});
        ScriptedMessages msgs;
        const wagepay::Outcome out = wagepay::PayOut(U, L, [](const QString& type) { return type != QLatin1String("CompoYLJ"); });
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("工资发放失败，请稍候重试！"));
        QVERIFY(ledger().isEmpty());
        QCOMPARE(paidMark(), QStringLiteral("0/"));
    }

    // Null amounts count like zeros. The mark must still be set, or a list with nothing to book
    // would stay on offer as unpaid.
    void aListWhoseSumsAreZeroIsMarkedPaidWithoutRows()
    {
        postedList({QStringLiteral("0,0,0,0,0,0"), QStringLiteral("null,null,null,null,null,null")});
        QVERIFY(wagepay::PayOut(U, L).ok);
        QVERIFY(ledger().isEmpty());
        QCOMPARE(paidMark(), QStringLiteral("1/出纳"));
    }

    // The fee row holds a wage of 100, so the empty ledger comes from the missing posting mark and
    // not from a zero sum.
    void anUnpostedListIsNotPaid()
    {
        postedList({QStringLiteral("100,0,0,0,0,0")});
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='0'"));
        QVERIFY(!wagepay::PayOut(U, L).ok);
        QVERIFY(ledger().isEmpty());
    }

    // P1 has a person record whose card replaces the old AccountCode; PX has none and keeps its
    // value. The returned hash is keyed by the wage row's ID, not by PrsID.
    void bankCardNumbersComeFromThePersons()
    {
        postedList({});
        person(QStringLiteral("P1"), QStringLiteral("李四"), U);
        exec(QStringLiteral("update E_UnitPerson set BankAccount='6222001' where PrsID='P1'"));
        row(L, QStringLiteral("P1"), QStringLiteral("李四"), {{"AccountCode", QStringLiteral("old")}});
        row(L, QStringLiteral("PX"), QStringLiteral("无档案"), {{"AccountCode", QStringLiteral("kept")}});
        QString error;
        QHash<QString, QString> loaded;
        QVERIFY2(wagepay::LoadBankAccounts(L, &loaded, &error), qPrintable(error));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='P1'")), QStringLiteral("6222001"));
        QCOMPARE(text(QStringLiteral("select AccountCode from B_MonthWage where PrsID='PX'")), QStringLiteral("kept"));
        // only the row whose card was loaded is named, with its card
        const QString p1 = text(QStringLiteral("select ID from B_MonthWage where PrsID='P1'"));
        QCOMPARE(loaded, (QHash<QString, QString>{{p1, QStringLiteral("6222001")}}));
    }

    void theCashierSeesPostedUnpaidLists()
    {
        postedList({});
        client(QStringLiteral("U0043"));
        exec(QStringLiteral("update E_UnitInfo set ChargeBy='other' where UnitID='U0043'"));
        list(QStringLiteral("G000043"), QStringLiteral("U0043"), QStringLiteral("202405"));
        exec(QStringLiteral("update B_WageListOrgin set boolJZ='1' where WageListID='G000043'"));
        // 'cashier' is the OprCode set in init, so this client belongs to the operator while U0043
        // belongs to somebody else.
        exec(QStringLiteral("update E_UnitInfo set ChargeBy='cashier'"
                            " where UnitID=?"), {U});
        // Runs the built query and returns the client IDs in the order the SQL delivers them, so
        // the comparisons below also fix the sorting.
        const auto units = [](bool filtered, const QString& name = QString()) {
            const SqlFragment f = wagepay::UnitListSql(name, filtered);
            QSqlQuery q(Connection());
            QStringList out;
            if (OpenQuery(q, f.sql, f.params))
                while (q.next())
                    out << q.value(0).toString();
            return out;
        };
        QCOMPARE(units(false), QStringList({U, QStringLiteral("U0043")}));   // on opening: everybody's
        QCOMPARE(units(true), QStringList({U}));                              // filtered: the operator's own
        // For an administrator the filter has no effect: the same call that gave one client now
        // gives both.
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QCOMPARE(units(true), QStringList({U, QStringLiteral("U0043")}));
        // A typed percent sign is matched as an ordinary character. Were it a wildcard, both
        // clients would come back.
        QCOMPARE(units(true, QStringLiteral("%")), QStringList());
        // Paying its only list takes the client off the selection, even unfiltered.
        exec(QStringLiteral("update B_WageListOrgin set boolSendWage='1' where WageListID=?"), {L});
        QCOMPARE(units(false), QStringList({QStringLiteral("U0043")}));
    }
};

CORVANE_TEST_MAIN(TestWagePayment)
#include "test_wage_payment.moc"
