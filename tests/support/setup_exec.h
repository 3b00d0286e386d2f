#pragma once
// A statement a test runs to set up its own rows in a guarded table (as no
// step of the program would): the check of row keys lets it pass.
#include "foundation/statements.h"
#include "test_support.h"

inline bool SetupExec(const QString& sql, const SqlParams& params = {})
{
    const SetupRows setup;
    return ExecSQLCmd(sql, params);
}
