/*
 * Checks how the program's help file is opened and how failure is reported. A replaceable handler
 * takes the place of the real viewer and tells by its return value whether the file could be
 * opened. Handler and viewer state are global, so cleanup() resets both.
 */
#include "foundation/help_launcher.h"
#include "foundation/message_box.h"
#include "test_support.h"

class TestHelpLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // An empty handler brings back the default viewer, which missingFileWithTheDefaultViewer
        // relies on.
        SetHelpViewerHandler({});
        // Also needed for HelpViewerInitCount, which is expected to be 1 whatever ran before.
        ResetHelpViewer();
    }

    void opensTheProgramHelpFile()
    {
        TempProgramFolder folder;
        folder.writeFile(QStringLiteral("help.chm"), "ITSF");
        QStringList opened;
        SetHelpViewerHandler([&](const QString& f) {
            opened << f;
            return true;
        });
        ScriptedMessages msgs;
        QVERIFY(OpenProgramHelp());
        QCOMPARE(opened, QStringList{folder.file(QStringLiteral("help.chm"))});
        QCOMPARE(msgs.count(), 0);
        // a second request reuses the viewer set up by the first
        QVERIFY(ShowHtmlHelp(folder.file(QStringLiteral("help.chm"))) != 0);
        QCOMPARE(HelpViewerInitCount(), 1);
        // only "display topic" opens anything
        QCOMPARE(HtmlHelpCall(0, folder.file(QStringLiteral("help.chm")), 2, 0), quintptr(0));
        // Still two, from OpenProgramHelp and ShowHtmlHelp: the call with command 2 did not reach
        // the handler.
        QCOMPARE(opened.size(), 2);
    }

    void nothingCanOpenIt()
    {
        TempProgramFolder folder;
        SetHelpViewerHandler([](const QString&) { return false; });
        QString error;
        // ShowHtmlHelp only returns 0 and fills the error text; showing the message box is left to
        // OpenProgramHelp, tested below.
        QCOMPARE(ShowHtmlHelp(folder.file(QStringLiteral("help.chm")), &error), quintptr(0));
        QCOMPARE(error, QStringLiteral("HHCtrl.OCX 没有安装!\r 不能使用HTML帮助!"));
        ScriptedMessages msgs;
        QVERIFY(!OpenProgramHelp());
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("HHCtrl.OCX 没有安装!\r 不能使用HTML帮助!"));
        // The mask 0xF0 picks the icon bits out of the style, so the buttons are not tested here.
        QCOMPARE(msgs.last().style & 0xF0, int(MB_ICONSTOP));
    }

    void missingFileWithTheDefaultViewer()
    {
        TempProgramFolder folder;
        QString error;
        QCOMPARE(ShowHtmlHelp(folder.file(QStringLiteral("help.chm")), &error), quintptr(0));
        QCOMPARE(error, QStringLiteral("HHCtrl.OCX 没有安装!\r 不能使用HTML帮助!"));
    }
};

CORVANE_TEST_MAIN(TestHelpLauncher)
#include "test_help_launcher.moc"
