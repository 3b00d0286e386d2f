/*
 * Adds up a month's client rows into one summary row per department and customer type, derives the
 * month's count rows from that summary, and builds the queries behind the windows and reports on
 * both. GenerateSummary writes both tables in one transaction, while GenerateCounts makes the
 * counts again from the summary as stored. RegenerateSummary and SaveCounts recalculate figures on
 * rows already there. The writers check the month, open a transaction, take the month's summary
 * key, run their statements through Exec, then commit or roll back. The query builders bind values
 * by position, so text and parameters must be appended in the same order.
 */
#include "accounts/logic/unit_month_kpi_summary.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/schema_text.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"

#include <QDate>

namespace kpisummary {

using unitkpi::Exec;
using unitkpi::FailedMessage;
using unitkpi::MonthError;
using unitkpi::RefuseRewrite;

namespace {

// Compared for equality with the stored ChangeType, so both texts must stay exactly as the change
// register holds them; with another spelling the counts of clients added or removed would come out
// as 0.
const QString kAdded = QStringLiteral("增加");
const QString kRemoved = QStringLiteral("减少");

// needsConfirm stays false, so the caller shows the message and does not ask whether to replace.
Outcome failed(const QString& message)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    return out;
}

// The month's summary rows and counts are written by one workstation at a
// time: 生成 and 重新生成 of the summary, 生成 and 保存 of the counts.
QString summaryKey(const QString& month) { return QStringLiteral("unit-kpi-summary:") + month; }

// A null amount counts as 0. The expression goes into the SQL text as it is, so pass column names
// or expressions built in code, not typed input.
QString money(const QString& expr) { return SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(expr)); }

// Matches the department and those below it: "01" finds "01" and "0102". A blank code adds no
// condition. Dept_id carries no table alias, so append this only where a single table in scope has
// that column.
void deptCondition(const QString& deptId, QString* sql, SqlParams* params)
{
    if (deptId.trimmed().isEmpty())
        return;
    *sql += QStringLiteral(" and Dept_id like ?") + LikeEscapeClause();
    *params << LikeText(deptId.trimmed(), LikeMatch::Prefix);
}

// Both ends are included, and one blank end drops the limit altogether, giving every month.
// Comparing as text follows the calendar because yyyyMM has a fixed width: "202312" sorts before
// "202401".
void monthRange(const QString& month1, const QString& month2, QString* sql, SqlParams* params)
{
    if (month1.trimmed().isEmpty() || month2.trimmed().isEmpty())
        return;
    *sql += QStringLiteral(" and TheMonth>=? and TheMonth<=?");
    *params << month1.trimmed() << month2.trimmed();
}

// The summary's columns and what each sums of the clients' rows.
QStringList summaryColumns(QStringList* sums)
{
    // The two lists grow in step: the column at one index is filled by the expression at the same
    // index of *sums. GenerateSummary joins them into the two halves of an insert, so a name added
    // to one list alone breaks the statement or shifts figures into other columns.
    QStringList cols;
    for (const char* c : {"YFWage", "FactWage", "SDS", "ManageFee", "Tieshui", "BoonFee", "BoonFeeTieShui", "BoonYFWage",
                          "BoonFactWage", "BoonSDS", "BoonManageFee", "BoonTieshui", "CompoYLJ", "LastGBFee", "GBFee", "ZGFee",
                          "ContractFee", "LastYFWage", "LastManageFee", "LastTieshui", "LastBoonFee", "LastBoonFeeTieshui",
                          "LastotherFee", "otherFee", "LastTotalFee", "TotalFee"}) {
        cols << QLatin1String(c);
        *sums << money(QLatin1String(c));
    }
    for (const char* c : {"FirstPrsCount", "NewPrsCount", "DelPrsCount", "EndPrsCount"}) {
        cols << QLatin1String(c);
        *sums << QStringLiteral("sum(coalesce(%1,0))").arg(QLatin1String(c));
    }
    for (const QString& k : InsureKinds()) {
        for (const char* c : {"UnitA0kFee", "PrsA0kFee", "UBKA0kFee", "PBKA0kFee", "CWA0kFee", "FactUnitA0kFee", "FactPrsA0kFee",
                              "FactUBKA0kFee", "FactPBKA0kFee", "A0kFee", "FactA0kFee", "DiffA0kFee", "A0kFixed", "A0kBKFixed"}) {
            // A0k stands for the kind: with a kind A01, UnitA0kFee becomes UnitA01Fee. The client
            // rows and the summary must both have the resulting column.
            const QString name = QString::fromLatin1(c).replace(QLatin1String("A0k"), k);
            cols << name;
            *sums << money(name);
        }
        for (const char* c : {"A0kFirstPrsCount", "A0kNewPrsCount", "A0kReNewPrsCount", "A0kDelPrsCount", "A0kEndPrsCount",
                              "FactA0kFirstPrsCount", "FactA0kNewPrsCount", "FactA0kReNewPrsCount", "FactA0kDelPrsCount",
                              "FactA0kEndPrsCount"}) {
            const QString name = QString::fromLatin1(c).replace(QLatin1String("A0k"), k);
            cols << name;
            *sums << QStringLiteral("sum(coalesce(%1,0))").arg(name);
        }
        // Each part gets its own coalesce because null plus 5 is null in SQL, and the coalesce
        // inside money() would then turn the whole sum into 0. With one part null and the other 5
        // the row gives 5.
        cols << QStringLiteral("BK%1Fee").arg(k);
        *sums << money(QStringLiteral("coalesce(UBK%1Fee,0)+coalesce(PBK%1Fee,0)").arg(k));
        // Counts the client rows with a fee above zero of this kind; fees of 120, 0, null and 80
        // give 2.
        cols << QStringLiteral("%1UnitCount").arg(k);
        *sums << QStringLiteral("sum(case when %1Fee>0 then 1 else 0 end)").arg(k);
    }
    return cols;
}

