#include "accounts/logic/acct_steps.h"

#include <QSqlError>

namespace acctsteps {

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
    return [this](const QString& sql) { return allowed(sql); };
}

bool Steps::query(QSqlQuery& q, const QString& sql, const SqlParams& params)
{
    if (!allowed(sql))
        return false;
    q = QSqlQuery(Connection());
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!ok || !q.exec()) {
        failed = true;
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    return true;
}

int Steps::exec(const QString& sql, const SqlParams& params)
{
    QSqlQuery q;
    if (!query(q, sql, params))
        return -1;
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QString FlagIs(const QString& column, const char* value)
{
    return QStringLiteral("coalesce(%1,'0')='%2'").arg(column, QLatin1String(value));
}

}  // namespace acctsteps
