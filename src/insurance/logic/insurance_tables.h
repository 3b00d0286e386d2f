#pragma once

class QSqlDatabase;
class QString;
namespace schema { class Schema; }

// The tables of insurance set-up, person changes, received agency data and
// medical affairs, with the rows a new database starts with.
void DeclareInsuranceTables(schema::Schema& s);
// The six insurance kinds, their change types and the person query fields
// that carry a kind's name (part of the above).
void DeclareInsuranceSeedRows(schema::Schema& s);
// The four change types of every kind, added where missing (the seed rows and
// the upgrade ladder share it).
bool SeedInsureTypeStates(QSqlDatabase& db, QString* err);
// Maternity allowances and hospital-stay reimbursements (part of the above).
void DeclareMedicalTables(schema::Schema& s);
// The agency's returned contribution rows (part of the above).
void DeclareReceiptTables(schema::Schema& s);
// Received agency data, month statistics, send data and the month grid.
void DeclareRecvTables(schema::Schema& s);
