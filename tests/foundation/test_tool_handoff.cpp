// The hand-off files of the agencies' tools and the administrator's tool
// list: what the windows write, what a tool accepts, and the file's form.
#include "foundation/app_path.h"
#include "foundation/tool_handoff.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest/QtTest>

using namespace handoff;

namespace {

// The valid baseline that the tests below use or alter. Its ids are not in numeric order, so
// comparing them after a round trip also shows that the order is kept.
ExportHandOff sample()
{
    ExportHandOff h;
    h.window = QStringLiteral("send");
    h.kind = QStringLiteral("A01");
    h.set = QStringLiteral("增加");
    h.month = QStringLiteral("202504");
    h.code = QStringLiteral("3307");
    h.subType = QStringLiteral("城镇");
    h.changeType = QStringLiteral("新增");
    h.ids = {QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("30")};
    return h;
}

// Returns a marker for a file that cannot be opened, so a missing file does not compare equal to
// an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// The first two tests work on text alone, passing sample() through FormatExportHandOff and
// ParseExportHandOff. The others touch the disk and create a TempProgramFolder first, because the
// export, receive and tool list paths are then looked up inside it.
class TestToolHandoff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHandOffReadsBackAsWritten()
    {
        const QByteArray text = FormatExportHandOff(sample());
        // The exact bytes are the contract with the tools: one key=value line per field in this
        // order, values in UTF-8, ids joined by commas.
        QCOMPARE(text, QByteArray("window=send\nkind=A01\nset=增加\nmonth=202504\ncode=3307\nsubtype=城镇\nchangetype=新增\n"
                                  "ids=12,7,30\n"));
        ExportHandOff back;
        QVERIFY(ParseExportHandOff(text, QStringLiteral("A01"), &back));
        QCOMPARE(back.set, QStringLiteral("增加"));
        QCOMPARE(back.ids, sample().ids);
        QCOMPARE(back.changeType, QStringLiteral("新增"));
        // a value keeps to its line; no rows is a valid hand-off; CR LF lines are read
        ExportHandOff odd = sample();
        // The line break is written as a space. Left in, it would start a second window line and
        // could turn "send" into "check".
        odd.subType = QStringLiteral("a\nwindow=check");
        odd.ids.clear();
        // An empty kind argument skips the comparison with the tool's own kind.
        QVERIFY(ParseExportHandOff(FormatExportHandOff(odd).replace("\n", "\r\n"), QString(), &back));
        QCOMPARE(back.window, QStringLiteral("send"));
        QCOMPARE(back.subType, QStringLiteral("a window=check"));
        // back still held 12, 7 and 30 from the first parse, so the empty list shows that parsing
        // replaces old ids.
        QVERIFY(back.ids.isEmpty());
    }

