/*
 * Builds and fills the monthly per-client figures in B_UnitMonthKPI and keeps the client changes
 * recorded beside them. InitializeMonth must come first, since it inserts the bare rows; the two
 * generating functions merely update rows that exist. They turn a filter or a single client into a
 * Scope, let generationStatements write an ordered list of updates, and run it inside one
 * transaction. Initialising, generating and saving an edited row take the same key per month, so
 * they do not overlap on a month's rows. Writes issued here go through Exec, where the statement
 * hook can refuse them.
 */
#include "accounts/logic/unit_month_kpi.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "foundation/typed_row.h"

#include <QSqlError>
#include <QSqlQuery>
#include <vector>

namespace unitkpi {

// Declares the two tables as schema text. The figure columns of the first come from
// WageSumColumns(), so a name added to that list becomes a column here without further change.
// B_UnitMonthKPI itself is not declared in this function.
void DeclareKpiTables(schema::Schema& s)
{
    // the summary per department and customer type: every figure column of
    // the monthly statistics, counts as whole numbers
    QByteArray summary = "table B_UnitMonthInsureKPI\n  ID id\n  Dept_id varchar(50)\n  Dept_Name varchar(100)\n"
                         "  CustomType varchar(100)\n  TheMonth varchar(50)\n  UnitID varchar(20)\n  UnitName varchar(200)\n";
    // The type hangs on the spelling of the name alone: one ending in exactly "Count" becomes int,
    // everything else money. A count column named in another way would be stored as an amount.
    for (const QString& c : WageSumColumns())
        summary += "  " + c.toLatin1() + (c.endsWith(QLatin1String("Count")) ? " int\n" : " money\n");
    summary += "  index TheMonth\n  index UnitID\n";   // the client rename finds its rows by UnitID

    DeclareTables(s, QStringLiteral("accounts"), summary.constData());
    DeclareTables(s, QStringLiteral("accounts"), R"(
table B_UnitCountKPI   -- the labour-dispatch counts: one row per month and summary row
  ID id
  TheMonth varchar(50)
  Dept_id varchar(50)
  Dept_Name varchar(100)
  CustomType varchar(100)
  FirstUnitCount,NewUnitCount,DelUnitCount,EndUnitCount int
  FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount int
  UnitRemark text
  FirstRemark,NewRemark,ReNewRemark,EndRemark text
  FirstYFWage,NewYFWage,ReNewYFWage,EndYFWage money
  FirstManageFee,NewManageFee,ReNewManageFee,EndManageFee money
  FirstTieShui,NewTieShui,ReNewTieShui,EndTieShui money
  FirstFuliFee,NewFuliFee,ReNewFuliFee,EndFuliFee money
  FirstFuliTieshui,NewFuliTieshui,ReNewFuliTieshui,EndFuliTieshui money
  FirstOther,NewOther,ReNewOther,EndOther money
  FirstGBFee,NewGBFee,ReNewGBFee,EndGBFee money
  FirstLWFee,NewLWFee,ReNewLWFee,EndLWFee money
  chargeby varchar(50)
  index TheMonth
)");
}

namespace {

StatementHook& hook()
{
    // A function-local static is constructed on first use, so the hook can be set or asked for at
    // any time without depending on the order in which globals are initialised.
    static StatementHook h;
    return h;
}

bool admin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

// These words are data, not just labels: they are stored in ChangeType by AddChange and compared
// with ChangeType and AddDelType in the queries. Changing one would stop the queries from finding
// rows already stored.
const QString kAdded = QStringLiteral("增加");
const QString kRemoved = QStringLiteral("减少");
const QString T = QStringLiteral("B_UnitMonthKPI");

Outcome failed(const QString& message, bool warning = false)
{
    // Starts from a default Outcome, so needsConfirm is left alone; the one refusal that asks for
    // confirmation is built by hand in RefuseRewrite.
    Outcome out;
    out.ok = false;
    out.message = message;
    out.warning = warning;
    return out;
}

// One statement with its values in the order of its question marks. Binding is by position, so a
// condition added in the middle of the text needs its value at the same place in the list.
struct Stmt {
    QString sql;
    SqlParams params;
};

// Which rows a run computes: a condition over B_UnitMonthKPI (its columns
// named with the table) and its values; a single client also narrows the
// previous-month look-up.
struct Scope {
    QString where;
    SqlParams params;
    // Empty for a run over the filtered month, in which case the previous month is looked up for
    // the clients of the whole table.
    QString unitId;
};

// The conditions of the window's filter over the columns of `p` ("" or a
// table name with its dot).
void filterConditions(const MonthFilter& f, const QString& p, QString* sql, SqlParams* params)
{
    // Each condition is appended as " and ...", so the text handed in must already hold a where
    // clause with something in it; callers without a condition of their own start from 1=1. SQL
    // and values grow together, one block at a time, which keeps the placeholders and values in
    // step.
    if (!admin()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        *sql += QStringLiteral(" and %1UnitID in (%2)").arg(p, charge.sql);
        *params += charge.params;
    }
    if (!f.customType.isEmpty()) {
        *sql += QStringLiteral(" and %1CustomType=?").arg(p);
        *params << f.customType;
    }
    // A prefix match, so a department takes in those below it: a filter of 01 also finds rows
    // stored under 0102.
    if (!f.deptId.trimmed().isEmpty()) {
        *sql += QStringLiteral(" and %1Dept_id like ?").arg(p) + LikeEscapeClause();
        *params << LikeText(f.deptId.trimmed(), LikeMatch::Prefix);
    }
    // Looks for clients recorded as added through AddChange. The month is compared for equality
    // here, so the filter needs the full yyyyMM.
    if (f.onlyNew) {
        *sql += QStringLiteral(" and %1UnitID in (select c.UnitID from B_MonthUnitChange c where c.ChangeType=? and c.TheMonth=?)")
                    .arg(p);
        *params << kAdded << f.month.trimmed();
    }
    // Blank ids are skipped and one placeholder is made for each id left: "1001" and " " give
    // UnitID in (?). If nothing is left, no condition is added at all and the list does not narrow
    // the clients.
    QStringList marks;
    for (const QString& u : f.unitIds)
        if (!u.trimmed().isEmpty()) {
            marks << QStringLiteral("?");
            *params << u.trimmed();
        }
    if (!marks.isEmpty())
        *sql += QStringLiteral(" and %1UnitID in (%2)").arg(p, marks.join(QLatin1Char(',')));
}

// Spells a column name for each insurance kind by putting the kind in place of "A0k": for a kind
// A01 the pattern UnitA0kFee gives UnitA01Fee. The order follows InsureKinds(), which lets column
// and sum lists built from the same result be paired by position.
QStringList perKind(const char* pattern)
{
    QStringList out;
    for (const QString& k : InsureKinds())
        out << QString::fromLatin1(pattern).replace(QLatin1String("A0k"), k);
    return out;
}

// The coalesce works on the single row, so a null amount counts as 0 within the sum. It does not
// cover a sum over no rows; a caller that needs 0 there wraps the whole result in another
// coalesce.
QString money(const QString& expr) { return SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(expr)); }

// the client's own rows of another table for the row's month
QString same(const QString& alias, const QString& monthColumn = QStringLiteral("TheMonth"))
{
    return QStringLiteral("%1.UnitID=B_UnitMonthKPI.UnitID and %1.%2=B_UnitMonthKPI.TheMonth").arg(alias, monthColumn);
}

// A client is computed only with a wage list of the month and a posted fee
// row; others keep their rows as they are.
const QString kEligible = QStringLiteral(
    "exists (select 1 from B_WageListOrgin w where w.UnitID=B_UnitMonthKPI.UnitID and w.TheMonth=B_UnitMonthKPI.TheMonth) and "
    "exists (select 1 from B_MonthUnitFee f where f.UnitID=B_UnitMonthKPI.UnitID and f.TheMonth=B_UnitMonthKPI.TheMonth and "
    "coalesce(f.boolJZ,'0')='1')");

// The statements of a run, in order; each writes only the rows of the scope
// in the month that are computed at all.
std::vector<Stmt> generationStatements(const QString& month, const Scope& scope)
{
    // The month, the scope and the eligibility are repeated in every statement instead of being
    // worked out once, so each update stands by itself and touches the same rows. Columns carry
    // the table name because several statements join other tables that also have UnitID and
    // TheMonth.
    const QString target = QStringLiteral("B_UnitMonthKPI.TheMonth=? and %1 and %2").arg(scope.where, kEligible);
    SqlParams targetParams{month};
    targetParams += scope.params;
    std::vector<Stmt> out;
    // The target condition always goes to the end of the text and its values to the end of the
    // list, so a statement's own placeholders must all come before it. hasWhere is true for the
    // statements that already carry a where clause for their join; without it a second "where"
    // would be written.
    const auto add = [&](QString sql, SqlParams params, bool hasWhere = false) {
        sql += (hasWhere ? QStringLiteral(" and ") : QStringLiteral(" where ")) + target;
        params += targetParams;
        out.push_back({sql, params});
    };

    // the posted fee rows' sums, the wage months, the posting date and the
    // effective back payments
    {
        // The two lists are matched by position in the row assignment (a,b)=(select x,y), so they
        // must be extended together.
        QStringList cols, sums;
        for (const QString& c : perKind("UnitA0kFee") + perKind("PrsA0kFee") + perKind("A0kFixed") +
                                    QStringList{QStringLiteral("ManageFee"), QStringLiteral("Tieshui"), QStringLiteral("YFWage"),
                                                QStringLiteral("FactWage"), QStringLiteral("SDS")}) {
            cols << c;
            sums << money(QStringLiteral("f.") + c);
        }
        QString sql = QStringLiteral("update B_UnitMonthKPI set (%1)=(select %2 from B_MonthUnitFee f where %3 and "
                                     "coalesce(f.boolJZ,'0')='1'),")
                          .arg(cols.join(QLatin1Char(',')), sums.join(QLatin1Char(',')), same(QStringLiteral("f")));
        // Takes every fee row of the month, posted or not. A single wage month is shown as it is,
        // several as a range: rows of 202401 and 202403 give 202401-202403, and no value gives an
        // empty text.
        sql += QStringLiteral("WageMonth=(select coalesce(case when min(f.WageMonth)=max(f.WageMonth) then min(f.WageMonth) else "
                              "min(f.WageMonth) || '-' || max(f.WageMonth) end,'') from B_MonthUnitFee f where %1),")
                   .arg(same(QStringLiteral("f")));
        sql += QStringLiteral("jzdate=(select max(f.JZDate) from B_MonthUnitFee f where %1 and f.boolBoon='0' and "
                              "coalesce(f.boolJZ,'0')='1')")
                   .arg(same(QStringLiteral("f")));
        // Adds two columns per kind, UBK from UnitFee and PBK from PrsFee of the kind's own
        // MonthBK table. They are separate subqueries because each kind has a table of its own,
        // and the outer coalesce makes a client without back payments 0 instead of null.
        for (const QString& k : InsureKinds())
            for (const char* side : {"U", "P"})
                sql += QStringLiteral(",%1BK%2Fee=coalesce((select %3 from B_%2MonthBK b where %4 and "
                                      "coalesce(b.boolEffect,'0')='1'),0)")
                           .arg(QLatin1String(side), k,
                                money(QLatin1String(side[0] == 'U' ? "b.UnitFee" : "b.PrsFee")), same(QStringLiteral("b")));
        add(sql, {});
    }
    // all fee rows of the month: welfare, cost and other fees, the labour fee
    {
        QStringList cols{QStringLiteral("BoonFee"), QStringLiteral("BoonFeeTieShui"), QStringLiteral("CompoYLJ"), QStringLiteral("GBFee"),
                         QStringLiteral("ZGFee"), QStringLiteral("GHFee")};
        // Column and sum stand at the same position in cols and sums. Grouped fees are added up
        // from separate sums: Other1Fee 100, Other2Fee 50 and Other3Fee null give a BoonFee of
        // 150.
        QStringList sums{money(QStringLiteral("f.Other1Fee")) + QLatin1Char('+') + money(QStringLiteral("f.Other2Fee")) +
                             QLatin1Char('+') + money(QStringLiteral("f.Other3Fee")),
                         money(QStringLiteral("f.Other1TieshuiFee")) + QLatin1Char('+') + money(QStringLiteral("f.Other2TieshuiFee")) +
                             QLatin1Char('+') + money(QStringLiteral("f.Other3TieshuiFee")),
                         money(QStringLiteral("f.CompoYLJ")),
                         money(QStringLiteral("f.UnitGBTotalFee")) + QLatin1Char('+') + money(QStringLiteral("f.GBAgedFee")) +
                             QLatin1Char('+') + money(QStringLiteral("f.GBMediFee")),
                         money(QStringLiteral("f.ZGFee")), money(QStringLiteral("f.GHFee"))};
        // Adds twenty columns, PrsOtherFee1 and UnitOtherFee1 up to PrsOtherFee10 and
        // UnitOtherFee10, each summed from the fee column of the same name.
        for (int i = 1; i <= 10; ++i)
            for (const char* c : {"PrsOtherFee%1", "UnitOtherFee%1"}) {
                const QString name = QString::fromLatin1(c).arg(i);
                cols << name;
                sums << money(QStringLiteral("f.") + name);
            }
        // TotalFee is the one column here whose source has quite another name: it comes from
        // MonthFee1.
        cols << QStringLiteral("ContractFee") << QStringLiteral("TotalFee");
        sums << money(QStringLiteral("f.ContractFee")) << money(QStringLiteral("f.MonthFee1"));
        // a sum of nothing is 0 on both engines
        for (QString& s : sums)
            s = QStringLiteral("coalesce(%1,0)").arg(s);
        add(QStringLiteral("update B_UnitMonthKPI set (%1)=(select %2 from B_MonthUnitFee f where %3)")
                .arg(cols.join(QLatin1Char(',')), sums.join(QLatin1Char(',')), same(QStringLiteral("f"))),
            {});
    }
    // persons, insured persons, changes and the finance receipts
    {
        // The common tail of the person counts: the wage rows of the client's lists of the month
        // whose boolBoon is '0'. It ends inside its where clause, so a caller may add a further
        // "and".
        const QString wageRows = QStringLiteral("from B_MonthWage w,B_WageListOrgin l where w.WageListID=l.WageListID and "
                                                "l.UnitID=B_UnitMonthKPI.UnitID and l.TheMonth=B_UnitMonthKPI.TheMonth and "
                                                "l.boolBoon='0'");
        QStringList sets;
        // Filled in the same order as the placeholders appear in sets. Within a kind that is the
        // added type, the removed type and then the insurance name, and reordering the assignments
        // means reordering these values too.
        SqlParams params;
        // Counts distinct persons, so someone on two wage lists of the month is one person here.
        // The counts per kind below count wage rows with a fee above 0, where the same person can
        // count twice.
        sets << QStringLiteral("EndPrsCount=(select count(distinct w.PrsID) %1)").arg(wageRows);
        for (const auto& [col, type] : {std::pair{"NewPrsCount", kAdded}, std::pair{"DelPrsCount", kRemoved}}) {
            // Only changes without an insurance type count for the persons as a whole; those of
            // one kind are read from that kind's own change table further down.
            sets << QStringLiteral("%1=(select count(distinct c.PrsID) from B_WagePrsChange c where %2 and c.ChangeType=? and "
                                   "coalesce(c.InsureType,'')='')")
                        .arg(QLatin1String(col), same(QStringLiteral("c")));
            params << type;
        }
        for (const QString& k : InsureKinds()) {
            sets << QStringLiteral("%1EndPrsCount=(select count(*) %2 and w.%1Fee>0)").arg(k, wageRows);
            for (const auto& [col, type] : {std::pair{"New", kAdded}, std::pair{"Del", kRemoved}}) {
                sets << QStringLiteral("%1%2PrsCount=(select count(c.ID) from B_%1PrsChange c where %3 and c.AddDelType=? and "
                                       "c.boolEffect='1')")
                            .arg(k, QLatin1String(col), same(QStringLiteral("c")));
                params << type;
            }
            // The receipts carry their month in FeeMonth rather than TheMonth and are told apart
            // by the name GetInsureName gives the kind. With no receipt the result may be null,
            // which is why the totals wrap this column in coalesce.
            sets << QStringLiteral("CW%1Fee=(select %2 from B_PrsFeeInOut p where %3 and p.FeeType=? and "
                                   "coalesce(p.boolEffect,'0')='1')")
                        .arg(k, money(QStringLiteral("p.FeeIn")), same(QStringLiteral("p"), QStringLiteral("FeeMonth")));
            params << GetInsureName(k);
        }
        add(QStringLiteral("update B_UnitMonthKPI set ") + sets.join(QLatin1Char(',')), params);
    }
    // the agency's settled figures; without a statistics row they stay
    for (const char* kind : {"A01", "A04", "A03", "A05", "A06", "A02"}) {
        const QString k = QLatin1String(kind);
        // One update per kind because each joins a different statistics table. The join already
        // opens the where clause, hence the true at the end.
        add(QStringLiteral("update B_UnitMonthKPI set Fact%1Fixed=s.Fixed,FactUnit%1Fee=s.UnitPay,FactPrs%1Fee=s.PrsPay,"
                           "FactUBK%1Fee=s.UBKFee,FactPBK%1Fee=s.PBKFee,Fact%1FirstPrsCount=s.FirstPrsCount,"
                           "Fact%1NewPrsCount=s.NewPrsCount,Fact%1ReNewPrsCount=s.ReNewPrsCount,Fact%1DelPrsCount=s.DelPrsCount,"
                           "Fact%1EndPrsCount=s.EndPrsCount from B_%1MonthStat s where s.UnitID=B_UnitMonthKPI.UnitID and "
                           "s.TheMonth=B_UnitMonthKPI.TheMonth")
                    .arg(k),
            {}, true);
    }
    // the insurance totals, the settled totals and their difference
    {
        QStringList sets;
        // Runs after the fee, receipt and settled columns are written, since it reads them from
        // the row. The formulas are written out again for Diff because the right-hand sides of an
        // update see the values from before it, not the totals being set beside them. Example:
        // fixed 100, unit 80, person 20 and receipts 0 make 200; settled 100, 75 and 20 make 195;
        // the difference is 5.
        for (const QString& k : InsureKinds()) {
            const QString total = QStringLiteral("coalesce(%1Fixed,0)+coalesce(Unit%1Fee,0)+coalesce(Prs%1Fee,0)+coalesce(CW%1Fee,0)").arg(k);
            const QString fact = QStringLiteral("coalesce(Fact%1Fixed,0)+coalesce(FactUnit%1Fee,0)+coalesce(FactPrs%1Fee,0)").arg(k);
            sets << QStringLiteral("%1Fee=round(%2,2)").arg(k, total) << QStringLiteral("Fact%1Fee=round(%2,2)").arg(k, fact)
                 << QStringLiteral("Diff%1Fee=round((%2)-(%3),2)").arg(k, total, fact);
        }
        add(QStringLiteral("update B_UnitMonthKPI set ") + sets.join(QLatin1Char(',')), {});
    }
    // carried over from the client's previous row, the cumulative difference
    // after it: the previous row's and the month's
    {
        // Reads the month's Diff from the preceding statement, so it cannot move ahead of it. An
        // earlier total of 12.50 and a month's difference of -2.25 give 10.25. The earlier row is
        // taken as it is stored: after generating an old month again, the later months keep their
        // carried figures until they are generated again in order.
        QStringList sets{QStringLiteral("FirstPrsCount=b.EndPrsCount")};
        for (const QString& k : InsureKinds())
            sets << QStringLiteral("%1FirstPrsCount=b.%1EndPrsCount").arg(k)
                 << QStringLiteral("LastTotalDiff%1Fee=b.TotalDiff%1Fee").arg(k)
                 << QStringLiteral("TotalDiff%1Fee=round(coalesce(b.TotalDiff%1Fee,0)+coalesce(B_UnitMonthKPI.Diff%1Fee,0),2)").arg(k);
        for (const char* c : {"GBFee", "otherFee", "TotalFee", "YFWage", "FactWage", "SDS", "ManageFee", "Tieshui", "BoonFee",
                              "BoonFeeTieshui"})
            sets << QStringLiteral("Last%1=b.%1").arg(QLatin1String(c));
        // The previous row is the client's latest earlier one, not necessarily last calendar
        // month: with rows for 202310 and 202401 only, January carries over from 202310. Comparing
        // the months as text works because yyyyMM has a fixed width. These values precede those of
        // the target, as the subquery stands first in the text.
        QString previous = QStringLiteral("select UnitID,max(TheMonth) as PM from B_UnitMonthKPI where TheMonth<?");
        SqlParams params{month};
        if (!scope.unitId.isEmpty()) {
            previous += QStringLiteral(" and UnitID=?");
            params << scope.unitId;
        }
        previous += QStringLiteral(" group by UnitID");
        add(QStringLiteral("update B_UnitMonthKPI set %1 from (%2) p,B_UnitMonthKPI b where p.UnitID=B_UnitMonthKPI.UnitID and "
                           "b.UnitID=p.UnitID and b.TheMonth=p.PM")
                .arg(sets.join(QLatin1Char(',')), previous),
            params, true);
    }
    // a first month: the opening counts from the end, new and removed ones
    // (no resumed persons are counted), the cumulative difference the month's
    {
        // Works backwards from the end of the month: 30 persons at the end, 5 new and 2 removed
        // give 30-5+2=27 at the start. The counts per kind also take off the resumed persons
        // stored in the row.
        QStringList sets{QStringLiteral(
            "FirstPrsCount=coalesce(EndPrsCount,0)-coalesce(NewPrsCount,0)+coalesce(DelPrsCount,0)")};
        for (const QString& k : InsureKinds())
            sets << QStringLiteral("%1FirstPrsCount=coalesce(%1EndPrsCount,0)-coalesce(%1ReNewPrsCount,0)-coalesce(%1NewPrsCount,0)+"
                                   "coalesce(%1DelPrsCount,0)")
                        .arg(k)
                 << QStringLiteral("TotalDiff%1Fee=Diff%1Fee").arg(k);
        add(QStringLiteral("update B_UnitMonthKPI set ") + sets.join(QLatin1Char(',')), {});
        // Appended after add() has closed the statement, which is possible because it needs no
        // values. It makes this update and the carry-over exclusive: a client with any earlier row
        // got its opening figures there, and would lose them here without this condition.
        out.back().sql += QStringLiteral(" and not exists (select 1 from B_UnitMonthKPI e where e.UnitID=B_UnitMonthKPI.UnitID and "
                                         "e.TheMonth<B_UnitMonthKPI.TheMonth)");
    }
    return out;
}

// Stops at the first statement that fails or at a cancel, and *cancelled tells the two apart.
// Statements already run are not undone here; the caller must roll its transaction back on false.
bool runAll(const std::vector<Stmt>& stmts, const Progress& progress, bool* cancelled)
{
    *cancelled = false;
    const int steps = int(stmts.size());
    for (int i = 0; i < steps; ++i) {
        // Asked before each statement with the number already finished. generationStatements makes
        // twelve, so the calls run from (0,12) to (11,12), and returning false stops before the
        // next one starts.
        if (progress && !progress(i, steps)) {
            *cancelled = true;
            return false;
        }
        if (!Exec(stmts[size_t(i)].sql, stmts[size_t(i)].params))
            return false;
    }
    // Reports the end, (12,12) for a full run. The answer is ignored, so a cancel at this point no
    // longer has an effect.
    if (progress)
        progress(steps, steps);
    return true;
}

}  // namespace

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// Runs one writing statement with its values bound by position. Every way of failing is reported
// here with the SQL, so callers only need to roll back and choose their message.
bool Exec(const QString& sql, const SqlParams& params)
{
    // The hook sees the text before anything is prepared; false makes the statement fail without
    // reaching the database, and the caller then takes its ordinary failure path.
    if (hook() && !hook()(sql)) {
        ReportFailedStatement(sql, QStringLiteral("refused"));
        return false;
    }
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    return true;
}

