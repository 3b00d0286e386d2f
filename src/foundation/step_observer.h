#pragma once
#include <QString>

// One observer, for the tests, of what a step does on the program's
// connection: every statement it runs and every step key it takes, in the
// order they happen. None is set in the program; then a key taken costs one
// pointer test and statements nothing.
//
// Statements are seen from the engine itself, so that every route a
// statement takes is seen (the statement helpers and the prepared
// statements they keep, the record writer, the bulk path, queries an area
// runs on the connection itself): SQLite reports each statement as it
// starts (sqlite3_trace_v2), PostgreSQL's client library writes each
// message it sends into a buffer (PQtrace) that is read when a key is taken
// and at FlushStepObserver. A prepared statement's run (the driver's
// PREPARE/EXECUTE by name, or the protocol's Parse/Bind of the bulk path) is
// reported with the text it was prepared from, however long ago that was.
// The observer itself runs no statement.
enum class StepEvent { Statement, Key };
using StepObserver = void (*)(StepEvent event, const QString& text);

// Sets the observer on the program's open connection (null: removes it).
void SetStepObserver(StepObserver observer);
// Hands the statements sent so far to the observer.
void FlushStepObserver();

// A second observer, of the keys alone (the tests' check of row keys): it
// sets no trace of statements and lives beside the one above.
using StepKeyObserver = void (*)(const QString& key);
void SetStepKeyObserver(StepKeyObserver observer);

// A watcher, for the tests' checks, of every statement that starts on the
// program's SQLite connection, told the engine's handles (the connection and
// the statement); it lives beside the observer above, on the same trace. Set
// again after the connection opened anew.
struct sqlite3;
struct sqlite3_stmt;
using SqliteStatementWatcher = void (*)(sqlite3* db, sqlite3_stmt* statement);
void SetSqliteStatementWatcher(SqliteStatementWatcher watcher);

namespace stepobserver {
extern StepObserver current;
extern StepKeyObserver keys;
void keyTaken(const QString& key);
}  // namespace stepobserver

// Reports a step key taken (the step lock helpers call it where a key is
// held, also on SQLite, where the write transaction holds the database
// already).
inline void RecordStepKey(const QString& key)
{
    if (stepobserver::current || stepobserver::keys)
        stepobserver::keyTaken(key);
}
