/*
 * Builds the SELECT texts of the month windows and fills the list of values to bind; nothing is
 * executed here. UnitListSql gives the client list, GridSql the grids of one client's month, and
 * the two search functions share searchGrid to pick a table and its conditions. Table names come
 * from the functions of month_list, which return an empty text for an unknown kind, and that empty
 * text is passed on as an empty statement. The question marks are positional, so each value has to
 * be appended in the order in which its mark appears in the finished SQL.
 */
#include "insurance_month/logic/month_frame.h"

#include "insurance_month/logic/month_list.h"

#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"

namespace monthlist {

namespace {

// An administrator sees the clients without the restriction to those in his charge; any other flag
// value, an empty one included, keeps the restriction.
bool isAdmin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

// "未成功" while not submitted, "成功" once confirmed, else "未处理".
QString stateName(const QString& submitFlag)
{
    // The branches are tested in order, so a row that is not submitted reads 未成功 even if
    // boolEffect is '1'. A null flag counts as '0'. boolEffect carries no alias here;
    // SearchCodeSql relies on that exact spelling when it adds one.
    return QStringLiteral("case when coalesce(%1,'0')<>'1' then '未成功' when coalesce(boolEffect,'0')='1' then '成功' "
                          "else '未处理' end as StateName")
        .arg(submitFlag);
}

}  // namespace

QString UnitListSql(const UnitListFilter& f, SqlParams* params)
{
    // A wrong kind leaves before params is cleared, so the caller's list keeps its old content
    // together with the empty statement.
    if (ListTable(f.kind).isEmpty())
        return {};
    params->clear();
    const QString nameLike = QStringLiteral(" and unitname like ?") + LikeEscapeClause();
    // Infix lets the typed text match anywhere in the name; the escape clause in nameLike has to
    // accompany LikeText, or an escaped "%" would not be taken literally.
    const QString name = LikeText(f.nameText, LikeMatch::Infix);
    QString sql;
    // This window reads the booked headers themselves and returns early, so the generated and
    // submitted settings of the filter have no effect on it.
    if (f.window == FrameWindow::ListNo) {
        sql = QStringLiteral("select unitid,unitname from %1 where TheMonth=?%2 and coalesce(boolSubmit,'0')='1'")
                  .arg(ListTable(f.kind), nameLike);
        *params << f.month << name;
        // The marks of the charge scope stand last in the statement, hence its values follow the
        // month and the name.
        if (!isAdmin()) {
            const SqlFragment scope = GetChargeUnitsSQL();
            sql += QStringLiteral(" and unitid in (") + scope.sql + QLatin1Char(')');
            *params << scope.params;
        }
        return sql + QStringLiteral(" order by unitname");
    }
    // Two of the branches put a mark for UnitState before the name, so they bind 正常 first; the
    // name itself is bound once after the switch for all of them.
    switch (f.window) {
    case FrameWindow::MonthList:
        sql = QStringLiteral("select unitid,unitname from E_UnitInfo where UnitIntState=2%1 and bool%2='1'").arg(nameLike, f.kind);
        break;
    case FrameWindow::DataSearch:
        // every client with a month list row, terminated ones too
        sql = QStringLiteral("select unitid,unitname from E_UnitInfo where 1=1%1").arg(nameLike);
        break;
    case FrameWindow::A04MonthList:
        sql = QStringLiteral("select unitid,unitname from E_UnitInfo where UnitState=?%1 and bool%2='1'").arg(nameLike, f.kind);
        *params << QStringLiteral("正常");
        break;
    default:
        sql = QStringLiteral("select unitid,unitname from E_UnitInfo where UnitState=?%1").arg(nameLike);
        *params << QStringLiteral("正常");
        break;
    }
    *params << name;
    if (!isAdmin()) {
        sql += QStringLiteral(" and chargeby=?");
        *params << OperatorInfo.OprCode;
    }
    if (f.generated == Generated::Yes) {
        // The submitted setting narrows this subquery only. With Generated::No there is no header
        // whose flag could be compared, so it is ignored there.
        sql += QStringLiteral(" and UnitID in (select UnitID from %1 where TheMonth=?").arg(ListTable(f.kind));
        *params << f.month;
        if (f.submitted == Submitted::Yes)
            sql += QStringLiteral(" and coalesce(boolSubmit,'0')='1'");
        else if (f.submitted == Submitted::No)
            sql += QStringLiteral(" and coalesce(boolSubmit,'0')<>'1'");
        sql += QLatin1Char(')');
    } else {
        // The null test is essential: a single null UnitID in the subquery would make "not in"
        // unknown for the clients it does not list, and the list would come out empty.
        sql += QStringLiteral(" and UnitID not in (select UnitID from %1 where TheMonth=? and UnitID is not null)").arg(ListTable(f.kind));
        *params << f.month;
    }
    return sql + QStringLiteral(" order by unitname");
}

QString GridSql(FrameWindow window, Grid grid, const QString& kind, const QString& unitId, const QString& month,
                SqlParams* params)
{
    // As in UnitListSql, params stays untouched for a wrong kind. Otherwise it starts with client
    // and month, the first two marks of each statement below.
    if (ListTable(kind).isEmpty())
        return {};
    *params = {unitId, month};
    const bool all = window == FrameWindow::MonthList;
    const bool prepare = window == FrameWindow::Prepare;
    const QString effective = QStringLiteral(" and coalesce(boolEffect,'0')='1'");
    // The marker %1 is filled later with the submit column, because the change table calls it
    // BoolDo and the back payment and base change tables call it boolSubmit.
    const QString pending = QStringLiteral(" and coalesce(boolEffect,'0')='0' and coalesce(%1,'0')='1'");
    switch (grid) {
    case Grid::Header:
        return QStringLiteral("select a.*,%1 as InsureMonth from %2 a where a.UnitID=? and a.TheMonth=?")
            .arg(SqlInsureMonthExpr(kind, QStringLiteral("a.TheMonth")), ListTable(kind));
    case Grid::Persons:
        return QStringLiteral("select a.*,a.inAgedDate as InInsureDate from %1 a where a.UnitID=? and a.TheMonth=? and "
                              "a.boolInsure='1' order by a.ID")
            .arg(PersonTable(kind));
    case Grid::AllPersons:
        return QStringLiteral("select a.*,a.inAgedDate as InInsureDate from %1 a where a.UnitID=? and a.TheMonth=? order by a.ID")
            .arg(PersonTable(kind));
    case Grid::Changes:
    case Grid::Adds:
    case Grid::Removes: {
        QString sql = QStringLiteral("select a.*,%1 from %2 a where a.UnitID=? and a.TheMonth=?")
                          .arg(stateName(QStringLiteral("BoolDo")), ChangeTable(kind));
        // Adds and removes are limited to reported, unconfirmed rows in whatever window asks for
        // them; only the combined Changes grid depends on the window.
        if (grid != Grid::Changes) {
            sql += pending.arg(QStringLiteral("BoolDo")) + QStringLiteral(" and AddDelType=?");
            *params << (grid == Grid::Adds ? QStringLiteral("增加") : QStringLiteral("减少"));
        } else if (!all) {
            sql += effective;
        }
        return sql + QStringLiteral(" order by a.ID");
    }
    case Grid::BackPays:
    case Grid::BaseChanges: {
        QString sql = QStringLiteral("select a.*,%1 from %2 a where a.Unitid=? and a.TheMonth=?")
                          .arg(stateName(QStringLiteral("boolSubmit")), grid == Grid::BackPays ? BackPayTable(kind) : BaseChangeTable(kind));
        // Three cases: the preparation window takes pending rows, the MonthList window takes all
        // rows, and the remaining windows take confirmed rows only.
        if (prepare)
            sql += pending.arg(QStringLiteral("boolSubmit"));
        else if (!all)
            sql += effective;
        return sql + QStringLiteral(" order by a.Id");
    }
    case Grid::Total:
        return QStringLiteral("select * from %1 where UnitID=? and TheMonth=?").arg(TotalTable(kind));
    case Grid::Details:
        return QStringLiteral("select * from %1 where UnitID=? and TheMonth=? order by SubUnitName").arg(DetailTable(kind));
    }
    return {};
}

namespace {

// The table and the extra condition of a search grid.
struct SearchGrid {
    // An empty table means the grid cannot be searched. An empty state means the rows have no
    // submit and confirm flags, as with persons, so no filter on boolEffect may be added.
    QString table, condition, state;
};

// Any value needed by the condition goes into params here; the callers collect it separately and
// append it after their own, since the condition is placed behind the month.
SearchGrid searchGrid(Grid grid, const QString& kind, SqlParams* params)
{
    SearchGrid g;
    switch (grid) {
    case Grid::Persons: g.table = PersonTable(kind); g.condition = QStringLiteral(" and a.boolInsure='1'"); break;
    case Grid::BackPays: g.table = BackPayTable(kind); g.state = QStringLiteral("boolSubmit"); break;
    case Grid::BaseChanges: g.table = BaseChangeTable(kind); g.state = QStringLiteral("boolSubmit"); break;
    case Grid::Adds:
    case Grid::Removes:
        g.table = ChangeTable(kind);
        g.state = QStringLiteral("BoolDo");
        g.condition = QStringLiteral(" and a.AddDelType=?");
        *params << (grid == Grid::Adds ? QStringLiteral("增加") : QStringLiteral("减少"));
        break;
    default: break;
    }
    return g;
}

}  // namespace

QString SearchUnitSql(FrameWindow window, Grid grid, const QString& kind, const QString& unitId, const QString& month,
                      SqlParams* params)
{
    Q_UNUSED(window);
    *params = {unitId, month};
    SqlParams extra;
    const SearchGrid g = searchGrid(grid, kind, &extra);
    if (g.table.isEmpty() || !IsInsureKind(kind))
        return {};
    *params << extra;
    // Rows with a state are cut down to the confirmed ones, so the statement can return StateName
    // as a typed null that merely keeps the grid's column.
    const QString effective = g.state.isEmpty() ? QString() : QStringLiteral(" and coalesce(a.boolEffect,'0')='1'");
    return QStringLiteral("select a.*,cast(null as varchar(10)) as StateName from %1 a where a.UnitID=? and a.TheMonth=?%2%3 "
                          "order by a.ID")
        .arg(g.table, g.condition, effective);
}

// Binds sub-type, code and month in the order of the final where clause, then the value of the add
// or remove condition, if there is one.
QString SearchCodeSql(FrameWindow window, Grid grid, const QString& kind, const QString& code, const QString& subType,
                      const QString& month, SqlParams* params)
{
    *params = {LikeText(subType, LikeMatch::Prefix), LikeText(code, LikeMatch::Prefix), month};
    SqlParams extra;
    const SearchGrid g = searchGrid(grid, kind, &extra);
    if (g.table.isEmpty() || !IsInsureKind(kind))
        return {};
    *params << extra;
    QString columns = QStringLiteral("a.*");
    QString condition = g.condition;
    if (!g.state.isEmpty()) {
        // The A04 window gets a filter and no StateName; the other gets StateName and no filter.
        // The text replacement puts the alias before boolEffect to match the aliased submit flag,
        // and would silently do nothing if stateName were worded differently.
        if (window == FrameWindow::A04DataSearch)
            condition += QStringLiteral(" and coalesce(a.boolEffect,'0')='1'");
        else
            columns += QLatin1Char(',') + stateName(QStringLiteral("a.") + g.state).replace(QStringLiteral("coalesce(boolEffect"), QStringLiteral("coalesce(a.boolEffect"));
    }
    // The coalesce lets a row with a null sub-type match an empty search text, which becomes a
    // bare prefix pattern. The arg call with several arguments fills its markers in one pass, so a
    // percent sign inside an inserted piece is not taken for a marker.
    return QStringLiteral("select %1 from %2 a where coalesce(a.InsureSubType,'') like ?%3 and a.UnitInsureCode like ?%3 "
                          "and a.TheMonth=?%4 order by a.ID")
        .arg(columns, g.table, LikeEscapeClause(), condition);
}

}  // namespace monthlist
