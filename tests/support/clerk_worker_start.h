#pragma once
// The start of a clerk's worker process: the checks every test process
// runs (what they find fails the test that started the worker), every
// message box goes to standard error and is answered OK, the declared
// schemas, the operator, and the connection to the test database. The
// worker's program folder (where a step writes its log beside the program)
// is a temporary folder of its own, removed when the worker ends.
#include "foundation/app_path.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"
#include "test_checks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// 0 when connected; 101 (the workers' exit code for it) when not.
inline QString ClerkWorkerName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QLatin1Char(' ') +
           QCoreApplication::arguments().value(1);
}

inline int StartClerkWorker(const QString& cs, const QString& oprCode, const QString& oprName)
{
    InstallTestChecks(ClerkWorkerName());
    static QTemporaryDir programFolder;
    SetAppPath(programFolder.path());
    SetMsgBoxHandler([](const QString& text, const QString& caption, int) {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return int(IDOK);
    });
    RegisterAllSchemas();
    OperatorInfo.OprCode = oprCode;
    OperatorInfo.OprName = oprName;
    OperatorInfo.IfAdmin = QStringLiteral("1");
    DM = new TDM();
    QString err;
    if (!DM->Connect(cs, 30, &err)) {
        std::fprintf(stderr, "connect: %s\n", err.toUtf8().constData());
        return 101;
    }
    DBType = IsPostgres() ? DBTypeServer : DBTypeLocal;
    return 0;
}

namespace clerkworker {
// A line from the test on standard input; false when the test has gone.
inline bool awaitGo()
{
    char buf[64];
    return std::fgets(buf, sizeof buf, stdin) != nullptr;
}
inline qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }
}  // namespace clerkworker

// Says the clerk is ready (connected, and has read what he decides on) and
// waits until the test releases him with the other clerks; call it before
// each round. On PostgreSQL the line carries the session's process id, so
// that the test can see the clerk wait for a lock.
inline void ClerkReady()
{
    static qint64 pid = -1;
    if (pid < 0)
        pid = IsPostgres() ? GetValue(QStringLiteral("select pg_backend_pid()")).toLongLong() : 0;
    std::printf("@ready %lld %lld\n", static_cast<long long>(clerkworker::now()), static_cast<long long>(pid));
    std::fflush(stdout);
    if (!clerkworker::awaitGo())
        std::exit(102);
    std::printf("@began %lld\n", static_cast<long long>(clerkworker::now()));
    std::fflush(stdout);
}

// Stops the clerk inside his step, at the point named by `tag`, until the
// test lets him go on (a statement hook calls it, inside the transaction).
inline void ClerkHold(const QString& tag)
{
    std::printf("@held %s\n", tag.toUtf8().constData());
    std::fflush(stdout);
    if (!clerkworker::awaitGo())
        std::exit(102);
}
