// The client fee queries: fees per client and month, the insurance rows of
// the ledger, the posted fee rows of a kind with their persons, the clients
// added and removed.
#include "accounts/logic/client_fee_queries.h"
#include "foundation/decimal.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "test_support.h"

using namespace clientfee;

namespace {

void exec(const QString& sql, const SqlParams& p = {}) { const SetupRows setup; QVERIFY2(ExecSQLCmd(sql, p), qPrintable(sql)); }
// Null stays visible as "empty", so an expected 0.00 in these tests means that the statement
// itself delivered a zero.
QString money(const QVariant& v) { return v.isNull() ? QStringLiteral("empty") : MoneyFromVariant(v).toString(2); }

// The rows as "field|field|..." texts, money fields with two decimals.
QStringList rows(const QString& sql, const SqlParams& params, const QStringList& fields, const QStringList& moneyFields = {})
{
    QStringList out;
    QSqlQuery q(Connection());
    // Several tests expect no rows at all. The text "failed" keeps a broken statement from passing
    // as such an empty result.
    if (!OpenQuery(q, sql, params))
        return {QStringLiteral("failed")};
    while (q.next()) {
        QStringList r;
        for (const QString& f : fields) {
            const QVariant v = q.value(q.record().indexOf(f));
            // The record lookup ignores case, but this comparison doesn't. A money field has to be
            // spelled the same in both lists, or its raw value is shown.
            r << (moneyFields.contains(f) ? money(v) : v.toString());
        }
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

void units()
{
    // U1 and U3 share the person in charge and the customer type, and U2 differs in both.
    // Departments 0101 and 0102 lie under 01, and 0201 lies under 02. U1 alone has an insurance
    // code.
    exec(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,ChargeBy,CustomType,Dept_ID,UnitA01Code) values "
                        "('U1','长江','正常','s1','劳务派遣','0101','A01-9'),('U2','黄河','正常','s2','人事代理','0102',null),"
                        "('U3','珠江','正常','s1','劳务派遣','0201',null)"));
}

}  // namespace

