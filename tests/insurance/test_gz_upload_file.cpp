/*
 * Feeds hand-built rows to WriteGZUploadFile and compares the bytes, count and error it returns,
 * then passes such a result on to GZUploadMessage. The data table pins the record layout byte for
 * byte; the other slots cover rows left out, refusal of a whole batch, and the file name.
 */
#include "insurance/logic/gz_upload_file.h"
#include "test_support.h"

namespace {
GZUploadRow row(const QString& code, const QString& prs, const QString& basic, const QString& state = QString())
{
    GZUploadRow r;
    r.prsName = QStringLiteral("张三");
    r.unitCode = code;
    r.sendMonth = QStringLiteral("202407");
    r.prsCode = prs;
    r.basic = Decimal::fromString(basic);
    r.state = state;
    return r;
}
}  // namespace

class TestGZUploadFile : public QObject
{
    Q_OBJECT
private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prs");
        QTest::addColumn<QString>("corp");
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QByteArray>("line");
        // Reads as 458213, 202407, 00000306, 00000000 and 004870.50: client code, month, person
        // number padded to eight, corporate number padded to eight, base padded to nine with two
        // decimals.
        QTest::newRow("leading zeros dropped") << "00458213" << "306" << "" << "4870.5"
                                               << QByteArray("4582132024070000030600000000004870.50\r\n");
        QTest::newRow("above 999999 as stored") << "12345678" << "00000306" << "" << "2500"
                                                << QByteArray("1234567820240700000306" "00000000" "002500.00\r\n");
        // The stored zero survives because the code's value, 1234567, is above 999999; 00458213 is
        // below that and loses its zeros.
        QTest::newRow("above 999999 with zeros kept") << "01234567" << "12345" << "77" << "1"
                                                      << QByteArray("0123456720240700012345" "00000077" "000001.00\r\n");
        // Padding is a minimum width, so nine digits stay nine and nothing is cut. The base is
        // rounded, 1234567.456 to 1234567.46.
        QTest::newRow("long numbers written whole") << "5" << "123456789" << "987654321" << "1234567.456"
                                                    << QByteArray("5202407123456789987654321" "1234567.46\r\n");
        QTest::newRow("empty base written as zero") << "7" << "1" << "" << ""
                                                    << QByteArray("720240700000001" "00000000" "000000.00\r\n");
    }
    void lines()
    {
        QFETCH(QString, code);
        QFETCH(QString, prs);
        QFETCH(QString, corp);
        QFETCH(QString, basic);
        QFETCH(QByteArray, line);
        GZUploadRow r = row(code, prs, basic);
        r.corpCode = corp;
        const GZUploadResult out = WriteGZUploadFile({r});
        QVERIFY2(out.ok(), qPrintable(out.error));
        QCOMPARE(out.bytes, line);
        QCOMPARE(out.written, 1);
    }

    void rows_passed_over_and_the_message()
    {
        // Of six rows, 11, 13 and 14 are written. The 减少 row drops out uncounted, while the blank
        // and the empty number make up the 2 in the message.
        const std::vector<GZUploadRow> rows{
            row("1", "11", "1"), row("1", "12", "1", QStringLiteral("减少")), row("1", " ", "1"),
            row("1", "", "1"),   row("1", "13", "1", QStringLiteral("增加")), row("1", "14", "1"),
        };
        const GZUploadResult out = WriteGZUploadFile(rows);
        QVERIFY(out.ok());
        QCOMPARE(out.written, 3);
        QCOMPARE(out.bytes.count("\r\n"), 3);
        QCOMPARE(GZUploadMessage(out),
                 QStringLiteral("成功形成上报文件共3人,另外2个人不存在个人编号，没有体现在上报文件中！"));
        QCOMPARE(GZUploadMessage(WriteGZUploadFile({row("1", "11", "1")})), QStringLiteral("成功形成上报文件共1人"));
    }

    void client_code_no_whole_number_refuses()
    {
        for (const QString& code : {QStringLiteral("12A4"), QString(), QStringLiteral("-5"), QStringLiteral("1.5")}) {
            // The good first row must not leave partial output: one bad code empties the bytes for
            // the whole batch.
            const GZUploadResult out = WriteGZUploadFile({row("1", "11", "1"), row(code, "12", "1")});
            QVERIFY2(!out.ok(), qPrintable(code));
            QVERIFY(out.error.contains(QStringLiteral("张三")));
            QVERIFY(out.error.contains(QStringLiteral("第2行")));
            QVERIFY(out.bytes.isEmpty());
        }
    }

    void file_name_sanitised()
    {
        QCOMPARE(GZUploadFileName(QStringLiteral("00458213")), QStringLiteral("GZ00458213.txt"));
        // Two dots and the slash give three underscores; backslash and colon give one each.
        QCOMPARE(GZUploadFileName(QStringLiteral("../a\\b:c")), QStringLiteral("GZ___a_b_c.txt"));
    }
};

CORVANE_TEST_MAIN(TestGZUploadFile)
#include "test_gz_upload_file.moc"
