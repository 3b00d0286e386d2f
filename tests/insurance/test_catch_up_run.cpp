// The yearly catch-up of a kind on the database: each client's person rows
// and total from the paid months, editing and the total again, and booking
// into the ledger as one step that happens once.
#include "change_fixture.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "insurance/logic/year_catch_up.h"
#include "test_support.h"
#include "foundation/statements.h"

using namespace changefix;
using namespace catchup;

// Runs the yearly catch-up against a new database for each test: month rows go in, ComputeCatchUp
// turns them into person rows, a total and a header, and BookCatchUp turns the total into two
// ledger rows. Between those two steps SavePersonFees may change a person row, after which
// RecomputeTotal has to run before CheckBooking lets the client through. The tests read the tables
// back with SQL rather than rely on the returned outcome alone. Failures and a rival booking are
// staged through the statement hook, which is shared state that cleanup clears.
class TestCatchUpRun : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Brings a stored amount to two decimals, so that comparisons don't depend on how the database
    // writes the number: 20.5 reads as 20.50.
    static QString money(const QString& v) { return Decimal::fromString(v).toString(2); }
    // A month row of kind A05.
    static void month(const QString& unitId, const QString& prsId, const QString& theMonth, const QString& basic,
                      const QString& unitRate, const QString& prsRate = QStringLiteral("8"),
                      const QString& insured = QStringLiteral("1"))
    {
        // A failing QVERIFY leaves only this helper, not its caller; the test is still marked as
        // failed.
        QVERIFY(exec(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,InsureBasic,"
                                    "InsureUnitRate,InsurePrsRate) values (?,?,?,?,?,?,?,?)"),
                     {unitId, theMonth, prsId, prsId + QStringLiteral("名"), insured, basic, unitRate, prsRate}));
    }
    // Builds the input for all of 2024 from the base alone, through the same check that the typed
    // values pass, so a test varies just the new base.
    static CatchUpInput input(const QString& base)
    {
        CatchUpInput in;
        // An empty message means the input was accepted and filled in. A refusal is only logged
        // here, and the test goes on with whatever the check left in the input.
        const QString m = CheckCatchUpInput(base, QStringLiteral("2024"), QStringLiteral("202401"), QStringLiteral("202412"), &in);
        if (!m.isEmpty())
            qWarning() << m;
        return in;
    }
    static QString total(const QString& unitId, const QString& column)
    {
        // The column goes in by arg because a column name can't be a bound parameter; the client
        // is bound.
        return money(value(QStringLiteral("select %1 from B_A05YearZJTotal where UnitID=? and TheYear='2024'").arg(column), {unitId}));
    }
    // Reads the booked flag from the header; a null flag counts as '0', not booked.
    static QString booked(const QString& unitId)
    {
        return value(QStringLiteral("select coalesce(boolSubmit,'0') from B_A05YearZJList where Unitid=? and TheYear='2024'"), {unitId});
    }
    // The typed amounts of a person row (an empty text: typed blank; null: not typed).
    static QHash<QString, QString> fees(const char* unitFee, const char* prsFee, const char* other1Fee)
    {
        QHash<QString, QString> typed;
        const std::pair<const char*, const char*> cells[] = {{"UnitFee", unitFee}, {"PrsFee", prsFee}, {"Other1Fee", other1Fee}};
        // The test is on the pointer, not on the text: nullptr leaves the key out, while ""
        // inserts it with an empty value. SavePersonFees treats the two differently, so the
        // distinction has to survive here.
        for (const auto& [field, text] : cells)
            if (text)
                typed.insert(QLatin1String(field), QString::fromLatin1(text));
        return typed;
    }
    // Counts the whole ledger, whatever the client or direction, so a stray row for another client
    // shows up too.
    static int ledgerRows() { return value(QStringLiteral("select count(*) from B_ShoutPay")).toInt(); }