// The counts' rows of a month from the summary: the summary's variant
// writes the customer type and counts the added clients only; the counts
// window's variant neither.
bool buildCounts(const QString& m, bool summaryVariant)
{
    // Reads the summary rows as they stand in the caller's transaction, so these must be written
    // first and the month's old count rows deleted. The type text goes into both the column list
    // and the select list, which keeps the two the same length.
    const QString type = summaryVariant ? QStringLiteral("CustomType,") : QString();
    // Columns pair up by position: the Last... amounts of the summary become the First... amounts
    // here and the month's own amounts the End... ones, so LastYFWage goes to FirstYFWage and
    // YFWage to EndYFWage. TotalFee ends in EndLWFee.
    const bool inserted = Exec(
        QStringLiteral("insert into B_UnitCountKPI (TheMonth,Dept_id,Dept_Name,%1FirstUnitCount,NewUnitCount,DelUnitCount,EndUnitCount,"
                       "FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount,FirstYFWage,EndYFWage,FirstManageFee,EndManageFee,"
                       "FirstTieShui,EndTieShui,FirstFuliFee,EndFuliFee,FirstFuliTieshui,EndFuliTieshui,FirstOther,EndOther,"
                       "FirstGBFee,EndGBFee,FirstLWFee,EndLWFee) select TheMonth,Dept_id,Dept_Name,%1FirstUnitCount,NewUnitCount,"
                       "DelUnitCount,EndUnitCount,FirstPrsCount,NewPrsCount,DelPrsCount,EndPrsCount,LastYFWage,YFWage,LastManageFee,"
                       "ManageFee,LastTieshui,Tieshui,LastBoonFee,BoonFee,LastBoonFeeTieshui,BoonFeeTieShui,LastotherFee,otherFee,"
                       "LastGBFee,GBFee,LastTotalFee,TotalFee from B_UnitMonthInsureKPI where TheMonth=?")
            .arg(type),
        {m});
    if (!inserted)
        return false;
    // the part of the month's changed clients of the row's department,
    // summed once per department (a department without changed clients
    // keeps its parts empty)
    const struct {
        // A column of B_UnitCountKPI, also used as the alias inside the subquery; "from" is the
        // column of the client rows it is summed from.
        const char* to;
        const char* from;
    } parts[] = {{"NewYFWage", "YFWage"},  {"NewManageFee", "ManageFee"},       {"NewTieShui", "Tieshui"}, {"NewFuliFee", "BoonFee"},
                 {"NewFuliTieshui", "BoonFeeTieShui"}, {"NewOther", "otherFee"}, {"NewGBFee", "GBFee"},  {"NewLWFee", "TotalFee"}};
    QStringList sets, sums;
    for (const auto& p : parts) {
        sets << QStringLiteral("%1=s.%1").arg(QLatin1String(p.to));
        sums << money(QStringLiteral("k.") + QLatin1String(p.from)) + QStringLiteral(" as ") + QLatin1String(p.to);
    }
    // Tested with "in" and not joined, so a client with two entries in the month is still summed
    // once. The entry must be under the same department as the client's row.
    QString changed = QStringLiteral("select c.UnitID from B_MonthUnitChange c where c.Dept_ID=k.Dept_id and c.TheMonth=?");
    // The order follows the question marks in the finished text: month of the client rows, month
    // of the change entries, the change type if asked for, and last the month of the rows updated.
    SqlParams params{m, m};
    if (summaryVariant) {
        changed += QStringLiteral(" and c.ChangeType=?");
        params << kAdded;
    }
    params << m;
    if (!Exec(QStringLiteral("update B_UnitCountKPI set %1 from (select k.Dept_id,%2 from B_UnitMonthKPI k where k.TheMonth=? and "
                             "k.UnitID in (%3) group by k.Dept_id) s where s.Dept_id=B_UnitCountKPI.Dept_id and "
                             "B_UnitCountKPI.TheMonth=?")
                  .arg(sets.join(QLatin1Char(',')), sums.join(QLatin1Char(',')), changed),
              params))
        return false;
    QStringList renew;
    for (const CountItem& i : CountItems())
        if (QLatin1String(i.name) != QLatin1String("LWFee"))
            renew << QStringLiteral("ReNew%1=round(coalesce(End%1,0)-coalesce(First%1,0),2)").arg(QLatin1String(i.name));
    renew << QStringLiteral("ReNewLWFee=round(coalesce(EndLWFee,0)-coalesce(FirstLWFee,0),2)");
    return Exec(QStringLiteral("update B_UnitCountKPI set ") + renew.join(QLatin1Char(',')) + QStringLiteral(" where TheMonth=?"), {m});
}

}  // namespace

