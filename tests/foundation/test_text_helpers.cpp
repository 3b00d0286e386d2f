/*
 * Checks the foundation text functions: delimited lists, padding and type tests, identity numbers,
 * month arithmetic on yyyymm text, and the decoding of GBK bytes. Table-driven tests come in
 * pairs: the slot whose name ends in _data fills the rows, and QtTest runs its partner once per
 * row, where QFETCH reads the columns by name. A renamed slot or column must therefore change on
 * both sides. The tests share no state, so each can run alone.
 */
#include "foundation/dialect.h"
#include "foundation/sys_para.h"
#include "foundation/text_codec.h"
#include "foundation/text_helpers.h"
#include "test_support.h"

class TestTextHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void delimitedLists()
    {
        // Empty items are not counted, so "a//c" gives 2 and the trailing slash of "a/b/" adds
        // nothing.
        QCOMPARE(CountItems(QStringLiteral("a/b/c"), QStringLiteral("/")), 3);
        QCOMPARE(CountItems(QStringLiteral("a//c"), QStringLiteral("/")), 2);
        QCOMPARE(CountItems(QStringLiteral("a/b/"), QStringLiteral("/")), 2);
        QCOMPARE(CountItems(QStringLiteral("   "), QStringLiteral("/")), 0);
        QCOMPARE(CountItems(QStringLiteral("U00001"), QStringLiteral("/")), 1);
        // SplitStr keeps empty items and leading spaces, so its list can be longer than CountItems
        // reports; an empty input still yields one empty string.
        QCOMPARE(SplitStr(QStringLiteral("a/ b//c"), QStringLiteral("/")),
                 QStringList({"a", " b", "", "c"}));
        QCOMPARE(SplitStr(QString(), QStringLiteral("/")), QStringList({""}));
        // Positions count from 1. One past the last item gives an empty string, and text without
        // the delimiter is item 1 as a whole.
        QCOMPARE(GetDelimitedItem(QStringLiteral("A12-00041"), QStringLiteral("-"), 1), QStringLiteral("A12"));
        QCOMPARE(GetDelimitedItem(QStringLiteral("A12-00041"), QStringLiteral("-"), 2), QStringLiteral("00041"));
        QCOMPARE(GetDelimitedItem(QStringLiteral("a-b-c"), QStringLiteral("-"), 4), QString());
        // With the last argument true, the result runs from item 2 to the end, delimiters
        // included.
        QCOMPARE(GetDelimitedItem(QStringLiteral("a-b-c"), QStringLiteral("-"), 2, true), QStringLiteral("b-c"));
        QCOMPARE(GetDelimitedItem(QStringLiteral("abc"), QStringLiteral("-"), 1), QStringLiteral("abc"));
        QCOMPARE(GetDelimitedItem(QStringLiteral("abc"), QStringLiteral("-"), 2), QString());
    }

    void smallTextHelpers()
    {
        // Blank text counts as absent, but text with content comes back with its spaces untouched.
        QCOMPARE(NvlStr(QStringLiteral("   "), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(NvlStr(QStringLiteral(" x "), QStringLiteral("d")), QStringLiteral(" x "));
        QCOMPARE(IIFStr(true, "a", "b"), QStringLiteral("a"));
        QCOMPARE(IntToZeroStr(7, 3), QStringLiteral("007"));
        // The width is a minimum: a longer number is not cut.
        QCOMPARE(IntToZeroStr(1234, 3), QStringLiteral("1234"));
        QCOMPARE(ZeroPadStr(QStringLiteral("12"), 5), QStringLiteral("00012"));
        QVERIFY(IsFloatStr(QStringLiteral("12.5")));
        QVERIFY(!IsFloatStr(QStringLiteral("12,5x")));
        QVERIFY(IsIntStr(QStringLiteral("-42")));
        QVERIFY(!IsIntStr(QStringLiteral("4.2")));
        QVERIFY(IsDateStr(QStringLiteral("2008-5-6")));
        // February has 29 days in 2008, so the 30th fails on the calendar and not on its shape.
        QVERIFY(!IsDateStr(QStringLiteral("2008-02-30")));
        QCOMPARE(FieldTypeName(QMetaType::QString), QStringLiteral("Str"));
        // Doubles are reported as "Int", while LongLong has no name and gives an empty string.
        QCOMPARE(FieldTypeName(QMetaType::Double), QStringLiteral("Int"));
        QCOMPARE(FieldTypeName(QMetaType::QDateTime), QStringLiteral("Date"));
        QCOMPARE(FieldTypeName(QMetaType::LongLong), QString());
    }

    void identityNumbers_data()
    {
        QTest::addColumn<QString>("id15");
        QTest::addColumn<QString>("id18");
        QTest::addColumn<QString>("birthday");
        // Widening puts 19 before the two-digit year and appends a check character: 110105 680305
        // 123 becomes 110105 19680305 123, then 2.
        QTest::newRow("born 1968-03-05") << "110105680305123" << "110105196803051232" << "1968-03-05";
        // This row and the next differ only in the last digit: their weighted sums, 123 and 121,
        // leave 2 and 0 modulo 11, written as X and 1.
        QTest::newRow("check character X") << "110105490101003" << "11010519490101003X" << "1949-01-01";
        QTest::newRow("check character 1") << "110105490101002" << "110105194901010021" << "1949-01-01";
    }
    void identityNumbers()
    {
        QFETCH(QString, id15);
        QFETCH(QString, id18);
        QFETCH(QString, birthday);
        QCOMPARE(IDCard15To18(id15), id18);
        QCOMPARE(IDCard18To15(id18), id15);
        QCOMPARE(GetBirthdayByIDCard(id15), birthday);
        QCOMPARE(GetBirthdayByIDCard(id18), birthday);
    }

    void identityNumberEdges()
    {
        QCOMPARE(IDCard15To18(QString()), QString());
        QCOMPARE(IDCard18To15(QString()), QString());
        // Text of 17 characters is neither form and passes through unchanged.
        QCOMPARE(IDCard15To18(QStringLiteral("12345678901234567")), QStringLiteral("12345678901234567"));
        bool ok = true;
        // The length is right but the last place holds a letter; ok starts true, so the false must
        // come from this call.
        IDCard15To18(QStringLiteral("11010568030512A"), &ok);
        QVERIFY(!ok);
        QCOMPARE(GetBirthdayByIDCard(QStringLiteral("123")), QString());
        // calendar-year boundaries: born 31 December, one year older on 1 January
        QCOMPARE(AgeOnDate(QStringLiteral("110105200812311233"), QDate(2009, 1, 1)), 1);
        QCOMPARE(AgeOnDate(QString(), QDate(2009, 1, 1)), 0);
        AgeOnDate(QStringLiteral("110105196813011233"), QDate(2009, 1, 1), &ok);
        QVERIFY(!ok);
    }

    void months_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("year end") << "200812" << 1 << "200901";
        QTest::newRow("back over year") << "200801" << -1 << "200712";
        QTest::newRow("zero") << "200805" << 0 << "200805";
        // 25 months are two years and one month, giving 201006; in the next row, 17 back is 200705
        // and then five more, 200612.
        QTest::newRow("many") << "200805" << 25 << "201006";
        QTest::newRow("back many") << "200805" << -17 << "200612";
        QTest::newRow("empty") << "" << 1 << "";
        // Month 13 is refused with an empty result, not rolled over into the next year.
        QTest::newRow("month 13") << "200813" << 1 << "";
    }
    void months()
    {
        QFETCH(QString, month);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(IncMonthStr(month, count), expected);
    }

    void monthCounts()
    {
        QCOMPARE(MonthCount(QStringLiteral("200801"), QStringLiteral("200803")), QStringLiteral("3"));
        QCOMPARE(MonthCount(QStringLiteral("200801"), QStringLiteral("200801")), QStringLiteral("1"));
        QCOMPARE(MonthCount(QStringLiteral("200711"), QStringLiteral("200802")), QStringLiteral("4"));
        // The count is the difference plus one, as both ends are included: 200711 to 200802 is 3 +
        // 1 = 4, and this reversed range is -2 + 1 = -1.
        QCOMPARE(MonthCount(QStringLiteral("200803"), QStringLiteral("200801")), QStringLiteral("-1"));
        QCOMPARE(MonthCount(QString(), QStringLiteral("200801")), QStringLiteral("1"));
        QCOMPARE(IncMonthStr(QStringLiteral("200805"), QStringLiteral("x")), QString());
        QCOMPARE(SqlBoolValue(QStringLiteral("true")), QStringLiteral("1"));
        QCOMPARE(SqlBoolValue(QStringLiteral("yes")), QStringLiteral("0"));
    }

    // The agencies' files are read by the GBK code page (936): 0x80 is the
    // euro sign, A2 E3 (the euro to GB18030) private use; sequences 936 does
    // not take are refused, GB18030's four-byte ones among them.
    void agencyTextByCodePage936_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("text");
        QTest::newRow("euro") << QByteArray("\x80") << true << QStringLiteral("€");
        QTest::newRow("A2E3") << QByteArray("\xA2\xE3") << true << QString(QChar(0xE76C));
        QTest::newRow("two-byte name") << ToGbk(QStringLiteral("李春兰")) << true << QStringLiteral("李春兰");
        QTest::newRow("ascii") << QByteArray("AB 12") << true << QStringLiteral("AB 12");
        QTest::newRow("four-byte 𠮷") << ToGbk(QStringLiteral("𠮷")) << false << QString();
        QTest::newRow("four-byte U+9FA6") << QByteArray("\x82\x35\x8F\x33") << false << QString();
        // 0x81 opens a two-byte sequence, but 0x35 lies below 0x40, the lowest second byte GBK
        // allows.
        QTest::newRow("lead and digit") << QByteArray("\x81\x35") << false << QString();
        // One incomplete sequence refuses the whole input, although the A before it is readable.
        QTest::newRow("lead at the end") << QByteArray("A\xC0") << false << QString();
    }
    void agencyTextByCodePage936()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, taken);
        QFETCH(QString, text);
        // Checked first, so that a missing codec fails here and cannot pass for a refusal in the
        // rows that expect one.
        QVERIFY(GbkCodecAvailable());
        QString read;
        QCOMPARE(DecodeGbk(bytes, &read), taken);
        if (taken)
            QCOMPARE(read, text);
    }
};

CORVANE_TEST_MAIN(TestTextHelpers)
#include "test_text_helpers.moc"
