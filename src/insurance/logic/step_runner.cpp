/*
 * Runs the SQL of one step, keeping a prepared query per statement text so that repeated calls
 * only bind new values. The first failure sets the failed flag; from then on exec, open and value
 * give their failure results without running anything.
 */
#include "insurance/logic/step_runner.h"
#include "foundation/statements.h"

#include <QSqlError>
#include <QSqlQuery>

StepRunner::StepRunner(Hook hook) : m_hook(std::move(hook)) {}

StepRunner::~StepRunner() = default;

int StepRunner::exec(const QString& sql, const SqlParams& params)
{
    if (failed || !allowed(sql))
        return -1;
    // The key is the SQL text, so row values belong in params; text with values in it would
    // prepare a new query per row.
    std::unique_ptr<QSqlQuery>& q = m_prepared[sql];
    if (!q) {
        q = std::make_unique<QSqlQuery>(Connection());
        if (!q->prepare(sql)) {
            fail(sql, q->lastError().text());
            q.reset();
            return -1;
        }
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i));
    if (!q->exec()) {
        fail(sql, q->lastError().text());
        return -1;
    }
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

bool StepRunner::open(QSqlQuery& q, const QString& sql, const SqlParams& params)
{
    if (failed)
        return false;
    QString err;
    if (!OpenQuery(q, sql, params, &err, true)) {
        fail(sql, err);
        return false;
    }
    return true;
}

QVariant StepRunner::value(const QString& sql, const SqlParams& params)
{
    QSqlQuery q(Connection());
    // An empty result and a failure look alike here; the failed flag tells them apart.
    if (!open(q, sql, params) || !q.next())
        return {};
    return q.value(0);
}

bool StepRunner::allowed(const QString& sql)
{
    if (m_hook && !m_hook(sql)) {
        fail(sql, QStringLiteral("statement refused"));
        return false;
    }
    return true;
}

StepRunner::Hook StepRunner::check()
{
    // The function holds this runner's pointer and must not outlive it.
    return [this](const QString& sql) { return allowed(sql); };
}

void StepRunner::fail(const QString& sql, const QString& error)
{
    failed = true;
    ReportFailedStatement(sql, error);
}
