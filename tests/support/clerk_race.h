#pragma once
// Two (or more) clerks at two workstations: one worker process each, all
// released at the same moment, each printing one line per step or round.
#include "test_paths.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

struct Clerk {
    int exitCode = -1;
    QStringList lines;   // one line per step or round, as the worker printed it
    QString errors;      // every message box the clerk saw
    // The lines that are `what` or start with it and a blank.
    int said(const QString& what) const
    {
        int n = 0;
        for (const QString& l : lines)
            n += l == what || l.startsWith(what + QLatin1Char(' '));
        return n;
    }
};

// Starts `program` once per argument list (command first) as
// <command> <connection> <start ms> <extra...> <rest of the list>; every
// clerk starts at the same moment, or delays[i] milliseconds later.
inline std::vector<Clerk> RunClerks(const QString& program, const QString& cs, const std::vector<QStringList>& argLists,
                                    const QStringList& extra = {}, const std::vector<int>& delays = {})
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 4000;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (size_t i = 0; i < argLists.size(); ++i) {
        const QStringList& args = argLists[i];
        const qint64 own = start + (i < delays.size() ? delays[i] : 0);
        auto p = std::make_unique<QProcess>();
        p->start(TestProgramPath(program), QStringList{args.first(), cs, QString::number(own)} + extra + args.mid(1));
        procs.push_back(std::move(p));
    }
    std::vector<Clerk> out;
    for (auto& p : procs) {
        Clerk c;
        if (p->waitForFinished(240000) && p->exitStatus() == QProcess::NormalExit)
            c.exitCode = p->exitCode();
        c.lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        c.errors = QString::fromUtf8(p->readAllStandardError());
        out.push_back(c);
    }
    return out;
}

// What a clerk did, for a failing check.
inline QString DescribeClerk(const Clerk& c, int lineChars = 1500, int errorChars = 1500)
{
    return QStringLiteral("exit %1, %2 lines: %3 %4")
        .arg(c.exitCode)
        .arg(c.lines.size())
        .arg(c.lines.join(QLatin1Char('|')).left(lineChars), c.errors.left(errorChars));
}
