/*
 * Builds the text of the read-only month queries and the list of values to bind, and leaves
 * running them to the caller. Each value is appended to params in the order its ? stands in the
 * text, so a condition and its push must move together; KpiSql, which prepends one value, is the
 * exception. The kind is spliced into table and column names, so it is checked first, here or by
 * the table functions of monthlist, and a wrong one gives an empty text that must not be run.
 */
#include "insurance_month/logic/month_query.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "insurance_month/logic/month_list.h"

namespace monthquery {

namespace {

// Any flag other than exactly "1", an empty one included, counts as no administrator and so gets
// the narrower view in FeeSummarySql.
bool isAdmin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

// Goes with a value from LikeText: the pattern and the escape clause belong together, so neither
// is used without the other.
QString likeClause() { return QStringLiteral(" like ?") + LikeEscapeClause(); }

}  // namespace

// ---- the received-data check ----

QString CheckRecvInput(const QString& code, const QString& payMonth, const QString& month)
{
    // The trimming serves the check alone. RecvCheckSql binds its arguments as they come, so the
    // caller passes them on already trimmed.
    if (code.trimmed().isEmpty())
        return QStringLiteral("请选择要核对的单位保险号！");
    if (payMonth.trimmed().isEmpty() || month.trimmed().isEmpty())
        return QStringLiteral("核对的月份不能为空！");
    // Comes after the test for blanks, so that a missing month gets its own message and not the
    // one about the format.
    if (!IsMonthStr(payMonth.trimmed()) || !IsMonthStr(month.trimmed()))
        return monthlist::BadMonthMessage();
    return {};
}

QString RecvCheckSql(const QString& kind, const QString& code, const QString& payMonth, const QString& month,
                     RecvDiff diff, SqlParams* params)
{
    // Cleared before the kind is tested, so a refused kind leaves neither text nor old values
    // behind.
    params->clear();
    if (!IsInsureKind(kind))
        return {};
    // Month, code and insured flag are tested inside the sub-select, before any join. Placed in
    // the outer where of the left joins, the conditions on the joined side would throw away just
    // those rows that have no partner.
    const QString a = QStringLiteral("(select * from B_%1MonthPrs where TheMonth=? and UnitInsureCode=? and boolInsure='1')").arg(kind);
    const QString b = QStringLiteral("(select * from B_%1Recv where PayMonth=? and UnitInsureCode=?)").arg(kind);
    const SqlParams aParams{month, code}, bParams{payMonth, code};
    // Compares the sums of both shares, not each share: 100+50 against 90+60 gives 0 and is not
    // listed, 100+50.05 against 100+50 gives 0.05 and is. A missing side counts as 0 or as an
    // empty name, so a person without a partner whose fees are 0 as well stays out of the fee
    // check.
    const QString differs =
        diff == RecvDiff::Fee
            ? QStringLiteral("round(coalesce(a.UnitFee,0)+coalesce(a.PrsFee,0)-coalesce(b.UnitPay,0)-coalesce(b.PrsPay,0),2)<>0")
            : QStringLiteral("coalesce(a.PrsName,'')<>coalesce(b.PrsName,'')");
    // Insurediff is the list's base less the received one: 5000 against 4800 gives 200. With no
    // list row the same 4800 gives -4800.
    const QString received =
        QStringLiteral("b.PrsName as PrsNameRecv,b.PayMonth,b.BasePay,b.UnitPay,b.PrsPay,b.UnitRate,b.PrsRate,"
                       "coalesce(a.InsureBasic,0)-coalesce(b.BasePay,0) as Insurediff");
    const QString listSide =
        QStringLiteral("select a.TheMonth,a.UnitID,a.UnitName,a.PrsID,a.PrsName,a.prscode as PrsCode,a.InsureSubType,"
                       "a.UnitInsureCode,a.PrsInsureCode,a.InsureBasic,a.UnitFee,a.PrsFee,a.InsureUnitRate,a.InsurePrsRate,") +
        received;
    const QString matched = listSide + QStringLiteral(" from %1 a inner join %2 b on a.PrsID=b.PrsID where %3").arg(a, b, differs);
    const QString listOnly = listSide + QStringLiteral(" from %1 a left join %2 b on a.PrsID=b.PrsID where b.PrsID is null and %3")
                                            .arg(a, b, differs);
    // A union pairs columns by position, so these must keep the order of listSide. The received
    // row supplies the client, code and fee columns here; those still read from a, such as
    // TheMonth and PrsName, are NULL because no list row was found.
    const QString receivedOnly =
        QStringLiteral("select a.TheMonth,b.UnitID,b.UnitName,b.PrsID,a.PrsName,b.PrsCode,a.InsureSubType,b.UnitInsureCode,"
                       "b.PrsInsureCode,a.InsureBasic,b.UnitPay as UnitFee,b.PrsPay as PrsFee,b.UnitRate as InsureUnitRate,"
                       "b.PrsRate as InsurePrsRate,") +
        received + QStringLiteral(" from %1 b left join %2 a on a.PrsID=b.PrsID where a.PrsID is null and %3").arg(b, a, differs);
    *params << aParams << bParams << aParams << bParams << bParams << aParams;
    // The values were pushed as a, b, a, b, b, a because the third select names the received side
    // first. Plain union also folds identical rows into one.
    return matched + QStringLiteral(" union ") + listOnly + QStringLiteral(" union ") + receivedOnly;
}

QString ProposedReceiveMonth(const QDate& today)
{
    // Just the last day of a month moves the proposal further: 30 January becomes 31 January and,
    // a month on, the end of February; 31 January becomes 1 February and so March. The day is
    // added first, since the other order would clip the 31st to the end of February before adding
    // it.
    return today.addDays(1).addMonths(1).toString(QStringLiteral("yyyyMM"));
}

// ---- the month fee summaries ----

QString FeeSummarySql(const FeeSummaryFilter& f, SqlParams* params)
{
    params->clear();
    const QString total = monthlist::TotalTable(f.kind);
    if (total.isEmpty())
        return {};
    // The join condition opens the where clause, so every filter below can simply append " and
    // ...". A total whose client has no row in E_UnitInfo drops out.
    QString sql = QStringLiteral("select a.*,b.cwcode from %1 a,E_UnitInfo b where a.UnitID=b.UnitID").arg(total);
    if (!f.month.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.TheMonth=?");
        *params << f.month.trimmed();
    }
    if (!f.customType.isEmpty()) {
        sql += QStringLiteral(" and b.CustomType=?");
        *params << f.customType;
    }
    if (!f.deptId.isEmpty()) {
        sql += QStringLiteral(" and b.Dept_ID") + likeClause();
        *params << LikeText(f.deptId, LikeMatch::Prefix);
    }
    if (!f.unitSource.isEmpty()) {
        sql += QStringLiteral(" and b.UnitSource=?");
        *params << f.unitSource;
    }
    // Blank parts are skipped: "C1/ /C2/" gives two codes and two marks. A text of nothing but
    // slashes gives none and leaves the list unfiltered, where "in ()" would be a syntax error.
    QStringList ids;
    for (const QString& id : f.unitIds.split(QLatin1Char('/')))
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (!ids.isEmpty()) {
        QStringList marks;
        for (const QString& id : ids) {
            marks << QStringLiteral("?");
            *params << id;
        }
        sql += QStringLiteral(" and b.UnitID in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The chargeBy filter works for administrators alone. For other operators it is ignored and
    // their own clients are the limit, whatever the filter says.
    if (isAdmin()) {
        if (!f.chargeBy.trimmed().isEmpty()) {
            sql += QStringLiteral(" and b.ChargeBy") + likeClause();
            *params << LikeText(f.chargeBy.trimmed(), LikeMatch::Prefix);
        }
    } else {
        // The fragment brings its own marks, so its values are appended together with its text.
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and b.UnitID in (") + scope.sql + QLatin1Char(')');
        *params << scope.params;
    }
    return sql + QStringLiteral(" order by b.cwcode,b.UnitID");
}

// The two values are set even for a wrong kind, so the empty text, not the parameter list, tells
// the caller that there is nothing to run.
QString FeeSummaryDetailSql(const QString& kind, const QString& unitId, const QString& month, SqlParams* params)
{
    *params = {unitId, month};
    const QString t = monthlist::DetailTable(kind);
    return t.isEmpty() ? QString() : QStringLiteral("select * from %1 where UnitID=? and TheMonth=? order by SubUnitName").arg(t);
}

QString FeeSummaryInsureMonth(const QString& kind, const QString& month, bool a04Window)
{
    // Both conditions are needed for two months: A04 with a04Window turns 202311 into 202401,
    // while A04 without it gives 202312. A05 gets one month here too, so
    // monthlist::InsureMonthShift, declared with two for A05, is no substitute.
    const int shift = a04Window && kind == QLatin1String("A04") ? 2 : 1;
    return IncMonthStr(month.trimmed(), shift);
}

// ---- the monthly statement's insurance figures ----

QString KpiSql(const KpiFilter& f, SqlParams* params)
{
    params->clear();
    if (!IsInsureKind(f.kind))
        return {};
    const QString k = f.kind;
    // NULL is turned into 0 before summing, so a client whose rows are all NULL in a column shows
    // 0 rather than NULL.
    const auto money = [](const QString& column, const char* as) {
        return SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(column)) + QStringLiteral(" as ") + QLatin1String(as);
    };
    const auto count = [](const QString& column, const char* as) {
        return QStringLiteral("sum(coalesce(%1,0)) as %2").arg(column, QLatin1String(as));
    };
    // The kind stands in the middle of some source columns and in front of others (UnitA01Fee,
    // A01NewPrsCount), so each is spelled out. The aliases leave it out, which gives the result
    // the same column names for every kind.
    const QStringList sums{money(QStringLiteral("Unit%1Fee").arg(k), "UnitFee"),
                           money(QStringLiteral("Prs%1Fee").arg(k), "PrsFee"),
                           count(k + QStringLiteral("FirstPrsCount"), "FirstPrsCount"),
                           count(k + QStringLiteral("NewPrsCount"), "NewPrsCount"),
                           count(k + QStringLiteral("ReNewPrsCount"), "ReNewPrsCount"),
                           count(k + QStringLiteral("DelPrsCount"), "DelPrsCount"),
                           count(k + QStringLiteral("EndPrsCount"), "EndPrsCount"),
                           money(QStringLiteral("CW%1Fee").arg(k), "CWFee"),
                           money(QStringLiteral("UBK%1Fee").arg(k), "UBKFee"),
                           money(QStringLiteral("PBK%1Fee").arg(k), "PBKFee"),
                           money(QStringLiteral("FactUnit%1Fee").arg(k), "FactUnitFee"),
                           money(QStringLiteral("FactPrs%1Fee").arg(k), "FactPrsFee"),
                           money(QStringLiteral("FactUBK%1Fee").arg(k), "FactUBKFee"),
                           money(QStringLiteral("FactPBK%1Fee").arg(k), "FactPBKFee"),
                           money(k + QStringLiteral("Fee"), "Fee"),
                           money(QStringLiteral("Fact%1Fee").arg(k), "FactFee"),
                           money(QStringLiteral("Diff%1Fee").arg(k), "DiffFee"),
                           money(QStringLiteral("TotalDiff%1Fee").arg(k), "TotalDiffFee"),
                           money(k + QStringLiteral("Fixed"), "Fixed"),
                           money(QStringLiteral("Fact%1Fixed").arg(k), "FactFixed")};
    // The fee is tested per row, before grouping: rows with a fee of 0, below 0 or NULL add
    // nothing to any of the sums.
    QString inner = QStringLiteral("select UnitID,") + sums.join(QLatin1Char(',')) +
                    QStringLiteral(" from B_UnitMonthKPI where TheMonth=? and %1Fee>0").arg(k);
    *params << f.month;
    if (!f.customType.isEmpty()) {
        inner += QStringLiteral(" and CustomType=?");
        *params << f.customType;
    }
    // A sub-select instead of a join, so the rows being summed cannot be multiplied.
    if (!f.chargeBy.trimmed().isEmpty()) {
        inner += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where ChargeBy") + likeClause() + QLatin1Char(')');
        *params << LikeText(f.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    inner += QStringLiteral(" group by UnitID");
    // the month as the list shows it, first of the statement's values
    params->prepend(f.month);
    // The mark in the outer select list stands before those of the inner statement, hence the
    // prepend above. The cast gives the bare parameter a definite type. Both texts go in with one
    // arg call, so the inner statement is not searched again for place markers.
    return QStringLiteral("select cast(? as varchar(6)) as TheMonth,b.Unit%1Code as UnitCode,b.UnitName,b.CustomType,a.* "
                          "from (%2) a,E_UnitInfo b where a.UnitID=b.UnitID order by a.UnitID")
        .arg(k, inner);
}

// ---- the settlement sheets ----

QString JsdTable(const QString& kind) { return IsInsureKind(kind) ? QStringLiteral("B_%1MonthJSD").arg(kind) : QString(); }

// With a single month bound, ID is what decides the order.
QString JsdListSql(const QString& kind, const QString& month, SqlParams* params)
{
    *params = {month};
    const QString t = JsdTable(kind);
    return t.isEmpty() ? QString() : QStringLiteral("select * from %1 where TheMonth=? order by TheMonth desc,ID").arg(t);
}

// Sums the list rows in the outer select and the back payments in two sub-selects. Joining both
// would repeat each fee per back payment. The sub-selects refer to a.TheMonth and a.UnitInsureCode
// alone, the grouping columns, as a grouped select requires.
QString JsdSystemSql(const QString& kind, const QString& code, const QString& month, SqlParams* params)
{
    params->clear();
    if (!IsInsureKind(kind))
        return {};
    const QString prs = monthlist::PersonTable(kind);
    // The "in" below keeps a back payment single even when its person has several list rows: one
    // payment of 30 for a person listed twice counts 30, where a join would give 60.
    const QString bk = monthlist::BackPayTable(kind);
    // the back payments of the month's insured persons of the code, each once
    const QString backPays = QStringLiteral("(select %1 from %2 b where coalesce(b.boolEffect,'0')='1' and b.TheMonth=a.TheMonth "
                                            "and b.PrsID in (select p.PrsID from %3 p where p.boolInsure='1' and "
                                            "p.UnitInsureCode=a.UnitInsureCode and p.TheMonth=a.TheMonth))");
    // The outer coalesce around the back payments is needed besides the inner one, because a sum
    // over no rows is NULL. The code is bound before the month, as the marks stand.
    const QString sql =
        QStringLiteral("select a.TheMonth,a.UnitInsureCode,%1 as InsureBasic,%2 as UnitFee,%3 as PrsFee,"
                       "coalesce(%4,0) as UBKFee,coalesce(%5,0) as PBKFee from %6 a where a.boolInsure='1' and "
                       "a.UnitInsureCode=? and a.TheMonth=? group by a.TheMonth,a.UnitInsureCode")
            .arg(SqlMoneySum(QStringLiteral("coalesce(a.InsureBasic,0)")), SqlMoneySum(QStringLiteral("coalesce(a.UnitFee,0)")),
                 SqlMoneySum(QStringLiteral("coalesce(a.PrsFee,0)")),
                 backPays.arg(SqlMoneySum(QStringLiteral("coalesce(b.UnitFee,0)")), bk, prs),
                 backPays.arg(SqlMoneySum(QStringLiteral("coalesce(b.PrsFee,0)")), bk, prs), prs);
    *params << code << month;
    return sql;
}

}  // namespace monthquery
