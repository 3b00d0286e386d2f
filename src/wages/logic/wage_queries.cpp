/*
 * Builds the SQL of the wage query screens as SqlFragment values: statement text with "?" markers
 * beside the parameters bound to them. Each public builder starts from a fixed select and lets
 * small helpers append one condition at a time; an optional filter left blank appends nothing.
 * Markers and parameters are matched by position alone, so both have to grow in the same order,
 * and a condition moved within the text needs its values moved too. The tax, summary-row and
 * print-variable functions also read the database while they build, so they need a working
 * connection before the resulting statement is run.
 */
#include "wages/logic/wage_queries.h"

#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "wages/logic/fee_calc.h"
#include "wages/logic/tax_brackets.h"
#include "wages/logic/wage_layouts.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace wagequeries {

namespace {

// The marker list for an "in (...)": n = 3 repeats to "?,?,?," and the chop drops the last comma.
// n must be at least 1, because PostgreSQL rejects an empty "in ()"; units() returns before that
// can happen.
QString marks(qsizetype n)
{
    QString m = QStringLiteral("?,").repeated(int(n));
    m.chop(1);
    return m;
}

// Drops blank ids and trims the others, so that the marker count and the bound values come from
// the same cleaned list. Duplicates stay in; they do not change what an "in" list matches.
QStringList cleanIds(const QStringList& ids)
{
    QStringList out;
    for (const QString& id : ids)
        if (!id.trimmed().isEmpty())
            out << id.trimmed();
    return out;
}

// "and <column> in (?,?,...)" over the chosen clients.
void units(SqlFragment& f, const QString& column, const QStringList& ids)
{
    const QStringList clean = cleanIds(ids);
    // No usable id means no restriction at all, so an empty choice shows the rows of every client
    // rather than none.
    if (clean.isEmpty())
        return;
    f.sql += QStringLiteral(" and %1 in (%2)").arg(column, marks(clean.size()));
    for (const QString& id : clean)
        f.params << id;
}

// A month range, applied only when both ends are filled.
void range(SqlFragment& f, const QString& column, const QString& from, const QString& to)
{
    // A single filled end is ignored, not treated as an open range. Both ends are inclusive and
    // compared as text, which orders yyyyMM months correctly because of their fixed width
    // ("202312" < "202401"); the format itself is not checked here.
    if (from.trimmed().isEmpty() || to.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and (%1>=? and %1<=?)").arg(column);
    f.params << from.trimmed() << to.trimmed();
}

// "<column> like '<text>%'" with the text's wildcards taken literally.
QString prefix(SqlFragment& f, const QString& column, const QString& text)
{
    // The value is pushed here, but the condition text is only returned, so the caller must append
    // that text to f.sql before it adds any other marker. The escape clause belongs to the pattern
    // from LikeText and has to stay directly behind the "like ?".
    f.params << LikeText(text, LikeMatch::Prefix);
    return QStringLiteral("%1 like ?").arg(column) + LikeEscapeClause();
}

// Works like prefix(), with the same duty on the caller to append the returned text at once, but
// the text may stand anywhere in the column.
QString infix(SqlFragment& f, const QString& column, const QString& text)
{
    f.params << LikeText(text, LikeMatch::Infix);
    return QStringLiteral("%1 like ?").arg(column) + LikeEscapeClause();
}

// The clients of a specialist: their ChargeBy begins with the text.
void chargeBy(SqlFragment& f, const QString& unitColumn, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return;
    // A subselect instead of a join lets the condition work in statements that do not have
    // E_UnitInfo in their from clause, as in PersonWageSql, and it cannot multiply their rows.
    f.sql += QStringLiteral(" and %1 in (select UnitID from E_UnitInfo where ").arg(unitColumn) +
             prefix(f, QStringLiteral("coalesce(ChargeBy,'')"), t) + QLatin1Char(')');
}

// The clients of a department and the departments below it.
void dept(SqlFragment& f, const QString& unitColumn, const QString& deptId)
{
    // Relies on a lower department's code beginning with the code of the one above it: "01" also
    // finds clients whose Dept_ID is "0102".
    const QString d = deptId.trimmed();
    if (d.isEmpty())
        return;
    f.sql += QStringLiteral(" and %1 in (select UnitID from E_UnitInfo where ").arg(unitColumn) +
             prefix(f, QStringLiteral("coalesce(Dept_ID,'')"), d) + QLatin1Char(')');
}

// A null state counts as No, so rows whose state was never set appear under 否. Tri::All adds no
// condition.
void flag(SqlFragment& f, const QString& column, Tri t)
{
    if (t == Tri::Yes)
        f.sql += QStringLiteral(" and coalesce(%1,'0')='1'").arg(column);
    else if (t == Tri::No)
        f.sql += QStringLiteral(" and coalesce(%1,'0')='0'").arg(column);
}

// Codes outside 0..3, such as the -1 of 全部, add no condition. A list without a stored type counts
// as type 0.
void boon(SqlFragment& f, const QString& column, int code)
{
    if (code < 0 || code > 3)
        return;
    f.sql += QStringLiteral(" and coalesce(%1,'0')=?").arg(column);
    f.params << QString::number(code);
}

// round(sum ÷ count, 2) half away from zero, over whole fen: the sum of the
// column in fen (S) and the count of its non-empty values (N) of the inner
// statement; integer division truncates toward zero on both engines.
QString average(const QString& column)
{
    // Adding half the divisor before the truncating division rounds the half up: S=5 and N=2 give
    // (10+2)/4 = 3 fen, so 0.03. Negative sums are mirrored first, so S=-5 gives -((2+10)/4) = -3
    // fen. N=0 yields null, which keeps a person without values apart from an average of zero and
    // avoids a division by zero. Dividing by 100.0 comes last, since it leaves integer arithmetic.
    const QString s = QStringLiteral("c.S_") + column, n = QStringLiteral("c.N_") + column;
    return QStringLiteral("case when %2=0 then null when %1<0 then -((%2-2*%1)/(2*%2))/100.0 else (2*%1+%2)/(2*%2)/100.0 end "
                          "as %3")
        .arg(s, n, column);
}

const QString kPersonInfoColumns = QStringLiteral(
    "PrsID,PrsName,Birthday,Native,HKKind,GraduteDate,WorkDate,Nation,PrsStatus,HKAddress,GraduteSchool,WorkAge,PrsCode,Sex,"
    "HighestEdu,boolMarry,PolityVisage,PrsState,SpecName");

}  // namespace

QString WageTypeName(const QString& code)
{
    const QString t = code.trimmed();
    if (t == QLatin1String("0"))
        return QStringLiteral("普通工资");
    if (t == QLatin1String("1"))
        return QStringLiteral("普通奖金");
    if (t == QLatin1String("2"))
        return QStringLiteral("现金工资");
    if (t == QLatin1String("3"))
        return QStringLiteral("年终奖");
    return code;
}

// Tests the text as it is, so a caller trims first, as GapRefusal does. "202412" passes; "202413"
// and "20241" do not.
bool IsQueryMonth(const QString& month)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}(0[1-9]|1[0-2])$"));
    return re.match(month).hasMatch();
}

