/*
 * Tests the card reader logic against a simulated reader that records its calls and gives scripted
 * answers. cardBlock builds the bytes a card would deliver, and the tests decode them directly or
 * through a whole read pass. Script sets an answer for a named call, and the tests count on it
 * being used up by that call, after which the reader succeeds again. The order of the steps within
 * portDialogRules and readPass therefore matters. Stored port and settings outlive a single call,
 * so init gives each slot a new program folder and default settings.
 */
#include "foundation/app_path.h"
#include "foundation/ini_file.h"
#include "recruitment/logic/id_card_reader.h"
#include "test_support.h"

#include <QFile>

// The identity-card reader without a device: code texts, the card block, the
// port dialog's rules and the read pass, all through the simulated reader.
namespace card_reader_test {

// A card's 256-byte text block: each field UTF-16LE, padded with blanks.
QByteArray cardBlock(const QStringList& fields)
{
    // Widths are in bytes, two for each character, so the name's 30 bytes hold 15 characters. They
    // add up to 220.
    static const int widths[] = {30, 2, 4, 16, 70, 36, 30, 16, 16};
    QByteArray block;
    for (int i = 0; i < 9; ++i) {
        // The last argument cuts a text that is too long, so a field can't push the later ones out
        // of place. A field missing from the list becomes blanks.
        QString f = fields.value(i).leftJustified(widths[i] / 2, QLatin1Char(' '), true);
        for (QChar c : f) {
            // The low byte goes first, as UTF-16LE demands, whatever the byte order of the
            // machine.
            block.append(char(c.unicode() & 0xff));
            block.append(char(c.unicode() >> 8));
        }
    }
    // Zeros fill the remaining 36 bytes up to 256.
    block.append(QByteArray(256 - block.size(), '\0'));
    return block;
}

// The texts stand in the order of the widths above. Sex and nation are codes here, and the dates
// have no separators; decoding turns them into readable text.
const QStringList kCard{QStringLiteral("陈晓雯"),   QStringLiteral("2"),        QStringLiteral("03"),
                        QStringLiteral("19900314"), QStringLiteral("郑州市金水区花园路12号"), QStringLiteral("410105199003140026"),
                        QStringLiteral("郑州市公安局金水分局"), QStringLiteral("20180502"), QStringLiteral("长期")};

}  // namespace card_reader_test

using namespace card_reader_test;

