/*
 * Builds the SQL and the bound values of the client fee lists without running any of it. Each
 * builder that takes a parameter list clears it, and the small helpers then return a condition and
 * append its values in the same step; a blank condition adds neither. Since binding goes by
 * position, conditions must be joined to the text in the order their helpers are called. Column
 * names can't be bound, so the insurance kind is written into the text and passes through safeKind
 * first.
 */
#include "accounts/logic/client_fee_queries.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"

namespace clientfee {

namespace {

// For 3 this builds "?,?,?," and drops the last comma. The caller makes sure that n is at least 1,
// as an empty list would give "in ()".
QString marks(qsizetype n)
{
    QString m = QStringLiteral("?,").repeated(int(n));
    m.chop(1);
    return m;
}

// The kind becomes part of column names, so anything that IsInsureKind doesn't know is replaced by
// A01 before it reaches the SQL.
QString safeKind(const QString& kind) { return IsInsureKind(kind) ? kind : QStringLiteral("A01"); }

// Replaces every A0k in the template: "UBKA0kFee" with A05 becomes "UBKA05Fee".
QString kindText(const char* text, const QString& kind) { return QString::fromLatin1(text).replace(QStringLiteral("A0k"), kind); }

// Blank ids are dropped before counting: " A1 ", "" and "B2" give "in (?,?)" with A1 and B2. When
// none remain there is no condition at all, which means every client.
QString clients(const QStringList& unitIds, const QString& column, SqlParams* params)
{
    QStringList ids;
    for (const QString& id : unitIds)
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (ids.isEmpty())
        return {};
    for (const QString& id : ids)
        *params << id;
    return QStringLiteral(" and %1 in (%2)").arg(column, marks(ids.size()));
}

QString chargeBy(const QString& text, const QString& column, SqlParams* params)
{
    if (text.trimmed().isEmpty())
        return {};
    *params << LikeText(text.trimmed(), LikeMatch::Prefix);
    // ChargeBy is a column of E_UnitInfo, so the rows are filtered through their client. The
    // escape clause belongs to the like and has to stand inside the bracket.
    return QStringLiteral(" and %1 in (select UnitID from E_UnitInfo where ChargeBy like ?").arg(column) + LikeEscapeClause() +
           QStringLiteral(")");
}

QString prefix(const QString& text, const QString& column, SqlParams* params)
{
    if (text.trimmed().isEmpty())
        return {};
    *params << LikeText(text.trimmed(), LikeMatch::Prefix);
    return QStringLiteral(" and %1 like ?").arg(column) + LikeEscapeClause();
}

QString months(const MonthRange& r, const QString& column, SqlParams* params)
{
    if (!r.applies())
        return {};
    *params << r.from.trimmed() << r.to.trimmed();
    // Both ends are included. Months are compared as yyyyMM text, which sorts in calendar order
    // because the width is fixed: 202312 comes before 202401.
    return QStringLiteral(" and %1>=? and %1<=?").arg(column);
}

// Whole days: a date-time on the last day counts.
QString dates(const DateRange& r, const QString& column, SqlParams* params)
{
    if (!r.applies())
        return {};
    *params << r.from << r.to.addDays(1);
    // A range up to 2024-01-31 binds 2024-02-01 as its excluded end, so a row of 31 January 18:00
    // is found.
    return QStringLiteral(" and %1>=? and %1<?").arg(column);
}

// Any choice other than 1 or 2 gives an empty text, which the callers take as no condition.
QString customType(int choice)
{
    return choice == 1 ? QStringLiteral("劳务派遣") : choice == 2 ? QStringLiteral("人事代理") : QString();
}

// the fee row columns totalled per client and month, each under its own name
QStringList unitFeeSums()
{
    // Each name is used both as the column to sum and as the name of the result, so an entry must
    // exist as a column of B_MonthUnitFee.
    QStringList cols{QStringLiteral("monthfee1"), QStringLiteral("PrsCount"), QStringLiteral("managefee"), QStringLiteral("tieshui")};
    // Two templates by six kinds give twelve columns, from UBKA01Fee to PBKA02Fee.
    for (const char* p : {"UBKA0kFee", "PBKA0kFee"})
        for (const char* k : {"A01", "A05", "A03", "A04", "A06", "A02"})
            cols << kindText(p, QLatin1String(k));
    cols << QStringLiteral("Ubk1") << QStringLiteral("Pbk1") << QStringLiteral("Ubk2") << QStringLiteral("Pbk2")
         << QStringLiteral("Ubk3") << QStringLiteral("Pbk3") << QStringLiteral("CompoYLJ") << QStringLiteral("UnitGBFee")
         << QStringLiteral("UnitZGFee") << QStringLiteral("GHFee");
    for (int i = 1; i <= 10; ++i)
        cols << QStringLiteral("PrsOtherFee%1").arg(i);
    for (int i = 1; i <= 10; ++i)
        cols << QStringLiteral("UnitOtherFee%1").arg(i);
    cols << QStringLiteral("UnitContractFee") << QStringLiteral("UnitGBTotalFee") << QStringLiteral("GBAgedFee")
         << QStringLiteral("GBMediFee") << QStringLiteral("ZGFee") << QStringLiteral("ContractFee") << QStringLiteral("GBTotalFee")
         << QStringLiteral("YFWage") << QStringLiteral("FactWage") << QStringLiteral("sds");
    for (const char* p : {"UnitA0kFee", "PrsA0kFee"})
        for (const char* k : {"A01", "A05", "A03", "A04", "A06", "A02"})
            cols << kindText(p, QLatin1String(k));
    for (int i = 1; i <= 3; ++i)
        cols << QStringLiteral("Other%1Fee").arg(i);
    for (int i = 1; i <= 3; ++i)
        cols << QStringLiteral("Other%1TieShuiFee").arg(i);
    return cols;
}

}  // namespace

QString MonthRangeError(const MonthRange& range, const QString& what)
{
    // an empty range does not apply; a range with one end filled is no
    // range either, and is refused rather than dropped
    if (range.from.trimmed().isEmpty() && range.to.trimmed().isEmpty())
        return {};
    // With 202401 and a blank end, the blank has size 0 and fails the length test, so the
    // half-filled range is refused.
    for (const QString& m : {range.from.trimmed(), range.to.trimmed()})
        if (m.size() != 6 || !IsMonthStr(m))
            return QStringLiteral("%1格式不正确，应为yyyyMM！").arg(what);
    return {};
}

// Works in two layers: the inner query filters fee rows and sums them per client, month and wage
// month, and the outer one adds the client's data and filters by it. The inner values are bound
// first because the inner text comes first in the finished statement.
QString UnitFeeSql(const UnitFeeConditions& c, SqlParams* params)
{
    params->clear();
    QStringList sums;
    for (const QString& col : unitFeeSums()) {
        // A head count, not money, so it is summed as it stands instead of through SqlMoneySum.
        if (col == QLatin1String("PrsCount"))
            sums << QStringLiteral("sum(coalesce(PrsCount,0)) as PrsCount");
        else
            sums << SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(col)) + QStringLiteral(" as ") + col;
    }
    // The "1=1" lets every later condition begin with " and ", whichever of them comes first.
    QString inner = QStringLiteral("select UnitID,TheMonth,WageMonth,%1 from B_MonthUnitFee where 1=1").arg(sums.join(QLatin1Char(',')));
    inner += clients(c.unitIds, QStringLiteral("UnitID"), params);
    inner += chargeBy(c.chargeBy, QStringLiteral("UnitID"), params);
    inner += months(c.wageMonths, QStringLiteral("WageMonth"), params);
    inner += months(c.theMonths, QStringLiteral("TheMonth"), params);
    inner += dates(c.jzDates, QStringLiteral("JZDate"), params);
    inner += dates(c.dzDates, QStringLiteral("DZDate"), params);
    // The flag conditions below take effect only in this view; otherwise whatever they hold is
    // ignored.
    if (c.partView) {
        // A value outside 0 to 2 means no restriction. It is bound as text because the column is
        // compared with the text '0'.
        if (c.boonType >= 0 && c.boonType <= 2) {
            inner += QStringLiteral(" and coalesce(boolBoon,'0')=?");
            *params << QString::number(c.boonType);
        }
        // submitted and paid out are states of the wage list the row belongs to
        if (c.submitted == Yes)
            inner += QStringLiteral(" and WageListID in (select WageListID from B_WageListOrgin where boolSubmit in ('1','2'))");
        else if (c.submitted == No)
            inner += QStringLiteral(" and WageListID in (select WageListID from B_WageListOrgin where "
                                    "coalesce(boolSubmit,'0') in ('0',''))");
        // Posting is a flag of the fee row itself, so no wage list lookup is needed. Null and ''
        // both count as not posted, and a choice that is neither Yes nor No adds no condition.
        if (c.posted == Yes)
            inner += QStringLiteral(" and coalesce(boolJZ,'0')='1'");
        else if (c.posted == No)
            inner += QStringLiteral(" and coalesce(boolJZ,'0') in ('0','')");
        if (c.paidOut == Yes)
            inner += QStringLiteral(" and WageListID in (select WageListID from B_WageListOrgin where boolSendWage='1')");
        else if (c.paidOut == No)
            inner += QStringLiteral(" and WageListID in (select WageListID from B_WageListOrgin where "
                                    "coalesce(boolSendWage,'0') in ('0',''))");
    }
    // Has to name each selected column that isn't summed; a plain column added to the select
    // belongs here too.
    inner += QStringLiteral(" group by UnitID,TheMonth,WageMonth");
    // This is an inner join: fee rows whose UnitID has no entry in E_UnitInfo don't appear.
    QString sql = QStringLiteral("select a.*,b.UnitName,b.DevelopPrs,b.DevelopDate,b.DevelopDept from (%1) a,E_UnitInfo b "
                                 "where a.UnitID=b.UnitID")
                      .arg(inner);
    // From here on the conditions are about the client and go after the inner query, as do their
    // values.
    sql += dates(c.developDates, QStringLiteral("b.DevelopDate"), params);
    if (!c.unitSource.trimmed().isEmpty()) {
        sql += QStringLiteral(" and b.UnitSource=?");
        *params << c.unitSource.trimmed();
    }
    if (!customType(c.customType).isEmpty()) {
        sql += QStringLiteral(" and b.CustomType=?");
        *params << customType(c.customType);
    }
    sql += prefix(c.developPrs, QStringLiteral("b.DevelopPrs"), params);
    sql += prefix(c.developDept, QStringLiteral("b.DevelopDept"), params);
    sql += prefix(c.deptId, QStringLiteral("b.Dept_ID"), params);
    return sql + QStringLiteral(" order by b.UnitName,a.TheMonth,a.WageMonth");
}

