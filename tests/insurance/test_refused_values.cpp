// Bad values from a sheet, a city file or a typed field are refused with a
// message naming the cell or field, and nothing is written: the agency
// sheet, the city file, the add/remove list and the catch-up, one case each.
#include "foundation/decimal.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "insurance/logic/add_del_import.h"
#include "insurance/logic/recv_steps.h"
#include "insurance/logic/year_catch_up.h"
#include "setup_exec.h"
#include "test_support.h"

#include <functional>

namespace {

using Step = std::function<QString()>;

// Column A..L of an agency sheet (Suzhou layout: C the identity number, L the base).
QString agencySheet(const QString& number, const QString& base)
{
    // Twelve blank cells stand for columns A to L, so index 2 is C and index 11 is L. Just four of
    // them are then set, and the others stay empty strings, so a refusal has to come from one of
    // the four.
    QStringList header, row;
    for (int c = 0; c < 12; ++c) {
        header << QStringLiteral("列%1").arg(c);
        row << QString();
    }
    row[0] = QStringLiteral("10000001");
    row[1] = QStringLiteral("人P1");
    row[2] = number;
    row[11] = base;
    // The header is row 1 of the sheet and the data row is row 2, which is why the expected
    // messages begin with 第2行. Both kinds of refusal come back the same way: an error from reading
    // the cells ends the step here, and one from receiving the rows is returned below.
    const recv::SheetReadResult read = recv::ReadSheetRows({header, row}, recv::SheetLayout::SouZhou);
    if (!read.error.isEmpty())
        return read.error;
    recv::SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), recv::MatchBy::InsureCode, true, true, false};
    return recv::ReceiveSheet(r, read.rows).error;
}

// Rows built by a receive tool of its own, straight into the receipt.
QString agencyRows(const QString& number, const QString& base)
{
    recv::SheetReceipt r{QStringLiteral("A01"), QStringLiteral("202501"), recv::MatchBy::InsureCode, true, true, false};
    // Here the base is already a Decimal and the row carries its own row number, the trailing 2.
    // The expected messages therefore name 第2行 and the field, but no column letter.
    return recv::ReceiveSheet(r, {{QStringLiteral("10000001"), QStringLiteral("人P1"), number, Decimal::fromString(base), 2}})
        .error;
}

// Runs four like records through the receipt, of which the third alone gets the base under test.
// Sound records stand before and after it, so a receipt that stored records until it met the bad
// one would leave rows behind.
QString cityFile(const QString& base)
{
    std::vector<TRecvData> records(4);
    for (TRecvData& d : records) {
        d.unitInsureCode = QStringLiteral("00731205");
        d.payMonth = QStringLiteral("202501");
        d.prsInsureCode = QStringLiteral("10000001");
        d.prsName = QStringLiteral("人P1");
        d.basePay = Decimal::fromString(QStringLiteral("3000"));
    }
    // Index 2 is the record the message counts as 第3条. The text turns into a Decimal before the
    // receipt sees it, so 1e9 is reported as 1000000000, while the agency sheet's message repeats
    // the cell as typed.
    records[2].basePay = Decimal::fromString(base);
    return recv::ReceiveFixedFile(records, false).error;
}

// One add list row for P1: its flag, base and rates of A01 in columns B..E,
// and the flag of A02 in F.
QString addList(const QString& flag, const QString& base, const QString& unitRate, const QString& prsRate,
                const QString& flagA02 = QString())
{
    // The leading 2 is the row number the messages repeat, and the cells follow from column A on.
    // The identity number in A is the one init() gives P1, so the row belongs to a known person
    // and only the other cells decide the outcome.
    addel::SheetRow row{2, {QStringLiteral("110101199001011234"), flag, base, unitRate, prsRate, flagA02}};
    std::vector<addel::StagedPerson> staged;
    QStringList unmatched;
    QString error;
    // Staging comes first and saving runs only on what it accepted, so either one may supply the
    // message. The unmatched list is not returned: that P1 was found shows in the row count of
    // theSoundValuesAreWritten().
    if (!addel::StageRows({row}, &staged, &unmatched, &error))
        return error;
    int rows = 0;
    if (!addel::SaveStaged(staged, QStringLiteral("202501"), true, &rows, &error))
        return error;
    return {};
}

