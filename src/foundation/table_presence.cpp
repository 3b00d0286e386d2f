/*
 * Reads the connected database's table names afresh on each call, in lower case, and looks the
 * asked names up in that set.
 */
#include "foundation/table_presence.h"

#include "foundation/statements.h"

#include <QSet>
#include <QSqlDatabase>

namespace {

QSet<QString> databaseTables()
{
    QSet<QString> names;
    // QSql::Tables leaves out views and system tables.
    for (const QString& t : Connection().tables(QSql::Tables))
        names.insert(t.toLower());
    return names;
}

}  // namespace

bool TableExists(const QString& table)
{
    return databaseTables().contains(table.toLower());
}

QStringList PresentTables(const QStringList& tables)
{
    // One read serves the whole list.
    const QSet<QString> names = databaseTables();
    QStringList present;
    for (const QString& t : tables)
        if (names.contains(t.toLower()))
            present << t;
    return present;
}