// ---- gap ----

QString GapRefusal(const GapConditions& c)
{
    const QString m = c.month.trimmed();
    if (m.isEmpty())
        return kNoMonth;
    if (!IsQueryMonth(m))
        return kBadTheMonth;
    return QString();
}

// The month is the first parameter because its marker stands in the fixed text, ahead of the
// optional filters. The left join keeps a client whose department code has no e_dept row, and a
// null boolStop counts as still active.
SqlFragment GapSql(const GapConditions& c)
{
    // not exists: one list without a client code must not hide every client
    SqlFragment f{QStringLiteral("select u.UnitID,u.UnitName,u.CustomType,u.Dept_ID,coalesce(d.Dept_Name,'') as DeptName from E_UnitInfo u "
                                 "left join e_dept d on d.Dept_ID=u.Dept_ID where not exists (select 1 from B_WageListOrgin w "
                                 "where w.UnitID=u.UnitID and w.TheMonth=?) and coalesce(u.boolStop,'0')<>'1'"),
                  {c.month.trimmed()}};
    if (c.kind != CustomKind::All) {
        f.sql += QStringLiteral(" and u.CustomType=?");
        f.params << (c.kind == CustomKind::Dispatch ? CustomTypeDispatch : CustomTypeAgency);
    }
    // E_UnitInfo is already joined as u, so the department prefix is tested on it directly and
    // dept() with its subselect is not needed.
    if (!c.deptId.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + prefix(f, QStringLiteral("u.Dept_ID"), c.deptId.trimmed());
    return f;
}

// ---- averages ----

const QStringList& AverageColumns()
{
    static const QStringList c{QStringLiteral("YFWage"),  QStringLiteral("A01Basic"), QStringLiteral("A02Basic"),
                               QStringLiteral("A03Basic"), QStringLiteral("A04Basic"), QStringLiteral("A05Basic"),
                               QStringLiteral("A06Basic"), QStringLiteral("SDS"),      QStringLiteral("FactWage")};
    return c;
}

// Works in two levels: the inner statement groups the wage rows by person into a sum S_ and a
// count N_ per column, and the outer one joins the person record and lets average() divide them.
// For a wage of 1000.00, one of 2000.00 and one null, S is 300000 and N is 2, so the average is
// 1500.00 while MonthCount is 3.
SqlFragment AverageSql(const AverageConditions& c)
{
    const QString unit = c.unitId.trimmed();
    if (unit.isEmpty())
        return {};
    QStringList inner{QStringLiteral("b.PrsID"), QStringLiteral("count(b.PrsID) as MonthCount")};
    QStringList outer{QStringLiteral("c.PrsID"), QStringLiteral("d.PrsName"), QStringLiteral("d.UnitName"),
                      QStringLiteral("d.PrsCode"), QStringLiteral("d.BankAccount"), QStringLiteral("c.MonthCount")};
    for (const QString& col : AverageColumns()) {
        // Each value is turned into whole fen before it is summed, so the division works on exact
        // integers. The outer cast brings the sum back to bigint, because PostgreSQL sums bigint
        // values as numeric, and that would not truncate when divided. count(column) skips nulls,
        // unlike the row count in MonthCount.
        inner << QStringLiteral("cast(sum(cast(round(b.%1*100) as bigint)) as bigint) as S_%1").arg(col)
              << QStringLiteral("count(b.%1) as N_%1").arg(col);
        outer << average(col);
    }
    SqlFragment f{QStringLiteral("select ") + outer.join(QLatin1Char(',')) + QStringLiteral(" from (select ") +
                      inner.join(QLatin1Char(',')) +
                      QStringLiteral(" from B_WageListOrgin a,B_MonthWage b where a.WageListID=b.WageListID and a.UnitID=?"),
                  {unit}};
    range(f, QStringLiteral("a.WageMonth"), c.wageFrom, c.wageTo);
    range(f, QStringLiteral("a.TheMonth"), c.theFrom, c.theTo);
    // Name, code and sex are compared with what the wage rows carry, whereas the name and code
    // shown come from the person record, so the two can differ after a change to that record.
    if (!c.prsName.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + infix(f, QStringLiteral("b.PrsName"), c.prsName.trimmed());
    if (!c.prsCode.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.PrsCode=?");
        f.params << c.prsCode.trimmed();
    }
    if (!c.sex.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.Sex=?");
        f.params << c.sex.trimmed();
    }
    // The client is bound a second time, for the person record, which leaves out people who have
    // since moved to another client. This marker is the last in the text, so its value must be
    // pushed after those of all the filters above.
    f.sql += QStringLiteral(" group by b.PrsID) c,E_UnitPerson d where c.PrsID=d.PrsID and d.UnitID=?");
    f.params << unit;
    return f;
}

SqlFragment PersonInfoSql(const QString& prsId)
{
    return {QStringLiteral("select %1 from E_UnitPerson where PrsID=?").arg(kPersonInfoColumns), {prsId}};
}

// ---- the list query ----

SqlFragment ListSql(const ListConditions& c)
{
    SqlFragment f{QStringLiteral("select a.ID,a.WageListID,a.UnitID,b.UnitName,a.TheMonth,a.WageMonth,a.ByTime,a.boolBoon,"
                                 "a.boolSubmit,a.boolJZ,a.boolSendWage,a.SendDate,a.SendOprName,a.Remark,a.TotalFee "
                                 "from B_WageListOrgin a,E_UnitInfo b where a.UnitID=b.UnitID"),
                  {}};
    if (!c.chargeBy.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + prefix(f, QStringLiteral("b.ChargeBy"), c.chargeBy.trimmed());
    units(f, QStringLiteral("a.UnitID"), c.unitIds);
    if (!c.unitSource.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.UnitSource=?");
        f.params << c.unitSource.trimmed();
    }
    range(f, QStringLiteral("a.WageMonth"), c.wageFrom, c.wageTo);
    range(f, QStringLiteral("a.TheMonth"), c.theFrom, c.theTo);
    // The type and the three states count only in the itemised view; without c.part their settings
    // are ignored even when the window still holds a choice.
    if (c.part) {
        boon(f, QStringLiteral("a.boolBoon"), c.boon);
        flag(f, QStringLiteral("a.boolSubmit"), c.submitted);
        flag(f, QStringLiteral("a.boolJZ"), c.posted);
        flag(f, QStringLiteral("a.boolSendWage"), c.paidOut);
    }
    if (!c.deptId.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + prefix(f, QStringLiteral("b.Dept_ID"), c.deptId.trimmed());
    return f;
}

SqlFragment UnitFeeSql(const QString& wageListId)
{
    return {QStringLiteral("select * from B_MonthUnitFee where WageListID=? order by ID"), {wageListId}};
}

// Person and Insurance read the same table and differ only in the InsureType asked for. For Person
// the caller's kind is ignored, so a kind left over from another tab cannot narrow the result.
SqlFragment ChangeSql(ChangeSet set, const QString& wageListId, const QString& kind)
{
    const QString table = set == ChangeSet::BackPay ? QStringLiteral("B_WageBKChange")
                          : set == ChangeSet::Basic ? QStringLiteral("B_WageChangeBasic")
                                                    : QStringLiteral("B_WagePrsChange");
    const QString k = set == ChangeSet::Person ? QString::fromLatin1("") : kind;
    return {QStringLiteral("select * from %1 where WageListID=? and coalesce(InsureType,'')=? order by ID").arg(table),
            {wageListId, k}};
}

// The two fee totals are added up from one column per insurance kind, so a kind added to
// InsureKinds() also needs its Unit…Fee and Prs…Fee columns in B_MonthWage. Each term is coalesced
// because a single null would make the whole sum null.
SqlFragment ListPersonsSql(const QString& wageListId)
{
    QStringList unit, prs;
    for (const QString& k : InsureKinds()) {
        unit << QStringLiteral("coalesce(a.Unit%1Fee,0)").arg(k);
        prs << QStringLiteral("coalesce(a.Prs%1Fee,0)").arg(k);
    }
    return {QStringLiteral("select b.UnitName,a.*,round(%1,2) as UnitInsureFee,round(%2,2) as PrsInsureFee from B_MonthWage a,"
                           "E_UnitInfo b where a.WageListID=? and a.UnitID=b.UnitID order by coalesce(a.SubUnitName,''),a.PrsID")
                .arg(unit.join(QLatin1Char('+')), prs.join(QLatin1Char('+'))),
            {wageListId}};
}

int PrintSlot(PrintEntry entry)
{
    switch (entry) {
    case PrintEntry::Detail2:
        return 1;
    case PrintEntry::Detail1:
        return 2;
    // Both summary entries end up here, and so would an entry added to the enum without a case of
    // its own.
    default:
        return 3;
    }
}

// Looks up the client's name first and passes it on as a value, so the row-building statement in
// wagelayouts receives it with the months taken from the context.
SqlFragment SummaryRowSql(const QString& wageListId, const PrintContext& c)
{
    const QString name =
        GetFieldValue(QStringLiteral("select UnitName from E_UnitInfo where UnitID=?"), {c.unitId}, QString());
    return wagelayouts::SummaryRowSql(c.unitId, name, c.theMonth, c.wageMonth, wageListId);
}

// There are two separate sets of variables: the summaries get the management fee and the insured
// counts and return early, the detail prints get the client's wage item names and the month texts.
// A variable needed by both has to be added in both places.
std::vector<std::pair<QString, QString>> PrintVariables(PrintEntry entry, const PrintContext& c)
{
    std::vector<std::pair<QString, QString>> v;
    const auto unitText = [&c](const QString& column) {
        return GetFieldValue(QStringLiteral("select %1 from E_UnitInfo where UnitID=?").arg(column), {c.unitId}, QString());
    };
    const QString unitName = unitText(QStringLiteral("UnitName"));
    if (entry == PrintEntry::SubSummary || entry == PrintEntry::Summary) {
        v.emplace_back(QStringLiteral("UnitName"), unitName);
        v.emplace_back(QStringLiteral("PrsName"), c.operatorName);
        // ManageFee is stored as text; one that is no number prints as "0", a valid one with two
        // decimals.
        const Decimal fee = Decimal::fromString(unitText(QStringLiteral("ManageFee")));
        v.emplace_back(QStringLiteral("UManageFee"), fee.isValid() ? fee.toString(2) : QStringLiteral("0"));
        for (const char* k : {"A01", "A04", "A03", "A06", "A05", "A02"}) {
            const QString kind = QString::fromLatin1(k);
            // Counts the insured for the wage month of the current fee row, not for the wage month
            // of the list, which is a separate field of the context.
            const QString n =
                GetFieldValue(wagelayouts::InsuredCountSql(kind), {c.unitId, c.feeWageMonth}, QStringLiteral("0"));
            v.emplace_back(kind + QLatin1Char('N'), n);
        }
        v.emplace_back(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
        return v;
    }
    // Each item in use becomes a variable named after its wage column and holding the client's own
    // caption, in the client's order. Only the name is trimmed, as it serves as the key; the
    // caption is kept as stored.
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select FieldName,ItemName from D_WageItem where UnitID=? and coalesce(IfUse,'0')='1' "
                                    "order by OrderID"),
                  {c.unitId}, nullptr, true))
        while (q.next())
            v.emplace_back(q.value(0).toString().trimmed(), q.value(1).toString());
    v.emplace_back(QStringLiteral("UnitName"), unitName);
    v.emplace_back(QStringLiteral("CWCode"), unitText(QStringLiteral("CWCode")));
    v.emplace_back(QStringLiteral("PrsName"), c.operatorName);
    v.emplace_back(QStringLiteral("OprName"), c.operatorName);
    v.emplace_back(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    v.emplace_back(QStringLiteral("TheMonth"), c.theMonth);
    v.emplace_back(QStringLiteral("TheMonthAdd1"), IncMonthStr(c.theMonth, 1));
    v.emplace_back(QStringLiteral("TheMonthAdd2"), IncMonthStr(c.theMonth, 2));
    // From here on this local name hides the range() helper within the function.
    const QString range = c.remark.trimmed();
    v.emplace_back(QStringLiteral("MonthCount"), QString::number(feecalc::RemarkMonths(range)));
    v.emplace_back(QStringLiteral("MonthSplit"), range.isEmpty() ? QString() : QStringLiteral("-"));
    // For a list without a pre-collection range the three EndMonth variables are not set at all,
    // while MonthSplit above is still passed as empty text. With a range such as "202401-202403"
    // the end month is the part behind the dash.
    if (!range.isEmpty()) {
        const QString end = GetDelimitedItem(range, QStringLiteral("-"), 2).trimmed();
        v.emplace_back(QStringLiteral("EndMonth"), end);
        v.emplace_back(QStringLiteral("EndMonthAdd1"), IncMonthStr(end, 1));
        v.emplace_back(QStringLiteral("EndMonthAdd2"), IncMonthStr(end, 2));
    }
    return v;
}

// ---- 个人费用查询 ----

SqlFragment PersonWageSql(const PersonConditions& c)
{
    // The list's type is renamed ListBoon so that it cannot be confused with a column boolBoon
    // arriving through b.*. The client name is taken from the list.
    SqlFragment f{QStringLiteral("select a.boolBoon as ListBoon,a.boolJZ,a.boolSubmit,a.boolSendWage,a.JZDate,a.jzoprname,"
                                 "a.UnitName,b.* from B_WageListOrgin a,B_MonthWage b where a.WageListID=b.WageListID"),
                  {}};
    chargeBy(f, QStringLiteral("a.UnitID"), c.chargeBy);
    units(f, QStringLiteral("a.UnitID"), c.unitIds);
    range(f, QStringLiteral("a.WageMonth"), c.wageFrom, c.wageTo);
    range(f, QStringLiteral("a.TheMonth"), c.theFrom, c.theTo);
    if (c.part) {
        boon(f, QStringLiteral("a.boolBoon"), c.boon);
        flag(f, QStringLiteral("a.boolJZ"), c.posted);
        flag(f, QStringLiteral("a.boolSendWage"), c.paidOut);
    }
    if (!c.prsName.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + infix(f, QStringLiteral("b.PrsName"), c.prsName.trimmed());
    if (!c.prsCode.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.PrsCode=?");
        f.params << c.prsCode.trimmed();
    }
    if (!c.sex.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.Sex=?");
        f.params << c.sex.trimmed();
    }
    dept(f, QStringLiteral("a.UnitID"), c.deptId);
    return f;
}

// ---- 个人所得税查询 ----

SqlFragment TaxSql(const TaxConditions& c, QString* error)
{
    // The brackets are needed to write the rate expressions into the statement, so a table that
    // cannot be loaded ends here with an empty fragment, and the caller must look at it before
    // running a query.
    taxbrackets::TaxTable table;
    if (!taxbrackets::LoadTaxTable(&table, error))
        return {};
    // Starts from the gross wage and subtracts, for each kind marked BoolBeforeSDS, the person's
    // fee, the back payment and the fixed part. With only A01 marked this reads
    // c.YFWage-coalesce(c.PrsA01Fee,0)-coalesce(c.PBKA01Fee,0)-coalesce(c.A01Fixed,0). The marks
    // are read anew on each call, so today's settings also apply to old months.
    QString taxable = QStringLiteral("c.YFWage");
    for (const QString& k : InsureKinds()) {
        const QString before = GetFieldValue(QStringLiteral("select BoolBeforeSDS from D_InsureType where InsureID=?"), {k},
                                             QString());
        if (before.trimmed() == QLatin1String("1"))
            taxable += QStringLiteral("-coalesce(c.Prs%1Fee,0)-coalesce(c.PBK%1Fee,0)-coalesce(c.%1Fixed,0)").arg(k);
    }
    // The filters cut rows before the grouping, so the sums of a month cover just the rows that
    // pass them and carry a positive tax. A wage-month range can therefore show part of a natural
    // month's wage.
    SqlFragment inner{QStringLiteral("select c.UnitID,c.PrsID,c.TheMonth,%1 as FeeValue,%2 as YfWage,%3 as FactWage "
                                     "from B_WageListOrgin d,B_MonthWage c where d.WageListID=c.WageListID and c.SDS>0")
                          .arg(SqlMoneySum(QStringLiteral("coalesce(c.SDS,0)")), SqlMoneySum(taxable),
                               SqlMoneySum(QStringLiteral("coalesce(c.FactWage,0)"))),
                      {}};
    chargeBy(inner, QStringLiteral("c.UnitID"), c.chargeBy);
    flag(inner, QStringLiteral("d.boolJZ"), c.posted);
    units(inner, QStringLiteral("c.UnitID"), c.unitIds);
    range(inner, QStringLiteral("c.WageMonth"), c.wageFrom, c.wageTo);
    range(inner, QStringLiteral("c.TheMonth"), c.theFrom, c.theTo);
    dept(inner, QStringLiteral("c.UnitID"), c.deptId);
    inner.sql += QStringLiteral(" group by c.UnitID,c.TheMonth,c.PrsID");
    // Rate and quick deduction are chosen from the summed wage, not row by row: rows of 3000 and
    // 4000 in one month give YfWage 7000, and with a threshold of 5000 jsgz is 2000. The outer
    // select adds no marker of its own, so the inner parameters can be passed on unchanged.
    const QString q = table.threshold.toString();
    SqlFragment f{QStringLiteral("select a.PrsName,a.UnitName,a.PrsCode,b.PrsID,b.UnitID,b.TheMonth,'个人所得税' as FeeName,"
                                 "b.FeeValue,b.YfWage,round(b.YfWage-%1,2) as jsgz,%2 as sl,%3 as kcs,b.FactWage "
                                 "from E_UnitPerson a,(%4) b where a.PrsID=b.PrsID")
                      .arg(q, taxbrackets::TaxRateExpr(table, QStringLiteral("b.YfWage")),
                           taxbrackets::QuickDeductExpr(table, QStringLiteral("b.YfWage")), inner.sql),
                  inner.params};
    return f;
}

// ---- 人员异动查询 ----

namespace {
// The from and where parts shared by the detail list and the counts, so both always cover the same
// rows. It begins with " from" and the callers put their select list in front, which must not
// contain a marker or the parameters would shift.
SqlFragment changeWhere(const ChangeConditions& c)
{
    // Joining the person on both PrsID and UnitID is what drops people who have left the client.
    // The test on InsureType keeps insurance changes out, as they lie in the same table.
    SqlFragment f{QStringLiteral(" from B_WagePrsChange a,E_UnitInfo b,E_UnitPerson c where a.UnitID=b.UnitID and "
                                 "a.PrsID=c.PrsID and b.UnitID=c.UnitID and a.WageListID in (select WageListID from "
                                 "B_WageListOrgin where coalesce(boolJZ,'0')='1') and coalesce(a.InsureType,'')=''"),
                  {}};
    units(f, QStringLiteral("a.UnitID"), c.unitIds);
    chargeBy(f, QStringLiteral("a.UnitID"), c.chargeBy);
    if (!c.unitSource.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and b.UnitSource=?");
        f.params << c.unitSource.trimmed();
    }
    if (!c.prsName.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + infix(f, QStringLiteral("a.PrsName"), c.prsName.trimmed());
    if (!c.archType.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + infix(f, QStringLiteral("a.ArchType"), c.archType.trimmed());
    range(f, QStringLiteral("a.WageMonth"), c.wageFrom, c.wageTo);
    range(f, QStringLiteral("a.TheMonth"), c.theFrom, c.theTo);
    // The stored ChangeType is the Chinese word itself, so the choice is translated before it is
    // bound; 0 and other values leave both directions in.
    if (c.changeType == 1 || c.changeType == 2) {
        f.sql += QStringLiteral(" and a.ChangeType=?");
        f.params << (c.changeType == 1 ? QStringLiteral("增加") : QStringLiteral("减少"));
    }
    // A null boolArch counts as not archived. The Yes branch needs no coalesce, since a null never
    // equals '1'.
    if (c.archived == Tri::Yes)
        f.sql += QStringLiteral(" and a.boolArch='1'");
    else if (c.archived == Tri::No)
        f.sql += QStringLiteral(" and coalesce(a.boolArch,'0')='0'");
    if (c.kind != CustomKind::All) {
        f.sql += QStringLiteral(" and b.CustomType=?");
        f.params << (c.kind == CustomKind::Dispatch ? CustomTypeDispatch : CustomTypeAgency);
    }
    if (!c.deptId.trimmed().isEmpty())
        f.sql += QStringLiteral(" and ") + prefix(f, QStringLiteral("b.Dept_ID"), c.deptId.trimmed());
    return f;
}
}  // namespace

SqlFragment ChangeDetailSql(const ChangeConditions& c)
{
    SqlFragment w = changeWhere(c);
    w.sql = QStringLiteral("select a.ID,a.WageListID,b.UnitID,b.UnitName,a.ChangeType,a.WageMonth,a.TheMonth,c.PrsCode,a.PrsID,"
                           "a.PrsName,a.Sex,c.SendDate,c.ContractBeginDate,c.ContractEndDate,a.YFWage,a.ArchType,a.boolArch,"
                           "b.ChargeBy") +
            w.sql;
    return w;
}

// A client appears only if at least one change passes the filters. With the change type set to 增加
// the where clause has already removed the 减少 rows, so DelPrsCount is then 0 throughout.
SqlFragment ChangeCountSql(const ChangeConditions& c)
{
    SqlFragment w = changeWhere(c);
    w.sql = QStringLiteral("select a.UnitID,b.UnitName,sum(case when a.ChangeType='增加' then 1 else 0 end) as AddPrsCount,"
                           "sum(case when a.ChangeType='减少' then 1 else 0 end) as DelPrsCount") +
            w.sql + QStringLiteral(" group by a.UnitID,b.UnitName");
    return w;
}

}  // namespace wagequeries