QString InsureLedgerSql(const InsureConditions& c, SqlParams* params)
{
    params->clear();
    const QString k = safeKind(c.kind);
    // FTotalPay keeps TotalPay for an 'out' row and negates it for all others: 120 shows as 120 or
    // as -120. A row whose InOut is neither 'in' nor 'out' gets a null InOutMemo. The fee type
    // only has to contain the kind, not equal it.
    QString sql = QStringLiteral(
        "select b.UnitName,a.TheMonth,a.UnitID,case when lower(a.InOut)='in' then '应收' when lower(a.InOut)='out' then '应付' end "
        "as InOutMemo,a.WageListID,a.FeeType,a.FeeName,a.PayMonth,a.PrsNum,a.PrsPay,a.UnitPay,case when lower(a.InOut)='out' then "
        "a.TotalPay else -a.TotalPay end as FTotalPay,a.boolPay,a.PayFee,a.PayDate,a.PayOprName,a.ByTime,a.ByOprName from "
        "B_ShoutPay a,E_UnitInfo b where a.UnitID=b.UnitID and a.FeeType like ?") +
                  LikeEscapeClause();
    *params << LikeText(k, LikeMatch::Infix);
    sql += clients(c.unitIds, QStringLiteral("a.UnitID"), params);
    sql += chargeBy(c.chargeBy, QStringLiteral("a.UnitID"), params);
    if (!c.unitSource.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where UnitSource=?)");
        *params << c.unitSource.trimmed();
    }
    // a name pattern only for typed text: picked clients are chosen by code
    if (c.unitIds.isEmpty() && !c.typedName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and b.UnitName like ?") + LikeEscapeClause();
        *params << LikeText(c.typedName.trimmed(), LikeMatch::Infix);
    }
    sql += months(c.payMonths, QStringLiteral("a.PayMonth"), params);
    sql += months(c.theMonths, QStringLiteral("a.TheMonth"), params);
    if (!c.unitInsureCode.trimmed().isEmpty()) {
        // Each kind has a code column of its own: for A03 the condition is on b.UnitA03Code.
        sql += kindText(" and b.UnitA0kCode=?", k);
        *params << c.unitInsureCode.trimmed();
    }
    sql += prefix(c.deptId, QStringLiteral("b.Dept_ID"), params);
    return sql + QStringLiteral(" order by b.UnitName,a.TheMonth,a.ID");
}

