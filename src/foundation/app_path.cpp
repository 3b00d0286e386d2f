/*
 * Answers where the program's directory is and opens files or addresses with the desktop's own
 * program. Both can be redirected, by SetAppPath and SetShellOpenHandler, through function-local
 * statics that the later calls consult.
 */
#include "foundation/app_path.h"

#include "foundation/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
ShellOpenHandler& shellHandler()
{
    static ShellOpenHandler h;
    return h;
}
QString& appPathOverride()
{
    static QString p;
    return p;
}
}  // namespace

// " /opt/app " is kept as "/opt/app/". A blank path stays empty, which makes GetAppPath go back to
// the executable's directory.
void SetAppPath(const QString& path)
{
    QString p = path.trimmed();
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    appPathOverride() = p;
}

QString GetAppPath()
{
    if (!appPathOverride().isEmpty())
        return appPathOverride();
    QString p = QCoreApplication::applicationDirPath().trimmed();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

void SetShellOpenHandler(ShellOpenHandler handler) { shellHandler() = std::move(handler); }

bool IsShellAddress(const QString& fileName)
{
    return fileName.contains(QStringLiteral("://")) || fileName.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
}

static int defaultShellOpen(const QString& fileName)
{
    // Addresses skip the file check, as they name nothing on disk.
    if (!IsShellAddress(fileName)) {
        const QFileInfo fi(fileName);
        if (!fi.exists())
            return fi.absoluteDir().exists() ? 2 : 3;
    }
    // xdg-open is only started, not waited for, so 42 says nothing about whether the file was
    // shown.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {fileName}) ? 42 : 31;
}

bool ShellOpenFile(const QString& fileName)
{
    // An installed handler replaces the default entirely and must keep its convention: above 32 is
    // success, as with ShellExecute.
    const int r = shellHandler() ? shellHandler()(fileName) : defaultShellOpen(fileName);
    if (r > 32)
        return true;
    QString msg;
    switch (r) {
    case 0: msg = QStringLiteral("错误: 内存不足！"); break;
    case 2: msg = QStringLiteral("错误:没有找到文件"); break;
    case 3: msg = QStringLiteral("错误: 目录错误"); break;
    case 11: msg = QStringLiteral("错误: 错误的文件格式"); break;
    default: msg = QStringLiteral("执行") + fileName + QStringLiteral("出错！"); break;
    }
    MsgBox(msg, QCoreApplication::applicationName(), MB_OK);
    return false;
}