// Each name is the tail of four columns, with First, New, ReNew or End put before it, so a new
// item needs all four in B_UnitCountKPI. LWFee is the total of the other seven, and SaveCounts
// treats it apart by that name. The list order is also the column order of the counts report.
const std::vector<CountItem>& CountItems()
{
    static const std::vector<CountItem> items{{"YFWage", "应发工资"}, {"ManageFee", "管理费"},       {"TieShui", "贴税"},
                                              {"FuliFee", "福利费"},  {"FuliTieshui", "福利费贴税"}, {"Other", "其它"},
                                              {"GBFee", "工本费"},    {"LWFee", "劳务费合计"}};
    return items;
}

// One month is shown once, a range as "202401-202403". At 13 characters that fits the varchar(20)
// the reports cast it to.
QString MonthText(const QString& month1, const QString& month2)
{
    const QString a = month1.trimmed(), b = month2.trimmed();
    return a == b ? a : a + QLatin1Char('-') + b;
}

// Sums each client's rows over the chosen months in an inner select, then adds names and the
// department from the registers. The conditions are appended while that inner select is still
// open. The month text is bound first because its question mark stands in the head, before all the
// filters.
SqlFragment UnitReportSql(const UnitReportFilter& f)
{
    SqlFragment out;
    out.params << MonthText(f.month1, f.month2);
    QString head = QStringLiteral("select cast(? as varchar(20)) as TheMonth");
    // The kind becomes part of a column name and cannot be bound as a parameter, so only a known
    // kind gets into the text. With another value the result has no UnitCode column.
    if (IsInsureKind(f.kind))
        head += QStringLiteral(",b.Unit%1Code as UnitCode").arg(f.kind);
    // The list from GetWageSumFields() is followed directly by "from" with no space added here, so
    // its text has to end in a way that keeps the two apart.
    head += QStringLiteral(",a.*,b.UnitName,b.ShortName,b.CustomType,b.ChargeBy,b.A01ChargeBy,b.A02ChargeBy,b.A03ChargeBy,"
                           "b.A04ChargeBy,b.A05ChargeBy,b.A06ChargeBy,c.Dept_Name from (select UnitID,") +
            GetWageSumFields() + QStringLiteral("from B_UnitMonthKPI where 1=1");
    QString& sql = out.sql;
    sql = head;
    monthRange(f.month1, f.month2, &sql, &out.params);
    // Needs both dates, typed as yyyy-MM-dd; text in another form gives an invalid QDate, which is
    // bound all the same. Once the limit is set, rows without a jzdate drop out.
    if (!f.jzDate1.trimmed().isEmpty() && !f.jzDate2.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (jzdate>=? and jzdate<=?)");
        out.params << QDate::fromString(f.jzDate1.trimmed(), Qt::ISODate) << QDate::fromString(f.jzDate2.trimmed(), Qt::ISODate);
    }
    // Blank codes are skipped, and a list holding nothing else sets no limit, so the report then
    // covers all clients.
    QStringList marks;
    for (const QString& u : f.unitIds)
        if (!u.trimmed().isEmpty()) {
            marks << QStringLiteral("?");
            out.params << u.trimmed();
        }
    if (!marks.isEmpty())
        sql += QStringLiteral(" and UnitID in (%1)").arg(marks.join(QLatin1Char(',')));
    // Looked up in the client register as it is now, so a client moved to someone else takes its
    // past months along.
    if (!f.chargeBy.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where ChargeBy like ?") + LikeEscapeClause() +
               QLatin1Char(')');
        out.params << LikeText(f.chargeBy.trimmed(), LikeMatch::Prefix);
    }
    // One "增加" entry anywhere in the range is enough, and the client's rows of the whole range are
    // then summed: a client added in 202403 also brings any rows of 202401 in a report from 202401
    // to 202403.
    if (f.onlyNew) {
        sql += QStringLiteral(" and UnitID in (select UnitID from B_MonthUnitChange where ChangeType=? and TheMonth>=? and TheMonth<=?)");
        out.params << kAdded << f.month1.trimmed() << f.month2.trimmed();
    }
    // Filters on the type stored in the month's row, while the CustomType shown comes from the
    // register; the two can differ once a client's type has been changed.
    if (!f.customType.isEmpty()) {
        sql += QStringLiteral(" and CustomType=?");
        out.params << f.customType;
    }
    deptCondition(f.deptId, &sql, &out.params);
    if (!f.unitSource.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where UnitSource=?)");
        out.params << f.unitSource.trimmed();
    }
    // Closes the inner select. The joins are inner ones, so a client no longer in E_UnitInfo, or
    // whose department is not in e_dept, is left out of the report.
    sql += QStringLiteral(" group by UnitID) a,E_UnitInfo b,e_dept c where a.UnitID=b.UnitID and b.Dept_ID=c.Dept_ID order by a.UnitID");
    return out;
}

