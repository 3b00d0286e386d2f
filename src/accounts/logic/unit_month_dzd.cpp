/*
 * Builds a client's monthly statement and supplies the queries that show it. Build checks the
 * input, takes its locks and runs, in one transaction, the statements that buildStatements
 * prepares: the wage list's check columns, then the client, sub-unit and person rows, filled from
 * the month's fee, wage and insurance tables. Tables and columns repeat per insurance kind, so the
 * SQL is written once with A0k and kindText puts in each code. The list functions return SQL with
 * its values in placeholder order. SaveDiffReason records why a wage row differs, under the same
 * client key as the build.
 */
#include "accounts/logic/unit_month_dzd.h"

#include "accounts/logic/ledger_rows.h"

#include "accounts/logic/unit_month_kpi.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "foundation/typed_row.h"

#include <QSqlError>
#include <QSqlQuery>

namespace dzd {

// Promises that nothing was changed, so it may be reported only where the transaction has not been
// committed.
const QString kBuildFailed = QStringLiteral("调入失败，本次操作未做任何修改！");

namespace {

// One hook for the whole program, created at first use. While it is empty, exec runs its
// statements without asking.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// A text with "A0k" standing for the kind.
QString kindText(const QString& text, const QString& kind)
{
    // Works on a copy, because replace changes the string it is called on. Tables, columns and
    // aliases change together: for A02, "pA0k.UnitFee" becomes "pA02.UnitFee".
    return QString(text).replace(QStringLiteral("A0k"), kind);
}

QString kindText(const char* text, const QString& kind) { return kindText(QString::fromLatin1(text), kind); }

// A kind code from the program, never from input: one of A01 .. A06.
QString safeKind(const QString& kind) { return IsInsureKind(kind) ? kind : QStringLiteral("A01"); }

// One statement of the build: false (reported) on failure or when the test
// hook refuses it.
bool exec(const QString& sql, const SqlParams& params)
{
    // The hook sees the final SQL text before it is prepared, and its refusal is reported on the
    // same path as a database error, so a build can be made to fail at a chosen statement.
    if (hook() && !hook()(sql)) {
        ReportFailedStatement(sql, QStringLiteral("refused"));
        return false;
    }
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    // Binding is by position: the values must stand in the order of the question marks in the
    // text.
    for (const QVariant& v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        return false;
    }
    return true;
}

// A state text of a change or back-payment row: not sent, confirmed or
// waiting for the insurance specialist. An empty flag reads as "0".
QString stateName(const char* sentColumn)
{
    // The cases are tested in order, so a row that was not sent reads 未成功 even if boolEffect is 1.
    // The name of the sent flag is a parameter because the change table uses boolDo and the others
    // boolSubmit.
    return QStringLiteral("case when coalesce(%1,'0') in ('0','') then '未成功' when coalesce(boolEffect,'0')='1' "
                          "then '成功' else '未处理' end as StateName")
        .arg(QLatin1String(sentColumn));
}

// A null or empty flag counts as regular. The column has no alias, so this text fits a query on a
// single table; joined queries here spell out their own form.
const QString kRegular = QStringLiteral("coalesce(boolBoon,'0') in ('0','')");

// A person's effective back payments of the kind, summed (UBK, PBK,
// BKFixed), with the first of them (FirstID) when asked; the client and
// month are bound in that order.
QString backPaySums(const QString& kind, bool withFirst)
{
    // FirstID lets personRows join the first payment for its base, rates and sub-type. The check
    // columns of the wage list need the sums alone and leave it out. Grouping gives one row per
    // person, so joining on PrsID does not multiply rows.
    return QStringLiteral("select PrsID,") + (withFirst ? QStringLiteral("min(ID) as FirstID,") : QString()) +
           SqlMoneySum(QStringLiteral("coalesce(UnitFee,0)")) + QStringLiteral(" as UBK,") +
           SqlMoneySum(QStringLiteral("coalesce(PrsFee,0)")) + QStringLiteral(" as PBK,") +
           SqlMoneySum(QStringLiteral("coalesce(InsureFixed,0)")) +
           kindText(" as BKFixed from B_A0kMonthBK where UnitID=? and TheMonth=? and boolEffect='1' group by PrsID", kind);
}

// The statements of a build, in their order, with their values.
struct Statement {
    QString sql;
    // One value for each question mark of sql, in the order the marks appear in the text.
    SqlParams params;
};

// The person rows of the client, written with their figures in one insert:
// the person's first regular wage row of the month; per kind his first
// insured row of the month list and his effective back payments (the
// amounts summed; the base, rates and sub-type of the first, which replace
// the month list's whenever he has any, empty ones too). A person without
// such rows keeps his own sub-type and has no figures.
Statement personRows(const QString& u, const QString& m)
{
    // columns and values grow side by side, and the nth value goes into the nth column, so a new
    // figure has to be added to both at the same position.
    QStringList columns{QStringLiteral("PrsID"),  QStringLiteral("UnitID"),   QStringLiteral("UnitName"),
                        QStringLiteral("TheMonth"), QStringLiteral("ManageFee"), QStringLiteral("PrsName"),
                        QStringLiteral("YFWage"), QStringLiteral("FactWage"), QStringLiteral("SDS"),
                        QStringLiteral("ZGFee"),  QStringLiteral("ContractFee")};
    QStringList values{QStringLiteral("e.PrsID"),  QStringLiteral("e.UnitID"),   QStringLiteral("e.UnitName"),
                       QStringLiteral("?"),        QStringLiteral("e.ManageFee"), QStringLiteral("e.PrsName"),
                       QStringLiteral("w.YFWage"), QStringLiteral("w.FactWage"), QStringLiteral("w.SDS"),
                       QStringLiteral("w.ZGFee"),  QStringLiteral("w.ContractFee")};
    // The month in the select list comes before the joins in the text, so it is bound first. The
    // client and month of the wage join follow, then four values per kind, then the client of the
    // final where: with six kinds that is 1 + 2 + 24 + 1 = 28 values.
    SqlParams params{m};
    // the first regular wage row
    QString joins = QStringLiteral(" left join (select PrsID,min(ID) as FirstID from B_MonthWage where UnitID=? and TheMonth=? and "
                                   "coalesce(BoolBoon,'0') in ('0','') group by PrsID) fw on fw.PrsID=e.PrsID left join "
                                   "B_MonthWage w on w.ID=fw.FirstID");
    params << u << m;
    for (const QString& k : InsureKinds()) {
        // pA0k: the first insured month list row; sA0k: the effective back
        // payments summed, fA0k the first of them (each first row found by
        // its ID, the lowest of the person's rows)
        const QString backPaid = kindText("sA0k.PrsID is not null", k);
        // These thirteen names match the thirteen values below one for one.
        for (const char* c : {"UnitA0kCode", "A0kBasic", "UnitA0kFee", "PrsA0kFee", "A0kFixed", "A0kUnitRate", "A0kPrsRate",
                              "A0kSubType", "BKA0kBasic", "UBKA0kFee", "PBKA0kFee", "A0kBKFixed", "A0kFee"})
            columns << kindText(c, k);
        // The closing total reads missing parts as zero: 300 and 100 for the month, 50 and 20 paid
        // back and a fixed 5 give 475. A person with no insurance rows therefore gets a total of 0
        // while his separate fees stay null.
        values << kindText("e.UnitA0kCode", k) << kindText("pA0k.InsureBasic", k) << kindText("pA0k.UnitFee", k)
               << kindText("pA0k.PrsFee", k) << kindText("pA0k.InsureFixed", k)
               << kindText("case when %1 then fA0k.UnitRate else pA0k.InsureUnitRate end", k).arg(backPaid)
               << kindText("case when %1 then fA0k.PrsRate else pA0k.InsurePrsRate end", k).arg(backPaid)
               << kindText("case when %1 then fA0k.InsureSubType when pA0k.ID is not null then pA0k.InsureSubType else "
                           "e.A0kSubType end",
                           k)
                      .arg(backPaid)
               << kindText("fA0k.InsureBasic", k) << kindText("sA0k.UBK", k) << kindText("sA0k.PBK", k)
               << kindText("sA0k.BKFixed", k)
               // the back payment of the fixed amount stays out
               << kindText("round(coalesce(pA0k.UnitFee,0)+coalesce(pA0k.PrsFee,0)+coalesce(sA0k.UBK,0)+coalesce(sA0k.PBK,0)+"
                           "coalesce(pA0k.InsureFixed,0),2)",
                           k);
        // Each list is reduced to one ID per person before its full row is joined; joining the
        // list directly would insert a person once for each of his rows. The left joins keep
        // persons who have no row of the kind.
        joins += kindText(" left join (select PrsID,min(ID) as FirstID from B_A0kMonthPrs where UnitID=? and TheMonth=? and "
                          "boolInsure='1' group by PrsID) mA0k on mA0k.PrsID=e.PrsID left join B_A0kMonthPrs pA0k on "
                          "pA0k.ID=mA0k.FirstID left join (",
                          k) +
                 backPaySums(k, true) +
                 kindText(") sA0k on sA0k.PrsID=e.PrsID left join B_A0kMonthBK fA0k on fA0k.ID=sA0k.FirstID", k);
        // Two pairs, because the month list and the back payments each filter by client and month
        // on their own.
        params << u << m << u << m;
    }
    params << u;
    return {QStringLiteral("insert into B_UnitMonthKPI_Detail (%1) select %2 from E_UnitPerson e%3 where e.UnitID=?")
                .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')), joins),
            params};
}

// Prepares the statements without running any. Their order matters: columns are emptied before
// they are filled, totals come after their parts, and rows exist before updates look for them. An
// empty wageListId drops the first group and leaves the rest unchanged.
std::vector<Statement> buildStatements(const QString& unitId, const QString& month, const QString& wageListId)
{
    std::vector<Statement> out;
    const QString& u = unitId;
    const QString& m = month;
    const QString& wl = wageListId;

    // ---- the wage list's check columns ----
    if (!wl.isEmpty()) {
        // The updates below reach only persons who have matching insurance rows. Without this
        // reset, a person who left the month list would keep the figures of an earlier build.
        QStringList cleared;
        // chkA0kFee is missing here because the last statement of this group recomputes it for
        // each row of the list.
        for (const char* p : {"chkA0kBasic", "chkUnitA0kFee", "chkPrsA0kFee", "chkA0kFixed", "chkA0kUnitRate", "chkA0kPrsRate",
                              "chkUBKA0kFee", "chkPBKA0kFee", "chkA0kBKFixed"})
            for (const QString& k : InsureKinds())
                cleared << kindText(p, k) + QStringLiteral("=null");
        out.push_back({QStringLiteral("update B_MonthWage set %1 where WageListID=?").arg(cleared.join(QLatin1Char(','))), {wl}});
        // Two updates per kind, so that a person with back payments but no month row, or the
        // reverse, still gets the part he has.
        for (const QString& k : InsureKinds()) {
            // the person's row of the month list (the first, should there be several)
            out.push_back(
                {kindText("update B_MonthWage set chkA0kBasic=p.InsureBasic,chkUnitA0kFee=p.UnitFee,chkPrsA0kFee=p.PrsFee,"
                          "chkA0kFixed=p.InsureFixed,chkA0kUnitRate=p.InsureUnitRate,chkA0kPrsRate=p.InsurePrsRate "
                          "from B_A0kMonthPrs p where p.PrsID=B_MonthWage.PrsID and p.ID=(select min(x.ID) from "
                          "B_A0kMonthPrs x where x.PrsID=p.PrsID and x.UnitID=? and x.TheMonth=? and x.boolInsure='1') and "
                          "B_MonthWage.WageListID=?",
                          k),
                 {u, m, wl}});
            // the effective back payments, summed
            out.push_back({kindText("update B_MonthWage set chkUBKA0kFee=b.UBK,chkPBKA0kFee=b.PBK,chkA0kBKFixed=b.BKFixed from (",
                                    k) +
                               backPaySums(k, false) +
                               QStringLiteral(") b where b.PrsID=B_MonthWage.PrsID and B_MonthWage.WageListID=?"),
                           {u, m, wl}});
        }
        // Needs its own statement after the loop, since an update reads the values its columns
        // held before it began. Unlike the total in personRows, this one includes the back payment
        // of the fixed amount: 300 + 100 + 5 + 50 + 20 + 8 gives 483 here, where the person row
        // shows 475.
        QStringList totals;
        for (const QString& k : InsureKinds())
            totals << kindText("chkA0kFee=round(coalesce(chkUnitA0kFee,0)+coalesce(chkPrsA0kFee,0)+coalesce(chkA0kFixed,0)+"
                               "coalesce(chkUBKA0kFee,0)+coalesce(chkPBKA0kFee,0)+coalesce(chkA0kBKFixed,0),2)",
                               k);
        out.push_back({QStringLiteral("update B_MonthWage set %1 where WageListID=?").arg(totals.join(QLatin1Char(','))), {wl}});
    }

    // ---- the client row ----
    const QString unitColumns = QStringLiteral("UnitA01Code,UnitA06Code,UnitA05Code,UnitA04Code,UnitA03Code,UnitA02Code,ChargeBy,"
                                               "A01ChargeBy,A05ChargeBy,A04ChargeBy,A03ChargeBy,A06ChargeBy,A02ChargeBy");
    // The row is kept: the month's other figures (the wages, the fees, the
    // booking date) come from the monthly unit figures and stay. The
    // client's columns are taken again and the columns reconciled here are
    // emptied, to be filled below.
    QStringList clientSets;
    for (const QString& c : QStringLiteral("UnitName,CWCode,ShortName,CustomType,").append(unitColumns).split(QLatin1Char(',')))
        clientSets << c + QStringLiteral("=i.") + c;
    // Keeps the first four characters of the department code; the inserts of the client and
    // sub-unit rows cut it the same way.
    clientSets << QStringLiteral("Dept_id=substr(i.Dept_id,1,4)");
    for (const char* p : {"UnitA0kFee", "PrsA0kFee", "UBKA0kFee", "PBKA0kFee", "A0kFirstPrsCount", "A0kNewPrsCount",
                          "A0kDelPrsCount", "A0kEndPrsCount", "A0kFixed", "A0kBKFixed", "A0kFee"})
        for (const QString& k : InsureKinds())
            clientSets << kindText(p, k) + QStringLiteral("=null");
    // This update and the insert after it cover both cases: an existing row is refreshed, and a
    // missing one is created.
    out.push_back({QStringLiteral("update B_UnitMonthKPI set %1 from E_UnitInfo i where i.UnitID=B_UnitMonthKPI.UnitID and "
                                  "B_UnitMonthKPI.UnitID=? and B_UnitMonthKPI.TheMonth=?")
                       .arg(clientSets.join(QLatin1Char(','))),
                   {u, m}});
    // The not exists test keeps a repeated build from adding a second row for the month. The
    // column list goes in twice, as target and as source, so both follow one order.
    out.push_back({QStringLiteral("insert into B_UnitMonthKPI (UnitID,UnitName,CWCode,ShortName,Dept_id,CustomType,TheMonth,%1) "
                                  "select UnitID,UnitName,CWCode,ShortName,substr(Dept_id,1,4),CustomType,?,%1 from E_UnitInfo "
                                  "where UnitID=? and not exists (select 1 from B_UnitMonthKPI k where k.UnitID=? and "
                                  "k.TheMonth=?)")
                       .arg(unitColumns),
                   {m, u, u, m}});

    // ---- the sub-unit rows: every sub-unit of the client's persons, whatever their state ----
    QStringList prefixed;
    // The qualified names keep the order of unitColumns, as the insert pairs them by position.
    for (const QString& c : unitColumns.split(QLatin1Char(',')))
        prefixed << QStringLiteral("i.") + c;
    // These rows are rewritten in full, so a sub-unit that no longer has persons disappears from
    // the statement. The client row, by contrast, is kept.
    out.push_back({QStringLiteral("delete from B_UnitMonthKPI_SubUnit where UnitID=? and TheMonth=?"), {u, m}});
    // The coalesce before distinct merges null and empty names into one sub-unit: persons under
    // null, '' and 'A' give two rows, '' and 'A'. One sub-unit gets one copy of the client's
    // columns.
    out.push_back({QStringLiteral("insert into B_UnitMonthKPI_SubUnit (UnitID,UnitName,CWCode,ShortName,Dept_id,CustomType,TheMonth,"
                                  "SubUnitName,%1) select i.UnitID,i.UnitName,i.CWCode,i.ShortName,substr(i.Dept_id,1,4),"
                                  "i.CustomType,?,s.SubUnitName,%2 from E_UnitInfo i,(select distinct coalesce(SubUnitName,'') as "
                                  "SubUnitName from E_UnitPerson where UnitID=?) s where i.UnitID=?")
                       .arg(unitColumns, prefixed.join(QLatin1Char(','))),
                   {m, u, u}});

    // ---- figures ----
    const QString subUnitMatch = QStringLiteral("coalesce(f.SubUnitName,'')=coalesce(B_UnitMonthKPI_SubUnit.SubUnitName,'')");
    // the management fee of the month
    out.push_back({QStringLiteral("update B_UnitMonthKPI set ManageFee=(select %1 from B_UnitMonthFee where UnitID=? and TheMonth=?),"
                                  "EndPrsCount=(select sum(coalesce(PrsCount,0)) from B_UnitMonthFee where UnitID=? and TheMonth=?) "
                                  "where UnitID=? and TheMonth=?")
                       .arg(SqlMoneySum(QStringLiteral("coalesce(TotalFee,0)"))),
                   {u, m, u, m, u, m}});
    // Names are matched with null equal to ''. A fee booked under a sub-unit that has no person
    // finds no row here and shows only in the client's figure, so the sub-unit fees can add up to
    // less than the client's.
    out.push_back({QStringLiteral("update B_UnitMonthKPI_SubUnit set ManageFee=(select %1 from B_UnitMonthFee f where f.UnitID=? and "
                                  "f.TheMonth=? and %2),EndPrsCount=(select sum(f.PrsCount) from B_UnitMonthFee f where "
                                  "f.UnitID=? and f.TheMonth=? and %2) where UnitID=? and TheMonth=?")
                       .arg(SqlMoneySum(QStringLiteral("f.TotalFee")), subUnitMatch),
                   {u, m, u, m, u, m}});
    // the wages paid and the tax of the regular lists
    const QString regularF = QStringLiteral("coalesce(f.boolBoon,'0') in ('0','')");
    // Each sum is a subselect with its own filter, so client and month are bound three times: once
    // for each sum and once for the row to update.
    out.push_back({QStringLiteral("update B_UnitMonthKPI set FactWage=(select %1 from B_MonthUnitFee f where f.UnitID=? and "
                                  "f.TheMonth=? and %3),SDS=(select %2 from B_MonthUnitFee f where f.UnitID=? and f.TheMonth=? and "
                                  "%3) where UnitID=? and TheMonth=?")
                       .arg(SqlMoneySum(QStringLiteral("coalesce(f.FactWage,0)")), SqlMoneySum(QStringLiteral("coalesce(f.SDS,0)")),
                            regularF),
                   {u, m, u, m, u, m}});
    // The same sums as for the client, narrowed by the fourth piece to the row's own sub-unit.
    out.push_back({QStringLiteral("update B_UnitMonthKPI_SubUnit set FactWage=(select %1 from B_MonthUnitFee f where f.UnitID=? and "
                                  "f.TheMonth=? and %3 and %4),SDS=(select %2 from B_MonthUnitFee f where f.UnitID=? and "
                                  "f.TheMonth=? and %3 and %4) where UnitID=? and TheMonth=?")
                       .arg(SqlMoneySum(QStringLiteral("f.FactWage")), SqlMoneySum(QStringLiteral("f.SDS")), regularF, subUnitMatch),
                   {u, m, u, m, u, m}});
    // The client's figures come from the month total, not from adding up the sub-units. When a
    // kind has no total for the month, the update matches nothing and the columns stay null as
    // emptied above.
    for (const QString& k : InsureKinds()) {
        // the client's month total of the kind (the first, should there be several)
        out.push_back({kindText("update B_UnitMonthKPI set UnitA0kFee=t.UnitFee,PrsA0kFee=t.PrsFee,UBKA0kFee=t.UBKFee,"
                                "PBKA0kFee=t.PBKFee,A0kFirstPrsCount=t.FirstPrsCount,A0kNewPrsCount=t.NewPrsCount,"
                                "A0kDelPrsCount=t.DelPrsCount,A0kEndPrsCount=t.EndPrsCount,A0kFixed=t.InsureFixed,"
                                "A0kBKFixed=t.FixedBKFee,A0kFee=t.FeeTotal from B_A0kMonthTotal t where t.ID=(select min(x.ID) "
                                "from B_A0kMonthTotal x where x.UnitID=? and x.TheMonth=?) and B_UnitMonthKPI.UnitID=? and "
                                "B_UnitMonthKPI.TheMonth=?",
                                k),
                       {u, m, u, m}});
        // the sub-unit totals, a sub-unit's rows summed
        out.push_back({kindText("update B_UnitMonthKPI_SubUnit set UnitA0kFee=d.UnitFee,PrsA0kFee=d.PrsFee,UBKA0kFee=d.UBKFee,"
                                "PBKA0kFee=d.PBKFee,A0kFirstPrsCount=d.FirstPrsCount,A0kNewPrsCount=d.NewPrsCount,"
                                "A0kDelPrsCount=d.DelPrsCount,A0kEndPrsCount=d.EndPrsCount,A0kFixed=d.InsureFixed,"
                                "A0kBKFixed=d.FixedBKFee,A0kFee=d.FeeTotal from (select coalesce(SubUnitName,'') as Sub,",
                                k) +
                           QStringList{SqlMoneySum(QStringLiteral("UnitFee")) + QStringLiteral(" as UnitFee"),
                                       SqlMoneySum(QStringLiteral("PrsFee")) + QStringLiteral(" as PrsFee"),
                                       SqlMoneySum(QStringLiteral("UBKFee")) + QStringLiteral(" as UBKFee"),
                                       SqlMoneySum(QStringLiteral("PBKFee")) + QStringLiteral(" as PBKFee"),
                                       QStringLiteral("sum(FirstPrsCount) as FirstPrsCount"),
                                       QStringLiteral("sum(NewPrsCount) as NewPrsCount"),
                                       QStringLiteral("sum(DelPrsCount) as DelPrsCount"),
                                       QStringLiteral("sum(EndPrsCount) as EndPrsCount"),
                                       SqlMoneySum(QStringLiteral("InsureFixed")) + QStringLiteral(" as InsureFixed"),
                                       SqlMoneySum(QStringLiteral("FixedBKFee")) + QStringLiteral(" as FixedBKFee"),
                                       SqlMoneySum(QStringLiteral("FeeTotal")) + QStringLiteral(" as FeeTotal")}
                               .join(QLatin1Char(',')) +
                           kindText(" from B_A0kMonthTotalDetail where UnitID=? and TheMonth=? group by coalesce(SubUnitName,'')) d "
                                    "where d.Sub=coalesce(B_UnitMonthKPI_SubUnit.SubUnitName,'') and "
                                    "B_UnitMonthKPI_SubUnit.UnitID=? and B_UnitMonthKPI_SubUnit.TheMonth=?",
                                    k),
                       {u, m, u, m}});
    }

    // ---- the person rows: every person of the client, whatever the state ----
    out.push_back({QStringLiteral("delete from B_UnitMonthKPI_Detail where UnitID=? and TheMonth=?"), {u, m}});
    // Must follow the delete, or a second build would list each person twice. It reads the source
    // tables directly and takes nothing from the client or sub-unit rows.
    out.push_back(personRows(u, m));
    return out;
}

}  // namespace

// Replaces the hook for the whole program; an empty one lets statements run again.
void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// An empty result means the month is valid; otherwise it is the message to show.
QString MonthError(const QString& month)
{
    const QString m = month.trimmed();
    if (m.isEmpty())
        return QStringLiteral("请首先填写自然月份！");
    // The length is tested as well as the form, so that only six characters pass: the month is
    // compared as text with TheMonth, and another spelling of the same month would match no row.
    if (m.size() != 6 || !IsMonthStr(m))
        return QStringLiteral("自然月份格式不正确，应为yyyyMM！");
    return QString();
}

// Each value is added right after the clause that needs it, which keeps the binding in step when
// the optional clause for the operator is left out.
SqlFragment UnitListSql(const QString& nameFilter, const QString& month, Listed listed)
{
    SqlFragment f;
    // The escape clause belongs to the pattern LikeText makes, so the two have to stay together.
    // The coalesce lets a client without a name appear when the filter is blank.
    f.sql = QStringLiteral("select UnitID,UnitName from E_UnitInfo where UnitState=? and coalesce(UnitName,'') like ?") +
            LikeEscapeClause();
    f.params << QStringLiteral("正常") << LikeText(nameFilter.trimmed(), LikeMatch::Infix);
    // An operator who is not an administrator sees only the clients whose ChargeBy holds his own
    // code.
    if (OperatorInfo.IfAdmin != QLatin1String("1")) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    // The not null condition matters for the clients without a statement: one null among the IDs
    // would make "not in" true for nobody and leave that list empty.
    f.sql += QStringLiteral(" and UnitID %1 (select UnitID from B_UnitMonthKPI where TheMonth=? and UnitID is not null)")
                 .arg(listed == Listed::Built ? QStringLiteral("in") : QStringLiteral("not in"));
    f.params << month.trimmed();
    f.sql += QStringLiteral(" order by UnitName,UnitID");
    return f;
}

// Several regular lists in a month come down to the lowest ID, so the same list is chosen each
// time. With none the result is empty, and the build then leaves the check columns alone.
QString WageListOf(const QString& unitId, const QString& month)
{
    return GetFieldValue(QStringLiteral("select min(WageListID) from B_WageListOrgin where UnitID=? and TheMonth=? and ") + kRegular,
                         {unitId, month.trimmed()}, QString());
}

SqlFragment ComparisonSql(const QString& wageListId, const QString& kind)
{
    const QString k = safeKind(kind);
    SqlFragment f;
    // The aliases drop the kind's code, so the result has the same column names whichever kind is
    // asked for. Totals are compared at two decimals: 120.004 against 120.00 is no difference,
    // while 120.00 against 118.50 is listed with Diff 1.50. A null total makes the comparison
    // fail, so nothing is listed until Build has filled chkA0kFee.
    f.sql = kindText("select ID,PrsID,PrsName,PrsCode,A0kBasic as Basic,UnitA0kFee as UnitFee,PrsA0kFee as PrsFee,UBKA0kFee as "
                     "UBKFee,PBKA0kFee as PBKFee,A0kFixed as Fixed,A0kFee as YSFee,chkA0kBasic as chkBasic,chkUnitA0kFee as "
                     "chkUnitFee,chkPrsA0kFee as chkPrsFee,chkUBKA0kFee as chkUBKFee,chkPBKA0kFee as chkPBKFee,chkA0kFixed as "
                     "chkFixed,chkA0kFee as JSFee,coalesce(A0kFee,0)-coalesce(chkA0kFee,0) as Diff,A0kDiffReason as DiffReason "
                     "from B_MonthWage where WageListID=? and round(A0kFee,2)<>round(chkA0kFee,2) order by ID",
                     k);
    f.params << wageListId;
    return f;
}

SqlFragment MonthPrsSql(const QString& unitId, const QString& month, const QString& kind)
{
    // The kind becomes part of the table name, which cannot be a bound value, so it passes through
    // safeKind. An unknown kind shows the list of A01.
    return {kindText("select * from B_A0kMonthPrs where UnitID=? and TheMonth=? order by ID", safeKind(kind)), {unitId, month.trimmed()}};
}

SqlFragment PrsChangeSql(const QString& unitId, const QString& month, const QString& kind, bool effectiveOnly)
{
    const QString k = safeKind(kind);
    // The confirmed rows come without StateName, which would be redundant for them; a caller that
    // reads this column has to ask for the full list.
    if (effectiveOnly)
        return {kindText("select * from B_A0kPrsChange where UnitID=? and TheMonth=? and coalesce(boolEffect,'0')='1' order by ID", k),
                {unitId, month.trimmed()}};
    return {kindText("select *,", k) + stateName("boolDo") +
                kindText(" from B_A0kPrsChange where UnitID=? and TheMonth=? order by ID", k),
            {unitId, month.trimmed()}};
}

SqlFragment BackPaySql(const QString& unitId, const QString& month, const QString& kind, bool effectiveOnly)
{
    const QString k = safeKind(kind);
    // These are the rows that count in the statement: the build sums back payments under the same
    // condition on boolEffect.
    if (effectiveOnly)
        return {kindText("select * from B_A0kMonthBK where UnitID=? and TheMonth=? and coalesce(boolEffect,'0')='1' order by ID", k),
                {unitId, month.trimmed()}};
    return {kindText("select *,", k) + stateName("boolSubmit") +
                kindText(" from B_A0kMonthBK where UnitID=? and TheMonth=? order by ID", k),
            {unitId, month.trimmed()}};
}

SqlFragment ChangeBasicSql(const QString& unitId, const QString& month, const QString& kind)
{
    const QString k = safeKind(kind);
    // There is no choice of confirmed rows here, so StateName is part of each result.
    return {kindText("select *,", k) + stateName("boolSubmit") +
                kindText(" from B_A0kMonthChangeBasic where UnitID=? and TheMonth=? order by ID", k),
            {unitId, month.trimmed()}};
}

SqlFragment StatementSql(Level level, const QString& unitId, const QString& month)
{
    const QString table = level == Level::Client   ? QStringLiteral("B_UnitMonthKPI")
                          : level == Level::Person ? QStringLiteral("B_UnitMonthKPI_Detail")
                                                   : QStringLiteral("B_UnitMonthKPI_SubUnit");
    // Sub-units are listed by name, with Id settling the order of equal names; the other levels
    // have no such name to sort by and go by Id alone.
    const QString order = level == Level::SubUnit ? QStringLiteral("SubUnitName,Id") : QStringLiteral("Id");
    return {QStringLiteral("select * from %1 where UnitID=? and TheMonth=? order by %2").arg(table, order), {unitId, month.trimmed()}};
}

// The single fee rows behind ManageFee and EndPrsCount, which the build adds up for the client and
// for each sub-unit.
SqlFragment ManageFeeSql(const QString& unitId, const QString& month)
{
    return {QStringLiteral("select * from B_UnitMonthFee where UnitID=? and TheMonth=? order by SubUnitName,ID"),
            {unitId, month.trimmed()}};
}

// Replaces the statement of one client and month as a whole: all its statements are committed
// together, or the earlier one stays. Running it again is possible at any time, since rows are
// refreshed or rewritten and not added to.
Outcome Build(const QString& unitId, const QString& month)
{
    Outcome out;
    const QString m = month.trimmed();
    if (unitId.trimmed().isEmpty()) {
        out.ok = false;
        out.message = QStringLiteral("请先选择单位名称！");
        return out;
    }
    const QString bad = MonthError(m);
    if (!bad.isEmpty()) {
        out.ok = false;
        out.message = bad;
        return out;
    }
    // Sets the outcome that later failures share, so a lock, a statement or the commit that fails
    // gives the same message.
    const auto failed = [&out] {
        out.ok = false;
        out.message = kBuildFailed;
        return out;
    };
    TransactionGuard tx;
    // Reported apart from the other failures because here the reason the transaction did not start
    // is added to the message.
    if (!tx.started()) {
        out.ok = false;
        out.message = WithTransactionReason(kBuildFailed);
        return out;
    }
    // one build of a client's month at a time: its rows are deleted and written again
    QString lockError;
    // and the month's client rows: 调入 writes the client's row when the
    // month has none, 初始化 writes the month's rows when it has none
    // the check columns of the month's wage rows are the client's lists' rows:
    // their key comes first
    if (!ledger::LockClientLists(unitId, &lockError) ||
        !LockStep(QStringLiteral("unit-month-statement:%1:%2").arg(unitId, m), &lockError) ||
        !unitkpi::LockMonthRows(m, &lockError))
        return failed();
    // Chosen after the locks are taken, so the list the statements work on is read under the
    // client's key.
    const QString wageListId = WageListOf(unitId, m);
    // Stops at the first failure, because later statements build on rows and columns the earlier
    // ones wrote.
    for (const Statement& s : buildStatements(unitId, m, wageListId))
        if (!exec(s.sql, s.params)) {
            // Undone before the outcome is returned, since its message says that nothing was
            // changed.
            tx.rollback();
            return failed();
        }
    if (!tx.commit())
        return failed();
    // Set only once the commit has succeeded.
    out.message = QStringLiteral("调入完毕！");
    return out;
}

// Returns an empty text on success and the message to show otherwise. The key to take depends on
// the row's client, so the list and client are read first without it and compared again once it is
// held.
QString SaveDiffReason(qlonglong rowId, const QString& kind, const QString& reason)
{
    // An unknown kind is refused here and not replaced by A01 as in the queries, because the
    // reason would then overwrite the one stored for A01.
    if (!IsInsureKind(kind))
        return QStringLiteral("保险类型“%1”不存在！").arg(kind);
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return LastTransactionError();
    const QString listOf = QStringLiteral("select WageListID from B_MonthWage where ID=?");
    const QString list = GetFieldValue(listOf, {rowId}, QString());
    // A row without a list has no client to lock, and is reported as gone like a row that does not
    // exist.
    const QString client = list.isEmpty() ? QString() : ledger::ListClient(list);
    if (client.isEmpty())
        return typedrow::kRowGone;
    QString error;
    if (!ledger::LockClientLists(client, &error))
        return error;
    // under the key: the row still on its list, the list still the client's
    if (GetFieldValue(listOf, {rowId}, QString()) != list || ledger::ListClient(list) != client)
        return typedrow::kRowGone;
    // Writes the one column of the kind, A03DiffReason for A03. The list is part of the condition,
    // so a row that has moved to another list is not changed.
    const QString refused = typedrow::UpdateRow(QStringLiteral("B_MonthWage"), {{kind + QStringLiteral("DiffReason"), reason}}, {},
                                                QStringLiteral("ID=? and WageListID=?"), {rowId, list});
    if (!refused.isEmpty())
        return refused;
    if (!tx.commit())
        return LastTransactionError();
    return {};
}

}  // namespace dzd
