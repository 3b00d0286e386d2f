#include "system/logic/oprlog_store.h"
#include "foundation/statements.h"

namespace {
// oprtime from the first moment of the begin day up to, not including, the
// day after the end day; dates as yyyy-MM-dd texts compare the same on both
// engines.
QString rangeCondition(const OprLogRange& range, SqlParams* params)
{
    if (!range.isSet())
        return QString();
    params->append(range.begin.toString(QStringLiteral("yyyy-MM-dd")));
    params->append(range.end.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    return QStringLiteral(" and oprtime >= ? and oprtime < ?");
}
}  // namespace

QString OprLogQuerySql(const OprLogRange& range, SqlParams* params)
{
    return QStringLiteral("select oprname as OprName, oprtime as OprTime, fromip as FromIP, oprremark as OprRemark, "
                          "oprcontent as OprContent from a_oprlog where 1=1") +
           rangeCondition(range, params) + QStringLiteral(" order by oprtime desc");
}

bool DeleteOprLog(const OprLogRange& range)
{
    if (!range.isSet())
        return false;
    SqlParams params;
    const QString sql = QStringLiteral("delete from a_oprlog where 1=1") + rangeCondition(range, &params);
    return ExecSQLCmd(sql, params);
}
