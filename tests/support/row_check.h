#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The check of row keys that runs during every test: every write of a row of
// a guarded table (rowowners::Owners()) made on the program's connection
// must be made holding that row's own key, whatever route it takes (the
// statement helpers, the record writer, the bulk path, the shared grid, a
// window). A write that does not is printed ("ROW CHECK FAIL: ...", naming
// the test, the table, the row's owner, the statement and the keys held)
// and fails the test process. Writes made under a rowowners::WriterScope
// (an exempt writer, the schema work, SetupRows) pass.
//
// PostgreSQL: statement-level triggers on the guarded tables look for the
// owner's advisory lock in pg_locks, once per owner of the statement's rows,
// and raise a warning the test process reads from the connection's notices;
// they act only on a session that turned the check on (the test process's
// program connection), so that the programs a test starts and the bench
// programs pass untouched. SQLite: temporary triggers on the program's
// connection only call a function registered there, over the keys reported
// (RecordStepKey) since its transaction began.

// Sets the hooks for the test process (RunCorvaneTest calls it with the
// test's name, which the printed violations carry).
void InstallRowCheck(const QString& testName);

// Puts the check's functions and triggers into a PostgreSQL database (the
// template the tests copy; a database that lacks them gets them when the
// program connects to it). True on SQLite.
bool InstallRowCheckObjects(QSqlDatabase& db, QString* error);

// The violations found so far in this process, one line each.
const QStringList& RowCheckViolations();
// Forgets them (the check's own test, after it looked at them).
void ClearRowCheckViolations();
