#pragma once

namespace schema { class Schema; }

// The tables of services, fees, the ledger, statements and KPI figures.
void DeclareAccountsTables(schema::Schema& s);
