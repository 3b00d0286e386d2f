#include "foundation/table_statistics.h"

#include "foundation/statements.h"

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