// An empty answer means the month is valid. Blanks around the month are ignored for the check, so
// callers trim it themselves before using it in SQL.
QString MonthError(const QString& month)
{
    const QString m = month.trimmed();
    if (m.isEmpty())
        return QStringLiteral("请填写月份！");
    return IsMonthStr(m) ? QString() : QStringLiteral("自然月份格式不正确，应为yyyyMM！");
}

// The text tells the user that nothing was changed, so it fits only where the transaction has not
// been committed.
QString FailedMessage(const QString& action) { return action + QStringLiteral("失败，本次操作未做任何修改！"); }

// Opens a rewriting action: checks the transaction, takes the key, then asks whether rows exist.
// No value means go on, with the transaction still open and the key taken; an Outcome means stop
// and hand it to the user. The rows are looked for after the lock because another workstation
// could otherwise add some between the check and the write.
std::optional<Outcome> RefuseRewrite(TransactionGuard& tx, const QString& action, bool replace,
                                     const std::function<bool()>& monthHasRows, bool* hasRows, const QString& lockKey)
{
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    // An empty key skips the lock, for callers that do not need one.
    if (!lockKey.isEmpty() && !LockStep(lockKey)) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    const bool rows = monthHasRows();
    if (hasRows)
        *hasRows = rows;
    if (!rows || replace)
        return std::nullopt;
    // Rows exist and replacing was not agreed to. The transaction is ended before the question is
    // asked, so nothing is held while the user decides; a yes has to come back as a new call with
    // replace set.
    tx.rollback();
    Outcome out;
    out.ok = false;
    out.needsConfirm = true;
    return out;
}

