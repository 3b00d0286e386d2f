/*
 * Tests ParsePipeRecvFile, which turns the bytes of a bar-separated GBK file into rows of a fixed
 * number of fields. A data table drives records() with one small input per case, and the later
 * tests cover a GBK character that contains the bar's byte, bytes outside the code page, a sample
 * file and random damage to it. Each test passes bytes straight to the parser and reads the
 * returned Result, so the tests share no state and can run in any order.
 */
#include "foundation/text_codec.h"
#include "insurance/logic/pipe_recv_file.h"
#include "test_support.h"

#include <QFile>
#include <QRandomGenerator>

class TestPipeRecvFile : public QObject
{
    Q_OBJECT
private slots:
    void records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");       // the row looked at
        QTest::addColumn<int>("field");     // its 1-based field
        QTest::addColumn<QString>("value");
        const QByteArray head = "h1|h2|h3\r\n";
        // Cases that expect no rows carry row -1 and field 0; records() returns before it would
        // index with them.
        QTest::newRow("header only") << QByteArray("h1|h2|h3") << 0 << -1 << 0 << QString();
        QTest::newRow("header and CRLF") << QByteArray("h1|h2\r\n") << 0 << -1 << 0 << QString();
        QTest::newRow("empty file") << QByteArray() << 0 << -1 << 0 << QString();
        QTest::newRow("one person") << head + "c|p1|u1|110|ic|e|name" << 1 << 0 << 7 << QStringLiteral("name");
        // The blank line between the two records counts as a record, so there are 3 rows and index
        // 1 is the empty one.
        QTest::newRow("empty line is an empty row") << head + "a|b|u\r\n\r\nx|y|u" << 3 << 1 << 3 << QString();
        // Field 16 lies past the 5 values given, yet it must be readable and empty because short
        // rows are padded.
        QTest::newRow("5 fields: the rest empty") << head + "c|p|u|110|ic" << 1 << 0 << 16 << QString();
        QTest::newRow("5 fields: the fifth") << head + "c|p|u|110|ic" << 1 << 0 << 5 << QStringLiteral("ic");
        QTest::newRow("20 fields: the 17th kept")
            << head + "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20" << 1 << 0 << 17 << QStringLiteral("17");
        // Fields 9, 14 and 15 come back with dashes while field 13 below keeps its slash, so the
        // replacement goes by the field's position, not by how the text looks.
        QTest::newRow("slashes in the birth date") << head + "1|2|3|4|5|6|7|8|1982/04/17" << 1 << 0 << 9
                                                   << QStringLiteral("1982-04-17");
        QTest::newRow("slashes in the work date")
            << head + "1|2|3|4|5|6|7|8|9|10|11|12|13|2004/07/01|2044/07/01" << 1 << 0 << 14 << QStringLiteral("2004-07-01");
        QTest::newRow("slashes in the retirement date")
            << head + "1|2|3|4|5|6|7|8|9|10|11|12|13|14|2044/07/01" << 1 << 0 << 15 << QStringLiteral("2044-07-01");
        QTest::newRow("a slash in the address stays") << head + ToGbk(QStringLiteral("1|2|3|4|5|6|7|8|9|10|11|12|1/2号")) << 1 << 0 << 13
                                                      << QStringLiteral("1/2号");
        // A bare CR: the byte after it, the first of the next record, is dropped.
        QTest::newRow("bare CR drops a byte") << QByteArray("head\rXc|p|u\rYd|q|u") << 2 << 1 << 1 << QStringLiteral("d");
        // The LF after b does not end the record: field 2 runs from b across the LF to c, and d
        // becomes field 3 of the same row.
        QTest::newRow("LF alone stays in the record") << QByteArray("head\r\na|b\nc|d") << 1 << 0 << 2
                                                      << QStringLiteral("b\nc");
        QTest::newRow("GBK text") << head + ToGbk(QStringLiteral("1|2|3|4|5|6|钱三")) << 1 << 0 << 7
                                  << QStringLiteral("钱三");
    }
    void records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(int, field);
        QFETCH(QString, value);
        const piperecv::Result r = piperecv::ParsePipeRecvFile(bytes);
        QCOMPARE(int(r.rows.size()), rows);
        // A file without person rows is a reported problem with its own message, not a success
        // with an empty list.
        if (rows == 0) {
            QCOMPARE(r.problem, piperecv::Result::Problem::Empty);
            QCOMPARE(r.error, QStringLiteral("接收数据为空！"));
            return;
        }
        QVERIFY(r.ok());
        for (const piperecv::Row& x : r.rows)
            QCOMPARE(int(x.fields.size()), piperecv::kFieldCount);
        // rows counts from 0 but field() from 1: row 1, field 3 is the third value of the second
        // record.
        QCOMPARE(r.rows[size_t(row)].field(field), value);
    }

    // A GBK character whose second byte is the code of "|" is no separator.
    void trail_byte_of_a_bar()
    {
        const QByteArray name = ToGbk(QStringLiteral("亅"));   // 0x81 0x7C
        // The size is checked before at(1) is read. With another encoding of the character the
        // test would prove nothing, so it is skipped.
        if (name.size() != 2 || name.at(1) != '|')
            QSKIP("the codec does not give this character a trail byte of 0x7C");
        // A split at the trail byte would leave 0x81 in field 7, nothing in field 8 and push 男
        // into field 9.
        const piperecv::Result r = piperecv::ParsePipeRecvFile("h\r\n1|2|3|4|5|6|" + name + "|" + ToGbk(QStringLiteral("男")));
        QCOMPARE(r.rows.front().field(7), QStringLiteral("亅"));
        QCOMPARE(r.rows.front().field(8), QStringLiteral("男"));
    }

    // Bytes that are no text of the GBK code page (936) refuse the file,
    // naming the person row: GB18030's four-byte characters among them.
    // What 936 takes is read as it reads it: 0x80 is the euro sign, FE 9F
    // (䶮 to GB18030) private use.
    void bytes_that_are_no_gbk_are_reported()
    {
        const QByteArray head = "h1|h2|h3\r\n";
        const QByteArray good = ToGbk(QStringLiteral("1|2|3|4|5|6|钱三")) + "\r\n";
        // The three bad records are a character outside the code page, a lead byte followed by
        // 0x35, which is no GBK trail byte, and a lead byte cut off by the line end.
        for (const QByteArray& bad : {QByteArray("1|2|3|4|5|6|\xC7\xAE") + ToGbk(QStringLiteral("𠮷")),
                                      QByteArray("1|2|3|\x81\x35"), QByteArray("1|2|3|4|5|6|\xC7")}) {
            // The bad record stands between two good ones. The message must say record 2, so the
            // header is not counted, and the good rows must not be delivered either.
            const piperecv::Result r = piperecv::ParsePipeRecvFile(head + good + bad + "\r\n" + good);
            QCOMPARE(r.problem, piperecv::Result::Problem::Format);
            QVERIFY(r.rows.empty());
            QVERIFY2(r.error.startsWith(QStringLiteral("第2条记录含有不是GBK编码的字节")), qPrintable(r.error));
        }
        const piperecv::Result r =
            piperecv::ParsePipeRecvFile(head + ToGbk(QStringLiteral("1|2|3|4|5|6|王䶮")) + "\r\n1|2|3|4|5|6|\x80");
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows.front().field(7), QStringLiteral("王") + QChar(0xE863));
        QCOMPARE(r.rows.back().field(7), QStringLiteral("€"));
    }

    void fixture()
    {
        QFile f(TestDataPath(QStringLiteral("recv/medical_4.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const piperecv::Result r = piperecv::ParsePipeRecvFile(f.readAll());
        QVERIFY(r.ok());
        QCOMPARE(int(r.rows.size()), 3);
        QCOMPARE(r.rows[0].field(piperecv::PrsCode), QStringLiteral("440303820417263"));
        QCOMPARE(r.rows[0].field(piperecv::Birthday), QStringLiteral("1982-04-17"));
        QCOMPARE(r.rows[0].field(13), QStringLiteral("长安区1/2号"));
        QCOMPARE(r.rows[1].field(piperecv::UnitInsureCode), QString());
        QCOMPARE(r.rows[2].field(piperecv::BasePay), QString());
    }

    // Whatever the input, two rules must hold: a refused file delivers no rows, and each delivered
    // row has exactly kFieldCount fields.
    void fuzz()
    {
        QFile f(TestDataPath(QStringLiteral("recv/medical_4.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray fixture = f.readAll();
        // The fixed seed gives the same inputs on each run, so a failure can be repeated.
        QRandomGenerator rng(20250601);
        // A failed QVERIFY or QCOMPARE returns from this lambda alone; the failure is recorded and
        // the loops go on with the next input.
        const auto check = [](const QByteArray& bytes) {
            const piperecv::Result r = piperecv::ParsePipeRecvFile(bytes);
            if (!r.ok())
                QVERIFY(r.rows.empty());
            for (const piperecv::Row& x : r.rows)
                QCOMPARE(int(x.fields.size()), piperecv::kFieldCount);
        };
        // The bound is inclusive: the cuts run from the empty file to the whole one, so a file may
        // end at any byte.
        for (int cut = 0; cut <= fixture.size(); ++cut)
            check(fixture.left(cut));
        for (int i = 0; i < 2000; ++i) {
            QByteArray m = fixture;
            // One to four bytes are overwritten; the same position or value may be drawn again, so
            // some copies differ in fewer places.
            const int changes = 1 + int(rng.bounded(4));
            for (int k = 0; k < changes; ++k)
                m[int(rng.bounded(m.size()))] = char(rng.bounded(256));
            check(m);
        }
        for (int i = 0; i < 300; ++i) {
            QByteArray junk(int(rng.bounded(400)), '\0');
            for (char& c : junk)
                c = char(rng.bounded(256));
            check(junk);
        }
    }
};

// The test class is declared in this source file, so its moc output has to be included below.
CORVANE_TEST_MAIN(TestPipeRecvFile)
#include "test_pipe_recv_file.moc"
