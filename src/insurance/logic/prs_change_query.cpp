/*
 * Builds the select statements behind the change query and the insured-person browser; nothing is
 * executed here. Each builder returns SQL text together with its bound values, and a question mark
 * is matched to its value by position, so a condition and its value must be added in the same
 * order. Text that cannot be bound, such as a column or table name, comes from the kind, which is
 * why the kind-based builders check it first and return empty SQL when it is refused. Operators
 * who are not administrators also get a condition limiting rows to their own clients.
 */
#include "insurance/logic/prs_change_query.h"
#include "foundation/id_table.h"

#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "insurance/logic/prs_change.h"

namespace prsquery {

namespace {
bool isAdmin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }
// The text is escaped before the outer wildcards are added, so 5% becomes %5\%% and finds a
// literal percent sign. The statement must carry the matching escape clause.
QString contains(const QString& text) { return QLatin1Char('%') + prschange::LikeEscaped(text) + QLatin1Char('%'); }
}  // namespace

// The last digit of the kind picks a position in DataLevel: A03 reads index 2, so a level of 001
// allows it. A level too short for the kind refuses it. The list check comes first, also for
// administrators, because callers splice the kind into names.
bool KindAllowed(const QString& kind)
{
    if (!IsInsureKind(kind))
        return false;
    const int k = kind.right(1).toInt();
    const QString& level = OperatorInfo.DataLevel;
    return isAdmin() || (level.size() >= k && level.at(k - 1) == QLatin1Char('1'));
}

SqlFragment ChangeSearchSql(const ChangeSearch& s)
{
    SqlFragment f;
    if (!KindAllowed(s.kind))
        return f;
    // The person is joined on client as well as PrsID, so a change recorded under a client the
    // person has since left drops out. Both joined tables have a UnitID, hence the aliases.
    QString sql = QStringLiteral("select a.*,c.PrsCode as PersonCode,") + prschange::InsureMonthExpr(s.kind, QStringLiteral("a.TheMonth")) +
                  QStringLiteral(" as InsureMonth from ") + prschange::ChangeTable(s.kind) +
                  QStringLiteral(" a join E_UnitInfo b on a.UnitID=b.UnitID join E_UnitPerson c on a.PrsID=c.PrsID and "
                                 "b.UnitID=c.UnitID where 1=1");
    SqlParams& p = f.params;
    if (!isAdmin()) {
        sql += QStringLiteral(" and b.ChargeBy=?");
        p << OperatorInfo.OprCode;
    }
    // Blank keys are dropped first, so a list holding nothing else means no client filter rather
    // than an empty in ().
    QStringList keys;
    for (const QString& k : s.unitIds)
        if (!k.trimmed().isEmpty())
            keys << k.trimmed();
    if (!keys.isEmpty()) {
        sql += QStringLiteral(" and a.UnitID in (") + BoundMarks(keys.size()) +
               QLatin1Char(')');
        for (const QString& k : keys)
            p << k;
    }
    // An insurance code takes precedence over a typed name, and the name counts only when no
    // client was picked. Picked keys and the code apply together.
    if (!s.unitInsureCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.UnitInsureCode=?");
        p << s.unitInsureCode.trimmed();
    } else if (keys.isEmpty() && !s.unitName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.UnitName like ? escape '\\'");
        p << contains(s.unitName.trimmed());
    }
    if (!s.prsName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.PrsName like ? escape '\\'");
        p << contains(s.prsName.trimmed());
    }
    if (!s.prsInsureCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.PrsInsureCode=?");
        p << s.prsInsureCode.trimmed();
    }
    // Both ends are included and compared as text, which follows time order for yyyyMM months:
    // 202311 to 202402 takes in 202401.
    if (!s.monthFrom.trimmed().isEmpty() && !s.monthTo.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.TheMonth>=? and a.TheMonth<=?");
        p << s.monthFrom.trimmed() << s.monthTo.trimmed();
    }
    // A null flag counts as '0'. The default of 2 leaves cancelled rows out unless the caller asks
    // for them.
    if (s.cancel != 0)
        sql += s.cancel == 1 ? QStringLiteral(" and coalesce(a.boolCancel,'0')='1'") : QStringLiteral(" and coalesce(a.boolCancel,'0')='0'");
    if (s.addDel != 0) {
        sql += QStringLiteral(" and a.AddDelType=?");
        p << (s.addDel == 1 ? QStringLiteral("增加") : QStringLiteral("减少"));
    }
    if (!s.changeType.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.ChangeType like ? escape '\\'");
        p << contains(s.changeType.trimmed());
    }
    // Matches from the start only, so 01 finds 01 and 0102 but not 101.
    if (!s.deptId.isEmpty()) {
        sql += QStringLiteral(" and b.Dept_ID like ? escape '\\'");
        p << prschange::LikeEscaped(s.deptId) + QLatin1Char('%');
    }
    // Adds to the operator's own limit above instead of replacing it; a non-administrator naming
    // another specialist gets no rows.
    if (!s.chargeBy.isEmpty()) {
        sql += QStringLiteral(" and b.ChargeBy=?");
        p << s.chargeBy;
    }
    if (s.effect != 0)
        sql += s.effect == 1 ? QStringLiteral(" and coalesce(a.boolEffect,'0')='1'") : QStringLiteral(" and coalesce(a.boolEffect,'0')='0'");
    sql += QStringLiteral(" order by a.TheMonth,a.ID");
    f.sql = sql;
    return f;
}