// The month is matched as a prefix, so 2024 lists the whole year and an empty month lists every
// month. The 1=1 in that case gives filterConditions a where clause to append to.
SqlFragment MonthRowsSql(const MonthFilter& f)
{
    SqlFragment out;
    const QString month = f.month.trimmed();
    if (!month.isEmpty()) {
        out.sql = QStringLiteral("select * from B_UnitMonthKPI where TheMonth like ?") + LikeEscapeClause();
        out.params << LikeText(month, LikeMatch::Prefix);
    } else {
        out.sql = QStringLiteral("select * from B_UnitMonthKPI where 1=1");
    }
    filterConditions(f, QString(), &out.sql, &out.params);
    out.sql += QStringLiteral(" order by UnitID");
    return out;
}

SqlFragment ChangeRowsSql(const QString& month)
{
    return {QStringLiteral("select * from B_MonthUnitChange where TheMonth=? order by ID"), {month.trimmed()}};
}

// True when none of the client's rows before or after the month holds a WageListID. The month's
// own row is left out by the strict comparisons. For 202403, a WageListID in the row of 202402 or
// 202404 is enough to answer false.
bool OpeningCountsOpen(const QString& unitIdsText, const QString& month)
{
    const QString before = GetFieldValue(QStringLiteral("select max(WageListID) from B_UnitMonthKPI where UnitID=? and TheMonth<?"),
                                         {unitIdsText, month.trimmed()}, QString());
    const QString after = GetFieldValue(QStringLiteral("select max(WageListID) from B_UnitMonthKPI where UnitID=? and TheMonth>?"),
                                        {unitIdsText, month.trimmed()}, QString());
    return NvlStr(before, QString()).isEmpty() && NvlStr(after, QString()).isEmpty();
}

