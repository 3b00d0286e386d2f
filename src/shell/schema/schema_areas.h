#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema { class Schema; }

// Declarers of the tables the shell carries for the whole program (each in
// its own file under shell/schema/).
void DeclareSystemTables(schema::Schema& s);
void DeclareClientTables(schema::Schema& s);
void DeclareInsuranceTables(schema::Schema& s);
void DeclareLedgerTables(schema::Schema& s);
void DeclareMedicalTables(schema::Schema& s);
// The rows of a new database (version, administrator, insurance kinds,
// change types, bill categories, parameters, dictionary types).
void DeclareSeedRows(schema::Schema& s);
// Runs after every declarer: sister columns get one width.
void DeclareSisterWidths(schema::Schema& s);

// The administrator's password for a new database: the setting
// CORVANE_ADMIN_PASSWORD (environment), empty by default.
QString AdminInitialPassword();
// The dictionary types the windows ask for by name.
const QStringList& DictionaryTypesOfTheWindows();
// Idempotent inserts shared by the seed rows and the schema upgrade.
bool SeedInsureTypeStates(QSqlDatabase& db, QString* err);
bool SeedBillCategories(QSqlDatabase& db, QString* err);
bool SeedDictType(QSqlDatabase& db, const QString& type, int order, QString* err);