SqlFragment PersonDetailSql(const QString& prsId)
{
    return {QStringLiteral("select PrsID,PrsName,Birthday,Native,HKKind,GraduteDate,WorkDate,Nation,PrsStatus,HKAddress,"
                           "GraduteSchool,WorkAge,PrsCode,boolMarry,Sex,HighestEdu,PolityVisage,PrsState,SpecName from E_UnitPerson where PrsID=?"),
            {prsId}};
}

SqlFragment InsuredUnitSql(const QString& kind, const QString& nameText)
{
    SqlFragment f;
    if (!KindAllowed(kind))
        return f;
    f.sql = QStringLiteral("select ID,UnitID,UnitName,ShortName from E_UnitInfo where UnitState='正常' and "
                           "coalesce(bool%1,'0')='1' and UnitName like ? escape '\\'")
                .arg(kind);
    f.params << contains(nameText);
    if (!isAdmin()) {
        // The scope's values are appended right after the name pattern because its marks follow
        // that one in the text.
        const SqlFragment scope = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and UnitID in (") + scope.sql + QLatin1Char(')');
        f.params += scope.params;
    }
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

SqlFragment InsuredPersonSql(const PersonSearch& s)
{
    SqlFragment f;
    if (!KindAllowed(s.kind))
        return f;
    const QString k = s.kind;
    // Every %1 takes the kind, so A02 reads boolA02 and A02SubType, while the aliases stay the
    // same for all kinds and the caller needs no per-kind column names.
    QString sql = QStringLiteral("select ID,UnitID,PrsID,PrsName,UnitName,PrsCode,Sex,bool%1 as BoolInsure,%1SubType as InsureSubType,"
                                 "%1Fixed as InsureFixed,Prs%1Code as PrsInsureCode,Prs%1State as PrsInsureState,"
                                 "%1UnitRate as InsureUnitRate,%1PrsRate as InsurePrsRate,Prs%1Remark as PrsInsureRemark,"
                                 "%1Basic as InsureBasic,in%1Date as InInsureDate from E_UnitPerson where PrsState='在职'")
                      .arg(k);
    SqlParams& p = f.params;
    if (!isAdmin()) {
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and UnitID in (") + scope.sql + QLatin1Char(')');
        p += scope.params;
    }
    if (!s.unitId.isEmpty()) {
        sql += QStringLiteral(" and UnitID=?");
        p << s.unitId;
    }
    if (!s.prsName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and PrsName like ? escape '\\'");
        p << contains(s.prsName.trimmed());
    }
    if (!s.prsCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" and PrsCode like ? escape '\\'");
        p << contains(s.prsCode.trimmed());
    }
    if (!s.unitInsureCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where Unit%1Code=?)").arg(k);
        p << s.unitInsureCode.trimmed();
    }
    if (!s.prsInsureCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" and Prs%1Code=?").arg(k);
        p << s.prsInsureCode.trimmed();
    }
    if (s.onlyInsured)
        sql += QStringLiteral(" and bool%1='1'").arg(k);
    // The caller's fragment goes last, and its values must be in the order of its own marks.
    if (!s.extraWhere.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + s.extraWhere;
        p += s.extraParams;
    }
    sql += QStringLiteral(" order by PrsID");
    f.sql = sql;
    return f;
}

}  // namespace prsquery
