#include "test_checks.h"

#include "foundation/list_cursor.h"
#include "grid_check.h"
#include "row_check.h"
#include "stepping_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest/QtTest>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kWorkerLog = "CORVANE_TEST_CHECK_LOG";
const char* const kListPieceRows = "CORVANE_LIST_PIECE_ROWS";

struct ChecksProcess {
    QString name;
    QString log;          // the file the workers write to
    bool worker = false;  // started by a test (the file is the test's)
};

ChecksProcess& process()
{
    static ChecksProcess p;
    return p;
}

void appendToLog(const QStringList& lines)
{
    const ChecksProcess& p = process();
    if (lines.isEmpty() || p.log.isEmpty())
        return;
    QFile f(p.log);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    for (const QString& line : lines)
        f.write((p.name + QStringLiteral(": ") + line).toUtf8() + '\n');
}

void reportAtExit() { ReportTestCheckFailures(); }

}  // namespace

void InstallTestChecks(const QString& processName)
{
    ChecksProcess& p = process();
    p.name = processName;
    p.log = qEnvironmentVariable(kWorkerLog);
    p.worker = !p.log.isEmpty();
    if (!p.worker) {
        // a file of this test process's own, inherited by the programs it starts
        p.log = QDir(QDir::tempPath()).filePath(QStringLiteral("corvane-test-checks-%1.log").arg(QCoreApplication::applicationPid()));
        QFile::remove(p.log);
        qputenv(kWorkerLog, QFile::encodeName(p.log));
    }
    // every list of the tests reads in pieces of a few rows (on SQLite), so
    // that the checks see what the program does between them; the programs
    // the test starts inherit it
    if (qEnvironmentVariableIsEmpty(kListPieceRows))
        qputenv(kListPieceRows, "3");
    ListCursor::ForgetOpenedInTransaction();
    InstallRowCheck(processName);
    InstallSteppingCheck(processName);
    InstallGridCheck(processName);
    if (p.worker)
        std::atexit(reportAtExit);
}

int ReportTestCheckFailures()
{
    QStringList summary;
    // Every write of a guarded row was made holding the row's own key.
    if (const qsizetype n = RowCheckViolations().size(); n > 0)
        summary << QStringLiteral("%1 write(s) of guarded rows without the row's key (ROW CHECK FAIL above)").arg(n);
    // Every window flow of every test reads its lists outside transactions:
    // inside one a list would read all its rows at once.
    if (const int n = ListCursor::OpenedInTransaction(); n > 0)
        summary << QStringLiteral("%1 list(s) opened inside a transaction (see the warnings above)").arg(n);
    // No write began while a read of the program's connection still stepped.
    if (const qsizetype n = SteppingCheckViolations().size(); n > 0)
        summary << QStringLiteral("%1 write(s) or read(s) begun while a read of the connection still stepped (STEPPING CHECK FAIL above)").arg(n);
    // No grid's rows were read again while it held what the clerk typed.
    if (const qsizetype n = GridCheckViolations().size(); n > 0)
        summary << QStringLiteral("%1 grid(s) read again holding unsettled edits (GRID CHECK FAIL above)").arg(n);
    for (const QString& line : summary)
        std::fprintf(stderr, "FAIL!  : %s\n", line.toUtf8().constData());
    int failed = int(summary.size());
    if (process().worker) {
        appendToLog(summary);
        return failed;
    }
    // what the programs the test started found
    const QStringList told = TakeWorkerCheckFailures();
    for (const QString& line : told)
        std::fprintf(stderr, "FAIL!  : in a program the test started: %s\n", line.toUtf8().constData());
    if (!told.isEmpty())
        ++failed;
    return failed;
}

void TellTestCheckFailure(const QString& line)
{
    if (process().worker)
        appendToLog({line});
}

QStringList TakeWorkerCheckFailures()
{
    const ChecksProcess& p = process();
    if (p.worker || p.log.isEmpty())
        return {};
    QFile f(p.log);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    f.close();
    QFile::remove(p.log);
    return lines;
}

int RunTestUnderChecks(int argc, char** argv, QObject* test, const QString& processName)
{
    InstallTestChecks(processName);
    int rc = QTest::qExec(test, argc, argv);
    if (ReportTestCheckFailures() > 0 && rc == 0)
        rc = 1;
    return rc;
}