bool MonthHasRows(const QString& month)
{
    return RecordExists(QStringLiteral("select 1 from B_UnitMonthKPI where TheMonth=?"), {month.trimmed()});
}

namespace {
// Trimmed so that a month typed with blanks leads to the same key. Code that replaces or fills a
// month's rows has to use this key, or it will not wait for the others.
QString monthRowsKey(const QString& month) { return QStringLiteral("unit-kpi-rows:") + month.trimmed(); }
}  // namespace

bool LockMonthRows(const QString& month, QString* error) { return LockStep(monthRowsKey(month), error); }

// Saves the edited fields of one row and returns an empty text on success, otherwise the reason.
// No fields at all counts as success without opening a transaction.
QString SaveMonthRow(const QString& id, const QHash<QString, QString>& fields)
{
    if (fields.isEmpty())
        return {};
    bool numeric = false;
    const qlonglong key = id.toLongLong(&numeric);
    if (!numeric)
        return typedrow::kRowGone;
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return LastTransactionError();
    // The key is named after the month, so the month must be read before the lock can be taken.
    // That first reading may be out of date by the time the lock is granted, so it is read again
    // afterwards and must be unchanged.
    const QString monthOf = QStringLiteral("select TheMonth from B_UnitMonthKPI where Id=?");
    const QString month = GetFieldValue(monthOf, {key}, QString());
    if (month.isEmpty())
        return typedrow::kRowGone;
    QString error;
    if (!LockMonthRows(month, &error))
        return error;
    // under the key: a row made again meanwhile has another key
    if (GetFieldValue(monthOf, {key}, QString()) != month)
        return typedrow::kRowGone;
    // The condition repeats the month beside the Id, so the update can only reach the row in the
    // month that is locked.
    const QString refused = typedrow::UpdateRow(QStringLiteral("B_UnitMonthKPI"), fields,
                                                {QStringLiteral("Id"), QStringLiteral("UnitID"), QStringLiteral("TheMonth")},
                                                QStringLiteral("Id=? and TheMonth=?"), {key, month});
    if (!refused.isEmpty())
        return refused;
    if (!tx.commit())
        return LastTransactionError();
    return {};
}