SqlFragment ChangeReportSql(const QString& month1, const QString& month2)
{
    SqlFragment out;
    out.sql = QStringLiteral("select * from B_MonthUnitChange where 1=1");
    monthRange(month1, month2, &out.sql, &out.params);
    out.sql += QStringLiteral(" order by ID");
    return out;
}

// GenerateSummary asks this inside its transaction once the month's key is held, so rows just
// committed by another 生成 are noticed.
bool SummaryExists(const QString& month)
{
    return RecordExists(QStringLiteral("select ID from B_UnitMonthInsureKPI where TheMonth=?"), {month.trimmed()});
}

// Rebuilds the month from its client rows: old rows deleted, sums inserted, department names and
// client counts filled in by updates, then the count rows made from the result. Replacing a month
// therefore also drops figures saved through SaveCounts. A month without client rows ends with an
// empty summary and still succeeds.
Outcome GenerateSummary(const QString& month, bool replace)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // the month's client rows it adds up, held against a 全部生成 or 初始化
    // under way, so that both tables come from one state of them
    if (tx.started() && !unitkpi::LockMonthRows(m)) {
        // A transaction that did not start skips this branch and gets its answer from
        // RefuseRewrite below.
        tx.rollback();
        return failed(FailedMessage(action));
    }
    // The summary key is taken second, after the client rows. Another action that needs both must
    // keep this order, or two workstations could each wait for what the other holds.
    if (const auto refused = RefuseRewrite(tx, action, replace, [&] { return SummaryExists(m); }, nullptr, summaryKey(m)))
        return *refused;
    // The latest earlier month that has a summary, not the calendar month before: for 202403 with
    // nothing stored for 202402 it may be 202401. Empty when there is none.
    const QString previous =
        GetFieldValue(QStringLiteral("select max(TheMonth) from B_UnitMonthInsureKPI where TheMonth<?"), {m}, QString());
    QStringList sums;
    const QStringList cols = summaryColumns(&sums);
    // the row's department and customer type in another table (alias %1)
    const auto same = [](const char* alias) {
        return QStringLiteral("%1.Dept_id=B_UnitMonthInsureKPI.Dept_id and %1.CustomType=B_UnitMonthInsureKPI.CustomType")
            .arg(QLatin1String(alias));
    };
    // The chain stops at the first failure, and the insert must come before the updates, which
    // only touch existing rows. In the insert the first value is the month written and the second
    // the month read. max() yields one name even if a department code occurs twice in e_dept.
    bool ok = Exec(QStringLiteral("delete from B_UnitMonthInsureKPI where TheMonth=?"), {m}) &&
              Exec(QStringLiteral("insert into B_UnitMonthInsureKPI (Dept_id,CustomType,TheMonth,%1) select Dept_id,CustomType,?,%2 "
                                  "from B_UnitMonthKPI where TheMonth=? group by Dept_id,CustomType")
                       .arg(cols.join(QLatin1Char(',')), sums.join(QLatin1Char(','))),
                   {m, m}) &&
              Exec(QStringLiteral("update B_UnitMonthInsureKPI set Dept_Name=(select max(d.Dept_Name) from e_dept d where "
                                  "d.Dept_ID=B_UnitMonthInsureKPI.Dept_id) where TheMonth=? and exists (select 1 from e_dept d "
                                  "where d.Dept_ID=B_UnitMonthInsureKPI.Dept_id)"),
                   {m});
    // The opening count is the closing count of the same department and customer type in the
    // earlier month. A pair that did not exist then gets null, and without an earlier summary the
    // column is not set here.
    if (ok && !previous.isEmpty())
        ok = Exec(QStringLiteral("update B_UnitMonthInsureKPI set FirstUnitCount=(select max(p.EndUnitCount) from "
                                 "B_UnitMonthInsureKPI p where p.TheMonth=? and %1) where TheMonth=?")
                      .arg(same("p")),
                  {previous, m});
    // The closing count is taken from the month's client rows, not worked out from opening, added
    // and removed clients. The six values follow the question marks: month and type for each of
    // the two change counts, the month of the client rows, the month of the rows updated.
    if (ok)
        ok = Exec(QStringLiteral("update B_UnitMonthInsureKPI set NewUnitCount=(select count(*) from B_MonthUnitChange c where "
                                 "c.TheMonth=? and %1 and c.ChangeType=?),DelUnitCount=(select count(*) from B_MonthUnitChange c "
                                 "where c.TheMonth=? and %1 and c.ChangeType=?),EndUnitCount=(select count(*) from B_UnitMonthKPI k "
                                 "where k.TheMonth=? and %2) where TheMonth=?")
                      .arg(same("c"), same("k")),
                  {m, kAdded, m, kRemoved, m, m});
    // Has to come last, because buildCounts copies the client counts that the updates above have
    // just filled in.
    ok = ok && Exec(QStringLiteral("delete from B_UnitCountKPI where TheMonth=?"), {m}) && buildCounts(m, true);
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    return {};
}