QString FeeSortSql(const InsureConditions& c, SqlParams* params)
{
    params->clear();
    const QString k = safeKind(c.kind);
    // If no name is found for the kind, its code stands in the remark instead.
    const QString name = GetInsureName(k);
    // The first question mark is in the select list, so the remark must be bound before any
    // condition adds its value. The four parts are repeated under names without the kind, and
    // nulls count as 0 in the total: 100, 40, 10 and a null give 150. Only posted rows with a unit
    // or personal fee above 0 are listed.
    QString sql = kindText("select a.*,cast(? as varchar(100)) as FeeRemark,a.UnitA0kFee as UnitFee,a.PrsA0kFee as PrsFee,a.UBKA0kFee as UBKFee,"
                           "a.PBKA0kFee as PBKFee,round(coalesce(a.UnitA0kFee,0)+coalesce(a.PrsA0kFee,0)+coalesce(a.UBKA0kFee,0)+"
                           "coalesce(a.PBKA0kFee,0),2) as TotalFee,b.UnitName from B_MonthUnitFee a,E_UnitInfo b where "
                           "a.UnitID=b.UnitID and coalesce(a.boolJZ,'0')='1' and (a.UnitA0kFee>0 or a.PrsA0kFee>0)",
                           k);
    *params << (name.isEmpty() ? k : name) + QStringLiteral("保险费用");
    sql += clients(c.unitIds, QStringLiteral("a.UnitID"), params);
    sql += chargeBy(c.chargeBy, QStringLiteral("a.UnitID"), params);
    if (!c.unitSource.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where UnitSource=?)");
        *params << c.unitSource.trimmed();
    }
    // The pay month range filters WageMonth here, while InsureLedgerSql applies the same range to
    // PayMonth.
    sql += months(c.payMonths, QStringLiteral("a.WageMonth"), params);
    sql += months(c.theMonths, QStringLiteral("a.TheMonth"), params);
    sql += prefix(c.deptId, QStringLiteral("b.Dept_ID"), params);
    return sql + QStringLiteral(" order by b.UnitName,a.TheMonth,a.ID");
}

