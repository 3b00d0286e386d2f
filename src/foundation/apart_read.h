#pragma once
#include "foundation/statements.h"

#include <QMutex>
#include <QString>
#include <functional>

class QSqlQuery;
struct sqlite3;

// Stops a read apart from another thread at once (the statement running
// ends with an error, its rows no longer stepped).
class TApartInterrupt
{
public:
    void Interrupt();

private:
    friend bool ReadApart(const QString&, const QString&, const SqlParams&, const std::function<bool(QSqlQuery&)>&,
                          QString*, TApartInterrupt*);
    void attach(sqlite3* handle);
    QMutex m_mutex;
    sqlite3* m_handle = nullptr;
    bool m_interrupted = false;
};

// A read of the window's list done on a thread of its own, on a connection
// of its own cloned from the named one (SQLite: the last committed state of
// the file; the pinyin collation registered), so that the window answers
// while it runs and its own connection holds no read. `take` steps the rows
// of the statement run and answers whether it took them all. The connection
// is closed and let go before it returns; false (and the error) when the
// statement did not run, `take` failed or the read was interrupted.
// Usable only where the window's connection sees nothing the file does not
// (SQLite, outside a transaction): ReadApartUsable() tells.
bool ReadApart(const QString& connection, const QString& sql, const SqlParams& params,
               const std::function<bool(QSqlQuery&)>& take, QString* error, TApartInterrupt* interrupt = nullptr);
bool ReadApartUsable();

// Runs `job` on the program's kept reader: a thread whose connection of its
// own stays open between reads (a new connection reads the database's
// schema first, some milliseconds), so that a list read there gives its
// first rows as soon as the statement does. False, and `job` not run, when
// the reader is busy with another read (the caller then reads on a thread
// of its own) for longer than `waitMs`. The reader ends with the program.
bool RunOnKeptReader(std::function<void()> job, int waitMs = 0);
