/*
 * Checks what receiving an insurance sheet or a fixed-format city file does to the database.
 * Before a test function runs, init builds a new database holding two units, four persons and two
 * sub-types; the test adds its own change or statistics rows, calls ReceiveSheet or
 * ReceiveFixedFile, and reads the tables back through value, count and money. The seeded persons
 * are chosen to collide or to lack rates, so many expected figures depend on that seed. Refused
 * receipts are checked twice, by the outcome returned and by the rows left in B_A01Recv.
 */
#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "insurance/logic/recv_steps.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QFile>

using namespace recv;

namespace {

// A failing QVERIFY returns from this helper alone, so the calling test is marked failed but runs
// on with the row absent. The same holds for person and change.
void unit(const QString& id, const QString& code)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,boolA01,UnitA01Code,ChargeBy,"
                                      "boolA02) values (?,?,?,'1',?,?,'1')"),
                       {id, QStringLiteral("单位") + id, id, code, QStringLiteral("王专员")}));
}

// insureCode is bound twice, for PrsA01Code and again at the end for PrsA02Code, so a person has
// one number for both kinds. Rates left out are bound as null, which is what sends a receipt to
// the sub-type's rates.
void person(const QString& id, const QString& unitId, const QString& state, const QString& insureCode,
            const QString& prsCode, const QVariant& unitRate = QVariant(), const QVariant& prsRate = QVariant())
{
    QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsA01Code,"
                                      "PrsCode,boolA01,A01UnitRate,A01PrsRate,PrsA02Code,boolA02) values (?,?,?,?,?,?,?,'1',?,?,?,'1')"),
                       {id, QStringLiteral("人") + id, unitId, QStringLiteral("单位") + unitId, state, insureCode,
                        prsCode, unitRate, prsRate, insureCode}));
}

// boolSucceed is not set here, so a change starts as unconfirmed and a test can see whether the
// receipt confirmed it. The account matters to the city file test, where changes are told apart by
// it.
void change(const QString& prsId, const QString& prsCode, const QString& type, const QString& account = QString())
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01PrsChange (PrsID,PrsCode,AddDelType,UnitInsureCode) values (?,?,?,?)"),
                       {prsId, prsCode, type, account}));
}

// The base is given as text and parsed to Decimal, so 2345.25 enters the calculation exactly.
// sheetRow keeps its default; a test that checks the row number in a message sets it itself.
SheetRow row(const QString& insure, const QString& code, const QString& base)
{
    return {insure, QStringLiteral("某人"), code, Decimal::fromString(base)};
}

