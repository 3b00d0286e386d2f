#pragma once

namespace schema { class Schema; }

// The tables of the personnel archives.
void DeclareArchivesTables(schema::Schema& s);
// The loans of archive materials and their history (called by the above).
void DeclareArchiveLendTables(schema::Schema& s);
// The transfer-out register, its materials and the letters (called by the above).
void DeclareArchiveOutTables(schema::Schema& s);
