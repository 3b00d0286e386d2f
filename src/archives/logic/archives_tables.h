#pragma once

namespace schema { class Schema; }

// The tables of the personnel archives.
void DeclareArchivesTables(schema::Schema& s);