// Recalculates only the total and the difference of each kind from what the summary rows hold;
// client rows and count rows are not touched. The differences GenerateSummary had summed from the
// clients are overwritten. A month without a summary changes nothing and still succeeds.
Outcome RegenerateSummary(const QString& month)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    QStringList totals, diffs;
    for (const QString& k : InsureKinds()) {
        totals << QStringLiteral("Total%1Fee=round(coalesce(Unit%1Fee,0)+coalesce(Prs%1Fee,0)+coalesce(BK%1Fee,0),2)").arg(k);
        diffs << QStringLiteral("Diff%1Fee=round(coalesce(Total%1Fee,0)-coalesce(Fact%1Fee,0),2)").arg(k);
    }
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // the rows are updated after another workstation's 生成 of the month is in
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!LockStep(summaryKey(m))) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    // Two statements, because an update works from the values its row had before it, and the
    // difference needs the new total. Parts of 100, 40 and 10 give a total of 150, and with an
    // actual fee of 145 the second statement stores 5.
    const bool ok =
        Exec(QStringLiteral("update B_UnitMonthInsureKPI set ") + totals.join(QLatin1Char(',')) + QStringLiteral(" where TheMonth=?"), {m}) &&
        Exec(QStringLiteral("update B_UnitMonthInsureKPI set ") + diffs.join(QLatin1Char(',')) + QStringLiteral(" where TheMonth=?"), {m});
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    return {};
}

