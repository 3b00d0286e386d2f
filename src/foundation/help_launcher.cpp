/*
 * Opens help files through one replaceable viewer. The program's help action asks for the default
 * topic of its own file, which goes to the installed handler or else to the desktop. A failure
 * travels back as a text, and only the outermost call shows it in a box. The handler and the
 * set-up count are shared by all callers.
 */
#include "foundation/help_launcher.h"

#include "foundation/app_path.h"
#include "foundation/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace {
struct HelpState {
    HelpViewerHandler handler;
    bool initialised = false;
    int initCount = 0;
};
HelpState& helpState()
{
    static HelpState s;
    return s;
}

bool defaultViewer(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.exists())
        return false;
    // True means that xdg-open was started, not that it found a program for the file.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fi.absoluteFilePath()});
}
}  // namespace

QString HelpNotInstalledText()
{
    return QStringLiteral("HHCtrl.OCX 没有安装!") + QLatin1Char('\r') + QStringLiteral(" 不能使用HTML帮助!");
}

void SetHelpViewerHandler(HelpViewerHandler handler) { helpState().handler = std::move(handler); }
int HelpViewerInitCount() { return helpState().initCount; }
void ResetHelpViewer()
{
    // The installed handler stays in place; only the set-up state starts again.
    helpState().initialised = false;
    helpState().initCount = 0;
}

quintptr HtmlHelpCall(quintptr caller, const QString& file, unsigned int command, quintptr data, QString* error)
{
    Q_UNUSED(caller);
    Q_UNUSED(data);
    HelpState& s = helpState();
    // The viewer is set up once, at the first request, and kept for the run.
    if (!s.initialised) {
        // This comes before the command is looked at, so a command that opens nothing counts as
        // the set-up too.
        s.initialised = true;
        ++s.initCount;
    }
    if (command != HH_DISPLAY_TOPIC)
        return 0;
    const bool opened = s.handler ? s.handler(file) : defaultViewer(file);
    if (!opened) {
        if (error)
            *error = HelpNotInstalledText();
        return 0;
    }
    return 1;
}

quintptr ShowHtmlHelp(const QString& fileName, QString* error)
{
    return HtmlHelpCall(0, fileName, HH_DISPLAY_TOPIC, 0, error);
}

QString ProgramHelpFile() { return GetAppPath() + QStringLiteral("help.chm"); }

bool OpenProgramHelp()
{
    QString error;
    if (ShowHtmlHelp(ProgramHelpFile(), &error) != 0)
        return true;
    MsgBox(error, QCoreApplication::applicationName(), MB_OK | MB_ICONSTOP);
    return false;
}