// Makes one bare row for each client that is not stopped, with no figures yet. If the month has
// rows and replace is set, the old ones are deleted first in the same transaction, so a failed
// insert brings them back. A client stopped since then loses its row and gets no new one.
Outcome InitializeMonth(const QString& month, bool replace, QStringList* deletedIds)
{
    if (deletedIds)
        deletedIds->clear();
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    const QString action = QStringLiteral("初始化");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    bool hasRows = false;
    // MonthHasRows looks at the whole month, while the delete below is limited to the clients in
    // the operator's charge. The confirmation can therefore be asked for because of another
    // operator's rows.
    if (const auto refused = RefuseRewrite(tx, action, replace, [&] { return MonthHasRows(m); }, &hasRows, monthRowsKey(m)))
        return *refused;
    QStringList deleted;
    if (hasRows) {
        // One tail serves both the select and the delete, so the keys reported are those of the
        // rows removed.
        QString which = QStringLiteral(" from B_UnitMonthKPI where TheMonth=?");
        SqlParams params{m};
        if (!admin()) {
            const SqlFragment charge = GetChargeUnitsSQL();
            which += QStringLiteral(" and UnitID in (%1)").arg(charge.sql);
            params += charge.params;
        }
        // the keys of the rows made anew, read under the month's key
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select Id") + which, params)) {
            tx.rollback();
            return failed(FailedMessage(action));
        }
        while (q.next())
            deleted << q.value(0).toString();
        // Ends the select before the delete runs on the same connection.
        q.finish();
        if (!Exec(QStringLiteral("delete") + which, params)) {
            tx.rollback();
            return failed(FailedMessage(action));
        }
    }
    // The department is cut to its first four characters, so 010203 is stored as 0102, and the
    // name filled in afterwards is that of the shortened code. The month is the first placeholder,
    // ahead of the charge condition's values.
    QString insert = QStringLiteral(
        "insert into B_UnitMonthKPI (UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,UnitA01Code,UnitA06Code,UnitA05Code,"
        "UnitA04Code,UnitA03Code,UnitA02Code,ChargeBy,A01ChargeBy,A05ChargeBy,A04ChargeBy,A03ChargeBy,A06ChargeBy,A02ChargeBy) "
        "select UnitID,UnitName,ShortName,substr(Dept_ID,1,4),CustomType,?,UnitA01Code,UnitA06Code,UnitA05Code,UnitA04Code,"
        "UnitA03Code,UnitA02Code,ChargeBy,A01ChargeBy,A05ChargeBy,A04ChargeBy,A03ChargeBy,A06ChargeBy,A02ChargeBy "
        "from E_UnitInfo where coalesce(boolStop,'0')='0'");
    SqlParams params{m};
    // The same limit as for the delete. If the two differed, clients would end up with two rows
    // for the month or with none.
    if (!admin()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        insert += QStringLiteral(" and UnitID in (%1)").arg(charge.sql);
        params += charge.params;
    }
    // max() keeps the subquery to one value should a code occur twice, and the exists condition
    // leaves rows without a matching department untouched.
    const bool ok =
        Exec(insert, params) &&
        Exec(QStringLiteral("update B_UnitMonthKPI set Dept_Name=(select max(d.Dept_Name) from e_dept d where "
                            "d.Dept_ID=B_UnitMonthKPI.Dept_id) where TheMonth=? and exists (select 1 from e_dept d where "
                            "d.Dept_ID=B_UnitMonthKPI.Dept_id)"),
             {m});
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    // Handed over only after the commit, so after a failure the caller's list stays empty and does
    // not name rows that still exist.
    if (deletedIds)
        *deletedIds = deleted;
    return {};
}

