#include "foundation/table_statistics.h"

#include "foundation/id_table.h"
#include "foundation/statements.h"

#include <QSqlQuery>

bool AnalyseFilledTables(const QStringList& tables)
{
    if (!IsPostgres())
        return true;
    bool ok = true;
    for (const QString& t : tables) {
        QString error;
        ok = ExecQuiet(QStringLiteral("analyze ") + t, {}, &error) && ok;
    }
    return ok;
}

namespace {

// Those of the tables (of the current schema) that meet `condition` on their
// row of pg_class `c`, which binds `value`, in the caller's own spelling.
// Names are kept in lower case by the server.
bool tablesWhere(const QStringList& tables, const QString& condition, const QVariant& value, QStringList* out)
{
    SqlParams params;
    for (const QString& t : tables)
        params << t.toLower();
    params << value;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString error;
    if (!OpenQuery(q,
                   QStringLiteral("select c.relname from pg_class c where c.relkind='r' and "
                                  "c.relnamespace=current_schema()::regnamespace and c.relname in (%1) and (%2)")
                       .arg(BoundMarks(tables.size()), condition),
                   params, &error, true))
        return false;
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    for (const QString& t : tables)
        if (found.contains(t.toLower()))
            *out << t;
    return true;
}

}  // namespace

bool AnalyseFilledTables(const QStringList& tables, int rowsWritten)
{
    if (!IsPostgres() || tables.isEmpty())
        return true;
    QStringList due;
    // grown by a tenth or more: the count of the last analysis at most ten
    // times what the step wrote (none: never analysed, reltuples < 0)
    return tablesWhere(tables, QStringLiteral("c.reltuples<=?"), 10.0 * rowsWritten, &due) && AnalyseFilledTables(due);
}

bool AnalyseOutdated(const QStringList& tables)
{
    if (!IsPostgres() || tables.isEmpty())
        return true;
    QStringList due;
    // never analysed (reltuples < 0), or the file's size, the server's own
    // count of the pages now, read without a scan, past the factor times the
    // pages its last analysis (or vacuum) saw
    return tablesWhere(tables,
                       QStringLiteral("c.reltuples<0 or pg_relation_size(c.oid)>? * greatest(c.relpages,1) * "
                                      "current_setting('block_size')::bigint"),
                       kOutgrownFactor, &due) &&
           AnalyseFilledTables(due);
}
