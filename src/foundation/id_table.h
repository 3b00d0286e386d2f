#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// "?,?,…": the marks of n values bound to one statement, for a short list.
QString BoundMarks(qsizetype n);

// A temporary table that carries rows to one statement, empty: made once per
// connection and emptied, never dropped (SQLite refuses to drop a table while
// any statement of the connection is still open, as a window's grid keeps
// one). `columns` is the table's column list, "ID bigint, Val text"; the name
// and the columns come from code. Each statement runs through `exec`, which
// says what a failure tells the caller.
using ScratchExec = bool (*)(const QString& sql, const QList<QVariant>& params, QString* error);
bool OpenScratchTable(const QString& table, const QString& columns, QString* error, ScratchExec exec);
// Empties such a table so that its pages are given back: on PostgreSQL a
// deleted row keeps its space until a vacuum, which never comes to a
// temporary table and cannot run inside a transaction, so a table emptied
// by delete grew with every use in a long connection; a truncate is undone
// with the transaction like a delete. Every emptying of a kept table goes
// through it.
bool EmptyScratchTable(const QString& table, QString* error, ScratchExec exec);

// Ids handed to one statement through an indexed temporary table written in
// bulk, inside the caller's transaction: a statement of thousands of bound
// ids costs both engines more than its rows (SQLite looks each bound name up
// among all the others; PostgreSQL plans and ships the long list). Used as
// "... and ID in (select ID from <table>)". The table is made once per
// connection and never dropped (SQLite refuses a drop while a statement of
// the connection is open, as a window's grid keeps one): Write empties it
// before it writes, and Drop empties it before the transaction ends, so that
// a kept table does not grow. The table name comes from code.
namespace idtable {
bool Write(const QString& table, const QList<QVariant>& ids, QString* error);
bool Write(const QString& table, const std::vector<qlonglong>& ids, QString* error);
// The same for text keys (person numbers): the table's ID is text. A table
// holds one kind of key: give text keys a table of their own.
bool Write(const QString& table, const QStringList& ids, QString* error);
// Empties the table (the name stays for the callers' sake: the ids are gone).
bool Drop(const QString& table, QString* error);
}  // namespace idtable