SqlFragment SummaryRowsSql(const SummaryFilter& f)
{
    SqlFragment out;
    const QString m = f.month.trimmed();
    // Finds no rows but still returns the table's columns, so the caller gets a valid, empty
    // result.
    if (m.isEmpty()) {
        out.sql = QStringLiteral("select * from B_UnitMonthInsureKPI where 1=2");
        return out;
    }
    // The month is matched as a prefix: "2024" lists the whole year, "202403" one month.
    out.sql = QStringLiteral("select * from B_UnitMonthInsureKPI where TheMonth like ?") + LikeEscapeClause();
    out.params << LikeText(m, LikeMatch::Prefix);
    deptCondition(f.deptId, &out.sql, &out.params);
    if (!f.customType.isEmpty()) {
        out.sql += QStringLiteral(" and CustomType=?");
        out.params << f.customType;
    }
    out.sql += QStringLiteral(" order by Dept_id,CustomType");
    return out;
}

// One row per department and customer type over the range. It uses the same field list as
// UnitReportSql, so a field added to GetWageSumFields() must exist in both B_UnitMonthKPI and
// B_UnitMonthInsureKPI.
SqlFragment SummaryReportSql(const RangeFilter& f)
{
    SqlFragment out;
    out.params << MonthText(f.month1, f.month2);
    out.sql = QStringLiteral("select cast(? as varchar(20)) as TheMonth,a.*,c.Dept_Name from (select Dept_id,CustomType,") +
              GetWageSumFields() + QStringLiteral("from B_UnitMonthInsureKPI where 1=1");
    monthRange(f.month1, f.month2, &out.sql, &out.params);
    if (!f.customType.isEmpty()) {
        out.sql += QStringLiteral(" and CustomType=?");
        out.params << f.customType;
    }
    deptCondition(f.deptId, &out.sql, &out.params);
    out.sql += QStringLiteral(" group by Dept_id,CustomType) a,e_dept c where a.Dept_id=c.Dept_ID order by a.Dept_id,a.CustomType");
    return out;
}

bool CountsExist(const QString& month)
{
    return RecordExists(QStringLiteral("select ID from B_UnitCountKPI where TheMonth=?"), {month.trimmed()});
}

// Works from the stored summary and does not refresh it, so client rows changed since then show up
// only in the New... amounts, which buildCounts sums from the client rows directly. Without a
// summary for the month the old counts are deleted, none are made, and the result is still a
// success.
Outcome GenerateCounts(const QString& month, bool replace)
{
    const QString m = month.trimmed();
    if (m.isEmpty())
        return failed(QStringLiteral("请填写日期！"));
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // Shares its key with GenerateSummary, which rewrites both the rows read here and the rows
    // written here.
    if (const auto refused = RefuseRewrite(tx, action, replace, [&] { return CountsExist(m); }, nullptr, summaryKey(m)))
        return *refused;
    const bool ok = Exec(QStringLiteral("delete from B_UnitCountKPI where TheMonth=?"), {m}) && buildCounts(m, false);
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    return {};
}