// Builds the input directly, without CheckCatchUpInput(), so a refusal has to come from
// ComputeCatchUp() itself. The year is fixed at 2024, which makes 202312 and 202501 the nearest
// months outside it. An accepted run gives an empty string, as the other steps do.
QString catchUp(const QString& base, const QString& begin, const QString& end)
{
    const catchup::CatchUpInput input{Decimal::fromString(base), QStringLiteral("2024"), begin, end};
    const catchup::Outcome out = catchup::ComputeCatchUp(QStringLiteral("A05"), input, {QStringLiteral("U1")}, false);
    return out.ok ? QString() : out.message;
}

// The tables a refused step must leave empty.
const QStringList kWritten{QStringLiteral("B_A01Recv"),        QStringLiteral("B_A01MonthStat"),
                           QStringLiteral("B_A01PrsChange"),   QStringLiteral("B_A02PrsChange"),
                           QStringLiteral("B_A05YearZJList"),  QStringLiteral("B_A05YearZJPrs"),
                           QStringLiteral("B_A05YearZJTotal")};

// One refused value: the name labels the data row, and the step is kept as a callable so that it
// runs inside the test, once init() has built the database, and not when the table is made.
struct Case {
    const char* name;
    Step step;
    QString named;   // the part of the message that names the cell or field
};

// The list is built on the first call and kept, so the data function and the test read the same
// vector and an index means the same case in both. To add a case, append an entry; its text must
// be a literal piece of the message, because it is searched for with contains(). For example,
// -0.01 is just under the lower limit, and 1e9 is ten times the upper one.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"sheet: a letter in the identity number", [] { return agencySheet("11010119900101A234", "3000"); },
         QStringLiteral("第2行C列的身份证号“11010119900101A234”格式错误")},
        {"sheet: an X inside the identity number", [] { return agencySheet("1101011990X1011234", "3000"); },
         QStringLiteral("第2行C列的身份证号“1101011990X1011234”格式错误")},
        {"sheet: a negative base", [] { return agencySheet("110101199001011234", "-1"); },
         QStringLiteral("第2行L列的基数“-1”不能小于0")},
        {"sheet: a base of 1e9", [] { return agencySheet("110101199001011234", "1e9"); },
         QStringLiteral("第2行L列的基数“1e9”不能大于或等于100000000")},
        {"receive tool rows: a letter in the identity number", [] { return agencyRows("11010119900101B234", "3000"); },
         QStringLiteral("第2行的身份证号“11010119900101B234”格式错误")},
        {"receive tool rows: a negative base", [] { return agencyRows("110101199001011234", "-0.01"); },
         QStringLiteral("第2行的基数“-0.01”不能小于0")},
        {"city file: a negative base", [] { return cityFile("-100"); },
         QStringLiteral("第3条记录的缴费基数“-100”不能小于0")},
        {"city file: a base of 1e9", [] { return cityFile("1e9"); },
         QStringLiteral("第3条记录的缴费基数“1000000000”不能大于或等于100000000")},
        {"add list: a negative base", [] { return addList("1", "-5", "20", "8"); },
         QStringLiteral("第2行C列的基数“-5”不能小于0")},
        {"add list: a base of 1e9", [] { return addList("1", "1e9", "20", "8"); },
         QStringLiteral("第2行C列的基数“1e9”不能大于或等于100000000")},
        {"add list: a negative client rate", [] { return addList("1", "3000", "-20", "8"); },
         QStringLiteral("第2行D列的比例“-20”不能小于0")},
        {"add list: a person rate over 100", [] { return addList("1", "3000", "20", "800"); },
         QStringLiteral("第2行E列的比例“800”不能大于100")},
        {"add list: a flag Y", [] { return addList("Y", "3000", "20", "8"); },
         QStringLiteral("第2行B列的标志“Y”只能是1或0")},
        {"add list: a flag 是 of the second kind", [] { return addList("1", "3000", "20", "8", "是"); },
         QStringLiteral("第2行F列的标志“是”只能是1或0")},
        {"catch-up: a negative base", [] { return catchUp("-4800", "202401", "202412"); },
         QStringLiteral("追缴基数不能小于0")},
        {"catch-up: a base of 1e9", [] { return catchUp("1e9", "202401", "202412"); },
         QStringLiteral("追缴基数不能大于或等于100000000")},
        {"catch-up: a month before the year", [] { return catchUp("4800", "202312", "202412"); },
         QStringLiteral("开始月份和结束月份必须在2024年度内")},
        {"catch-up: a month after the year", [] { return catchUp("4800", "202401", "202501"); },
         QStringLiteral("开始月份和结束月份必须在2024年度内")},
    };
    return all;
}

}  // namespace

