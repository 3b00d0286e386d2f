#pragma once

namespace schema { class Schema; }

// The tables of client companies and their persons.
void DeclareClientTables(schema::Schema& s);
