#pragma once

namespace schema { class Schema; }

// The tables of insurance set-up, person changes, received agency data and
// medical affairs.
void DeclareInsuranceTables(schema::Schema& s);
// Maternity allowances and hospital-stay reimbursements (part of the above).
void DeclareMedicalTables(schema::Schema& s);
// The agency's returned contribution rows (part of the above).
void DeclareReceiptTables(schema::Schema& s);
// Received agency data, month statistics, send data and the month grid.
void DeclareRecvTables(schema::Schema& s);
