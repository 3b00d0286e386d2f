/*
 * Feeds ParseFixedRecvFile with byte strings and checks the records, the count, the problem code
 * and the message it returns. The parser ends a record at CR, skips the byte after it and picks
 * the layout by the record's length: 83, 93 or 94 bytes. rec83(), rec94() and rec93() build one
 * valid record each, with parameters for the parts a test wants to spoil. Position matters as
 * well, since the first, middle and last records are not checked alike; that is why many cases put
 * the spoiled record between two good ones.
 */
#include "foundation/text_codec.h"
#include "insurance/logic/fixed_recv_file.h"
#include "test_support.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// Widths count bytes, not characters: 李春兰 is six bytes in GBK and gets two blanks. The last
// argument cuts longer values, so a record keeps its length whatever is passed.
QByteArray field(const QByteArray& v, int width) { return v.leftJustified(width, ' ', true); }
QByteArray amount(const QByteArray& v) { return v.rightJustified(9, ' ', true); }

// The name starts at column 31, after 8 + 6 + 8 + 8 bytes. unitPay goes in unpadded and must be
// exactly nine bytes, or the record no longer has a known length.
QByteArray rec83(const QByteArray& name = ToGbk(QStringLiteral("李春兰")), const QByteArray& unitPay = "   87.6  ")
{
    return "00731205" "202407" "10000001" "E0000001" + field(name, 8) + amount("3000") + amount("3000") + unitPay +
           amount("240") + amount("0");
}

// unit and month must be six bytes each, as they are not padded here. The two digits after the
// second amount are the month count, at offset 54.
QByteArray rec94(const QByteArray& unit = "731205", const QByteArray& month = "202407", const QByteArray& name = "WANG")
{
    return unit + month + "10000002" "E0000002" + field(name, 8) + amount("3000") + amount("2500.5") + "02" +
           QByteArray(9, ' ') + amount("500") + amount("200") + amount("12.34") + "1" " ";
}

// head fills columns 1-6 and is read as a whole number; the month follows the name, in columns
// 39-44.
QByteArray rec93(const QByteArray& head = "000001", const QByteArray& unit = "40117788")
{
    return head + unit + "10000003" "E0000003" + field("ZHAO", 8) + "202406" "01" " " "1" + amount("3000") +
           amount("3000") + amount("600") + amount("240") + amount("0");
}


}  // namespace

class TestFixedRecvFile : public QObject
{
    Q_OBJECT
private slots:
    // One record of each layout in a single file, the last without CR. The sizes are checked
    // first, because a builder of the wrong length would make the parser skip its record.
    void layouts()
    {
        QCOMPARE(rec83().size(), 83);
        QCOMPARE(rec94().size(), 94);
        QCOMPARE(rec93().size(), 93);
        const FixedRecvResult r = ParseFixedRecvFile(rec94() + "\r\n" + rec93() + "\r\n" + rec83());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(int(r.records.size()), 3);
        QCOMPARE(r.recordCount, 3);
        const TRecvData& a = r.records[0];
        // The 94-byte layout has only six characters for the account code; the reader puts 00 in
        // front. The 93-byte code gets 00 too and grows to ten, while the 83-byte code is taken as
        // it stands.
        QCOMPARE(a.unitInsureCode, QStringLiteral("00731205"));
        QCOMPARE(a.payMonth, QStringLiteral("202407"));
        QCOMPARE(a.prsInsureCode, QStringLiteral("10000002"));
        QCOMPARE(a.empCode, QStringLiteral("E0000002"));
        QCOMPARE(a.prsName, QStringLiteral("WANG"));
        // Taken from the second of the two amounts after the name, 2500.5, not from the 3000
        // before it.
        QCOMPARE(a.basePay.toString(2), QStringLiteral("2500.50"));
        QCOMPARE(a.monthCount, 2);
        QCOMPARE(a.unitPay.toString(2), QStringLiteral("500.00"));
        QCOMPARE(a.prsPay.toString(2), QStringLiteral("200.00"));
        QCOMPARE(a.unitJoin.toString(2), QStringLiteral("12.34"));
        QCOMPARE(a.flag, 1);
        QCOMPARE(a.areaCode, QStringLiteral("130101"));
        const TRecvData& b = r.records[1];
        QCOMPARE(b.unitInsureCode, QStringLiteral("0040117788"));
        QCOMPARE(b.payMonth, QStringLiteral("202406"));
        QCOMPARE(b.monthCount, 1);
        QCOMPARE(b.unitPay.toString(2), QStringLiteral("600.00"));
        const TRecvData& c = r.records[2];
        QCOMPARE(c.prsName, QStringLiteral("李春兰"));
        QCOMPARE(c.unitPay.toString(2), QStringLiteral("87.60"));
        QCOMPARE(c.unitInsureCode, QStringLiteral("00731205"));
        // The 83-byte record has no column for a flag or a month count; both come out as 1.
        QCOMPARE(c.flag, 1);
        QCOMPARE(c.monthCount, 1);
    }

