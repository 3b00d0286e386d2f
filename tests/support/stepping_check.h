#pragma once
#include <QString>
#include <QStringList>

// The check of reads left stepping that runs during every test (SQLite): a
// statement of the program's connection that has begun to return rows and
// was neither read to its end nor finished holds the connection on the state
// of the database it began in, and a write made meanwhile is refused at once
// or, worse, another workstation's rows stay unseen. So whenever the program
// begins a transaction, or writes in autocommit, while another statement of
// its connection still steps, the check prints "STEPPING CHECK FAIL: ..."
// (naming the test, the write and the statement still stepping) and fails the
// test process. A read begun meanwhile outside a transaction fails it too
// ("stale read=..."): it joins the old state of the one still stepping. It runs where the engine starts the write, after the
// program's own settling of its lists, so that it names what the settling
// does not know. A test's own reads are finished (read to their end, or their
// query finished or gone) before it calls the program.
void InstallSteppingCheck(const QString& testName);

// A read a test holds open on purpose, to show that a step works beside one
// (its statement's text, as prepared): while this lives the check tells it
// apart from the program's reads and passes it.
class TestReadHeldOpen
{
public:
    explicit TestReadHeldOpen(const QString& sql);
    ~TestReadHeldOpen();
    TestReadHeldOpen(const TestReadHeldOpen&) = delete;
    TestReadHeldOpen& operator=(const TestReadHeldOpen&) = delete;

private:
    QString m_sql;
};

// The violations found so far in this process, one line each.
const QStringList& SteppingCheckViolations();
// Forgets them (the check's own test, after it looked at them).
void ClearSteppingCheckViolations();
