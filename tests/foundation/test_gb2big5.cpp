/*
 * Checks the table-driven conversion of GB2312 bytes to Big5. A byte pair is recognised by
 * IsGBDoubleByte, turned into an index by GBCodeIndex, looked up with GB2Big5TableEntry and
 * written out by Big5CodeToStr; GB2Big5 does this for a whole text. The tests compare single
 * entries, the table's layout and complete strings.
 */
#include "foundation/gb2big5.h"
#include "test_support.h"

class TestGB2Big5 : public QObject
{
    Q_OBJECT

    static QByteArray bytes(std::initializer_list<int> b)
    {
        // Takes ints because byte values above 0x7F in a list of char would be a narrowing error
        // where char is signed.
        QByteArray r;
        for (int v : b)
            r += char(v);
        return r;
    }

private Q_SLOTS:
    void tellingRows_data()
    {
        QTest::addColumn<int>("gb");
        QTest::addColumn<int>("big5");
        QTest::newRow("ideographic space") << 0xA1A1 << 0x2020;
        QTest::newRow("、") << 0xA1A2 << 0xA142;
        QTest::newRow("ぁ (ETEN kana)") << 0xA4A1 << 0xC6E7;
        QTest::newRow("国") << 0xB9FA << 0xB0EA;
        QTest::newRow("汉") << 0xBABA << 0xBA7E;
        QTest::newRow("单") << 0xB5A5 << 0xB3E6;
        QTest::newRow("员") << 0xD4B1 << 0xADFB;
        QTest::newRow("险") << 0xCFD5 << 0xC049;
        QTest::newRow("资") << 0xD7CA << 0xB8EA;
        QTest::newRow("医") << 0xD2BD << 0xC2E5;
        QTest::newRow("错") << 0xB4ED << 0xBFF9;
        QTest::newRow("中") << 0xD6D0 << 0xA4A4;
        QTest::newRow("人") << 0xC8CB << 0xA448;
    }
    void tellingRows()
    {
        QFETCH(int, gb);
        QFETCH(int, big5);
        // Splits the code into lead and trail byte: 0xB9FA becomes B9 and FA.
        const QByteArray pair = bytes({gb >> 8, gb & 0xFF});
        QVERIFY(IsGBDoubleByte(pair));
        // Looks at the raw entry and the converted text separately, so a failure tells a wrong
        // table value from a wrong conversion.
        QCOMPARE(GB2Big5TableEntry(GBCodeIndex(pair)), quint16(big5));
        QCOMPARE(GB2Big5(pair), Big5CodeToStr(quint16(big5)));
    }

    void tableLayout()
    {
        // 87 lead bytes (A1 to F7) times 94 trail bytes (A1 to FE) make 8178 entries. The last
        // pair, F7 FE, gives 86 * 94 + 93 = 8177.
        QCOMPARE(GB2Big5TableSize, 8178);
        QCOMPARE(GBCodeIndex(bytes({0xA1, 0xA1})), 0);
        QCOMPARE(GBCodeIndex(bytes({0xF7, 0xFE})), 8177);
        QCOMPARE(GBCodeIndex(bytes({0xA1})), -1);
        // The index is plain arithmetic without a range check: 41 42 gives -9119. IsGBDoubleByte
        // has to be asked before the result is used on the table.
        QCOMPARE(GBCodeIndex(bytes({0x41, 0x42})), (0x41 - 0xA1) * 94 + (0x42 - 0xA1));
        // an empty code position of GB2312 (row 0xAA) holds two blanks
        QCOMPARE(GB2Big5TableEntry(GBCodeIndex(bytes({0xAA, 0xA1}))), quint16(0x2020));
        QCOMPARE(Big5CodeToStr(0xB0EA), bytes({0xB0, 0xEA}));
        QVERIFY(!IsGBDoubleByte(bytes({0xF8, 0xA1})));
        QVERIFY(!IsGBDoubleByte(bytes({0xA1, 0xFF})));
        QVERIFY(!IsGBDoubleByte(bytes({0xA1})));
        // 733 empty code positions and 398 of the 7445 characters hold two blanks
        int blanks = 0;
        for (int i = 0; i < GB2Big5TableSize; ++i)
            blanks += GB2Big5TableEntry(i) == 0x2020;
        // The total guards the whole table against shifted or lost entries, which the few sample
        // rows could miss.
        QCOMPARE(blanks, 733 + 398);
    }

    void convertsText_data()
    {
        QTest::addColumn<QByteArray>("gb");
        QTest::addColumn<QByteArray>("big5");
        QTest::newRow("中国") << bytes({0xD6, 0xD0, 0xB9, 0xFA}) << bytes({0xA4, 0xA4, 0xB0, 0xEA});
        QTest::newRow("ASCII kept in place") << QByteArray("A") + bytes({0xD6, 0xD0}) + QByteArray("1 b")
                                            << QByteArray("A") + bytes({0xA4, 0xA4}) + QByteArray("1 b");
        // Bytes that form no valid pair pass through unchanged, whether the text ends after the
        // lead byte or an ASCII byte follows it.
        QTest::newRow("lone lead byte at the end") << QByteArray("x") + bytes({0xD6}) << QByteArray("x") + bytes({0xD6});
        QTest::newRow("lead byte before ASCII") << bytes({0xD6, 0x41}) << bytes({0xD6, 0x41});
        QTest::newRow("no Big5 form") << bytes({0xA1, 0xA1, 0x41}) << QByteArray("  A");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void convertsText()
    {
        QFETCH(QByteArray, gb);
        QFETCH(QByteArray, big5);
        QCOMPARE(GB2Big5(gb), big5);
    }
};

CORVANE_TEST_MAIN(TestGB2Big5)
#include "test_gb2big5.moc"