namespace {
// The aliases carry no kind, so the result has the same column names for A01 as for A05 and
// whoever reads it needs no case per kind.
QString personColumns(const QString& k)
{
    return kindText("select ID,PrsName,PrsID,WageMonth,TheMonth,PrsCode,AccountCode,UnitA0kFee as UnitFee,PrsA0kFee as PrsFee,"
                    "UBKA0kFee as UBKFee,PBKA0kFee as PBKFee,A0kFee as InsureFee,coalesce(A0kBasic,0) as InsureBasic,"
                    "coalesce(A0kSubType,'') as InsureSubType,coalesce(A0kABS,0) as InsureABS,coalesce(A0kFixed,0) as InsureFixed,"
                    "coalesce(A0kUnitRate,0) as UnitRate,coalesce(A0kPrsRate,0) as PrsRate",
                    k);
}
}  // namespace

QString FeeSortPersonsSql(const QString& kind, const QString& wageListId, const QString& subUnitName, SqlParams* params)
{
    params->clear();
    const QString k = safeKind(kind);
    QString sql = personColumns(k) + QStringLiteral(" from B_MonthWage where WageListID=?");
    *params << wageListId;
    sql += prefix(subUnitName, QStringLiteral("SubUnitName"), params);
    // People without a fee of this kind are left out; a null fee counts as 0.
    return sql + kindText(" and coalesce(A0kFee,0)>0 order by ID", k);
}

// The condition is never true, so this gives the columns of FeeSortPersonsSql without rows and
// without parameters. The kind makes no difference to the names, as the aliases hide it.
QString FeeSortNoPersonsSql() { return personColumns(QStringLiteral("A01")) + QStringLiteral(" from B_MonthWage where 1=2"); }

// All conditions fall on B_MonthUnitChange itself, which holds its own CustomType and Dept_ID, so
// unlike the fee lists it needs no join with E_UnitInfo.
QString ChangeSql(const ChangeConditions& c, SqlParams* params)
{
    params->clear();
    QString sql = QStringLiteral("select * from B_MonthUnitChange where 1=1");
    sql += clients(c.unitIds, QStringLiteral("UnitID"), params);
    sql += chargeBy(c.chargeBy, QStringLiteral("UnitID"), params);
    if (!customType(c.customType).isEmpty()) {
        sql += QStringLiteral(" and CustomType=?");
        *params << customType(c.customType);
    }
    if (!c.changeType.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ChangeType=?");
        *params << c.changeType.trimmed();
    }
    if (!c.chargeBy.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ByOprName=?");
        *params << c.chargeBy.trimmed();
    }
    sql += months(c.months, QStringLiteral("TheMonth"), params);
    sql += prefix(c.deptId, QStringLiteral("Dept_ID"), params);
    sql += dates(c.byDates, QStringLiteral("ByDate"), params);
    return sql + QStringLiteral(" order by TheMonth,UnitName,ID");
}

}  // namespace clientfee
