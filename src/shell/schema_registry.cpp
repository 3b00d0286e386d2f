#include "shell/schema_registry.h"

#include "foundation/foundation_schema.h"
#include "foundation/schema.h"

void RegisterAllSchemas()
{
    schema::AddDeclarer(QStringLiteral("foundation"), DeclareFoundationSchema);
}
