#pragma once
// The database a benchmark runs on: every wing's tables declared, the
// program connected and its schema in place.
#include "foundation/data_module.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

namespace bench {

inline bool OpenDatabase(const QString& connection)
{
    RegisterAllSchemas();
    if (!DM)
        DM = new TDM();
    QString err;
    if (!DM->Connect(connection, 10, &err))
        return false;
    QSqlDatabase db = Connection();
    return schema::EnsureSchema(db, &err);
}

}   // namespace bench
