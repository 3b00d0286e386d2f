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

// Those of the tables whose row count the server holds at `most` or fewer
// (or none: never analysed, reltuples < 0), in the caller's own spelling.
// Names are kept in lower case by the server.
bool tablesCountedAtMost(const QStringList& tables, double most, QStringList* out)
{
    SqlParams params;
    for (const QString& t : tables)
        params << t.toLower();
    params << most;
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString error;
    if (!OpenQuery(q,
                   QStringLiteral("select c.relname from pg_class c where c.relkind='r' and "
                                  "c.relnamespace=current_schema()::regnamespace and c.relname in (%1) and "
                                  "(c.reltuples<0 or c.reltuples<=?)")
                       .arg(BoundMarks(tables.size())),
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
    // times what the step wrote
    return tablesCountedAtMost(tables, 10.0 * rowsWritten, &due) && AnalyseFilledTables(due);
}

bool AnalyseNeverAnalysed(const QStringList& tables)
{
    if (!IsPostgres() || tables.isEmpty())
        return true;
    QStringList due;
    return tablesCountedAtMost(tables, -1, &due) && AnalyseFilledTables(due);
}
