#pragma once
namespace schema { class Schema; }

// The foundation's own tables: version, parameters, counters, error log.
void DeclareFoundationSchema(schema::Schema& s);