// A null becomes an empty string here, so checks on a flag that may be unset wrap it in coalesce
// to compare with '0'.
QString value(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
// Amounts are compared as text with two decimals, which avoids comparing binary fractions.
QString money(const QString& sql, const SqlParams& p = {}) { return MoneyFromVariant(GetValue(sql, p)).toString(2); }

}  // namespace

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around every
// test function and every data row.
class TestRecvSteps : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private slots:
    // P000002 and P000003 share the number 10000002, but the first has left and the second is on
    // the job, which makes the choice between them testable. P000001 and P000003 have their own
    // rates; P000002 and P000004 have none. Changing a number or state here shifts the expected
    // matches, amounts and missing counts below.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        unit(QStringLiteral("U001"), QStringLiteral("731205"));
        unit(QStringLiteral("U002"), QStringLiteral("731206"));
        person(QStringLiteral("P000001"), QStringLiteral("U001"), QStringLiteral("在职"), QStringLiteral("10000001"),
               QStringLiteral("110101199001011234"), 20, 8);
        person(QStringLiteral("P000002"), QStringLiteral("U001"), QStringLiteral("离职"), QStringLiteral("10000002"),
               QStringLiteral("110101199001012222"));
        person(QStringLiteral("P000003"), QStringLiteral("U002"), QStringLiteral("在职"), QStringLiteral("10000002"),
               QStringLiteral("110101199001013333"), 2, 1);
        person(QStringLiteral("P000004"), QStringLiteral("U002"), QStringLiteral("离职"), QStringLiteral("10000004"),
               QStringLiteral("110101199001014444"));
        // The sub-type with OrderID 2 is inserted before the one with OrderID 1, so taking the
        // first stored row would give 30 and 9 percent instead of the expected 16 and 8.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,OrderID,UnitRate,PrsRate) "
                                          "values ('A01','乙',2,30,9),('A01','甲',1,16,8)")));
    }
    // The old database has to go here: the assignment in init constructs the new one before it
    // would release the old, and the two would exist side by side.
    void cleanup() { db.reset(); }

    void receipt_links_rates_and_statistics()
    {
        // The latest earlier statistics month is 202410; 202411 is absent.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthStat (UnitID,TheMonth,EndPrsCount) values "
                                          "('U001','202409',3),('U001','202410',5),('U002','202410',7)")));
        // Three cases for confirming a change: an addition whose person is in the sheet succeeds,
        // a removal whose person is absent from it succeeds (P000009), and a removal whose person
        // is still in it (P000003) stays unconfirmed.
        change(QStringLiteral("P000001"), QStringLiteral("110101199001011234"), QStringLiteral("增加"));
        change(QStringLiteral("P000009"), QStringLiteral("110101199001019999"), QStringLiteral("减少"));
        change(QStringLiteral("P000003"), QStringLiteral("110101199001013333"), QStringLiteral("减少"));
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), MatchBy::InsureCode, false, true, false};
        // The bases are picked so that the products need rounding to cents, for instance 2500.25
        // at 2 percent is 50.005 and 1000.05 at 16 percent is 160.008.
        const ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "110101199001011234", "2345.25"),
                                                    row("10000002", "110101199001013333", "2500.25"),
                                                    row("10000004", "110101199001014444", "1000.05")});
        QVERIFY2(out.ok, qPrintable(out.error));
        // P000002 does not count as missing although he was not chosen, since his number 10000002
        // is in the sheet.
        QVERIFY(out.mismatch.empty());
        // On the job first; a person who left only when nobody on the job matches.
        QCOMPARE(value("select PrsID from B_A01Recv where PrsInsureCode='10000002'"), QStringLiteral("P000003"));
        QCOMPARE(value("select PrsID from B_A01Recv where PrsInsureCode='10000004'"), QStringLiteral("P000004"));
        // Person's rates; the first sub-type by order for a person without.
        QCOMPARE(money("select UnitPay from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("469.05"));
        QCOMPARE(money("select PrsPay from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("187.62"));
        // 50.005 becomes 50.01, so a half cent goes up; 25.0025 becomes 25.00.
        QCOMPARE(money("select UnitPay from B_A01Recv where PrsInsureCode='10000002'"), QStringLiteral("50.01"));
        QCOMPARE(money("select PrsPay from B_A01Recv where PrsInsureCode='10000002'"), QStringLiteral("25.00"));
        // P000004 has no rates and gets 16 and 8 percent: 160.008 gives 160.01 and 80.004 gives
        // 80.00.
        QCOMPARE(money("select UnitPay from B_A01Recv where PrsInsureCode='10000004'"), QStringLiteral("160.01"));
        QCOMPARE(money("select PrsPay from B_A01Recv where PrsInsureCode='10000004'"), QStringLiteral("80.00"));
        // Success at the agency.
        QCOMPARE(value("select boolSucceed from B_A01PrsChange where PrsID='P000001'"), QStringLiteral("1"));
        // Confirming an addition also copies the insurance number from the sheet into the change
        // row, which was inserted without one.
        QCOMPARE(value("select PrsInsurecode from B_A01PrsChange where PrsID='P000001'"), QStringLiteral("10000001"));
        QCOMPARE(value("select boolSucceed from B_A01PrsChange where PrsID='P000009'"), QStringLiteral("1"));
        QCOMPARE(value("select coalesce(boolSucceed,'0') from B_A01PrsChange where PrsID='P000003'"), QStringLiteral("0"));
        // Statistics of the month before.
        QCOMPARE(count("select count(*) from B_A01MonthStat where TheMonth='202412'"), 2);
        // The opening count is the EndPrsCount of 202410, which is 5, and not the 3 of 202409.
        QCOMPARE(count("select FirstPrsCount from B_A01MonthStat where TheMonth='202412' and UnitID='U001'"), 5);
        QCOMPARE(count("select PrsCount from B_A01MonthStat where TheMonth='202412' and UnitID='U001'"), 1);
        QCOMPARE(count("select PrsCount from B_A01MonthStat where TheMonth='202412' and UnitID='U002'"), 2);
        // The sum is taken over the rounded amounts of P000003 and P000004: 50.01 + 160.01 =
        // 210.02.
        QCOMPARE(money("select UnitPay from B_A01MonthStat where TheMonth='202412' and UnitID='U002'"), QStringLiteral("210.02"));
        QCOMPARE(value("select UnitInsureCode from B_A01MonthStat where TheMonth='202412' and UnitID='U002'"),
                 QStringLiteral("731206"));
    }

    void mismatch_keeps_rows_without_rates()
    {
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), MatchBy::InsureCode, false, true, false};
        // One number is known and one is not. The identity numbers can stay empty because matching
        // goes by insurance number.
        const ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "", "2000"), row("99999999", "", "2000")});
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(int(out.mismatch.received.size()), 1);
        QCOMPARE(out.mismatch.received.front().prsInsureCode, QStringLiteral("99999999"));
        // P000002 / P000003 share 10000002 and P000004 has 10000004: absent.
        QCOMPARE(int(out.mismatch.missing.size()), 3);
        // A mismatch does not fail the receipt: ok is true and both rows are stored, but the one
        // that matched gets no rates or amounts either, and no statistics are made.
        QCOMPARE(count("select count(*) from B_A01Recv where PayMonth='202501'"), 2);
        QCOMPARE(count("select count(*) from B_A01Recv where UnitPay is not null or UnitRate is not null"), 0);
        QCOMPARE(count("select count(*) from B_A01MonthStat"), 0);
    }

    // A month that is no yyyyMM month, or an unknown kind, is refused with
    // nothing written.
    void malformed_month_or_kind_writes_nothing()
    {
        // "2025-1" has six characters like a proper month, so a check on length alone would let it
        // through.
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("2025-1"), MatchBy::InsureCode, false, true, false};
        ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "", "2000")});
        QVERIFY(!out.ok);
        QCOMPARE(out.error, QStringLiteral("接收月份“2025-1”不是正确的年月（yyyyMM），没有接收任何数据！"));
        // The month is made valid first, so that the unknown kind is the one remaining reason for
        // the refusal.
        r.month = QStringLiteral("202501");
        r.kind = QStringLiteral("A09");
        out = ReceiveSheet(r, {row("10000001", "", "2000")});
        QVERIFY(!out.ok);
        QCOMPARE(out.error, QStringLiteral("保险类别不正确"));
        QCOMPARE(count("select count(*) from B_A01Recv"), 0);
    }

    void overwrite_replaces_the_month_and_matching_by_identity_number()
    {
        // Matching by identity number makes the sheet's insurance numbers irrelevant: X1 belongs
        // to nobody seeded. "000" matches no person, yet this receipt still reports ok.
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), MatchBy::PrsCode, true, true, false};
        QVERIFY(ReceiveSheet(r, {row("X1", "110101199001011234", "1"), row("X2", "000", "1")}).ok);
        QVERIFY(MonthReceived(QStringLiteral("A01"), QStringLiteral("202501")));
        r.overwrite = true;
        const ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "110101199001011234", "2500")});
        QVERIFY(out.ok);
        // One row instead of three shows that the two earlier rows of the month were removed
        // before the new one was stored.
        QCOMPARE(count("select count(*) from B_A01Recv"), 1);
        QCOMPARE(value("select PrsID from B_A01Recv"), QStringLiteral("P000001"));
        // Automatic person update by identity number, only on the job.
        QCOMPARE(money("select A01Basic from E_UnitPerson where PrsID='P000001'"), QStringLiteral("2500.00"));
    }

    // The month is looked at again inside the receipt: rows stored since the
    // clerk decided stop it unless overwriting was confirmed.
    void a_month_received_meanwhile_is_not_stored_twice()
    {
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), MatchBy::InsureCode, false, true, false};
        QVERIFY(ReceiveSheet(r, {row("10000001", "", "1")}).ok);
        // The refusal comes with alreadyReceived set and an empty error, so a caller can ask about
        // overwriting instead of reporting a failure. The second sheet has two rows, so a count of
        // 1 shows that neither was added.
        ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "", "2"), row("10000002", "", "2")});
        QVERIFY(!out.ok);
        QVERIFY(out.alreadyReceived);
        QVERIFY(out.error.isEmpty());
        QCOMPARE(count("select count(*) from B_A01Recv"), 1);
        r.overwrite = true;
        out = ReceiveSheet(r, {row("10000001", "", "2"), row("10000002", "", "2")});
        QVERIFY(!out.alreadyReceived);
        QCOMPARE(count("select count(*) from B_A01Recv"), 2);
    }

    // A typed month that is no real yyyyMM is refused, naming it; nothing is written.
    void a_month_that_is_no_real_month_writes_nothing_data()
    {
        // Qt Test calls this _data function first and then runs the function of the same name for
        // every row below. The values break different rules: a month above 12, letters among six
        // characters, a dash in seven characters, and a dash in six.
        QTest::addColumn<QString>("month");
        QTest::newRow("month 13") << "202513";
        QTest::newRow("letters") << "2024AB";
        QTest::newRow("dash") << "2025-07";
        QTest::newRow("short") << "2025-1";
    }
    void a_month_that_is_no_real_month_writes_nothing()
    {
        QFETCH(QString, month);
        // The last flag is overwrite. With it set, the refusal has to come from the month itself
        // and not from rows already received.
        SheetReceipt r{QStringLiteral("A01"), month, MatchBy::InsureCode, false, true, true};
        const ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "", "1")});
        QVERIFY(!out.ok);
        QVERIFY2(out.error.contains(month), qPrintable(out.error));
        QCOMPARE(count("select count(*) from B_A01Recv"), 0);
    }

    void a_row_that_does_not_fit_writes_nothing()
    {
        // This row stands for an earlier receipt of the same month. Overwriting would remove it,
        // so finding it afterwards proves that a failed receipt leaves the old month intact.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01Recv (PayMonth,PrsInsureCode) values ('202501','OLD')")));
        SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), MatchBy::InsureCode, false, true, true};
        SheetRow bad = row("10000002", "", "1");
        // A name of 300 characters is too long to be stored. The good row comes before the bad
        // one, so storing row by row without undoing would leave 10000001 behind.
        bad.prsName = QString(300, QLatin1Char('N'));
        // The message names the row of the sheet, not the position in the vector, which would be 2
        // here.
        bad.sheetRow = 3;
        const ReceiptOutcome out = ReceiveSheet(r, {row("10000001", "", "1"), bad});
        QVERIFY(!out.ok);
        QVERIFY2(out.error.startsWith(QStringLiteral("第3行")), qPrintable(out.error));
        QVERIFY(out.error.contains(QStringLiteral("10000002")));
        QCOMPARE(count("select count(*) from B_A01Recv"), 1);
        QCOMPARE(value("select PrsInsureCode from B_A01Recv"), QStringLiteral("OLD"));
    }

    void housing_fund_sheet_rows()
    {
        // The first line holds headings. The last line has a blank identity number and is left out
        // without an error, so one row remains of the two below the headings.
        const std::vector<QStringList> cells{
            {"身份证号", "姓名", "个人编号", "基数"},
            {"110101900101123", "张三", "110101900101124", "3000.4"},
            {"  ", "李四", "2", "1"},
        };
        const SheetReadResult s = ReadSheetRows(cells, SheetLayout::HousingFund);
        QVERIFY(s.error.isEmpty());
        QCOMPARE(int(s.rows.size()), 1);
        // The 15-digit number gains the century 19 before the birth date and a check digit at the
        // end: 110101 + 19 + 900101 + 123 + 7. The personal number in the third column also has 15
        // digits but is kept as it is.
        QCOMPARE(s.rows[0].prsCode, QStringLiteral("110101199001011237"));
        QCOMPARE(s.rows[0].prsInsureCode, QStringLiteral("110101900101124"));
        // The housing fund base is brought to whole units, 3000.4 to 3000.
        QCOMPARE(s.rows[0].basePay.toString(), QStringLiteral("3000"));
        // Rows count from 1 with the headings included and the eighth cell is column H, so the bad
        // "x" is reported at row 3, column H. One bad base discards the whole sheet.
        const SheetReadResult hz = ReadSheetRows({{"h"}, {"", "1", "2"}, {"1", "110101900101123", "P", "N", "", "", "", "x"}},
                                                 SheetLayout::HangZhou);
        QVERIFY(hz.rows.empty());
        QCOMPARE(hz.error, QStringLiteral("第3行H列的基数“x”不是数字，没有接收任何数据！"));
    }

    void city_file_stores_the_inner_records()
    {
        QFile f(TestDataPath(QStringLiteral("recv/city_5.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const FixedRecvResult file = ParseFixedRecvFile(f.readAll());
        QVERIFY(file.ok());
        // The seed has nobody with 10000003, so this person is added before the file is stored.
        person(QStringLiteral("P000011"), QStringLiteral("U001"), QStringLiteral("在职"), QStringLiteral("10000003"),
               QStringLiteral("110101199001015555"));
        // The changes carry no identity number here. P000009 and P000008 are both removals absent
        // from the file, but P000008 belongs to account 00999999, which this file says nothing
        // about, so it must stay unconfirmed.
        change(QStringLiteral("P000001"), QString(), QStringLiteral("增加"), QStringLiteral("00731205"));
        change(QStringLiteral("P000009"), QString(), QStringLiteral("减少"), QStringLiteral("00731205"));
        change(QStringLiteral("P000008"), QString(), QStringLiteral("减少"), QStringLiteral("00999999"));
        ReceiptOutcome out = ReceiveFixedFile(file.records, false);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.saved, 3);
        QCOMPARE(count("select count(*) from B_A01Recv where UnitInsurecode='00731205' and PayMonth='202407'"), 3);
        QCOMPARE(money("select WageTotal from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("4870.50"));
        QCOMPARE(value("select PrsCode from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("110101199001011234"));
        QCOMPARE(value("select PrsName from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("李春兰"));
        QCOMPARE(value("select AreaCode from B_A01Recv where PrsInsureCode='10000001'"), QStringLiteral("130101"));
        QCOMPARE(value("select boolSucceed from B_A01PrsChange where PrsID='P000001'"), QStringLiteral("1"));
        QCOMPARE(value("select boolSucceed from B_A01PrsChange where PrsID='P000009'"), QStringLiteral("1"));
        QCOMPARE(value("select coalesce(boolSucceed,'0') from B_A01PrsChange where PrsID='P000008'"), QStringLiteral("0"));
        // File's own contributions; statistics only over this account's rows.
        QCOMPARE(money("select UnitPay from B_A01MonthStat where UnitID='U001' and TheMonth='202406'"), QStringLiteral("1474.10"));
        QVERIFY(MonthReceived(QStringLiteral("A01"), QStringLiteral("202407"), QStringLiteral("00731205")));
        // Receiving the same records again with overwrite leaves three rows and not six.
        out = ReceiveFixedFile(file.records, true);
        QVERIFY(out.ok);
        QCOMPARE(count("select count(*) from B_A01Recv"), 3);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included after the class, or the
// meta-object code is not found at link time.
CORVANE_TEST_MAIN(TestRecvSteps)
#include "test_recv_steps.moc"
