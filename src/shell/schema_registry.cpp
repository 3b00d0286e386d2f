/*
 * Lists the declarers that together make up the program's schema, each under a name, in the order
 * they are to be applied.
 */
#include "shell/schema_registry.h"

#include "foundation/foundation_schema.h"
#include "foundation/schema.h"
#include "shell/module_registry_seed.h"
#include "shell/schema/schema_areas.h"

#include "accounts/logic/accounts_tables.h"
#include "archives/logic/archives_tables.h"
#include "clients/logic/client_tables.h"
#include "clients/logic/person_search_fields.h"
#include "insurance/logic/insurance_tables.h"
#include "insurance_month/logic/insurance_month_tables.h"
#include "recruitment/logic/recruitment_tables.h"
#include "wages/logic/wages_tables.h"

// Has to run before the schema upgrade: Step::create looks tables up in schema::Declared() and
// fails for one that is not declared. There is no guard against a second call here.
void RegisterAllSchemas()
{
    schema::AddDeclarer(QStringLiteral("foundation"), DeclareFoundationSchema);
    schema::AddDeclarer(QStringLiteral("system"), DeclareSystemTables);
    schema::AddDeclarer(QStringLiteral("clients"), DeclareClientTables);
    schema::AddDeclarer(QStringLiteral("insurance"), DeclareInsuranceTables);
    schema::AddDeclarer(QStringLiteral("insurance_month"), DeclareInsuranceMonthTables);
    schema::AddDeclarer(QStringLiteral("accounts"), DeclareAccountsTables);
    schema::AddDeclarer(QStringLiteral("archives"), DeclareArchivesTables);
    schema::AddDeclarer(QStringLiteral("wages"), DeclareWagesTables);
    schema::AddDeclarer(QStringLiteral("recruitment"), DeclareRecruitmentTables);
    // Placed after the business areas because its steps are tied to their tables; the
    // administrator's step, for example, names a_operator, which DeclareSystemTables declares.
    schema::AddDeclarer(QStringLiteral("seed-rows"), DeclareSeedRows);
    schema::AddDeclarer(QStringLiteral("module-registry"), DeclareModuleRegistrySeed);
    schema::AddDeclarer(QStringLiteral("person-search-fields"), DeclarePersonSearchFields);

    // Keep last: gives same-named columns of all the tables above one width.
    schema::AddDeclarer(QStringLiteral("sister-widths"), DeclareSisterWidths);
}
