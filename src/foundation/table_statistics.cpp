#include "foundation/table_statistics.h"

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

bool AnalyseNeverAnalysed(const QStringList& tables)
{
    if (!IsPostgres() || tables.isEmpty())
        return true;
    // the server keeps the names in lower case; reltuples < 0: never
    // analysed nor vacuumed
    QStringList marks;
    SqlParams names;
    for (const QString& t : tables) {
        marks << QStringLiteral("?");
        names << t.toLower();
    }
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    QString error;
    if (!OpenQuery(q,
                   QStringLiteral("select c.relname from pg_class c where c.relkind='r' and c.reltuples<0 and "
                                  "c.relnamespace=current_schema()::regnamespace and c.relname in (%1)")
                       .arg(marks.join(QLatin1Char(','))),
                   names, &error, true))
        return false;
    QStringList stale;
    while (q.next())
        stale << q.value(0).toString();
    q.finish();
    QStringList ours;
    for (const QString& t : tables)
        if (stale.contains(t.toLower()))
            ours << t;   // the caller's own name, not the server's text
    return AnalyseFilledTables(ours);
}