private Q_SLOTS:
    // Runs before each test. U1 gets three persons covering a full year, part of a year and mixed
    // rates; U2 gets one person with two months. The expected amounts in the tests are worked out
    // from these rows, so a change here moves them.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        kind(QStringLiteral("A05"), QStringLiteral("工伤"));
        unit(QStringLiteral("U1"));
        unit(QStringLiteral("U2"));
        // Has no where clause, but reaches only the units that exist by now. A test that adds a
        // unit later has to set boolA05 itself.
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set boolA05='1',CustomType='派遣'")));
        person(QStringLiteral("P1"), QStringLiteral("张一"), QStringLiteral("U1"));
        person(QStringLiteral("P2"), QStringLiteral("张二"), QStringLiteral("U1"));
        person(QStringLiteral("P3"), QStringLiteral("张三"), QStringLiteral("U1"));
        person(QStringLiteral("P4"), QStringLiteral("李四"), QStringLiteral("U2"));
        // The insurance number is built from the person's ID, P1 giving GRP1, so each person row
        // can be checked for having picked up its own number.
        QVERIFY(exec(QStringLiteral("update E_UnitPerson set UnitA05Code='DW1',PrsA05Code='GR'||PrsID,A05SubType='城镇'")));
        // Twelve months at 4200, the month padded to two digits so that it sorts and compares as
        // text: 202401 to 202412.
        for (int m = 1; m <= 12; ++m)
            month(QStringLiteral("U1"), QStringLiteral("P1"), QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')),
                  QStringLiteral("4200"), QStringLiteral("16"));
        for (int m = 3; m <= 7; ++m)
            month(QStringLiteral("U1"), QStringLiteral("P2"), QStringLiteral("20240%1").arg(m), QStringLiteral("3900"),
                  QStringLiteral("16"));
        month(QStringLiteral("U1"), QStringLiteral("P2"), QStringLiteral("202408"), QStringLiteral("3900"), QStringLiteral("16"),
              QStringLiteral("8"), QStringLiteral("0"));   // not insured: left out
        // The basis and the unit rate both change in December, which makes P3 the case that shows
        // how differing months are combined.
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202410"), QStringLiteral("4400"), QStringLiteral("16"));
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202411"), QStringLiteral("4400"), QStringLiteral("16"));
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202412"), QStringLiteral("4500"), QStringLiteral("15"));
        month(QStringLiteral("U1"), QStringLiteral("P3"), QStringLiteral("202501"), QStringLiteral("4500"), QStringLiteral("15"));   // out of range
        // The basis of 4600 lies between the bases used by the tests: 4200 gives U2 a negative
        // catch-up, 5000 a positive one.
        month(QStringLiteral("U2"), QStringLiteral("P4"), QStringLiteral("202405"), QStringLiteral("4600"), QStringLiteral("16"));
        month(QStringLiteral("U2"), QStringLiteral("P4"), QStringLiteral("202406"), QStringLiteral("4600"), QStringLiteral("16"));
    }
    void cleanup()
    {
        // Cleared before the database goes. A test that stops at a failed check never reaches its
        // own reset, and its hook may hold references to locals that no longer exist.
        SetStatementHook({});
        db.reset();
    }

    void computeWritesPersonsAndTotal_data()
    {
        QTest::addColumn<QString>("prsId");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("unitFee");
        QTest::addColumn<QString>("prsFee");
        // The difference is (4800 - 4200) * 12 = 7200; 16% of it is 1152 for the unit and 8% is
        // 576 for the person.
        QTest::newRow("12 months") << "P1" << 12 << "7200.00" << "1152.00" << "576.00";
        // Only March to July count: 900 * 5 = 4500. The uninsured August row would have made it
        // six months and 5400.
        QTest::newRow("5 months") << "P2" << 5 << "4500.00" << "720.00" << "360.00";
        // The differences are 400 + 400 + 300 = 1100. The unit fee takes the mean rate, (16 + 16 +
        // 15) / 3, on that sum, giving 172.33; working month by month would give 64 + 64 + 45 =
        // 173. January 2025 stays outside the range.
        QTest::newRow("mixed rates, rounded once") << "P3" << 3 << "1100.00" << "172.33" << "88.00";
    }
    // Each data row computes the whole client again on a new database and looks at one person, so
    // the totals further down are the same for each row.
    void computeWritesPersonsAndTotal()
    {
        QFETCH(QString, prsId);
        QFETCH(int, months);
        QFETCH(QString, difference);
        QFETCH(QString, unitFee);
        QFETCH(QString, prsFee);
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        const QString where = QStringLiteral(" from B_A05YearZJPrs where UnitID='U1' and TheYear='2024' and PrsID=?");
        QCOMPARE(value(QStringLiteral("select MonthCount") + where, {prsId}).toInt(), months);
        QCOMPARE(money(value(QStringLiteral("select InsureBasic") + where, {prsId})), difference);
        QCOMPARE(money(value(QStringLiteral("select UnitFee") + where, {prsId})), unitFee);
        QCOMPARE(money(value(QStringLiteral("select PrsFee") + where, {prsId})), prsFee);
        QCOMPARE(value(QStringLiteral("select PrsInsureCode||'/'||InsureSubType||'/'||UnitName") + where, {prsId}),
                 QStringLiteral("GR%1/城镇/U1公司").arg(prsId));
        // The total adds the rounded person fees: 1152 + 720 + 172.33 = 2044.33 for the unit and
        // 576 + 360 + 88 = 1024 for the persons.
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("UnitFee")), QStringLiteral("2044.33"));
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("PrsFee")), QStringLiteral("1024.00"));
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("FeeTotal")), QStringLiteral("3068.33"));
        QCOMPARE(value(QStringLiteral("select BeginMonth||EndMonth||UnitName||CustomType||ByOprName from B_A05YearZJList "
                                      "where Unitid='U1' and TheYear='2024'")),
                 QStringLiteral("202401202412U1公司派遣s1"));
    }

    // A new base below the paid one gives (4200 - 4600) * 2 = -800, so -128 for the unit and -64
    // for the person. Computing accepts the negative total of -192; only booking turns it down.
    void loweredBaseCannotBeBooked()
    {
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4200")), {QStringLiteral("U2")}, false).ok);
        QCOMPARE(total(QStringLiteral("U2"), QStringLiteral("FeeTotal")), QStringLiteral("-192.00"));
        QCOMPARE(CheckBooking(QStringLiteral("A05"), QStringLiteral("U2"), QStringLiteral("2024")),
                 QStringLiteral("当前费用合计有误，请重新计算！"));
        QVERIFY(!BookCatchUp(QStringLiteral("A05"), QStringLiteral("U2"), QStringLiteral("2024")).ok);
        QCOMPARE(ledgerRows(), 0);
        // U9 was never computed, which is reported with its own message, apart from that of a
        // wrong total.
        QCOMPARE(CheckBooking(QStringLiteral("A05"), QStringLiteral("U9"), QStringLiteral("2024")), QStringLiteral("没有计算完成，不能记账！"));
    }

    void bookingWritesReceivableAndPayableOnce()
    {
        // Sets the last number given out today to 41, so the payable row must take 42. The
        // receivable row draws on a different counter, which has no row yet and starts at 1.
        QVERIFY(exec(QStringLiteral("insert into a_autocode (name,enddate,endnum) values ('ZWWL9',?,41)"), {GetServerDate()}));
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        QVERIFY(BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        QCOMPARE(booked(QStringLiteral("U1")), QStringLiteral("1"));
        // Bill codes begin with the server's current year, not with the catch-up year 2024.
        const QString year = GetServerQDate().toString(QStringLiteral("yyyy"));
        // Joins the text fields into one value per ledger row. Joining with a null makes the whole
        // text null, hence the coalesce: a null WageListID would show as '-', while the expected
        // texts want it stored empty.
        const QString cols = QStringLiteral("select UnitID||'|'||unitname||'|'||coalesce(WageListID,'-')||'|'||FeeType||'|'||FeeName||'|'||"
                                            "PayMonth||'|'||TheMonth||'|'||PrsNum||'|'||RegType||'|'||CateName||'|'||billcode||'|'||ByOprName "
                                            "from B_ShoutPay where InOut=?");
        QCOMPARE(value(cols, {QStringLiteral("In")}),
                 QStringLiteral("U1|U1公司||UnitFee|应收单位2024年度工伤保险追缴费|2024|2024|3|8|应收帐款|") + year + QStringLiteral("00001|s1名"));
        QCOMPARE(value(cols, {QStringLiteral("Out")}),
                 QStringLiteral("U1|U1公司||A05|应上缴2024年度工伤保险追缴费|2024|2024|3|9|应付帐款|") + year + QStringLiteral("00042|s1名"));
        const QString amounts = QStringLiteral("select %1 from B_ShoutPay where InOut=?");
        // Both ledger rows carry the full 3068.33, each in TotalPay and in the amount column of
        // its own direction: ysje for In, yfje for Out.
        for (const char* c : {"TotalPay", "ysje"})
            QCOMPARE(money(value(amounts.arg(QLatin1String(c)), {QStringLiteral("In")})), QStringLiteral("3068.33"));
        for (const char* c : {"TotalPay", "yfje"})
            QCOMPARE(money(value(amounts.arg(QLatin1String(c)), {QStringLiteral("Out")})), QStringLiteral("3068.33"));
        // The unit and person parts stay at zero; the sum is carried by TotalPay alone.
        QCOMPARE(money(value(amounts.arg(QStringLiteral("UnitPay+PrsPay")), {QStringLiteral("In")})), QStringLiteral("0.00"));

        // booked: no second booking, no recomputation, no editing
        const Outcome again = BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024"));
        QCOMPARE(again.message, QStringLiteral("当前月份已经记账，不能继续！"));
        QCOMPARE(ledgerRows(), 2);
        // With the last argument false, a booked client makes the computation refuse; with true,
        // as further down, it is skipped.
        QCOMPARE(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("5000")), {QStringLiteral("U1")}, false).message,
                 QStringLiteral("当前月份已经提交，不能继续！"));
        QCOMPARE(RecomputeTotal(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).message,
                 QStringLiteral("当前月份已经提交，不能继续！"));
        const QString id = value(QStringLiteral("select ID from B_A05YearZJPrs where PrsID='P1'"));
        QString why;
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees("1", "1", ""), &why), TRowAnswer::RowClosed);
        QCOMPARE(why, QStringLiteral("当前月份已经提交，不能继续！"));
        // 全部计算 passes over the booked client and computes the other
        const Outcome all = ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("5000")),
                                           {QStringLiteral("U1"), QStringLiteral("U2")}, true);
        QVERIFY(all.ok);
        // Counts the clients computed, not the clients passed in: U1 is skipped. U2 gets (5000 -
        // 4600) * 2 = 800, so 128 + 64 = 192.
        QCOMPARE(all.clients, 1);
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("FeeTotal")), QStringLiteral("3068.33"));
        QCOMPARE(total(QStringLiteral("U2"), QStringLiteral("FeeTotal")), QStringLiteral("192.00"));
    }

    void failedLedgerInsertBooksNothing()
    {
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        int inserts = 0;
        // The counter moves only for statements naming B_ShoutPay, because && stops early on the
        // others. The first such statement passes and the second is refused, so the booking fails
        // with one ledger row already written.
        SetStatementHook([&](const QString& sql) { return !(sql.contains(QStringLiteral("B_ShoutPay")) && ++inserts == 2); });
        ScriptedMessages boxes;
        QVERIFY(!BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        // Shows that the failure came at the second ledger insert; otherwise the empty ledger
        // below would prove nothing about undoing the first.
        QCOMPARE(inserts, 2);
        QCOMPARE(booked(QStringLiteral("U1")), QStringLiteral("0"));
        QCOMPARE(ledgerRows(), 0);
        SetStatementHook({});
        // The same booking succeeds once the hook is gone, so the failed attempt left nothing
        // behind that blocks a retry.
        QVERIFY(BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        QCOMPARE(ledgerRows(), 2);
    }

    // Another clerk books the header between the checks and the booking: the
    // booking's own guard ("only while not booked") refuses, with no ledger row.
    void bookingGuardsAgainstABookingMeanwhile()
    {
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        bool bookedMeanwhile = false;
        SetStatementHook([&](const QString& sql) {
            if (!bookedMeanwhile && sql.contains(QStringLiteral("set boolSubmit='1'"))) {
                // Set before the update runs, because that update's own text matches the condition
                // as well and must not set off another one.
                bookedMeanwhile = true;
                // The result is handed back as the hook's answer, so the booking's own statement
                // goes ahead and meets a header that is already booked.
                return ExecSQLCmd(QStringLiteral("update B_A05YearZJList set boolSubmit='1' where Unitid='U1' and TheYear='2024'"));
            }
            return true;
        });
        const Outcome o = BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024"));
        SetStatementHook({});
        // Makes sure the hook fired; if the booking statement's wording changed, the rival update
        // would never run.
        QVERIFY(bookedMeanwhile);
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("当前月份已经记账，不能继续！"));
        QCOMPARE(ledgerRows(), 0);
    }

    // U1 already has a total from base 4800. The run with 5000 then fails at the insert of a
    // total, and the old rows of U1 must come back while U2 gets none.
    void allComputationIsAllOrNothing()
    {
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        // Refuses only inserts into the total table. Other statements pass, so the run gets as far
        // as changing rows before it fails.
        SetStatementHook([](const QString& sql) { return !sql.contains(QStringLiteral("B_A05YearZJTotal")) || !sql.startsWith(QStringLiteral("insert")); });
        ScriptedMessages boxes;
        QVERIFY(!ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("5000")), {QStringLiteral("U1"), QStringLiteral("U2")}, true).ok);
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("FeeTotal")), QStringLiteral("3068.33"));
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJPrs where UnitID='U1'")).toInt(), 3);
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJTotal where UnitID='U2'")).toInt(), 0);
    }

    void editedAmountsReachTheTotal()
    {
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1")}, false).ok);
        const QString id = value(QStringLiteral("select ID from B_A05YearZJPrs where PrsID='P1'"));
        QString why;
        // Saving changes the person row only; the total stays at 3068.33 until RecomputeTotal
        // runs.
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees("1000", "576", "20.5"), &why), TRowAnswer::Stored);
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees("1x", "", ""), &why), TRowAnswer::Refused);
        QCOMPARE(why, QStringLiteral("金额必须是数字！"));
        // an amount too large for its column is refused by name, nothing written
        // (also one too long to read: 20 digits, or 19 significant ones)
        for (const char* big : {"123456789012345678", "12345678901234567", "99999999999999999999", "9999999999999999.995"}) {
            QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees("1", "", big), &why), TRowAnswer::Refused);
            QCOMPARE(why, QStringLiteral("字段“Other1Fee”的值'%1'超出范围（最多 16 位整数）").arg(QString::fromLatin1(big)));
            // The valid unit fee of 1 sent in the same call isn't stored either: one refused
            // amount refuses the whole save.
            QCOMPARE(value(QStringLiteral("select UnitFee from B_A05YearZJPrs where ID=%1").arg(id)).toDouble(), 1000.0);
        }
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("FeeTotal")), QStringLiteral("3068.33"));
        // the total no longer the sum of its person rows: booking is refused until it is made again
        QCOMPARE(CheckBooking(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")),
                 QStringLiteral("当前费用合计有误，请重新计算！"));
        QCOMPARE(BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).message,
                 QStringLiteral("当前费用合计有误，请重新计算！"));
        QCOMPARE(ledgerRows(), 0);
        // only the amounts typed are written; the others stay as stored
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees(nullptr, "570", nullptr), &why), TRowAnswer::Stored);
        QCOMPARE(money(value(QStringLiteral("select UnitFee from B_A05YearZJPrs where ID=%1").arg(id))), QStringLiteral("1000.00"));
        QCOMPARE(money(value(QStringLiteral("select Other1Fee from B_A05YearZJPrs where ID=%1").arg(id))), QStringLiteral("20.50"));
        // Puts the person fee back to 576, so that the person part of the total is 1024 again for
        // the sums below.
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), id, fees(nullptr, "576", nullptr), &why), TRowAnswer::Stored);
        // a row no longer there is told as gone
        QCOMPARE(SavePersonFees(QStringLiteral("A05"), QStringLiteral("999999"), fees("1", nullptr, nullptr), &why),
                 TRowAnswer::RowGone);
        QVERIFY(RecomputeTotal(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        // An empty message means the client can be booked.
        QVERIFY(CheckBooking(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).isEmpty());
        // 1000 + 720 + 172.33 = 1892.33. The full total also takes in the other fee: 1892.33 +
        // 1024 + 20.50 = 2936.83.
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("UnitFee")), QStringLiteral("1892.33"));
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("Other1Fee")), QStringLiteral("20.50"));
        QCOMPARE(total(QStringLiteral("U1"), QStringLiteral("FeeTotal")), QStringLiteral("2936.83"));
    }

    // A client with no paid months still computes without error. It gets a total row whose
    // FeeTotal is null rather than zero, and no header row.
    void clientWithoutMonthsKeepsAnEmptyTotal()
    {
        unit(QStringLiteral("U3"));
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U3")}, false).ok);
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJList where Unitid='U3'")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("select count(*) from B_A05YearZJTotal where UnitID='U3' and FeeTotal is null")).toInt(), 1);
    }

    void clientListFollowsTheChoices_data()
    {
        QTest::addColumn<int>("computed");
        QTest::addColumn<int>("bookedChoice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("units");
        // The choices are plain numbers here and are turned into the enums in the test: computed 0
        // is yes and 1 is no; booked 0 is all, 1 is yes and 2 is no.
        QTest::newRow("computed, all") << 0 << 0 << "" << "U1,U2";
        QTest::newRow("computed, booked") << 0 << 1 << "" << "U1";
        QTest::newRow("computed, not booked") << 0 << 2 << "" << "U2";
        QTest::newRow("not computed") << 1 << 0 << "" << "U3";
        // No client name holds a percent sign, so the list must be empty; taken as a wildcard, it
        // would match both computed clients.
        QTest::newRow("name contains, % literal") << 0 << 0 << "%" << "";
        QTest::newRow("name contains") << 0 << 0 << "2公" << "U2";
    }
    void clientListFollowsTheChoices()
    {
        QFETCH(int, computed);
        QFETCH(int, bookedChoice);
        QFETCH(QString, name);
        QFETCH(QString, units);
        unit(QStringLiteral("U3"));
        unit(QStringLiteral("U4"));   // not insured in the kind
        // U3 was added after the fixture's update and needs the flag here. U4 is left out, so it
        // must not show up even under "not computed".
        QVERIFY(exec(QStringLiteral("update E_UnitInfo set boolA05='1' where UnitID<>'U4'")));
        QVERIFY(ComputeCatchUp(QStringLiteral("A05"), input(QStringLiteral("4800")), {QStringLiteral("U1"), QStringLiteral("U2")}, false).ok);
        // Leaves one client in each state: U1 computed and booked, U2 computed only, U3 insured
        // but not computed.
        QVERIFY(BookCatchUp(QStringLiteral("A05"), QStringLiteral("U1"), QStringLiteral("2024")).ok);
        ClientFilter f;
        f.kind = QStringLiteral("A05");
        f.year = QStringLiteral("2024");
        f.nameText = name;
        f.computed = computed == 0 ? Computed::Yes : Computed::No;
        f.booked = bookedChoice == 0 ? Booked::All : bookedChoice == 1 ? Booked::Yes : Booked::No;
        SqlParams params;
        QSqlQuery q(Connection());
        QVERIFY(OpenQuery(q, ClientListSql(f, &params), params));
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        // The rows are joined as they arrive, without sorting, so the order of the list is checked
        // along with its content.
        QCOMPARE(got.join(QLatin1Char(',')), units);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included below, after
// the class.
CORVANE_TEST_MAIN(TestCatchUpRun)
#include "test_catch_up_run.moc"
