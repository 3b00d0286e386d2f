#pragma once
// Two (or more) clerks at two workstations: one worker process each. The
// clerks wait for each other, never for a clock: a worker says "@ready" on
// standard output once it is connected and has read what it decides on, then
// waits for a line on standard input; the test releases all of them the
// moment all are ready (RunClerks), or one at a time (ClerkRace). A worker
// may also stop inside its step ("@held <tag>", clerk_worker_start.h) until
// the test lets it go on. Lines that start with '@' are this exchange; every
// other line is what the clerk said, one per step or round.
#include "foundation/data_module.h"
#include "test_paths.h"

#include <QDateTime>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include <algorithm>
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

// The clerks of one run, and how many of its rounds really raced: a round
// overlapped when every clerk taking part began it before any of them had
// finished it. A clerk who says "<r> idle" in a round sits it out and does
// not count; a round with fewer than two clerks taking part is no race.
struct ClerkRun : std::vector<Clerk> {
    int rounds = 0;
    int overlapped = 0;
};

// One clerk's round: from his release to his next "@ready" (or his end).
struct ClerkSpan {
    qint64 began = 0, finished = 0;
    bool idle = false;   // he said he sat the round out
};

// Counts into run the rounds raced by the clerks' spans (round r of each
// clerk is his r-th span) and how many of them overlapped.
inline void CountRaceOverlaps(const std::vector<std::vector<ClerkSpan>>& clerks, ClerkRun& run)
{
    size_t rounds = 0;
    for (const auto& spans : clerks)
        rounds = std::max(rounds, spans.size());
    for (size_t r = 0; r < rounds; ++r) {
        qint64 lastBegin = 0, firstEnd = 0;
        int taking = 0;
        for (const auto& spans : clerks) {
            if (r >= spans.size() || spans[r].idle)
                continue;
            ++taking;
            lastBegin = std::max(lastBegin, spans[r].began);
            firstEnd = firstEnd == 0 ? spans[r].finished : std::min(firstEnd, spans[r].finished);
        }
        if (taking < 2)
            continue;
        ++run.rounds;
        run.overlapped += lastBegin <= firstEnd;
    }
}