    // Each row swaps one piece of the valid text for a bad one. The from text must match what
    // FormatExportHandOff writes: if it does not, nothing is replaced, the text stays valid and
    // the row fails.
    void aToolRefusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("ownKind");
        QTest::newRow("empty file") << QByteArray("window=send\n") << QByteArray() << QString();
        // A known word with more behind it is refused, so the window is matched whole.
        QTest::newRow("window") << QByteArray("window=send") << QByteArray("window=sendall") << QString();
        QTest::newRow("kind") << QByteArray("kind=A01") << QByteArray("kind=A07") << QString();
        // The text stays valid here; the refusal comes from the tool's own kind, A03, differing
        // from the file's A01.
        QTest::newRow("another kind") << QByteArray("kind=A01") << QByteArray("kind=A01") << QStringLiteral("A03");
        QTest::newRow("set") << QByteArray("set=增加") << QByteArray("set=全部") << QString();
        QTest::newRow("month") << QByteArray("month=202504") << QByteArray("month=2025-04") << QString();
        // Each id must be a plain number, so condition text cannot travel inside the list.
        QTest::newRow("id") << QByteArray("ids=12,7,30") << QByteArray("ids=12,7 or 1=1,30") << QString();
        QTest::newRow("no code") << QByteArray("code=3307") << QByteArray("code=") << QString();
        // The whole line is removed. An ids line without values is accepted above, but the key
        // itself must be present.
        QTest::newRow("no ids") << QByteArray("ids=12,7,30\n") << QByteArray() << QString();
        QTest::newRow("a statement") << QByteArray("window=send") << QByteArray("select * from B_A01MonthPrs") << QString();
    }
    void aToolRefusesWhatItDoesNotKnow()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, ownKind);
        QByteArray text = FormatExportHandOff(sample());
        if (QByteArray(QTest::currentDataTag()) == "empty file")
            text.clear();
        else
            text.replace(from, to);
        QString why;
        // The result pointer may be null when only the verdict and the reason matter.
        QVERIFY(!ParseExportHandOff(text, ownKind, nullptr, &why));
        QVERIFY(!why.isEmpty());
        // the reason is shown to the clerk: in Chinese, not the program's English
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
        // Quoted parts are dropped first, as they may repeat Latin text from the file. In the
        // rest, three Latin letters in a row count as English, so a code such as A01 passes.
        const QString words = QString(why).remove(QRegularExpression(QStringLiteral("“[^”]*”")));
        QVERIFY2(!english.match(words).hasMatch(), qPrintable(why));
    }

    void theFilesAreReplacedWholeAndKeptPrivate()
    {
        TempProgramFolder folder;
        QString error;
        // empty before any load
        QVERIFY(WriteExportHandOff(nullptr, &error));
        QCOMPARE(QFileInfo(folder.file(QStringLiteral("IntSQL.Txt"))).size(), 0);
        const ExportHandOff h = sample();
        QVERIFY(WriteExportHandOff(&h, &error));
        QCOMPARE(readAll(ExportFilePath()), FormatExportHandOff(h));
        // The flags are tested one by one because QFile::permissions can also report the current
        // user's own flags, which would upset a comparison with an exact mask.
        const QFileDevice::Permissions mode = QFile::permissions(ExportFilePath());
        QVERIFY(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
        QVERIFY(!(mode & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther)));
        ExportHandOff read;
        QVERIFY(ReadExportHandOff(QStringLiteral("A01"), &read));
        QCOMPARE(read.ids, h.ids);
        QVERIFY(QFile::exists(ExportFilePath()));   // the tool leaves it in place
        // a folder that cannot be written says why and leaves the old file
        QVERIFY(!WriteHandOffFile(folder.file(QStringLiteral("no/such/IntSQL.Txt")), "x", &error));
        QVERIFY(!error.isEmpty());
    }

    void aReceiveToolTakesOnlyExactlyYes()
    {
        TempProgramFolder folder;
        QString error;
        QVERIFY(WriteReceiveToken(&error));
        QCOMPARE(readAll(ReceiveFilePath()), QByteArray("Yes"));
        // Taking the token deletes its file, so one token starts one run; the export file, by
        // contrast, survives being read.
        QVERIFY(TakeReceiveToken());
        QVERIFY(!QFile::exists(ReceiveFilePath()));
        QVERIFY(!TakeReceiveToken());   // a second start without a new token
        // These rule out trimming, ignoring case and matching a prefix. A refused file is left as
        // it was, not consumed.
        for (const QByteArray& other : {QByteArray("Yes\r\n"), QByteArray("yes"), QByteArray("Yess")}) {
            folder.writeFile(QStringLiteral("RecvDataState.Txt"), other);
            QVERIFY(!TakeReceiveToken());
            QCOMPARE(readAll(ReceiveFilePath()), other);
        }
    }

    void theToolListNamesExecutablesInTheProgramFolder()
    {
        TempProgramFolder folder;
        QVERIFY(ReadToolList().empty());   // no list file: no tools
        folder.writeFile(QStringLiteral("RelayerInjuryExport"), "#!/bin/sh\n");
        folder.writeFile(QStringLiteral("RelayerPensionRecv"), "#!/bin/sh\n");
        // Two of these lines survive. The comment, the blank line and the line without an equals
        // sign are skipped, as are a program that does not exist, an absolute path and a path
        // through the parent folder, even though that one ends in a valid name.
        folder.writeFile(QStringLiteral("InterfaceTools.txt"),
                         "# offered name = program\n"
                         "工伤增加人员导出=RelayerInjuryExport\n"
                         "\n"
                         "养老接收= RelayerPensionRecv \n"
                         "医疗增加人员导出=RelayerGone\n"
                         "外部程序=/bin/sh\n"
                         "上级目录=../RelayerInjuryExport\n"
                         "没有等号\n");
        const std::vector<ToolEntry> tools = ReadToolList();
        QCOMPARE(int(tools.size()), 2);
        // Entries keep the order of the list file, and the spaces around RelayerPensionRecv do not
        // stop it from being found.
        QCOMPARE(tools[0].name, QStringLiteral("工伤增加人员导出"));
        QCOMPARE(tools[0].program, QFileInfo(folder.file(QStringLiteral("RelayerInjuryExport"))).absoluteFilePath());
        QCOMPARE(tools[1].name, QStringLiteral("养老接收"));
    }
};

CORVANE_TEST_MAIN(TestToolHandoff)
#include "test_tool_handoff.moc"
