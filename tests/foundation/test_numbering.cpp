/*
 * Checks the parameter table A_SysPara, codes numbered on from the highest one in a column, and
 * bill numbers drawn from the counters in a_autocode. The parts meet in the bill numbers: the
 * parameter BillCodeCreateType picks the period in the prefix and BillCodeCreateLen the digits
 * after it, so a test has to save both before its first draw. To play an older counter, the tests
 * write enddate and endnum straight into a_autocode and draw again.
 */
#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "test_support.h"

class TestNumbering : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // QVERIFY leaves the function it stands in, here the helper. A failed insert marks the test as
    // failed, but the caller goes on with its next line.
    static void addCode(const QString& code)
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName) values (?)"), {code}));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row meets the counters or parameters of the row before.
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void parameters()
    {
        QCOMPARE(GetSysPara(QStringLiteral("CorpName"), QStringLiteral("d")), QStringLiteral("d"));
        // The row now exists with an empty value, and reading it still gives the caller's default:
        // empty counts as not set.
        QVERIFY(SaveSysPara(QStringLiteral("CorpName"), QStringLiteral("单位名称"), QString()));
        QCOMPARE(GetSysPara(QStringLiteral("CorpName"), QStringLiteral("d")), QStringLiteral("d"));
        QVERIFY(SetSysPara(QStringLiteral("CorpName"), QStringLiteral("O'Neil 人力")));
        QCOMPARE(GetSysPara(QStringLiteral("CorpName"), QString()), QStringLiteral("O'Neil 人力"));
        // Saving a name that exists must change its row, which the count of 1 below shows.
        QVERIFY(SaveSysPara(QStringLiteral("CorpName"), QStringLiteral("单位名称"), QStringLiteral("新")));
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara where SettingName='CorpName'")), 1);
        QVERIFY(SetSysPara(QStringLiteral("NoSuchName"), QStringLiteral("x")));  // ran, stored nothing
        QCOMPARE(GetSysPara(QStringLiteral("NoSuchName"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void maxCodeTakesTheNumericMaximum()
    {
        const auto next = [] { return GetMaxCode(QStringLiteral("A_SysPara"), QStringLiteral("SettingName"), QStringLiteral("U"), 5); };
        QCOMPARE(next(), QStringLiteral("U00001"));
        // Stored out of order and with a code that is no number. As text Uxyz would be the
        // highest; by number it is 41, so the next is U00042.
        addCode(QStringLiteral("U00041"));
        addCode(QStringLiteral("U00007"));
        addCode(QStringLiteral("Uxyz"));
        QCOMPARE(next(), QStringLiteral("U00042"));
        // a key drawn but not stored yet is not drawn again
        QCOMPARE(next(), QStringLiteral("U00043"));
        // The width 5 is a minimum. 99999 + 1 needs six digits and comes out whole as U100000.
        addCode(QStringLiteral("U99999"));
        QCOMPARE(next(), QStringLiteral("U100000"));
        // As text U100000 sorts before U99999, so a text maximum would give U100000 a second time.
        // By number the next is 100001.
        addCode(QStringLiteral("U100000"));
        QCOMPARE(next(), QStringLiteral("U100001"));
        // past a page of longer codes that are not numbers
        for (int i = 0; i < 450; ++i)
            addCode(QStringLiteral("Uname%1").arg(i, 4, 10, QLatin1Char('0')));
        // U100001 was drawn above and not stored, so the next is 100002. The 450 names have nine
        // characters against seven in U100000, so a search that takes the longest codes first
        // meets them before a real number.
        QCOMPARE(next(), QStringLiteral("U100002"));
        // empty prefix: the whole code is the number
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingTitle) values ('t1','0041')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingTitle) values ('t2','0007')")));
        QCOMPARE(GetMaxCode(QStringLiteral("A_SysPara"), QStringLiteral("SettingTitle"), QString(), 4), QStringLiteral("0042"));
        // names that are not plain identifiers are refused
        QCOMPARE(GetMaxCode(QStringLiteral("A_SysPara;drop"), QStringLiteral("x"), QStringLiteral("U"), 5), QString());
    }

    void billCodesPerPeriod_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("pattern");
        // An empty type means that no parameters are saved and the draw must supply them. The
        // mixed case of Month and YEAR shows that case does not matter, and an unknown value such
        // as week counts by year.
        QTest::newRow("first use: year, length 5") << "" << "yyyy";
        QTest::newRow("day") << "day" << "yyyyMMdd";
        QTest::newRow("month") << "Month" << "yyyyMM";
        QTest::newRow("year") << "YEAR" << "yyyy";
        QTest::newRow("other value") << "week" << "yyyy";
    }
    void billCodesPerPeriod()
    {
        QFETCH(QString, type);
        QFETCH(QString, pattern);
        if (!type.isEmpty()) {
            QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), type));
            QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("3")));
        }
        const QString prefix = QDate::currentDate().toString(pattern);
        const int len = type.isEmpty() ? 5 : 3;
        // The number is filled with zeros to len digits: for day and length 3, the first draw on
        // 2024-05-06 gives 20240506001. The argument 3 does not set the length, as the first-use
        // row passes it too and gets five digits.
        QCOMPARE(GetBillCode(QStringLiteral("ZWWL8"), 3), prefix + QString(len - 1, QLatin1Char('0')) + QStringLiteral("1"));
        QCOMPARE(GetBillCode(QStringLiteral("ZWWL8"), 3), prefix + QString(len - 1, QLatin1Char('0')) + QStringLiteral("2"));
        // Another name has a counter of its own and starts at 1, though ZWWL8 already stands at 2.
        QCOMPARE(GetBillCode(QStringLiteral("ZWWL9"), 3), prefix + QString(len - 1, QLatin1Char('0')) + QStringLiteral("1"));
        if (type.isEmpty()) {
            // The first draw also stores the defaults it used, so they can be read as parameters
            // afterwards.
            QCOMPARE(GetSysPara(QStringLiteral("BillCodeCreateType"), QString()), QStringLiteral("year"));
            QCOMPARE(GetSysPara(QStringLiteral("BillCodeCreateLen"), QString()), QStringLiteral("5"));
        }
        // a counter last drawn in an earlier period restarts at 1
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_autocode set enddate='2008-05-06', endnum=41 where name='ZWWL8'")));
        // A date in 2008 lies in an earlier day, month and year, so one update serves all the
        // rows. Had the count gone on, endnum 41 would give 42.
        QCOMPARE(GetBillCode(QStringLiteral("ZWWL8"), 3), prefix + QString(len - 1, QLatin1Char('0')) + QStringLiteral("1"));
    }

    // A block of bill numbers goes on from the counter and leaves it after
    // the block; in a new period the block starts at 1.
    void billCodeBlocks()
    {
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("year")));
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("4")));
        const QString year = QDate::currentDate().toString(QStringLiteral("yyyy"));
        // The counter goes 1, then 2 to 4 for the block, then 5 for the single draw after it.
        QCOMPARE(GetBillCode(QStringLiteral("JobApp")), year + QStringLiteral("0001"));
        QCOMPARE(GetBillCodes(QStringLiteral("JobApp"), 3),
                 QStringList({year + QStringLiteral("0002"), year + QStringLiteral("0003"), year + QStringLiteral("0004")}));
        QCOMPARE(GetBillCode(QStringLiteral("JobApp")), year + QStringLiteral("0005"));
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_autocode set enddate='2008-05-06' where name='JobApp'")));
        QCOMPARE(GetBillCodes(QStringLiteral("JobApp"), 2), QStringList({year + QStringLiteral("0001"), year + QStringLiteral("0002")}));
        QVERIFY(GetBillCodes(QStringLiteral("JobApp"), 0).isEmpty());
    }

    void billCodeOfAnotherDayInTheSameYear()
    {
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("year")));
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("3")));
        // This draw creates the counter row. Without it the update below would match nothing and
        // the next number would be 001.
        GetBillCode(QStringLiteral("JobID"));
        const QString sameYear = QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral("-01-01");
        // January 1 is another day but the same year, and the type is year, so the count goes on
        // from 41 to 042.
        QVERIFY(ExecSQLCmd(QStringLiteral("update a_autocode set enddate=?, endnum=41 where name='JobID'"), {sameYear}));
        QCOMPARE(GetBillCode(QStringLiteral("JobID")), QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral("042"));
    }

    // A counter migrated from an older installation keeps its short stored
    // date; it is read as that date, so the count goes on.
    void billCodeReadsALegacyShortDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("yyyy-M-d") << "yyyy-M-d";
        QTest::newRow("yyyy/M/d") << "yyyy/M/d";
        QTest::newRow("with a time") << "yyyy-M-d H:mm:ss";
    }
    void billCodeReadsALegacyShortDate()
    {
        QFETCH(QString, format);
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateType"), QString(), QStringLiteral("day")));
        QVERIFY(SaveSysPara(QStringLiteral("BillCodeCreateLen"), QString(), QStringLiteral("3")));
        const QDate today = GetServerQDate();
        // The type is day, so the count reaches 042 only if the short text is read as today; read
        // as another day it would restart at 001.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_autocode (name,enddate,endnum) values ('ArchImportCode',?,41)"),
                           {QDateTime(today, QTime(0, 0)).toString(format)}));
        QCOMPARE(GetBillCode(QStringLiteral("ArchImportCode")), today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("042"));
        // The draw also rewrites the stored date in the long form.
        QCOMPARE(GetFieldValue(QStringLiteral("select enddate from a_autocode where name='ArchImportCode'"), QString()),
                 today.toString(QStringLiteral("yyyy-MM-dd")));
    }

    void parameterNamesAreUnique()
    {
        QVERIFY(SaveSysPara(QStringLiteral("MediCreate"), QStringLiteral("医疗保险代码"), QStringLiteral("A09")));
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara where SettingName='MediCreate'")), 1);
        QCOMPARE(GetSysPara(QStringLiteral("MediCreate"), QString()), QStringLiteral("A09"));
        ScriptedMessages msgs;
        // The table itself refuses a second row of the same name; the failed statement returns
        // false and shows one message.
        QVERIFY(!ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingName,SettingValue) values ('MediCreate','x')")));
        QCOMPARE(msgs.count(), 1);
        // the first draw's parameter rows are inserted only where missing
        QVERIFY(!GetBillCode(QStringLiteral("T")).isEmpty());
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SysPara where SettingName='BillCodeCreateType'")));
        QVERIFY(!GetBillCode(QStringLiteral("T")).isEmpty());
        // The draw put back the deleted parameter and left the other alone. The message count
        // below is still 1, so it did not try an insert that the table would refuse.
        QCOMPARE(GetRecordCount(QStringLiteral("select * from A_SysPara where SettingName like 'BillCodeCreate%'")), 2);
        QCOMPARE(msgs.count(), 1);
    }
};

CORVANE_TEST_MAIN(TestNumbering)
#include "test_numbering.moc"