class TestRefusedValues : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Runs before each data row, so rows written by one case cannot be counted in the next.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // a client, a person and paid months: any step that let a value in would write
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,boolA01,UnitA01Code,boolA05) "
                                          "values ('U1','单位U1','正常','1','00731205','1')")));
        // PrsA01Code is the insurance number that the sheet and city rows carry, and PrsCode is
        // the identity number of the add list. Changing either here means changing the helpers
        // above too.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,PrsCode,"
                                          "PrsCode18,PrsA01Code,boolA01) values ('P1','人P1','U1','单位U1','在职',"
                                          "'110101199001011234','110101199001011234','10000001','1')")));
        // Pads the month to two digits, giving 202401 to 202412. The paid base of 4000 is below
        // the 4800 used by the catch-up, so each month has a difference of 800.
        for (int m = 1; m <= 12; ++m)
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A05MonthPrs (UnitID,TheMonth,PrsID,PrsName,boolInsure,"
                                              "InsureBasic,InsureUnitRate,InsurePrsRate) values ('U1',?,'P1','人P1','1',"
                                              "4000,16,8)"),
                               {QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0'))}));
    }
    void cleanup() { db.reset(); }

    void aBadValueIsNamedAndNothingIsWritten_data()
    {
        // Only the index goes into the table, since a test column needs a type known to Qt's
        // meta-type system.
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << int(i);
    }
    void aBadValueIsNamedAndNothingIsWritten()
    {
        QFETCH(int, index);
        const Case& c = cases()[size_t(index)];
        ScriptedMessages messages;
        const QString message = c.step();
        // An accepted value returns an empty string, which cannot contain the expected text, so it
        // fails here before the tables are counted.
        QVERIFY2(message.contains(c.named), qPrintable(message));
        for (const QString& table : kWritten)
            QVERIFY2(GetValue(QStringLiteral("select count(*) from ") + table).toInt() == 0, qPrintable(table));
        // A refusal must also end any transaction it began; otherwise later statements on the
        // connection would run inside it.
        QVERIFY(!InTransaction());
    }

    // The sound values of the same steps are written (the fixture reaches the writes).
    void theSoundValuesAreWritten()
    {
        // A small x is accepted in the last place, whereas the refused case has its X in the
        // middle of the number.
        QCOMPARE(agencySheet(QStringLiteral("11010119900101123x"), QStringLiteral("3000")), QString());
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_A01Recv")).toInt(), 1);
        QCOMPARE(addList(QStringLiteral("1"), QStringLiteral("3000"), QStringLiteral("20"), QStringLiteral("8"),
                         QStringLiteral("0")),
                 QString());
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_A01PrsChange")).toInt(), 1);
        // Twelve paid months of one person give a single row in B_A05YearZJPrs.
        QCOMPARE(catchUp(QStringLiteral("4800"), QStringLiteral("202401"), QStringLiteral("202412")), QString());
        QCOMPARE(GetValue(QStringLiteral("select count(*) from B_A05YearZJPrs")).toInt(), 1);
    }
};

CORVANE_TEST_MAIN(TestRefusedValues)
#include "test_refused_values.moc"