// Computes the month for one client whose row is already there; without a row the updates match
// nothing and the call still succeeds. The wage list and the posted fee row are checked first,
// although each statement tests them again, so that a client who cannot be computed ends early.
Outcome GenerateUnitMonthKPI(const QString& month, const QString& unitId, bool quiet, const QString& unitName)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // the client's row is filled after another workstation's 初始化 of the
    // month is in, never while its rows are being replaced
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!LockMonthRows(m)) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    if (!RecordExists(QStringLiteral("select 1 from B_WageListOrgin where UnitID=? and TheMonth=?"), {unitId, m})) {
        tx.rollback();
        Outcome out;
        // A missing wage list is a warning rather than a failure, and with quiet it is not
        // mentioned at all, for callers that have no use for a message per client.
        if (!quiet) {
            out.message = unitName + QStringLiteral(" 不存在本月对应的工资及各项费用数据！");
            out.warning = true;
        }
        return out;
    }
    // With wage data but no posted fee row the call ends without a message, whatever quiet says,
    // and the row keeps its figures.
    if (!RecordExists(QStringLiteral("select 1 from B_MonthUnitFee where UnitID=? and TheMonth=? and coalesce(boolJZ,'0')='1'"),
                      {unitId, m})) {
        tx.rollback();
        return {};
    }
    Scope scope{QStringLiteral("B_UnitMonthKPI.UnitID=?"), {unitId}, unitId};
    bool cancelled = false;
    if (!runAll(generationStatements(m, scope), {}, &cancelled) || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    return {};
}

