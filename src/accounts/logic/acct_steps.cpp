/*
 * Sends statements through one path: allowed() stops one if the step has failed or the check
 * refuses it, then query() finds or prepares its QSqlQuery, binds and runs it. exec() builds on
 * query() and finishes the result itself. The cache is shared by all Steps objects, while the
 * failed flag belongs to each one.
 */
#include "accounts/logic/acct_steps.h"

#include <QSqlError>

#include <map>
#include <memory>

namespace acctsteps {

namespace {
// The prepared statements by text; dropped with the connection's own.
std::map<QString, std::unique_ptr<QSqlQuery>>& prepared()
{
    static std::map<QString, std::unique_ptr<QSqlQuery>> statements;
    return statements;
}
void dropPrepared() { prepared().clear(); }
}  // namespace

bool Steps::allowed(const QString& sql)
{
    if (failed)
        return false;
    if (m_check && !m_check(sql)) {
        failed = true;
        ReportFailedStatement(sql, QStringLiteral("statement refused"));
        return false;
    }
    return true;
}

ledger::StatementCheck Steps::check()
{
    // The returned check captures this, so it must not outlive the Steps object.
    return [this](const QString& sql) { return allowed(sql); };
}

QSqlQuery* Steps::query(const QString& sql, const SqlParams& params)
{
    if (!allowed(sql))
        return nullptr;
    static const bool hooked = [] {
        AddStatementCacheResetHook(&dropPrepared);
        return true;
    }();
    Q_UNUSED(hooked);
    // The same text gets the same object, so finish reading one result before running it again.
    std::unique_ptr<QSqlQuery>& q = prepared()[sql];
    if (!q) {
        q = std::make_unique<QSqlQuery>(Connection());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            failed = true;
            ReportFailedStatement(sql, q->lastError().text());
            // Leaves an empty slot, so a later step prepares the text again.
            q.reset();
            return nullptr;
        }
    }
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i));
    if (!q->exec()) {
        failed = true;
        ReportFailedStatement(sql, q->lastError().text());
        q->finish();
        return nullptr;
    }
    return q.get();
}

int Steps::exec(const QString& sql, const SqlParams& params)
{
    QSqlQuery* q = query(sql, params);
    if (!q)
        return -1;
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

// A null flag counts as 0, so comparing with "0" also matches null rows. The value is pasted
// between quotes, not bound.
QString FlagIs(const QString& column, const char* value)
{
    return QStringLiteral("coalesce(%1,'0')='%2'").arg(column, QLatin1String(value));
}

}  // namespace acctsteps
