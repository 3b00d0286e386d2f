/*
 * Builds the SQL statements of the picker windows and reads the department tree and a person's
 * archive materials. The builders run nothing: they return the text together with its bound
 * values, and the window hands both to its dataset. Since placeholders are matched by position,
 * each condition appends its text and its values in the same step. The scope is passed in as a
 * flag, so the window decides whether the limit applies.
 */
#include "forms/pickers/picker_queries.h"

#include "foundation/business_records.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/like_pattern.h"

#include <QSet>
#include <QSqlQuery>
#include <functional>

// Exactly "1" lifts the limit; an empty or different value leaves the operator scoped.
bool OperatorScopeApplies()
{
    return OperatorInfo.IfAdmin != QLatin1String("1");
}

QString ListColumns(const QString& table)
{
    const schema::Table* t = schema::Declared().find(table);
    if (!t)
        return QStringLiteral("*");
    QStringList cols;
    // Names stay in declared order: for ID, a blob and Name the result is "ID,Name". A table that
    // has blobs only falls back to "*", as an undeclared one does.
    for (const schema::Column& c : t->columns)
        if (c.type != schema::ColType::Blob)
            cols << c.name;
    return cols.isEmpty() ? QStringLiteral("*") : cols.join(QLatin1Char(','));
}

// The text starts with " and", so the statement must already have a where clause, and it has to be
// added before any order by. Its values join the list at the same point as its placeholders.
static void addScope(SqlFragment& s, bool scoped)
{
    if (!scoped)
        return;
    const SqlFragment charge = GetChargeUnitsSQL();
    s.sql += QStringLiteral(" and unitid in (") + charge.sql + QLatin1Char(')');
    s.params += charge.params;
}

// An empty name adds no condition at all, which gives all active companies within the scope.
SqlFragment UnitPickerStatement(const QString& nameText, bool scoped)
{
    SqlFragment s;
    s.sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo"))
            + QStringLiteral(" from e_unitinfo where UnitState=?");
    s.params << UnitStateNormal;
    if (!nameText.isEmpty()) {
        s.sql += QStringLiteral(" and lower(unitname) like lower(?)") + LikeEscapeClause();
        s.params << LikeText(nameText, LikeMatch::Infix);
    }
    addScope(s, scoped);
    s.sql += QStringLiteral(" order by unitname collate pinyin");
    return s;
}

SqlFragment QuickUnitListStatement(const QString& nameText, bool scoped)
{
    SqlFragment s;
    s.sql = QStringLiteral("select id,unitid,unitname,shortname from e_unitinfo where UnitState=? "
                           "and lower(unitname) like lower(?)") + LikeEscapeClause();
    s.params << UnitStateNormal << LikeText(nameText, LikeMatch::Infix);
    addScope(s, scoped);
    s.sql += QStringLiteral(" order by unitname collate pinyin");
    return s;
}

SqlFragment PersonsOfUnitStatement(const QString& unitId)
{
    return {QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitPerson"))
                + QStringLiteral(" from e_unitperson where unitid=? and prsstate=? "),
            {unitId, PrsStateOnJob}};
}

