#pragma once
#include "accounts/logic/ledger_rows.h"
#include "foundation/statements.h"

#include <QSqlQuery>
#include <QString>

// The statements of one step of the ledger and account windows, each
// prepared once on the program's connection (kept while it stays open) and
// bound per call. A failure is reported as ExecSQLCmd reports it (the box, a
// row in A_SQLErr) and marks the step failed; later statements of a failed
// step do not run. The caller's check (a test seam) may refuse a statement
// by its text.
namespace acctsteps {

class Steps
{
public:
    explicit Steps(ledger::StatementCheck check = {}) : m_check(std::move(check)) {}
    // Runs a statement; the rows it changed, -1 on failure.
    int exec(const QString& sql, const SqlParams& params = {});
    // Runs a statement that returns rows (a select, an update ... returning);
    // the query to read them (finish it when done), null on failure.
    QSqlQuery* query(const QString& sql, const SqlParams& params = {});
    bool query(QSqlQuery*& out, const QString& sql, const SqlParams& params = {})
    {
        out = query(sql, params);
        return out != nullptr;
    }
    // Whether the check lets the statement run; a refusal fails the step.
    bool allowed(const QString& sql);
    // The check for writers outside the steps, so their statements fail the step alike.
    ledger::StatementCheck check();
    bool failed = false;

private:
    ledger::StatementCheck m_check;
};

// A flag column compared as text: coalesce(col,'0')='v'.
QString FlagIs(const QString& column, const char* value);

}  // namespace acctsteps
