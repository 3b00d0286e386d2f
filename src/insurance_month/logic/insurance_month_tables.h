#pragma once

namespace schema { class Schema; }

// The tables of the monthly insurance cycle.
void DeclareInsuranceMonthTables(schema::Schema& s);
