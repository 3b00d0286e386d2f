/*
 * Starts other programs without waiting, tells whether a process still runs and finds a tool's
 * file. A replacement starter or running check, when set, is asked instead of the system.
 */
#include "foundation/program_start.h"

#include "foundation/app_path.h"

#include <QFile>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace {
ProgramStarter& starter()
{
    static ProgramStarter s;
    return s;
}
ProgramRunningCheck& runningCheck()
{
    static ProgramRunningCheck c;
    return c;
}
}  // namespace

void SetProgramStarter(ProgramStarter s) { starter() = std::move(s); }
void SetProgramRunningCheck(ProgramRunningCheck check) { runningCheck() = std::move(check); }

bool StartDetachedProgram(const QString& program, const QStringList& args, qint64* pid)
{
    if (pid)
        *pid = 0;
    if (starter()) {
        // Made-up IDs start at 100001 and rise only when a successful start asks for one.
        static qint64 madeUp = 100000;
        const bool ok = starter()(program, args);
        if (ok && pid)
            *pid = ++madeUp;
        return ok;
    }
    return QProcess::startDetached(program, args, QString(), pid);
}

bool ProgramRunning(qint64 pid)
{
    // On POSIX systems, kill() with 0 or a negative ID addresses a group of processes, not one.
    if (pid <= 0)
        return false;
    if (runningCheck())
        return runningCheck()(pid);
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return false;
    // With a zero timeout this only asks: a process handle is signalled once the process has
    // ended.
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
#else
    // a detached program is no child of ours: once it ends, its ID is free
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

QString ToolPath(const QString& baseName)
{
    // The bare name wins when both files exist.
    for (const QString& name : {baseName, baseName + QStringLiteral(".exe")}) {
        const QString path = GetAppPath() + name;
        if (QFile::exists(path))
            return path;
    }
    return QString();
}