class TestCardReader : public QObject
{
    Q_OBJECT
    std::unique_ptr<TempProgramFolder> folder;

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<TempProgramFolder>();
        // ReaderSettings() returns the shared settings by reference. Without this reset, the
        // interval and baud rate that portDialogRules leaves there would reach later slots.
        ReaderSettings() = TReaderSettings();
    }
    void cleanup() { folder.reset(); }

    // Qt Test runs codeTexts once for each row filled in here, pairing the two slots by the _data
    // ending.
    void codeTexts_data()
    {
        QTest::addColumn<bool>("photo");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("reader 102") << false << 102 << " AM_V没经过授权，无法使用!";
        QTest::newRow("reader 144") << false << 144 << " 操作成功!";
        // A code without a text of its own is named by its number, so 77 shows up at the end.
        QTest::newRow("reader 77") << false << 77 << " 未知错误，错误返回值77";
        QTest::newRow("photo -2") << true << -2 << " wlt文件后缀错误!";
        QTest::newRow("photo -7") << true << -7 << " 错误类型：未知错误!返回值-7";
        QTest::newRow("photo 1") << true << 1 << " 错误类型：未知错误!返回值1";
    }
    void codeTexts()
    {
        QFETCH(bool, photo);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(photo ? CardDll::PhotoResultText(code) : CardDll::ReaderResultText(code), text);
    }

    void nations_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        // Codes 1 to 56 have names. The values just outside, 0 and 57, and a negative one must
        // give an empty text, not read past the table.
        for (auto [code, name] : std::initializer_list<std::pair<int, const char*>>{
                 {0, ""}, {1, "汉"}, {3, "回"}, {41, "塔吉克"}, {43, "乌孜别克"}, {56, "基诺"}, {57, ""}, {-1, ""}})
            QTest::newRow(qPrintable(QString::number(code))) << code << QString::fromUtf8(name);
    }
    void nations()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(CardDll::NationName(code), name);
    }

    // The card's fields, the validity text, and damaged blocks.
    void cardBlockDecodes()
    {
        TCardBaseMsg m = DecodeCardBaseMsg(cardBlock(kCard));
        QCOMPARE(m.name, QStringLiteral("陈晓雯"));
        QCOMPARE(m.sex, QStringLiteral("女"));
        QCOMPARE(m.nation, QStringLiteral("回"));
        QCOMPARE(m.birthday, QStringLiteral("1990-03-14"));
        QCOMPARE(m.address, QStringLiteral("郑州市金水区花园路12号"));
        QCOMPARE(m.code, QStringLiteral("410105199003140026"));
        QCOMPARE(m.authority, QStringLiteral("郑州市公安局金水分局"));
        QCOMPARE(m.Validity(), QStringLiteral("2018年05月02日 到 长期"));
        // Two dates are both written out, while 长期 in the case above is not a date and passes
        // through unchanged.
        QCOMPARE(CardValidityText(QStringLiteral("20180502"), QStringLiteral("20380502")),
                 QStringLiteral("2018年05月02日 到 2038年05月02日"));
        QStringList man = kCard;
        man[1] = QStringLiteral("1");
        man[2] = QStringLiteral("57");
        m = DecodeCardBaseMsg(cardBlock(man));
        QCOMPARE(m.sex, QStringLiteral("男"));
        QCOMPARE(m.nation, QString());
        // Nothing at all, too few bytes, and the full length holding only zeros: each must give
        // empty fields.
        for (const QByteArray& damaged : {QByteArray(), QByteArray(100, '\xff'), QByteArray(256, '\0')}) {
            m = DecodeCardBaseMsg(damaged);
            QVERIFY(m.name.isEmpty() && m.code.isEmpty() && m.birthday.isEmpty());
        }
    }

    // The port dialog's OK: ranges, the port stored before the reader is
    // tried, no baud calls for USB, the serial port's baud rate.
    void portDialogRules()
    {
        auto reader = std::make_shared<SimulatedReader>();
        // Nothing is stored in the new folder, so the default handed in comes back. The value -1
        // serves below as the sign that no port was saved.
        QCOMPARE(StoredReaderPort(-1), -1);
        // These are positions in the port list, not port numbers: position 7 is stored as 1002 and
        // position 2 as 3.
        const auto usb2 = 7, com3 = 2;
        TPortOutcome out = ConfirmReaderPort(*reader, {QStringLiteral("150"), QString(), QStringLiteral("115200"), 0});
        QCOMPARE(out.message, QStringLiteral("读卡轮循时间为200毫秒-10秒"));
        QCOMPARE(ReaderSettings().ReaderPollInterval, 0);
        // The number is too large for a 32-bit int and must get the range message as well, not
        // wrap round to a value that might pass.
        out = ConfirmReaderPort(*reader, {QStringLiteral("99999999999999"), QString(), QStringLiteral("115200"), 0});
        QCOMPARE(out.message, QStringLiteral("读卡轮循时间为200毫秒-10秒"));
        // An empty interval is accepted and becomes 300, as the setting shows below; the rate of
        // 300 is then what gets refused.
        out = ConfirmReaderPort(*reader, {QString(), QStringLiteral("300"), QStringLiteral("115200"), 0});
        QCOMPARE(out.message, QStringLiteral("速率在100-256之间"));
        QCOMPARE(ReaderSettings().ReaderPollInterval, 300);   // taken before the rate's check
        QCOMPARE(StoredReaderPort(-1), -1);
        QVERIFY(reader->Calls().isEmpty());

        // 200 and 256 are the lowest interval and the highest rate, and both pass. The baud rate
        // is left empty, which a USB port allows.
        out = ConfirmReaderPort(*reader, {QStringLiteral("200"), QStringLiteral("256"), QString(), usb2});
        QVERIFY(out.done);
        QCOMPARE(out.message, QStringLiteral("打开读卡器端口成功!"));
        QCOMPARE(StoredReaderPort(-1), 1002);
        QCOMPARE(reader->Calls(), (QStringList{QStringLiteral("OpenPort 1002"), QStringLiteral("ClosePort 1002")}));

        reader->ClearCalls();
        // The other two limits, 10000 and 100, pass as well. A serial port needs a baud rate, and
        // its absence is noticed before the port is stored, so 1002 stays.
        out = ConfirmReaderPort(*reader, {QStringLiteral("10000"), QStringLiteral("100"), QString(), com3});
        QCOMPARE(out.message, QStringLiteral("请选择波特率！"));
        QCOMPARE(StoredReaderPort(-1), 1002);
        reader->Script(QStringLiteral("GetCOMBaud"), {5});
        out = ConfirmReaderPort(*reader, {QString(), QString(), QStringLiteral("9600"), com3});
        QCOMPARE(out.message, QStringLiteral("请检查端口选择是否正确!"));
        QVERIFY(out.error && !out.done);
        // The port is already 3 although the reader did not answer, so the choice survives a
        // failed try.
        QCOMPARE(StoredReaderPort(-1), 3);
        QCOMPARE(IniFile(GetAppPath() + QStringLiteral("ConnKind.ini")).ReadString(QStringLiteral("kind"),
                                                                                     QStringLiteral("CurReaderComPort"), QString()),
                 QStringLiteral("3"));
        reader->Script(QStringLiteral("SetCOMBaud"), {33});
        out = ConfirmReaderPort(*reader, {QString(), QString(), QStringLiteral("9600"), com3});
        QCOMPARE(out.message, QStringLiteral("设置串口波特率失败! 接收业务终端的命令错误，包括命令中的各种数值或逻辑搭配错误!"));
        // The scripted 33 was used up by the call before, so the same input now succeeds.
        out = ConfirmReaderPort(*reader, {QString(), QString(), QStringLiteral("9600"), com3});
        QVERIFY(out.done);
        QCOMPARE(ReaderSettings().ReaderBaud, 9600);
        QVERIFY(reader->Calls().contains(QStringLiteral("SetCOMBaud 3 115200 9600")));
        QVERIFY(QFile::permissions(GetAppPath() + QStringLiteral("ConnKind.ini")) & QFileDevice::ReadOwner);
        // The settings file must be readable by its owner and not by other users.
        QVERIFY(!(QFile::permissions(GetAppPath() + QStringLiteral("ConnKind.ini")) & QFileDevice::ReadOther));
    }

    // One pass: the search's wait only once the interval is set, the
    // failures' statuses, the photo files.
    void readPass()
    {
        SimulatedReader reader;
        reader.cardBlock = cardBlock(kCard);
        reader.photoBlock = QByteArray(1024, 'w');
        reader.bitmap = PictureBytes(4, 4, "BMP");
        TReaderSettings settings;
        settings.ReaderPort = 1001;
        // An answer of 128 to the search does not end the pass: the reading goes on and the result
        // is still 0.
        reader.Script(QStringLiteral("StartFindIDCard"), {128});
        TCardPass pass = ReadCardPass(reader, settings);
        QCOMPARE(pass.result, 0);
        QVERIFY(!reader.Calls().join(QLatin1Char(',')).contains(QStringLiteral("Wait")));
        QCOMPARE(pass.card.name, QStringLiteral("陈晓雯"));
        QCOMPARE(pass.statuses.constLast(), QStringLiteral("读卡信息成功"));
        QVERIFY(reader.Calls().contains(QStringLiteral("GetBmp 1")));
        // picture.wlt must hold the photo block unchanged, byte for byte; the decoded picture goes
        // to the separate file that pass.bitmapFile names.
        QFile wlt(GetAppPath() + QStringLiteral("picture.wlt"));
        QVERIFY(wlt.open(QIODevice::ReadOnly));
        QCOMPARE(wlt.readAll(), reader.photoBlock);
        QFile bmp(pass.bitmapFile);
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        QCOMPARE(bmp.readAll(), reader.bitmap);

        reader.ClearCalls();
        settings.ReaderPollInterval = 300;
        settings.ReaderPort = 3;
        reader.Script(QStringLiteral("StartFindIDCard"), {128});
        // With this scripted failure the pass stops before the fields are filled. The calls before
        // it show the wait of 300 following the first search.
        reader.Script(QStringLiteral("ReadBaseMsg"), {65});
        pass = ReadCardPass(reader, settings);
        QCOMPARE(pass.result, -1);
        QVERIFY(!pass.fieldsRead);
        QCOMPARE(pass.statuses.constLast(), QStringLiteral("读卡失败，请再次放卡重试"));
        QCOMPARE(reader.Calls().mid(0, 2), (QStringList{QStringLiteral("StartFindIDCard 3"), QStringLiteral("Wait 300")}));

        // The answer 145 for the additional information is no failure, so the pass goes on to the
        // photo.
        reader.Script(QStringLiteral("ReadNewAppMsg"), {145});
        reader.Script(QStringLiteral("GetBmp"), {-4});
        pass = ReadCardPass(reader, settings);
        QCOMPARE(pass.result, -1);
        // photoDecoded says that the decoder was called, not that it succeeded: it is true here
        // while photoCode holds its -4.
        QVERIFY(pass.fieldsRead && pass.photoDecoded);
        QCOMPARE(pass.photoCode, -4);
        // The second argument follows the port: 2 for serial port 3, and 1 for port 1001 above.
        QVERIFY(reader.Calls().contains(QStringLiteral("GetBmp 2")));
        // Unlike 145, the answer 64 ends the pass before the photo, but the fields read earlier
        // are kept.
        reader.Script(QStringLiteral("ReadNewAppMsg"), {64});
        pass = ReadCardPass(reader, settings);
        QCOMPARE(pass.statuses.constLast(), QStringLiteral("读取卡内追加信息失败，请重新放卡......"));
        QVERIFY(pass.fieldsRead && !pass.photoDecoded);

        // An empty text means the reader is ready. Each script below spoils one further step, and
        // the message names that step.
        QCOMPARE(ReaderStartProblem(reader, 3), QString());
        reader.Script(QStringLiteral("GetSAMIDToStr"), {1});
        QCOMPARE(ReaderStartProblem(reader, 3), QStringLiteral("安全模块序列号: 无效"));
        reader.Script(QStringLiteral("GetSAMStatus"), {96});
        QCOMPARE(ReaderStartProblem(reader, 3), QStringLiteral("安全模块状态: 失败"));
        reader.Script(QStringLiteral("OpenPort"), {1});
        QCOMPARE(ReaderPortProblem(reader, 3), QStringLiteral("打开读卡器端口失败,进入系统后请首先配置端口! 端口号不合法!"));
    }

    // The device adapter says when its libraries are missing.
    void missingLibrariesAreSaid()
    {
        auto device = NewDeviceReader(GetAppPath() + QStringLiteral("none/libsdtapi.so"), QString());
        QVERIFY(!device->ReaderPresent());
        QVERIFY(!device->DecoderPresent());
        QCOMPARE(device->OpenPort(1001), 1);
        QByteArray text, photo;
        // 144 is the reader's code for success, so any other value tells the caller that nothing
        // was read.
        QVERIFY(device->ReadBaseMsg(1001, &text, &photo) != 144);
    }
};

CORVANE_TEST_MAIN(TestCardReader)
#include "test_card_reader.moc"
