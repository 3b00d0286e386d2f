/*
 * Builds the SQL text and the bound values for queries over ledger rows (B_ShoutPay), account
 * entries (B_UnitFeeInOut) and client balances. The functions that take a parameter list clear it
 * and then append each value in the order its mark enters the text, since values are matched by
 * position; a new condition has to keep both in step. Common conditions go through shared(), which
 * expects the alias a for the fee rows and b for the client table. A condition left empty is left
 * out and so widens the result.
 */
#include "accounts/logic/fee_queries.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"

namespace feequeries {

namespace {

// marks(3) gives "?,?,?"; for 0 the text is empty, which an in list can't hold, so callers test
// for an empty list first.
QString marks(qsizetype n)
{
    QString m = QStringLiteral("?,").repeated(int(n));
    m.chop(1);
    return m;
}

// The clients, specialist and department conditions on a.UnitID / b.Dept_ID.
QString shared(const Conditions& c, SqlParams* params, const QString& monthColumn)
{
    QString sql;
    QStringList ids;
    // Blank ids are dropped first; a list of nothing but blanks then sets no client condition, the
    // same as an empty list.
    for (const QString& id : c.unitIds)
        if (!id.trimmed().isEmpty())
            ids << id.trimmed();
    if (!ids.isEmpty()) {
        sql += QStringLiteral(" and a.UnitID in (%1)").arg(marks(ids.size()));
        for (const QString& id : ids)
            *params << id;
    }
    if (!c.chargeBy.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where coalesce(ChargeBy,'') like ?") +
               LikeEscapeClause() + QStringLiteral(")");
        *params << LikeText(c.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    if (!c.deptId.trimmed().isEmpty()) {
        sql += QStringLiteral(" and b.Dept_ID like ?") + LikeEscapeClause();
        *params << LikeText(c.deptId.trimmed(), LikeMatch::Prefix);
    }
    if (!c.monthFrom.trimmed().isEmpty() && !c.monthTo.trimmed().isEmpty()) {
        // The column name goes into the text because a name can't be bound; it comes from the
        // callers in this file, not from input. Months are compared as text, both ends included.
        sql += QStringLiteral(" and a.%1>=? and a.%1<=?").arg(monthColumn);
        *params << c.monthFrom.trimmed() << c.monthTo.trimmed();
    }
    return sql;
}

// Codes are lowered on both sides, so Fuli finds FuLi; no codes means no restriction by type.
QString feeTypes(const QStringList& codes, SqlParams* params)
{
    if (codes.isEmpty())
        return {};
    for (const QString& c : codes)
        *params << c.toLower();
    return QStringLiteral(" and lower(a.FeeType) in (%1)").arg(marks(codes.size()));
}

}  // namespace

QStringList LedgerQueryFeeTypes()
{
    return {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"), QStringLiteral("A04"), QStringLiteral("A05"),
            QStringLiteral("A06"), QStringLiteral("SDS"), QStringLiteral("ManageFee"), QStringLiteral("Tieshui"),
            QStringLiteral("Wage"), QStringLiteral("UnitFee")};
}

QStringList AccountQueryFeeTypes() { return LedgerQueryFeeTypes() + QStringList{QStringLiteral("Fuli"), QStringLiteral("FuliTieShui")}; }

QString LedgerQuerySql(const Conditions& c, int side, int settled, SqlParams* params)
{
    params->clear();
    QString sql = QStringLiteral(
        "select b.UnitName,a.UnitID,case when lower(a.InOut)='in' then '应收' when lower(a.InOut)='out' then '应付' end as InOutMemo,"
        "a.WageListID,a.FeeType,a.FeeName,a.PayMonth,a.PrsNum,a.PrsPay,a.UnitPay,"
        "case when lower(a.InOut)='in' then a.TotalPay else 0 end as RecvTotalPay,"
        "case when lower(a.InOut)='out' then a.TotalPay else 0 end as PayTotalPay,"
        "case when lower(a.InOut)='in' then a.PayFee else 0 end as RecvPayFee,"
        "case when lower(a.InOut)='out' then a.PayFee else 0 end as PayPayFee,"
        "a.boolPay,a.PayFee,a.PayDate,a.PayOprName,a.ByTime,a.ByOprName,a.DiffFee,a.DiffReason,a.BoolDiffDo,a.DiffDoResult,"
        "a.DiffDoDate,a.DiffDoByDate,a.DiffDoByOprName from B_ShoutPay a,E_UnitInfo b where a.UnitID=b.UnitID");
    // shared() appends its values before feeTypes() does, as their conditions stand in the text;
    // moving one of the two means moving its values with it.
    sql += shared(c, params, QStringLiteral("PayMonth"));
    if (side == 1)
        sql += QStringLiteral(" and lower(a.InOut)='in'");
    else if (side == 2)
        sql += QStringLiteral(" and lower(a.InOut)='out'");
    sql += feeTypes(c.feeTypes, params);
    // 1 takes rows not yet settled, 2 those settled without a difference, 3 those settled with
    // one; other values take them all. A null boolPay counts as unsettled and a null DiffFee as no
    // difference.
    if (settled == 1)
        sql += QStringLiteral(" and coalesce(a.boolPay,'0')<>'1'");
    else if (settled == 2)
        sql += QStringLiteral(" and coalesce(a.boolPay,'0')='1' and coalesce(a.DiffFee,0)=0");
    else if (settled == 3)
        sql += QStringLiteral(" and coalesce(a.boolPay,'0')='1' and coalesce(a.DiffFee,0)<>0");
    return sql + QStringLiteral(" order by a.PayMonth,a.ID");
}

QString AccountQuerySql(const Conditions& c, SqlParams* params)
{
    params->clear();
    QString sql = QStringLiteral(
        "select b.UnitName,a.ID,a.UnitID,a.FeeDate,a.FeeRemark,a.FeeMonth,a.FeeType,a.FeePrs,a.FeeIn,a.FeeOut,a.ByPrsName,"
        "a.ByTime,a.Remark,a.FeeBalance,a.AccountCode,a.AccountName from B_UnitFeeInOut a,E_UnitInfo b where a.UnitID=b.UnitID");
    sql += shared(c, params, QStringLiteral("FeeMonth"));
    sql += feeTypes(c.feeTypes, params);
    return sql + QStringLiteral(" order by a.FeeDate,a.ID");
}

QString AccountFeeTypeName(const QString& code)
{
    // An insurance kind without a name, like a code missing from the table below, comes back as
    // the code itself.
    if (IsInsureKind(code)) {
        const QString n = GetInsureName(code);
        return n.isEmpty() ? code : n;
    }
    static const QHash<QString, QString> names{
        {QStringLiteral("UnitFee"), QStringLiteral("单位费用")}, {QStringLiteral("Wage"), QStringLiteral("工资")},
        {QStringLiteral("SDS"), QStringLiteral("所得税")},       {QStringLiteral("ManageFee"), QStringLiteral("管理费")},
        {QStringLiteral("Tieshui"), QStringLiteral("贴税费")},   {QStringLiteral("FuLi"), QStringLiteral("福利费")},
        {QStringLiteral("FuLiTieShui"), QStringLiteral("福利贴税费")}};
    return names.value(code, code);
}

QString NoPayListSql(const QString& unitId, SqlParams* params)
{
    params->clear();
    QString sql = QStringLiteral("select a.ID,b.UnitName,a.UnitID,a.PayMonth,a.FeeName,a.TotalPay,a.FeeType from B_ShoutPay a,"
                                 "E_UnitInfo b where a.UnitID=b.UnitID");
    if (!unitId.isEmpty()) {
        sql += QStringLiteral(" and a.UnitID=?");
        *params << unitId;
    }
    return sql + QStringLiteral(" and lower(a.InOut)='in' and lower(a.FeeType) in ('unitfee','managefee') and "
                                "coalesce(a.boolPay,'0')<>'1' order by a.PayMonth,a.ID");
}

// The balance is the opening BillBegin plus receipts less payments: 1000 with 500 in and 200 out
// gives 1300. The left join keeps clients without entries, who show their opening amount alone.
QString BalanceSql()
{
    // The coalesce on FeeType matters: a null type compared with 'managefee' would give null, and
    // its entry would drop out of the sum.
    return QStringLiteral("select row_number() over (order by a.CWCode,a.UnitID) as RowNo,a.UnitID,a.UnitName,a.CWCode,"
                          "round(coalesce(a.BillBegin,0)+coalesce(b.BeginJe,0),2) as Balance from E_UnitInfo a left join "
                          "(select UnitID,%1 as BeginJe from B_UnitFeeInOut where lower(coalesce(FeeType,''))<>'managefee' "
                          "group by UnitID) b on a.UnitID=b.UnitID order by a.CWCode,a.UnitID")
        .arg(SqlMoneySum(QStringLiteral("coalesce(FeeIn,0)-coalesce(FeeOut,0)")));
}

QString IncomeSql(const QString& unitId, const QDate& from, const QDate& to, SqlParams* params)
{
    params->clear();
    QString inner = QStringLiteral("select UnitID,%1 as BeginJe from B_UnitFeeInOut where lower(FeeType)='managefee'")
                        .arg(SqlMoneySum(QStringLiteral("coalesce(FeeOut,0)")));
    // Each end works alone here, unlike the month range in shared(). The dates stay in the inner
    // query so that a client without fees in the range still shows, with 0.
    if (from.isValid()) {
        inner += QStringLiteral(" and FeeDate>=?");
        *params << from;
    }
    if (to.isValid()) {
        inner += QStringLiteral(" and FeeDate<=?");
        *params << to;
    }
    QString sql = QStringLiteral("select row_number() over (order by a.CWCode,a.UnitID) as RowNo,a.UnitID,a.UnitName,a.CWCode,"
                                 "coalesce(b.BeginJe,0) as Balance from E_UnitInfo a left join (%1 group by UnitID) b "
                                 "on a.UnitID=b.UnitID")
                      .arg(inner);
    // Its value comes last, as the inner query with its dates stands earlier in the text. The
    // filter applies before the rows are numbered, so a single client gets RowNo 1.
    if (!unitId.isEmpty()) {
        sql += QStringLiteral(" where a.UnitID=?");
        *params << unitId;
    }
    return sql + QStringLiteral(" order by a.CWCode,a.UnitID");
}

QString WelfareQuerySql(const WelfareConditions& c, SqlParams* params)
{
    params->clear();
    Conditions shared_;
    shared_.unitIds = c.unitIds;
    shared_.chargeBy = c.chargeBy;
    shared_.deptId = c.deptId;
    QString sql = QStringLiteral("select b.UnitName,a.ID,a.UnitID,a.FeeDate,a.FeeRemark,a.FeeMonth,a.FeePrs,a.FeeIn,a.FeeOut,"
                                 "a.ByPrsName,a.ByTime,a.Remark from B_UnitFeeInOut a,E_UnitInfo b where a.UnitID=b.UnitID and "
                                 "lower(a.FeeType)='fuli'");
    // Only clients, specialist and department are carried over; the month range is not set, so no
    // month column is named.
    sql += shared(shared_, params, QString());
    if (!c.receiver.trimmed().isEmpty()) {
        sql += QStringLiteral(" and a.FeePrs like ?") + LikeEscapeClause();
        *params << LikeText(c.receiver.trimmed(), LikeMatch::Infix);
    }
    // Applies only with both dates set; one alone is ignored. Both days are included.
    if (c.from.isValid() && c.to.isValid()) {
        sql += QStringLiteral(" and a.FeeDate>=? and a.FeeDate<=?");
        *params << c.from << c.to;
    }
    return sql + QStringLiteral(" order by a.FeeDate desc,a.ID desc");
}

}  // namespace feequeries