    // records is what the parser hands over, counted is how many it came across; they differ when
    // a record is skipped or the file is refused.
    void files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("problem");
        using P = FixedRecvResult::Problem;
        // The extra blank makes the first record 84 bytes long. It is counted but not read, and
        // the file is still accepted.
        QTest::newRow("84 bytes skipped") << (rec83() + " \r\n" + rec94()) << 1 << 2 << int(P::None);
        QTest::newRow("last record without CR") << (rec94() + "\r\n" + rec94()) << 2 << 2 << int(P::None);
        QTest::newRow("byte after CR skipped whatever it is") << (rec94() + "\rX" + rec94() + "\r\n") << 2 << 2
                                                               << int(P::None);
        QTest::newRow("empty file") << QByteArray() << 0 << 0 << int(P::Empty);
        // Without CR the whole file is one record of 94 + 1 + 94 + 1 = 190 bytes, so the count is
        // 1 and no known length is found.
        QTest::newRow("LF-only lines") << (rec94() + "\n" + rec94() + "\n") << 0 << 1 << int(P::NoKnownLength);
        // The good first record is discarded too: a format problem leaves no records, while the
        // count includes the one that failed.
        QTest::newRow("letters in 93-byte columns 1-6") << (rec94() + "\r\n" + rec93("00A001")) << 0 << 2
                                                        << int(P::Format);
        QTest::newRow("letters in an amount") << rec83(ToGbk(QStringLiteral("李春兰")), "  8x.6   ") << 0 << 1
                                              << int(P::Format);
        // A blank amount is refused rather than read as zero. The nine blanks that rec94() carries
        // after its month count are not treated this way.
        QTest::newRow("blank amount") << rec83(ToGbk(QStringLiteral("李春兰")), "         ") << 0 << 1
                                      << int(P::Format);
    }
    void files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(int, counted);
        QFETCH(int, problem);
        const FixedRecvResult r = ParseFixedRecvFile(bytes);
        QCOMPARE(int(r.records.size()), records);
        QCOMPARE(r.recordCount, counted);
        QCOMPARE(int(r.problem), problem);
        QCOMPARE(r.ok(), problem == int(FixedRecvResult::Problem::None));
    }

    // The message must let the user find the spot: record number and columns, both counted from 1,
    // and the text found there.
    void format_error_names_record_and_field()
    {
        const FixedRecvResult r = ParseFixedRecvFile(rec94() + "\r\n" + rec93("00A001"));
        QVERIFY(r.error.contains(QStringLiteral("第2条记录")));
        QVERIFY(r.error.contains(QStringLiteral("第1-6列")));
        QVERIFY(r.error.contains(QStringLiteral("00A001")));
    }

    // The optional second argument replaces the test for whole-number fields; the default refuses
    // the leading blanks in columns 1-6.
    void whole_number_rule_of_the_caller()
    {
        const QByteArray blanks = rec93("    12");
        QCOMPARE(int(ParseFixedRecvFile(blanks).problem), int(FixedRecvResult::Problem::Format));
        // Accepts blanks on either side of the digits but not a blank field. The trimmed copy
        // lives until the end of the return expression, so the view on it stays valid during the
        // call.
        const auto digitsOrBlanks = [](QByteArrayView f) {
            return !QByteArray(f.toByteArray()).trimmed().isEmpty() &&
                   DigitsOnly(QByteArrayView(f.toByteArray().trimmed()));
        };
        QVERIFY(ParseFixedRecvFile(blanks, digitsOrBlanks).ok());
    }

    // The pension tool's rule: digits after leading blanks; blanks alone or
    // after the digits are still no number.
    void digits_after_blanks()
    {
        const struct {
            const char* field;
            bool ok;
        } cases[] = {{"3", true}, {" 3", true}, {"  12", true}, {"03", true}, {"  ", false},
                     {"3 ", false}, {" 3 ", false}, {"", false},  {" -3", false}, {"1e", false}};
        for (const auto& c : cases)
            QVERIFY2(DigitsAfterBlanks(QByteArrayView(c.field)) == c.ok, c.field);
        QByteArray r94 = rec94();
        // Offset 54 is column 55, the start of the two-character month count.
        r94.replace(54, 2, " 3");   // the month count
        QCOMPARE(int(ParseFixedRecvFile(r94).problem), int(FixedRecvResult::Problem::Format));
        // The same rule reaches the whole-number fields of both layouts, here the month count of
        // one record and columns 1-6 of the other.
        const FixedRecvResult r = ParseFixedRecvFile(r94 + "\r\n" + rec93(" 00012"), DigitsAfterBlanks);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.records[0].monthCount, 3);
    }

    // A stored record's text field whose bytes are no text of the GBK code
    // page (936) stops the reading with the record and the field named;
    // what that code page takes is read as it reads it.
    void bytes_that_are_no_gbk_are_reported()
    {
        // Names for the middle record, where text is judged. The last one fills all eight bytes,
        // so its lead byte ends the field without any padding after it.
        const struct {
            QByteArray name;
            const char* column;
        } bad[] = {{QByteArray("\xC0\xEE") + ToGbk(QStringLiteral("𠮷")), "第31-38列"},   // GB18030's four bytes
                   {QByteArray("AB\x81\x35", 4), "第31-38列"},                              // a lead byte and a digit
                   {QByteArray("ABCDEFG\xC0", 8), "第31-38列"}};   // a character cut by the field's end
        for (const auto& c : bad) {
            // The first case relies on ToGbk() writing this character as four bytes, a form the
            // reader does not take. If the encoder changed, the case would no longer test that.
            QCOMPARE(ToGbk(QStringLiteral("𠮷")).size(), 4);
            const FixedRecvResult r = ParseFixedRecvFile(rec94() + "\r\n" + rec83(c.name) + "\r\n" + rec94());
            QCOMPARE(int(r.problem), int(FixedRecvResult::Problem::Format));
            QVERIFY(r.records.empty());
            QVERIFY2(r.error.contains(QStringLiteral("第2条记录的姓名")), qPrintable(r.error));
            QVERIFY2(r.error.contains(QString::fromUtf8(c.column)), qPrintable(r.error));
            QVERIFY2(r.error.contains(QStringLiteral("GBK")), qPrintable(r.error));
        }
        // The file's only record is also its first, so its account code is judged.
        QByteArray unit = rec83();
        unit[2] = char(0x81);   // a lead byte followed by a digit is no character
        // A blank lies below 0x40, where the second bytes of code page 936 begin.
        unit[3] = char(0x20);
        QVERIFY(ParseFixedRecvFile(unit).error.contains(QStringLiteral("单位编号")));
        // 0x80 is the euro sign; FE 9F, 䶮 to GB18030, is private use to 936
        const struct {
            QByteArray name;
            QString read;
        } taken[] = {{QByteArray("AB\x80", 3), QStringLiteral("AB€")},
                     {ToGbk(QStringLiteral("王䶮")), QStringLiteral("王") + QChar(0xE863)},
                     {ToGbk(QStringLiteral("李春兰")), QStringLiteral("李春兰")}};
        // These names must not only pass but come out as the exact characters code page 936
        // assigns.
        for (const auto& c : taken) {
            const FixedRecvResult r = ParseFixedRecvFile(rec83(c.name));
            QVERIFY2(r.ok(), qPrintable(r.error));
            QCOMPARE(r.records[0].prsName, c.read);
        }
    }

    // Bytes are judged in the fields the receipt uses: the first record's
    // account code and month, every text field of the records between the
    // first and the last; the first record's other fields and the last
    // record's are shown as read.
    void text_is_judged_where_it_is_used_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");   // the start of the message, empty when read
        // Four bytes whose last two are a lead byte and a digit; field() pads them to the width of
        // the name.
        const QByteArray noGbk("\xC7\xAE\x81\x35", 4);
        const QByteArray good = rec94();
        QTest::newRow("first record's name") << (rec94("731205", "202407", noGbk) + "\r\n" + good + "\r\n" + good) << QString();
        // Four digits and the two bad bytes keep the code at six, so the record is still
        // recognised by its length.
        QTest::newRow("first record's account code")
            << (rec94("7312\x81\x35") + "\r\n" + good + "\r\n" + good) << QStringLiteral("第1条记录的单位编号");
        QTest::newRow("a stored record's name")
            << (good + "\r\n" + rec94("731205", "202407", noGbk) + "\r\n" + good) << QStringLiteral("第2条记录的姓名");
        QTest::newRow("last record's name") << (good + "\r\n" + good + "\r\n" + rec94("731205", "202407", noGbk)) << QString();
        // Record 2 has a bad name and record 3 a bad number. The message must name record 2, so
        // text has to be judged along with the numbers in file order, not in a later pass.
        QTest::newRow("a stored record's name before a bad number")
            << (good + "\r\n" + rec94("731205", "202407", noGbk) + "\r\n" + rec93("00A001") + "\r\n" + good)
            << QStringLiteral("第2条记录的姓名");
    }
    void text_is_judged_where_it_is_used()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const FixedRecvResult r = ParseFixedRecvFile(bytes);
        if (refusal.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.error));
            // An accepted file keeps all three records, including the one whose name cannot be
            // read as GBK.
            QCOMPARE(int(r.records.size()), 3);
        } else {
            QCOMPARE(int(r.problem), int(FixedRecvResult::Problem::Format));
            QVERIFY(r.records.empty());
            QVERIFY2(r.error.startsWith(refusal), qPrintable(r.error));
        }
    }

    // A pay month that is no month (yyyyMM, month 01-12) refuses the file
    // naming the record, in the first record and in the stored ones; the
    // last record's month is not used.
    void months_that_are_no_month_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");
        const QByteArray good = rec94();
        QTest::newRow("letters, first record") << (rec94("731205", "20A712") + "\r\n" + good)
                                               << QStringLiteral("第1条记录的缴费年月(第7-12列)“20A712”不是有效的年月(yyyyMM)");
        QTest::newRow("month 13, stored record") << (good + "\r\n" + rec94("731205", "202413") + "\r\n" + good)
                                                 << QStringLiteral("第2条记录的缴费年月(第7-12列)“202413”不是有效的年月(yyyyMM)");
        // A file with a single record: it is first and last at once, and its month is still
        // checked. Offset 8 is column 9 of the 83-byte layout.
        QByteArray blanks83 = rec83();
        blanks83.replace(8, 6, "      ");
        QTest::newRow("blanks, 83 bytes") << blanks83 << QStringLiteral("第1条记录的缴费年月(第9-14列)“      ”不是有效的年月(yyyyMM)");
        // Month 07 is in range here, so it is the year 0000 that causes the refusal.
        QByteArray zero93 = rec93();
        zero93.replace(38, 6, "000007");
        QTest::newRow("year 0000, 93 bytes") << (good + "\r\n" + zero93 + "\r\n" + good)
                                             << QStringLiteral("第2条记录的缴费年月(第39-44列)“000007”不是有效的年月(yyyyMM)");
        // 999999 has no valid month but passes, because it stands in the last record.
        QTest::newRow("last record") << (good + "\r\n" + good + "\r\n" + rec94("731205", "999999")) << QString();
    }
    void months_that_are_no_month()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const FixedRecvResult r = ParseFixedRecvFile(bytes);
        // Compares the whole message, so an accepted file must also leave the error empty.
        QCOMPARE(r.error, refusal);
        QCOMPARE(r.records.empty(), !refusal.isEmpty());
    }

    void fixture_of_five_records()
    {
        QFile f(TestDataPath(QStringLiteral("recv/city_5.txt")));
        // Opened without QIODevice::Text, which would turn CR LF into LF and take away the CR that
        // separates the records.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const FixedRecvResult r = ParseFixedRecvFile(f.readAll());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(int(r.records.size()), 5);
        QCOMPARE(r.records[1].prsName, QStringLiteral("李春兰"));
        QCOMPARE(r.records[1].wageTotal.toString(2), QStringLiteral("4870.50"));
        QCOMPARE(r.records[3].unitInsureCode, QStringLiteral("00731205"));
        QCOMPARE(r.records[2].unitJoin.toString(2), QStringLiteral("87.60"));
    }

    // Random bytes, truncations and byte mutations of the fixtures: never a
    // crash; a refused file gives a message and no records.
    void fuzz()
    {
        QFile f(TestDataPath(QStringLiteral("recv/city_5.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray fixture = f.readAll();
        // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
        QRandomGenerator rng(20240717);
        // A failing QVERIFY returns from the lambda only: the failure is recorded and the loops go
        // on with the next input.
        const auto check = [](const QByteArray& bytes) {
            const FixedRecvResult r = ParseFixedRecvFile(bytes);
            if (!r.ok()) {
                QVERIFY(!r.error.isEmpty());
                QVERIFY(r.records.empty());
            }
        };
        // Every length from 0 to the full fixture, which includes cuts inside a record and between
        // CR and LF.
        for (int cut = 0; cut <= fixture.size(); ++cut)
            check(fixture.left(cut));
        for (int i = 0; i < 2000; ++i) {
            QByteArray m = fixture;
            // One to four bytes are overwritten per round; the length stays the same unless a
            // changed byte adds or removes a CR as separator.
            const int changes = 1 + int(rng.bounded(4));
            for (int k = 0; k < changes; ++k)
                m[int(rng.bounded(m.size()))] = char(rng.bounded(256));
            check(m);
        }
        for (int i = 0; i < 300; ++i) {
            // Lengths run from 0 to 399, since bounded() excludes its upper limit; the empty file
            // is among the possible inputs.
            QByteArray junk(int(rng.bounded(400)), '\0');
            for (char& c : junk)
                c = char(rng.bounded(256));
            check(junk);
        }
    }
};

CORVANE_TEST_MAIN(TestFixedRecvFile)
#include "test_fixed_recv_file.moc"