// Computes the rows the filter selects in one transaction, so a failure or a cancel leaves the
// whole month as it was. Unlike the list, it needs a complete month.
Outcome GenerateMonth(const MonthFilter& f, const Progress& progress)
{
    const QString m = f.month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    Scope scope;
    scope.where = QStringLiteral("1=1");
    MonthFilter g = f;
    g.month = m;
    // The columns are qualified with the table name because the carry-over joins the table to
    // itself, where a bare UnitID would be ambiguous.
    filterConditions(g, T + QLatin1Char('.'), &scope.where, &scope.params);
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // the rows are filled after another workstation's 初始化 of the month
    // is in, never while they are being replaced
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!LockMonthRows(m)) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    bool cancelled = false;
    if (!runAll(generationStatements(m, scope), progress, &cancelled) || !tx.commit()) {
        tx.rollback();
        // A cancel is returned as a failure with an empty message, which lets the caller tell it
        // from an error and stay silent.
        return cancelled ? failed(QString()) : failed(FailedMessage(action));
    }
    return {};
}

// Records a client as added or removed in the month, with name, type and department copied from
// E_UnitInfo at that moment. An id not found there inserts nothing and is still reported as done.
Outcome AddChange(const QString& month, const QString& unitId, const QString& changeType)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    if (unitId.trimmed().isEmpty())
        return {};   // no client chosen: nothing is inserted
    // Anything other than the exact word for removed is stored as added, so no third value gets
    // into ChangeType from here.
    const QString type = changeType == kRemoved ? kRemoved : kAdded;
    const QString action = QStringLiteral("保存");
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!Exec(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,UnitName,CustomType,Dept_ID,Dept_Name,ChangeType,ByDate,"
                             "ByOprName) select UnitID,?,UnitName,CustomType,substr(Dept_ID,1,4),(select max(d.Dept_Name) from e_dept d "
                             "where d.Dept_ID=substr(E_UnitInfo.Dept_ID,1,4)),?,?,? from E_UnitInfo where UnitID=?"),
              {m, type, GetServerQDate(), OperatorInfo.OprCode, unitId.trimmed()}) ||
        !tx.commit())
        return failed(FailedMessage(action));
    return {};
}

// An invalid or null id, as when no row is selected, is a success that does nothing. So is an id
// whose row is already gone, because the number of rows deleted is not checked.
Outcome DeleteChange(const QVariant& id)
{
    if (!id.isValid() || id.isNull())
        return {};
    const QString action = QStringLiteral("删除");
    TransactionGuard tx;
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!Exec(QStringLiteral("delete from B_MonthUnitChange where ID=?"), {id}) || !tx.commit())
        return failed(FailedMessage(action));
    return {};
}

}  // namespace unitkpi
