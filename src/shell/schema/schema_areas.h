#pragma once
namespace schema { class Schema; }

// Declarers of the tables the shell carries for the whole program (each in
// its own file under shell/schema/).
void DeclareSystemTables(schema::Schema& s);
void DeclareClientTables(schema::Schema& s);
void DeclareInsuranceTables(schema::Schema& s);
void DeclareLedgerTables(schema::Schema& s);
void DeclareMedicalTables(schema::Schema& s);
// Runs after every declarer: sister columns get one width.
void DeclareSisterWidths(schema::Schema& s);