class TestClientFeeQueries : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // The results expected below are those of an administrator; no test here runs as an
        // ordinary operator.
        OperatorInfo.IfAdmin = QStringLiteral("1");
        units();
    }
    void cleanup() { db.reset(); }

    // A normal and a bonus list of the same months are one row; A04 counts.
    void unitFees()
    {
        // The two lists differ in what the later conditions ask for: G1 is normal, submitted '2'
        // and paid out, G2 is a bonus list, submitted '1' and not paid out.
        exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,TheMonth,WageMonth,boolBoon,boolSubmit,boolSendWage) values "
                            "('G1','U1','202508','202507','0','2','1'),('G2','U1','202508','202507','1','1','0')"));
        // Together they give 8200 + 1650 = 9850, 420 + 0 = 420, and 100 plus a null that must not
        // swallow the sum.
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,boolBoon,MonthFee1,UnitA04Fee,UnitA01Fee,"
                            "boolJZ,JZDate) values ('G1','U1','202508','202507','0',8200,420,100,'1','2025-08-20 15:30:00'),"
                            "('G2','U1','202508','202507','1',1650,0,null,'0',null)"));
        const QStringList fields{QStringLiteral("UnitID"), QStringLiteral("monthfee1"), QStringLiteral("UnitA04Fee"),
                                 QStringLiteral("UnitA01Fee")};
        // The statement is built on a line of its own because UnitFeeSql also fills p, which has
        // to be complete before rows gets it. All fields but the client's ID count as money.
        const auto run = [&](const UnitFeeConditions& c) {
            SqlParams p;
            const QString sql = UnitFeeSql(c, &p);
            return rows(sql, p, fields, fields.mid(1));
        };
        // One set of conditions is carried from step to step. A field set earlier still applies
        // until it is put back, so the steps can't be reordered freely.
        UnitFeeConditions c;
        c.theMonths = {QStringLiteral("202508"), QStringLiteral("202508")};
        QCOMPARE(run(c), QStringList({"U1|9850.00|420.00|100.00"}));
        c.partView = true;
        // Paid out leaves G1 alone, so the sum falls from 9850 to 8200.
        c.paidOut = Yes;
        QCOMPARE(run(c), QStringList({"U1|8200.00|420.00|100.00"}));
        c.paidOut = All;
        // Both lists are back: '1' and '2' both count as submitted, and for that reason No finds
        // nothing afterwards.
        c.submitted = Yes;
        QCOMPARE(run(c), QStringList({"U1|9850.00|420.00|100.00"}));
        c.submitted = No;
        QCOMPARE(run(c), QStringList());
        c.submitted = All;
        // The bonus list alone. Its null UnitA01Fee arrives as 0.00 and not as "empty".
        c.boonType = 1;
        QCOMPARE(run(c), QStringList({"U1|1650.00|0.00|0.00"}));
        c.boonType = -1;
        // dates are whole days: a posting in the afternoon of the last day counts
        c.jzDates = {QDate(2025, 8, 1), QDate(2025, 8, 20)};
        QCOMPARE(run(c), QStringList({"U1|8200.00|420.00|100.00"}));
        c.partView = false;
        c.jzDates = {};
        c.customType = 2;
        QCOMPARE(run(c), QStringList());
        c.customType = 1;
        // Taken as a lower bound, 202509 would exclude the rows of 202508. One row still comes
        // back, so a range with one end is ignored.
        c.theMonths = {QStringLiteral("202509"), QString()};   // one end empty: no range
        QCOMPARE(run(c).size(), 1);
        // Customer type 1 still applies and fits U1; it is the person in charge, s1 and not s2,
        // that empties the result.
        c.chargeBy = QStringLiteral("s2");
        QCOMPARE(run(c), QStringList());
    }

    void insuranceLedgerSides()
    {
        // The rows cover both sides, a side written 'OUT' in capitals, and another kind, A03,
        // which must not appear.
        exec(QStringLiteral("insert into B_ShoutPay (UnitID,TheMonth,PayMonth,InOut,FeeType,FeeName,TotalPay) values "
                            "('U1','202508','202508','In','A01','应收',235.60),('U1','202508','202508','Out','A01','应上缴',412.80),"
                            "('U2','202508','202508','OUT','A01','旧',100),('U2','202508','202508','In','A03','别的',5),"
                            "('U3','202508','202508','In','A01','三',7)"));
        const QStringList fields{QStringLiteral("UnitID"), QStringLiteral("InOutMemo"), QStringLiteral("FTotalPay")};
        const auto run = [&](const InsureConditions& c) {
            SqlParams p;
            const QString sql = InsureLedgerSql(c, &p);
            return rows(sql, p, fields, {QStringLiteral("FTotalPay")});
        };
        InsureConditions c;
        c.theMonths = {QStringLiteral("202508"), QStringLiteral("202508")};
        c.unitIds = {QStringLiteral("U1"), QStringLiteral("U2")};
        // No client bears this joined name. With IDs picked the text is ignored; used as a pattern
        // it would find nothing.
        c.typedName = QStringLiteral("长江/黄河");   // the picked names: no pattern
        QStringList both = run(c);
        both.sort();   // the clients' order is the engine's collation
        // Receivables are shown with a minus sign and payables without: 235.60 becomes -235.60 and
        // 412.80 stays. 'OUT' is read as Out.
        QCOMPARE(both, QStringList({"U1|应付|412.80", "U1|应收|-235.60", "U2|应付|100.00"}));
        c.unitIds.clear();
        // With no IDs picked the typed text counts, and a part of the name is enough.
        c.typedName = QStringLiteral("珠");
        QCOMPARE(run(c), QStringList({"U3|应收|-7.00"}));
        c.typedName.clear();
        c.unitInsureCode = QStringLiteral("A01-9");
        QCOMPARE(run(c).size(), 2);
        c.unitInsureCode.clear();
        // The department is matched from its start: 02 finds 0201 of U3 but not 0102 of U2,
        // although that contains the same digits.
        c.deptId = QStringLiteral("02");
        QCOMPARE(run(c), QStringList({"U3|应收|-7.00"}));
    }

    void feeRowsOfAKindAndTheirPersons()
    {
        // One row should pass: 300 + 120 + 30 + 12 = 462. The row of 二分厂 has A03 fees but isn't
        // posted, and the G2 row is posted but has a back payment of 10 as its one A03 amount.
        exec(QStringLiteral("insert into B_MonthUnitFee (WageListID,UnitID,TheMonth,WageMonth,SubUnitName,boolJZ,UnitA03Fee,PrsA03Fee,"
                            "UBKA03Fee,PBKA03Fee,UnitA05Fee,PrsA05Fee) values "
                            "('G1','U1','202508','202508','一分厂','1',300,120,30,12,50,0),"
                            "('G1','U1','202508','202508','二分厂','0',300,120,0,0,0,0),"
                            "('G2','U2','202508','202508','','1',0,0,10,0,40,0)"));
        // P2 sits in a sub-unit whose name begins with 一分厂 and has no fees of either kind, so it
        // must not turn up below.
        exec(QStringLiteral("insert into B_MonthWage (WageListID,PrsID,PrsName,SubUnitName,A03Fee,UnitA03Fee,A05Fee,UnitA05Fee,"
                            "A05SubType) values ('G1','P1','甲','一分厂',462,300,50,50,'工伤一类'),"
                            "('G1','P2','乙','一分厂一组',0,0,0,0,null),('G1','P3','丙','二分厂',462,300,0,0,null)"));
        InsureConditions c;
        c.kind = QStringLiteral("A03");
        c.theMonths = {QStringLiteral("202508"), QStringLiteral("202508")};
        SqlParams p;
        QString sql = FeeSortSql(c, &p);
        QCOMPARE(rows(sql, p, {QStringLiteral("SubUnitName"), QStringLiteral("TotalFee"), QStringLiteral("WageListID")},
                      {QStringLiteral("TotalFee")}),
                 QStringList({"一分厂|462.00|G1"}));
        // the persons of the row, by the kind chosen at the click
        sql = FeeSortPersonsSql(QStringLiteral("A05"), QStringLiteral("G1"), QStringLiteral("一分厂"), &p);
        QCOMPARE(rows(sql, p, {QStringLiteral("PrsID"), QStringLiteral("InsureFee"), QStringLiteral("InsureSubType")},
                      {QStringLiteral("InsureFee")}),
                 QStringList({"P1|50.00|工伤一类"}));
        // An empty sub-unit stands for the whole list, so P3 of 二分厂 joins P1. P2, with an A03 fee
        // of 0, stays out.
        sql = FeeSortPersonsSql(QStringLiteral("A03"), QStringLiteral("G1"), QString(), &p);
        QCOMPARE(rows(sql, p, {QStringLiteral("PrsID")}), QStringList({"P1", "P3"}));
        // The statement must run and return no row; if it couldn't run, rows would say "failed".
        QCOMPARE(rows(FeeSortNoPersonsSql(), {}, {QStringLiteral("PrsID")}), QStringList());
    }

    void additionsAndRemovals()
    {
        // U2 was registered in the afternoon of the last day of August. U3 has neither a date nor
        // an operator, which decides the date and charge steps below.
        exec(QStringLiteral("insert into B_MonthUnitChange (UnitID,UnitName,TheMonth,CustomType,Dept_ID,ChangeType,ByDate,ByOprName) values "
                            "('U1','长江','202507','劳务派遣','0101','增加','2025-07-03','s1'),"
                            "('U2','黄河','202508','人事代理','0102','减少','2025-08-31 17:00:00','s2'),"
                            "('U3','珠江','202509','劳务派遣','0201','增加',null,null)"));
        const auto run = [](const ChangeConditions& c) {
            SqlParams p;
            const QString sql = ChangeSql(c, &p);
            return rows(sql, p, {QStringLiteral("UnitID")});
        };
        ChangeConditions c;
        c.customType = 2;
        QCOMPARE(run(c), QStringList({"U2"}));
        c.customType = 0;
        // With the end missing the start is ignored too, so U1 of 202507 is still among the three.
        c.months = {QStringLiteral("202508"), QString()};
        QCOMPARE(run(c).size(), 3);
        c.months = {QStringLiteral("202508"), QStringLiteral("202509")};
        QCOMPARE(run(c), QStringList({"U2", "U3"}));
        // The month range is still set and would allow U3 as well, but without a date U3 can't lie
        // in the range. U2 counts although its time is 17:00 on the last day.
        c.byDates = {QDate(2025, 8, 1), QDate(2025, 8, 31)};
        QCOMPARE(run(c), QStringList({"U2"}));
        c = {};
        // U3 is in the charge of s1 too, but no one is recorded as having registered it, so U1 is
        // left.
        c.chargeBy = QStringLiteral("s1");   // in his charge and registered by him
        QCOMPARE(run(c), QStringList({"U1"}));
        c = {};
        c.deptId = QStringLiteral("010201");   // below the top level: the rows keep four characters
        QCOMPARE(run(c), QStringList());
        // 01 covers 0101 and 0102, thus U1 and U2; the change type 增加 then removes U2.
        c.deptId = QStringLiteral("01");
        c.changeType = QStringLiteral("增加");
        QCOMPARE(run(c), QStringList({"U1"}));
    }

    void monthRanges_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("both") << "202501" << "202512" << "";
        // Blanks count as empty, and two empty ends are accepted as no range.
        QTest::newRow("none") << "" << " " << "";
        // A single end is refused here, while the queries above quietly drop such a range. This
        // check is what tells the user about it.
        QTest::newRow("one end") << "202501" << "" << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("the other end") << "" << "202512" << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("one bad end") << "2025" << "" << "自然月份格式不正确，应为yyyyMM！";
        QTest::newRow("short") << "20251" << "202512" << "自然月份格式不正确，应为yyyyMM！";
        // Six digits are not enough: the month part has to be a real month as well.
        QTest::newRow("month 00") << "202500" << "202512" << "自然月份格式不正确，应为yyyyMM！";
    }
    void monthRanges()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        // The label passed in opens the message, and an empty text means that the range is
        // accepted.
        QCOMPARE(MonthRangeError({from, to}, QStringLiteral("自然月份")), message);
    }
};

CORVANE_TEST_MAIN(TestClientFeeQueries)
#include "test_client_fee_queries.moc"
