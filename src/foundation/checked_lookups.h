#pragma once
#include "foundation/statements.h"

// Look-ups for checks that must not pass when they cannot be read: the
// caller refuses (with its step's failure) when *ok comes back false.

// True when the query returns at least one row; *ok false (silently) when
// the query failed.
bool RecordExists(const QString& sql, const SqlParams& params, bool* ok);
