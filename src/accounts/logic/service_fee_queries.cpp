/*
 * Builds the select statements for finding clients and persons, for their contracted services and
 * for the charges made to them, and reads two short lists directly. The statement builders run
 * nothing: they return the text with its bound values, and each helper appends its condition and
 * its values together, since the marks are matched by position. Client and person charges share
 * one builder, which differs only in the table and in the conditions meant for persons.
 */
#include "accounts/logic/service_fee_queries.h"

#include "foundation/like_pattern.h"
#include "foundation/record_writer.h"

#include <QDate>
#include <QSqlQuery>

namespace feequery {

namespace {

// Adds a half-open range, from the first day up to but not including the day after the last. With
// 2024-02-28 and 2024-02-29 the values are 2024-02-28 and 2024-03-01, so times during the 29th are
// included. The column is put into the text as it stands and must be a name from code.
void addRange(SqlFragment& f, const QString& column, const QString& from, const QString& to)
{
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return;
    const QString a = TRecordColumns::IsoDate(from.trimmed()).left(10);
    const QDate end = QDate::fromString(TRecordColumns::IsoDate(to.trimmed()).left(10), Qt::ISODate);
    f.sql += QStringLiteral(" and (%1>=? and %1<?)").arg(column);
    // An end that cannot be read as a date is bound as typed instead of being dropped, so the
    // condition stays in the statement.
    f.params << (a.isEmpty() ? from.trimmed() : a) << (end.isValid() ? end.addDays(1).toString(Qt::ISODate) : to.trimmed());
}

void addUnits(SqlFragment& f, const QStringList& ids)
{
    QStringList kept;
    for (const QString& id : ids)
        if (!id.trimmed().isEmpty())
            kept << id.trimmed();
    // With no usable id the condition is left out altogether, because "in ()" is not valid SQL
    // everywhere; the query then covers all clients.
    if (kept.isEmpty())
        return;
    QStringList marks;
    for (const QString& id : kept) {
        marks << QStringLiteral("?");
        f.params << id;
    }
    f.sql += QStringLiteral(" and UnitID in (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
}

// The order of the blocks is the order of the values: units, booking dates, the person's fields,
// the service, then the receipt dates. "where 1=1" lets every block begin with " and ", whichever
// of them are present.
SqlFragment charges(const QString& table, const ChargeSearch& s, bool person)
{
    SqlFragment f{QStringLiteral("select * from %1 where 1=1").arg(table), {}};
    addUnits(f, s.unitIds);
    addRange(f, QStringLiteral("ByDate"), s.byDate1, s.byDate2);
    // The client query ignores these fields even when they are filled in. A name matches anywhere,
    // a code from its start, and UpCode only as a whole.
    if (person) {
        if (!s.prsName.trimmed().isEmpty()) {
            f.sql += QStringLiteral(" and PrsName like ?") + LikeEscapeClause();
            f.params << LikeText(s.prsName.trimmed(), LikeMatch::Infix);
        }
        if (!s.prsCode.trimmed().isEmpty()) {
            f.sql += QStringLiteral(" and PrsCode like ?") + LikeEscapeClause();
            f.params << LikeText(s.prsCode.trimmed(), LikeMatch::Prefix);
        }
        if (!s.upCode.trimmed().isEmpty()) {
            f.sql += QStringLiteral(" and UpCode=?");
            f.params << s.upCode.trimmed();
        }
    }
    if (!s.serviceId.isEmpty()) {
        f.sql += QStringLiteral(" and ServiceID=?");
        f.params << s.serviceId;
    }
    // A NULL BoolRecv counts as not received. Any other text, the empty one included, adds no
    // condition.
    if (s.received == QStringLiteral("已收费"))
        f.sql += QStringLiteral(" and BoolRecv='1'");
    else if (s.received == QStringLiteral("未收费"))
        f.sql += QStringLiteral(" and coalesce(BoolRecv,'0')<>'1'");
    addRange(f, QStringLiteral("RecvByDate"), s.recvDate1, s.recvDate2);
    if (person && s.ownChargesOnly)
        f.sql += QStringLiteral(" and BoolPersonal='1'");
    f.sql += QStringLiteral(" order by ID");
    return f;
}

void addCustom(SqlFragment& f, const SqlFragment& custom)
{
    if (custom.sql.trimmed().isEmpty())
        return;
    // The brackets keep an "or" inside the custom condition from widening the query: without them
    // "UnitState=? and a or b" would also return clients in other states.
    f.sql += QStringLiteral(" and (") + custom.sql + QStringLiteral(")");
    f.params << custom.params;
}

}  // namespace

SqlFragment UnitFinderSql(const QString& name, const SqlFragment& custom)
{
    SqlFragment f{QStringLiteral("select * from E_UnitInfo where UnitState=?"), {QStringLiteral("正常")}};
    if (!name.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and UnitName like ?") + LikeEscapeClause();
        f.params << LikeText(name.trimmed(), LikeMatch::Infix);
    }
    // The custom values come after the name's, matching their place in the text.
    addCustom(f, custom);
    f.sql += QStringLiteral(" order by UnitID");
    return f;
}

SqlFragment PersonFinderSql(const QString& text, const SqlFragment& custom)
{
    SqlFragment f{QStringLiteral("select PrsID,PrsName,PrsCode,Sex,Birthday,UnitID,UnitName,ArchManage,PrsState,Mobile "
                                 "from E_UnitPerson where boolPersonal='1'"),
                  {}};
    if (!text.trimmed().isEmpty()) {
        // The brackets keep the "or" within boolPersonal='1'. The one typed text is bound twice,
        // as a name part and as a code prefix, and each "like" needs its own escape clause.
        f.sql += QStringLiteral(" and (PrsName like ?") + LikeEscapeClause() + QStringLiteral(" or PrsCode like ?")
                 + LikeEscapeClause() + QStringLiteral(")");
        f.params << LikeText(text.trimmed(), LikeMatch::Infix) << LikeText(text.trimmed(), LikeMatch::Prefix);
    }
    addCustom(f, custom);
    f.sql += QStringLiteral(" order by PrsID");
    return f;
}

SqlFragment UnitServicesSql(const QString& unitId)
{
    return {QStringLiteral("select * from E_UnitService where UnitID=? order by ServiceID"), {unitId}};
}

SqlFragment PersonServicesSql(const QString& prsId)
{
    return {QStringLiteral("select * from E_PrsService where PrsID=? order by ServiceID"), {prsId}};
}

SqlFragment UnitChargesSql(const ChargeSearch& s) { return charges(QStringLiteral("B_UnitServiceFee"), s, false); }
SqlFragment PersonChargesSql(const ChargeSearch& s) { return charges(QStringLiteral("B_PrsServiceFee"), s, true); }

SqlFragment SharesSql(const QString& unitFeeId)
{
    return {QStringLiteral("select * from B_PrsServiceFee where UnitFeeID=? order by ID"), {unitFeeId}};
}

QStringList UpCodesOf(const QString& serviceId)
{
    QStringList out;
    QSqlQuery q(Connection());
    // A query that fails to open gives an empty list, which the caller cannot tell from a service
    // without remittance lists.
    if (OpenQuery(q, QStringLiteral("select UpCode from B_UpFeeList where ServiceID=? order by UpCode"), {serviceId}))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

QList<QPair<QString, QString>> AllServices()
{
    QList<QPair<QString, QString>> out;
    QSqlQuery q(Connection());
    // Here too a failed query gives an empty list.
    if (OpenQuery(q, QStringLiteral("select ServiceID,ServiceName from D_Service order by ServiceID")))
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

}  // namespace feequery
