#pragma once
#include "foundation/statements.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSqlQuery;

// The statements of one step of the insurance registers, each prepared once
// and bound per row. The first failure is kept and reported; later
// statements are not run. A test hook may refuse a statement by its text.
class StepRunner
{
public:
    using Hook = std::function<bool(const QString& sql)>;
    explicit StepRunner(Hook hook = {});
    ~StepRunner();

    // Runs a statement; the number of rows it changed, -1 on failure.
    int exec(const QString& sql, const SqlParams& params = {});
    // Opens a query for reading; false (the step failed) on error.
    bool open(QSqlQuery& q, const QString& sql, const SqlParams& params = {});
    // The first column of the first row; an invalid value when there is none
    // or the step failed.
    QVariant value(const QString& sql, const SqlParams& params = {});
    // Asks the test hook; a refused statement fails the step.
    bool allowed(const QString& sql);
    // The hook's check for writers outside the runner (the ledger rows), so
    // that their statements fail the step alike.
    Hook check();
    // Marks the step failed and reports the statement.
    void fail(const QString& sql, const QString& error);
    bool failed = false;

private:
    Hook m_hook;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
};
