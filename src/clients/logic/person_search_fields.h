#pragma once

namespace schema { class Schema; }

// The searchable person columns (D_SQL_Field rows of e_unitperson) that a
// database starts with: captions of the insurance columns carry the kind's
// name, the custom columns other1..other20 the titles of A_PersonItem.
// Declared after the insurance kinds and the custom items are seeded.
void DeclarePersonSearchFields(schema::Schema& s);