// Clerks started together and released by the test. Each clerk runs
// `program` with <command> <connection> <extra...> <rest of its list>.
class ClerkRace
{
public:
    ClerkRace(const QString& program, const QString& cs, const std::vector<QStringList>& argLists,
              const QStringList& extra = {})
        : m_cs(cs)
    {
        for (const QStringList& args : argLists) {
            auto w = std::make_unique<Worker>();
            w->proc.start(TestProgramPath(program), QStringList{args.first(), cs} + extra + args.mid(1));
            m_workers.push_back(std::move(w));
        }
    }
    ~ClerkRace()
    {
        for (auto& w : m_workers) {
            if (w->proc.state() != QProcess::NotRunning) {
                w->proc.kill();
                w->proc.waitForFinished(5000);
            }
        }
        // a session left on the test database would hold up its drop
        const QString name = QStringLiteral("clerk_race_watch");
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    ClerkRace(const ClerkRace&) = delete;
    ClerkRace& operator=(const ClerkRace&) = delete;

    int size() const { return int(m_workers.size()); }
    bool isWaiting(int i) const { return m_workers[i]->waiting; }

    // Until clerk i waits at its start ("@ready") or inside its step
    // ("@held"), or has ended; true when it waits.
    bool waitWaiting(int i, int timeoutMs = 240000)
    {
        (void)QTest::qWaitFor([&] { return pump(), m_workers[i]->waiting || ended(i); }, timeoutMs);
        return m_workers[i]->waiting;
    }
    // Until clerk i waits again; true when it is held inside its step with
    // `tag` (any tag when empty), false when it came to its next round or
    // ended without that hold.
    bool waitHeld(int i, const QString& tag = QString(), int timeoutMs = 240000)
    {
        (void)QTest::qWaitFor([&] { return pump(), m_workers[i]->waiting || ended(i); }, timeoutMs);
        return heldAt(i, tag);
    }
    // Lets clerk i go on from where it waits.
    void release(int i)
    {
        Worker& w = *m_workers[i];
        if (!w.waiting)
            return;
        w.waiting = false;
        w.held.clear();
        w.proc.write("go\n");
        w.proc.waitForBytesWritten(5000);
    }
    // Until clerk i is held inside its step (true), or waits for a lock of
    // the server, has come to its next round or has ended (false).
    bool waitHeldOrBlocked(int i, int timeoutMs = 240000)
    {
        Worker& w = *m_workers[i];
        (void)QTest::qWaitFor([&] { return pump(), w.waiting || ended(i) || (w.pid > 0 && waitsForLock(w.pid)); }, timeoutMs);
        return heldAt(i, QString());
    }
    // Until clerk i waits for a lock of the server (PostgreSQL: the worker
    // told its session at "@ready"), waits at its next barrier, or has ended.
    // On SQLite, where a waiting writer cannot be seen, until it has begun.
    void waitBlockedOrPast(int i, int timeoutMs = 240000)
    {
        Worker& w = *m_workers[i];
        (void)QTest::qWaitFor(
            [&] {
                pump();
                if (w.waiting || ended(i))
                    return true;
                if (w.pid <= 0)
                    return w.began > 0;
                return waitsForLock(w.pid);
            },
            timeoutMs);
    }
    // Until clerk i has ended.
    bool waitEnded(int i, int timeoutMs = 240000)
    {
        (void)QTest::qWaitFor([&] { return pump(), ended(i); }, timeoutMs);
        return ended(i);
    }
    // Releases every clerk each time all that have not ended wait, until all
    // have ended; then what each said.
    ClerkRun finish(int timeoutMs = 240000)
    {
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
        while (QDateTime::currentMSecsSinceEpoch() < deadline) {
            pump();
            bool allEnded = true, allWaiting = true;
            for (int i = 0; i < size(); ++i) {
                allEnded = allEnded && ended(i);
                allWaiting = allWaiting && (ended(i) || m_workers[i]->waiting);
            }
            if (allEnded)
                break;
            if (allWaiting) {
                for (int i = 0; i < size(); ++i)
                    release(i);
                continue;
            }
            for (auto& w : m_workers) {
                if (w->proc.state() != QProcess::NotRunning && w->proc.waitForReadyRead(20))
                    break;
            }
        }
        ClerkRun out;
        for (int i = 0; i < size(); ++i) {
            Worker& w = *m_workers[i];
            if (w.proc.state() != QProcess::NotRunning) {
                w.proc.kill();
                w.proc.waitForFinished(5000);
            }
            pump();
            Clerk c;
            if (w.proc.exitStatus() == QProcess::NormalExit && w.endedAt > 0)
                c.exitCode = w.proc.exitCode();
            c.lines = w.said;
            c.errors = QString::fromUtf8(w.proc.readAllStandardError());
            out.push_back(c);
        }
        countOverlaps(out);
        return out;
    }

private:
    struct Worker {
        QProcess proc;
        QByteArray pending;
        QStringList said;
        bool waiting = false;
        QString held;
        qint64 pid = 0;
        qint64 began = 0, endedAt = 0;
        bool idle = false;                // said "<r> idle" in the round now running
        std::vector<ClerkSpan> spans;     // each round
    };

    bool ended(int i) const { return m_workers[i]->endedAt > 0; }
    bool heldAt(int i, const QString& tag) const
    {
        const Worker& w = *m_workers[i];
        return w.waiting && !w.held.isEmpty() && (tag.isEmpty() || w.held == tag);
    }

    // Reads what every worker printed since the last call.
    void pump()
    {
        for (auto& wp : m_workers) {
            Worker& w = *wp;
            w.pending += w.proc.readAllStandardOutput();
            int nl;
            while ((nl = w.pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(w.pending.left(nl)).trimmed();
                w.pending.remove(0, nl + 1);
                take(w, line);
            }
            if (w.endedAt == 0 && w.proc.state() == QProcess::NotRunning) {
                w.pending += w.proc.readAllStandardOutput();
                if (!w.pending.trimmed().isEmpty())
                    take(w, QString::fromUtf8(w.pending).trimmed());
                w.pending.clear();
                w.endedAt = QDateTime::currentMSecsSinceEpoch();
                closeRound(w, w.endedAt);
                w.waiting = false;
            }
        }
    }
    void take(Worker& w, const QString& line)
    {
        if (line.isEmpty())
            return;
        if (line.startsWith(QLatin1String("@ready"))) {
            const QStringList f = line.split(QLatin1Char(' '));
            closeRound(w, f.value(1).toLongLong());
            if (f.size() > 2)
                w.pid = f.value(2).toLongLong();
            w.waiting = true;
        } else if (line.startsWith(QLatin1String("@held"))) {
            w.held = line.mid(5).trimmed();
            if (w.held.isEmpty())
                w.held = QStringLiteral("held");
            w.waiting = true;
        } else if (line.startsWith(QLatin1String("@began"))) {
            w.began = line.section(QLatin1Char(' '), 1, 1).toLongLong();
        } else {
            if (w.began > 0 && line.section(QLatin1Char(' '), 1, 1) == QLatin1String("idle"))
                w.idle = true;
            w.said << line;
        }
    }
    static void closeRound(Worker& w, qint64 at)
    {
        if (w.began > 0)
            w.spans.push_back({w.began, at > 0 ? at : QDateTime::currentMSecsSinceEpoch(), w.idle});
        w.began = 0;
        w.idle = false;
    }
    void countOverlaps(ClerkRun& run) const
    {
        std::vector<std::vector<ClerkSpan>> clerks;
        for (const auto& w : m_workers)
            clerks.push_back(w->spans);
        CountRaceOverlaps(clerks, run);
    }
    // Whether the clerk's session waits for a lock another session holds,
    // read through a connection of the race's own.
    bool waitsForLock(qint64 pid)
    {
        const QString name = QStringLiteral("clerk_race_watch");
        if (!QSqlDatabase::contains(name)) {
            QString err;
            if (!OpenConnection(name, m_cs, 30, &err))
                return false;
        }
        QSqlQuery q(QSqlDatabase::database(name));
        q.prepare(QStringLiteral("select count(*) from pg_locks where pid=? and not granted"));
        q.addBindValue(pid);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }

    QString m_cs;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

// Prints how many of a run's rounds overlapped, with the test's name.
inline void ReportOverlap(const ClerkRun& run, const char* what = nullptr)
{
    qInfo("%s: %d of %d rounds overlapped", what ? what : QTest::currentTestFunction(), run.overlapped, run.rounds);
}

// Starts `program` once per argument list (command first) as
// <command> <connection> <extra...> <rest of the list>; the clerks are
// released together each time all of them wait, and the run reports how many
// rounds overlapped.
inline ClerkRun RunClerks(const QString& program, const QString& cs, const std::vector<QStringList>& argLists,
                          const QStringList& extra = {})
{
    ClerkRace race(program, cs, argLists, extra);
    ClerkRun run = race.finish();
    ReportOverlap(run);
    return run;
}

// As RunClerks, but in every round the clerks `first` go ahead alone until
// each is held inside its step (ClerkHold), or waits for a lock another
// first clerk holds; then the others are released,
// and once each of them waits for a lock (PostgreSQL), has begun (SQLite) or
// is past, the first ones go on. A first clerk that is refused before its
// hold simply ends its round. Both orders of a pair: run it twice with
// `first` swapped. On SQLite a held clerk keeps the file's write lock, so
// hold there only clerks whose others may wait for it (one pair a run).
inline ClerkRun RunClerksHeld(const QString& program, const QString& cs, const std::vector<QStringList>& argLists,
                              const std::vector<int>& first, const QStringList& extra = {})
{
    ClerkRace race(program, cs, argLists, extra);
    const auto isFirst = [&](int i) { return std::find(first.begin(), first.end(), i) != first.end(); };
    for (;;) {
        bool any = false;
        for (int i = 0; i < race.size(); ++i)
            any = race.waitWaiting(i) || any;
        if (!any)
            break;
        std::vector<int> held;
        for (int i : first) {
            if (!race.isWaiting(i))
                continue;
            race.release(i);
            if (race.waitHeldOrBlocked(i))
                held.push_back(i);
        }
        for (int i = 0; i < race.size(); ++i)
            if (!isFirst(i))
                race.release(i);
        for (int i = 0; i < race.size(); ++i)
            if (!isFirst(i))
                race.waitBlockedOrPast(i);
        for (int i : held)
            race.release(i);
        // the round ends when every clerk waits for the next or has ended
    }
    ClerkRun run = race.finish();
    ReportOverlap(run);
    return run;
}

// Every clerk ran `rounds` rounds and saw no message box, each round saying
// "<i> stored" or "<i> refused <message>" with a message of `refusals`;
// else false, with what the first other clerk did in *why.
inline bool RanEveryRound(const ClerkRun& run, int rounds, const QStringList& refusals, QString* why);

// The three ways a pair of clerks goes in each round: the first held inside
// his step until the second waits for him (or is past), the second so held,
// or both released together.
enum class ClerkOrder { FirstHeld, SecondHeld, Together };
inline constexpr ClerkOrder kClerkOrders[] = {ClerkOrder::FirstHeld, ClerkOrder::SecondHeld, ClerkOrder::Together};

// A pair of clerks, each argument list a command and its targets: "hold"
// goes after the command of the clerk held in `order`, "go" after the other
// (the worker holds a "hold" clerk inside his step each round).
inline ClerkRun RunClerkPair(const QString& program, const QString& cs, const QStringList& first, const QStringList& second,
                             ClerkOrder order)
{
    const auto with = [](const QStringList& args, bool hold) {
        return QStringList{args.value(0), hold ? QStringLiteral("hold") : QStringLiteral("go")} + args.mid(1);
    };
    const std::vector<QStringList> args{with(first, order == ClerkOrder::FirstHeld), with(second, order == ClerkOrder::SecondHeld)};
    if (order == ClerkOrder::Together)
        return RunClerks(program, cs, args);
    return RunClerksHeld(program, cs, args, {order == ClerkOrder::FirstHeld ? 0 : 1});
}

// A pair of the program's steps (corvane_step_worker): a few rounds in each
// order, more on PostgreSQL, where row locks and snapshots give more ways to
// meet.
inline int StepPairRounds(bool postgres) { return postgres ? 3 : 2; }

inline ClerkRun RunStepClerkPair(const QString& cs, const QStringList& first, const QStringList& second, ClerkOrder order)
{
    return RunClerkPair(QStringLiteral("corvane_step_worker"), cs, first, second, order);
}

// A month of its own for each run (one order of a pair) and round:
// 202001, 202002 … for the first run, 202101 … for the second.
inline QString RaceMonth(int run, int round)
{
    return QStringLiteral("20%1%2").arg(20 + run).arg(round + 1, 2, 10, QLatin1Char('0'));
}

// What a clerk did, for a failing check.
inline QString DescribeClerk(const Clerk& c, int lineChars = 1500, int errorChars = 1500)
{
    return QStringLiteral("exit %1, %2 lines: %3 %4")
        .arg(c.exitCode)
        .arg(c.lines.size())
        .arg(c.lines.join(QLatin1Char('|')).left(lineChars), c.errors.left(errorChars));
}

inline bool RanEveryRound(const ClerkRun& run, int rounds, const QStringList& refusals, QString* why)
{
    for (const Clerk& c : run) {
        bool ok = c.exitCode == 0 && c.lines.size() == rounds && c.errors.trimmed().isEmpty();
        for (const QString& l : c.lines)
            ok = ok && (l.section(QLatin1Char(' '), 1, 1) == QLatin1String("stored") ||
                        refusals.contains(l.section(QLatin1Char(' '), 2)));
        if (!ok) {
            *why = DescribeClerk(c);
            return false;
        }
    }
    return true;
}
