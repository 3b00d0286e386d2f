#pragma once

namespace schema { class Schema; }

// The tables of wage lists and the fees computed from them.
void DeclareWagesTables(schema::Schema& s);
