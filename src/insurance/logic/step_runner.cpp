#include "insurance/logic/step_runner.h"
#include "foundation/statements.h"

#include <QSqlError>
#include <QSqlQuery>

StepRunner::StepRunner(Hook hook) : m_hook(std::move(hook)) {}

StepRunner::~StepRunner() = default;

int StepRunner::exec(const QString& sql, const SqlParams& params)
{
    if (failed)
        return -1;
    if (m_hook && !m_hook(sql)) {
        fail(sql, QStringLiteral("statement refused"));
        return -1;
    }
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

void StepRunner::fail(const QString& sql, const QString& error)
{
    failed = true;
    ReportFailedStatement(sql, error);
}
