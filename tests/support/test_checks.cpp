#include "test_checks.h"

#include "foundation/list_cursor.h"
#include "grid_check.h"
#include "row_check.h"

#include <cstdio>

void InstallTestChecks(const QString& processName)
{
    ListCursor::ForgetOpenedInTransaction();
    InstallRowCheck(processName);
    InstallGridCheck(processName);
}

int ReportTestCheckFailures()
{
    int failed = 0;
    // Every write of a guarded row was made holding the row's own key.
    if (const qsizetype n = RowCheckViolations().size(); n > 0) {
        std::fprintf(stderr, "FAIL!  : %lld write(s) of guarded rows without the row's key (ROW CHECK FAIL above)\n",
                     static_cast<long long>(n));
        ++failed;
    }
    // Every window flow of every test reads its lists outside transactions:
    // inside one a list would read all its rows at once.
    if (const int n = ListCursor::OpenedInTransaction(); n > 0) {
        std::fprintf(stderr, "FAIL!  : %d list(s) opened inside a transaction (see the warnings above)\n", n);
        ++failed;
    }
    // No grid's rows were read again while it held what the clerk typed.
    if (const qsizetype n = GridCheckViolations().size(); n > 0) {
        std::fprintf(stderr, "FAIL!  : %lld grid(s) read again holding unsettled edits (GRID CHECK FAIL above)\n",
                     static_cast<long long>(n));
        ++failed;
    }
    return failed;
}
