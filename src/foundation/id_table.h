#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// "?,?,…": the marks of n values bound to one statement, for a short list.
QString BoundMarks(qsizetype n);

// Ids handed to one statement through an indexed temporary table written in
// bulk, inside the caller's transaction: a statement of thousands of bound
// ids costs both engines more than its rows (SQLite looks each bound name up
// among all the others; PostgreSQL plans and ships the long list). Used as
// "... and ID in (select ID from <table>)"; the table is dropped before the
// transaction ends (a kept one would only grow on the server: nothing cleans
// up temporary tables a connection keeps). The table name comes from code.
namespace idtable {
bool Write(const QString& table, const QList<QVariant>& ids, QString* error);
bool Write(const QString& table, const std::vector<qlonglong>& ids, QString* error);
bool Drop(const QString& table, QString* error);
}  // namespace idtable
