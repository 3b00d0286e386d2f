#include "foundation/apart_read.h"

#include "foundation/collation.h"
#include "foundation/data_module.h"
#include "foundation/engine_handle.h"
#include "foundation/transactions.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <memory>
#include <sqlite3.h>

void TApartInterrupt::Interrupt()
{
    QMutexLocker lock(&m_mutex);
    m_interrupted = true;
    if (m_handle)
        sqlite3_interrupt(m_handle);
}

void TApartInterrupt::attach(sqlite3* handle)
{
    QMutexLocker lock(&m_mutex);
    m_handle = handle;
    if (handle && m_interrupted)
        sqlite3_interrupt(handle);
}

namespace {
// Counts the program's connections made anew (a reconnect, another
// database, a database restored): the kept reader's connection is not
// used across one.
std::atomic<int> g_connections{0};
void connectionReset() { ++g_connections; }

// On the kept reader's thread: the connection kept open between its reads.
thread_local bool t_keep = false;
thread_local QString t_kept;      // its name
thread_local QString t_keptFrom;  // what it was cloned from (database, options)

// What a connection cloned from the named one opens (its settings read
// from a closed copy: the named one belongs to the window's thread).
QString cloneSource(const QString& connection)
{
    const QString probe = QStringLiteral("corvane_apart_probe_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    QString source;
    {
        const QSqlDatabase from = QSqlDatabase::cloneDatabase(connection, probe);
        source = from.driverName() + QLatin1Char('|') + from.databaseName() + QLatin1Char('|') + from.connectOptions()
                 + QLatin1Char('|') + QString::number(g_connections.load());
    }
    QSqlDatabase::removeDatabase(probe);
    return source;
}

void dropKept()
{
    if (t_kept.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(t_kept, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(t_kept);
    t_kept.clear();
    t_keptFrom.clear();
}

class KeptReader
{
public:
    static KeptReader& instance()
    {
        static KeptReader* reader = [] {
            auto* r = new KeptReader;
            // (ended while the program's objects are still there)
            qAddPostRoutine([] { instance().quit(); });
            return r;
        }();
        return *reader;
    }
    bool run(std::function<void()> job, int waitMs)
    {
        QMutexLocker lock(&m_mutex);
        // a read let go a moment ago ends at once: waited for
        QDeadlineTimer deadline(waitMs);
        while (!m_quitting && (m_job || m_busy))
            if (!m_idle.wait(&m_mutex, deadline))
                break;
        if (m_quitting || m_job || m_busy)
            return false;
        if (!m_thread) {
            m_thread.reset(QThread::create([this] { loop(); }));
            m_thread->start();
        }
        m_job = std::move(job);
        m_wake.wakeAll();
        return true;
    }

private:
    void loop()
    {
        t_keep = true;
        for (;;) {
            std::function<void()> job;
            {
                QMutexLocker lock(&m_mutex);
                while (!m_job && !m_quitting)
                    m_wake.wait(&m_mutex);
                if (!m_job)
                    break;
                job = std::move(m_job);
                m_job = nullptr;
                m_busy = true;
            }
            job();
            QMutexLocker lock(&m_mutex);
            m_busy = false;
            m_idle.wakeAll();
        }
        dropKept();
    }
    void quit()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_quitting = true;
            m_wake.wakeAll();
        }
        if (m_thread)
            m_thread->wait();
    }
    QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_idle;
    std::function<void()> m_job;
    bool m_busy = false;
    bool m_quitting = false;
    std::unique_ptr<QThread> m_thread;
};
}  // namespace

bool RunOnKeptReader(std::function<void()> job, int waitMs)
{
    return KeptReader::instance().run(std::move(job), waitMs);
}

bool ReadApartUsable()
{
    static const bool watched = [] {
        AddStatementCacheResetHook(&connectionReset);
        return true;
    }();
    Q_UNUSED(watched);
    return !InTransaction() && Connection().driverName() == QLatin1String("QSQLITE");
}

bool ReadApart(const QString& connection, const QString& sql, const SqlParams& params,
               const std::function<bool(QSqlQuery&)>& take, QString* error, TApartInterrupt* interrupt)
{
    const QString name = QStringLiteral("corvane_apart_%1").arg(quintptr(QThread::currentThreadId()), 0, 16);
    bool ok = false;
    QString failure;
    // the kept reader keeps its connection while it is cloned from the same
    const QString from = t_keep ? cloneSource(connection) : QString();
    if (t_keep && from != t_keptFrom)
        dropKept();
    {
        const bool kept = t_keep && !t_kept.isEmpty();
        QSqlDatabase db = kept ? QSqlDatabase::database(t_kept, false) : QSqlDatabase::cloneDatabase(connection, name);
        if (!kept && !db.open()) {
            failure = db.lastError().text();
        } else {
            if (!kept) {
                RegisterPinyinCollation(db);
                // the kept reader's connection reads as the program's does,
                // with a page cache of its size (a connection of one read
                // would only fill it)
                if (t_keep)
                    QSqlQuery(db).exec(QLatin1String(kSqliteCacheSizePragma));
            }
            if (interrupt)
                interrupt->attach(SqliteHandle(db));
            {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                ok = q.prepare(sql);
                if (ok) {
                    for (int i = 0; i < params.size(); ++i)
                        q.bindValue(i, params.at(i));
                    ok = q.exec();
                }
                if (ok)
                    ok = take(q) && !q.lastError().isValid();
                if (!ok)
                    failure = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("interrupted");
                q.finish();
            }
            if (interrupt)
                interrupt->attach(nullptr);
            if (t_keep && !kept) {
                t_kept = name;
                t_keptFrom = from;
            } else if (!t_keep) {
                db.close();
            }
        }
    }
    if (!t_keep)
        QSqlDatabase::removeDatabase(name);
    else if (t_kept.isEmpty())
        QSqlDatabase::removeDatabase(name);   // (did not open)
    if (error)
        *error = failure;
    return ok;
}
