#pragma once
#include <QStringList>

// Which of a fixed list of tables the connected database holds. Actions that
// write through a code-given list of tables (a name spread over every table
// that keeps a copy of it) skip the tables an installation does not have.

// The database has a table of this name (any letter case).
bool TableExists(const QString& table);
// The tables of `tables` that the database holds, in the given order.
QStringList PresentTables(const QStringList& tables);