// Runs the caller's edits and the recalculation as one unit. writeEdits is called with the
// transaction open and the key held, so it must write within that transaction and not commit;
// returning false undoes everything. An empty function just recalculates. All rows of the month
// are recalculated, not only the edited ones.
Outcome SaveCounts(const QString& month, const std::function<bool()>& writeEdits)
{
    const QString m = month.trimmed();
    if (m.isEmpty())
        return failed(QStringLiteral("请填写日期！"));
    if (!MonthError(m).isEmpty())
        return failed(MonthError(m));
    // Closing is opening plus added minus removed, with null as 0: 10, 3 and 1 give 12. This
    // replaces the closing counts stored by the generation.
    QStringList sets{QStringLiteral("EndUnitCount=coalesce(FirstUnitCount,0)+coalesce(NewUnitCount,0)-coalesce(DelUnitCount,0)"),
                     QStringLiteral("EndPrsCount=coalesce(FirstPrsCount,0)+coalesce(NewPrsCount,0)-coalesce(DelPrsCount,0)")};
    QStringList first, added, renew;
    for (const CountItem& i : CountItems()) {
        const QString x = QLatin1String(i.name);
        // LWFee is the sum of the other items, so letting it through would add the old total into
        // the new one.
        if (x == QLatin1String("LWFee"))
            continue;
        sets << QStringLiteral("End%1=round(coalesce(First%1,0)+coalesce(New%1,0)+coalesce(ReNew%1,0),2)").arg(x);
        first << QStringLiteral("coalesce(First%1,0)").arg(x);
        added << QStringLiteral("coalesce(New%1,0)").arg(x);
        renew << QStringLiteral("coalesce(ReNew%1,0)").arg(x);
    }
    // The closing total repeats all three sums in full. Naming FirstLWFee and its fellows instead
    // would read their values from before this update, since the right-hand sides see the old row.
    const QString f = first.join(QLatin1Char('+')), n = added.join(QLatin1Char('+')), r = renew.join(QLatin1Char('+'));
    // the labour-fee totals first, the end from them in the same statement
    sets << QStringLiteral("FirstLWFee=round(%1,2)").arg(f) << QStringLiteral("NewLWFee=round(%1,2)").arg(n)
         << QStringLiteral("ReNewLWFee=round(%1,2)").arg(r) << QStringLiteral("EndLWFee=round(%1+%2+%3,2)").arg(f, n, r);
    const QString action = QStringLiteral("保存");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return failed(WithTransactionReason(FailedMessage(action)));
    if (!LockStep(summaryKey(m))) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    // The edits go first so that the recalculation reads the typed figures; the other way round
    // the closing figures would belong to the old ones.
    const bool ok = (!writeEdits || writeEdits()) &&
                    Exec(QStringLiteral("update B_UnitCountKPI set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where TheMonth=?"),
                         {m});
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failed(FailedMessage(action));
    }
    // A save reports its success in a message, whereas the generating functions return an empty
    // one.
    Outcome out;
    out.message = QStringLiteral("保存成功！");
    return out;
}

// The month must match exactly here, unlike in SummaryRowsSql, so "2024" finds nothing.
SqlFragment CountRowsSql(const QString& month, const QString& deptId)
{
    SqlFragment out;
    out.sql = QStringLiteral("select * from B_UnitCountKPI where TheMonth=?");
    out.params << month.trimmed();
    deptCondition(deptId, &out.sql, &out.params);
    out.sql += QStringLiteral(" order by Dept_id,ID");
    return out;
}

// Sums the count rows per department and customer type over the range. As in the other reports the
// month text is bound before the filters, and departments not in e_dept are left out.
SqlFragment CountReportSql(const RangeFilter& f)
{
    SqlFragment out;
    out.params << MonthText(f.month1, f.month2);
    QStringList sums;
    for (const char* c : {"FirstUnitCount", "NewUnitCount", "DelUnitCount", "EndUnitCount", "FirstPrsCount", "NewPrsCount",
                          "DelPrsCount", "EndPrsCount"})
        sums << QStringLiteral("sum(coalesce(%1,0)) as %1").arg(QLatin1String(c));
    // Four prefixes times eight items make 32 amount columns. Each sum keeps the name of its
    // column, so a reader of the count rows finds the same field names in the report.
    for (const char* part : {"First", "End", "New", "ReNew"})
        for (const CountItem& i : CountItems()) {
            const QString name = QLatin1String(part) + QLatin1String(i.name);
            sums << money(name) + QStringLiteral(" as ") + name;
        }
    out.sql = QStringLiteral("select cast(? as varchar(20)) as TheMonth,a.*,c.Dept_Name from (select Dept_id,CustomType,") +
              sums.join(QLatin1Char(',')) + QStringLiteral(" from B_UnitCountKPI where 1=1");
    monthRange(f.month1, f.month2, &out.sql, &out.params);
    deptCondition(f.deptId, &out.sql, &out.params);
    out.sql += QStringLiteral(" group by Dept_id,CustomType) a,e_dept c where a.Dept_id=c.Dept_ID order by a.Dept_id,a.CustomType");
    return out;
}

}  // namespace kpisummary
