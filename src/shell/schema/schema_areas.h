#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema { class Schema; }

// The system tables (operators, groups, modules, log, parameters, ...); the
// business areas declare their own tables in their logic libraries.
void DeclareSystemTables(schema::Schema& s);
// The rows of a new database (version, administrator, import column maps,
// bill categories, parameters, dictionary types); the insurance wing seeds
// its kinds beside its tables.
void DeclareSeedRows(schema::Schema& s);
// Runs after every declarer: sister columns get one width.
void DeclareSisterWidths(schema::Schema& s);

// The administrator's password for a new database: the setting
// CORVANE_ADMIN_PASSWORD (environment), empty by default.
QString AdminInitialPassword();
// The dictionary types the windows ask for by name.
const QStringList& DictionaryTypesOfTheWindows();
// Idempotent inserts shared by the seed rows and the schema upgrade.
bool SeedBillCategories(QSqlDatabase& db, QString* err);
bool SeedDictType(QSqlDatabase& db, const QString& type, int order, QString* err);