// Starts from "1=1" and the state, then adds one condition per filled field. Each addition begins
// with " and", so conditions can be added or dropped independently, as long as text and values
// stay paired.
SqlFragment PersonSearchStatement(const TPersonSearch& p, bool scoped)
{
    SqlFragment s;
    s.sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitPerson"))
            + QStringLiteral(" from e_unitperson where 1=1");
    s.sql += QStringLiteral(" and prsstate=?");
    s.params << (p.onJob ? PrsStateOnJob : PrsStateLeave);
    if (p.beginDate.isValid() && p.endDate.isValid()) {
        s.sql += QStringLiteral(" and ByTime>=? and ByTime<=?");
        s.params << p.beginDate.toString(QStringLiteral("yyyy-MM-dd")) << p.endDate.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // the kind's flag column: one of six names given by code
    static const QStringList flags = {QStringLiteral("boolA01"), QStringLiteral("boolA02"), QStringLiteral("boolA03"),
                                      QStringLiteral("boolA04"), QStringLiteral("boolA05"), QStringLiteral("boolA06")};
    // A column name cannot be a bound value, so it goes into the text only when it equals one of
    // the six names; anything else, the empty text included, adds nothing. A null flag counts as
    // '0'.
    if (flags.contains(p.insureFlagColumn))
        s.sql += QStringLiteral(" and coalesce(") + p.insureFlagColumn + QStringLiteral(",'0')='1'");
    addScope(s, scoped);
    if (!p.prsName.isEmpty()) {
        s.sql += QStringLiteral(" and lower(prsname) like lower(?)");
        s.params << p.prsName + QLatin1Char('%');
    }
    if (!p.prsCode.isEmpty()) {
        s.sql += QStringLiteral(" and lower(prscode) like lower(?)");
        s.params << p.prsCode + QLatin1Char('%');
    }
    if (!p.unitId.isEmpty()) {
        s.sql += QStringLiteral(" and unitid =?");
        s.params << p.unitId;
    }
    if (!p.insureCode.isEmpty()) {
        // One code is looked for in six columns. Each placeholder takes its own value, hence the
        // same code bound six times.
        s.sql += QStringLiteral(" and (PrsA01Code =? or PrsA02Code=? or PrsA03Code=? or PrsA04Code=? or PrsA05Code=? "
                                "or PrsA06Code=?)");
        for (int i = 0; i < 6; ++i)
            s.params << p.insureCode;
    }
    if (!p.prsState.isEmpty()) {
        s.sql += QStringLiteral(" and PrsState =?");
        s.params << p.prsState;
    }
    if (!p.archNeed.isEmpty()) {
        s.sql += QStringLiteral(" and ArchNeed =?");
        s.params << p.archNeed;
    }
    if (p.personal)
        s.sql += QStringLiteral(" and boolPersonal='1'");
    if (!p.frame.sql.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" and ") + p.frame.sql;
        s.params += p.frame.params;
    }
    return s;
}

// Links the rows by scanning the list once per department for those naming it as parent. A failed
// query leaves the list empty and gives an empty tree; a department whose chain of parents never
// reaches "0" does not appear.
std::vector<TDeptNode> ReadDeptTree()
{
    // one query for the whole tree, then linked in memory
    struct Row {
        QString id, name, super;
    };
    std::vector<Row> rows;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select dept_id,dept_name,super_id from e_dept order by dept_id")))
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});

    QSet<QString> placed;
    std::function<std::vector<TDeptNode>(const QString&)> childrenOf = [&](const QString& parent) {
        std::vector<TDeptNode> nodes;
        for (const Row& r : rows) {
            if (r.super != parent || placed.contains(r.id))
                continue;
            // Marked before descending, so a department met again below itself is skipped and the
            // recursion ends. With rows (1,0), (2,1), (3,0), department 1 takes 2 as its child
            // before 3 is looked at.
            placed.insert(r.id);
            TDeptNode n{r.id, r.name, {}};
            n.children = childrenOf(r.id);
            nodes.push_back(std::move(n));
        }
        return nodes;
    };
    return childrenOf(QStringLiteral("0"));
}

// Takes only materials marked as received; a null mark counts as not received. The ID is handed on
// as text because the person picker keeps it in a tree column.
std::vector<TArchRow> ReadPersonArch(const QString& prsId)
{
    std::vector<TArchRow> rows;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select TypeID,TypeName,Remark,SuperTypeID,ID from B_PrsArch where PrsID=? "
                                  "and SuperTypeID=? and coalesce(boolRecv,'0')='1' order by TypeID"),
                   {prsId, QStringLiteral("0")}))
        return rows;
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        VariantToText(q.value(4))});
    return rows;
}
