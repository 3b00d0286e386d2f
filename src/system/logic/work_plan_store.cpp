/*
 * Saves a quarter's work plan and builds the query that lists plans. A save checks the typed plan,
 * opens a transaction, draws a plan code if there is none, and then passes over the three months
 * twice: first for the month rows, then for their details. The two tables are tied by plan code
 * and month code, both computed the same way in each pass. The list query is handed back as text
 * and values for the caller to run.
 */
#include "system/logic/work_plan_store.h"

#include "foundation/dialect.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"

QString NextWorkPlanCode()
{
    return GetMaxCode(QStringLiteral("B_WorkControl"), QStringLiteral("workid"), QStringLiteral("W"), 8);
}

// The suffix follows the position, not the month's text, so positions 0, 1 and 2 end in F, S and
// T. With workId W00000001, year 2024, quarter 1 and month "2" at index 1 the code is
// W00000001202412S. monthIndex must be 0 to 2.
QString WorkPlanMonthCode(const WorkPlanInput& in, int monthIndex)
{
    static const char* suffix[] = {"F", "S", "T"};
    return in.workId + in.year + in.quarter + in.months.at(monthIndex).month + QLatin1String(suffix[monthIndex]);
}

WorkPlanSaveResult SaveWorkPlan(const WorkPlanInput& typed, const QString& oprName, QString* message)
{
    // A working copy, since a code may be filled in below; the caller's plan does not receive the
    // drawn code.
    WorkPlanInput in = typed;
    if (in.year.trimmed().isEmpty())
        return WorkPlanSaveResult::MissingYear;
    if (in.quarter.trimmed().isEmpty())
        return WorkPlanSaveResult::MissingQuarter;
    bool any = false;
    for (const WorkPlanMonth& m : in.months)
        any = any || !m.month.isEmpty();
    if (!any)
        return WorkPlanSaveResult::NoMonth;
    // Opened after the checks on the input, so a plan refused for a missing year, quarter or month
    // starts no transaction. Any return below that comes before commit() leaves the guard
    // uncommitted.
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (message)
            *message = WithTransactionReason(kWorkPlanSaveFailed);
        return WorkPlanSaveResult::Failed;
    }
    if (in.workId.isEmpty())
        in.workId = NextWorkPlanCode();
    // Tested before the first insert, so no row is written under an empty plan code.
    if (in.workId.isEmpty()) {
        if (message)
            *message = kWorkPlanSaveFailed;
        return WorkPlanSaveResult::Failed;
    }
    for (int i = 0; i < 3; ++i) {
        const WorkPlanMonth& m = in.months.at(i);
        if (m.month.isEmpty())
            continue;
        if (!ExecSQLCmd(QStringLiteral("insert into B_WorkControl (workid,workname,createname,workyear,workquarter,"
                                       "workmonth,code,createtime) values (?,?,?,?,?,?,?,") +
                            SqlNowFunc() + QStringLiteral(")"),
                        {in.workId, in.workName, oprName, in.year, in.quarter, m.month, WorkPlanMonthCode(in, i)}))
            return WorkPlanSaveResult::Failed;
    }
    for (int i = 0; i < 3; ++i) {
        const WorkPlanMonth& m = in.months.at(i);
        if (m.month.isEmpty())
            continue;
        // The order must match the placeholders below: four plan values, then four measures, four
        // names and four completions, 16 in all. The 17th column, createtime, is filled by the SQL
        // itself and takes no value.
        QVariantList v{in.workId, WorkPlanMonthCode(in, i), m.keyWork, m.goal};
        for (const WorkPlanWeek& w : m.weeks)
            v << w.measure;
        for (const WorkPlanWeek& w : m.weeks)
            v << w.oprName;
        for (const WorkPlanWeek& w : m.weeks)
            v << w.complete;
        if (!ExecSQLCmd(QStringLiteral("insert into B_WorkControldetail (workid,code,keywork,workgoal,createtime,"
                                       "measure1,measure2,measure3,measure4,oprname1,oprname2,oprname3,oprname4,"
                                       "complete1,complete2,complete3,complete4) values (?,?,?,?,") +
                            SqlNowFunc() + QStringLiteral(",?,?,?,?,?,?,?,?,?,?,?,?)"),
                        v))
            return WorkPlanSaveResult::Failed;
    }
    return guard.commit() ? WorkPlanSaveResult::Saved : WorkPlanSaveResult::Failed;
}

WorkPlanQuery WorkPlanListQuery(const QString& year, const QString& group, const QString& quarter,
                                const QString& fillDate)
{
    WorkPlanQuery q;
    q.sql = QStringLiteral("select * from B_WorkControl where 1=1");
    // Adds a condition and its value together, so placeholders and params stay in step. Year 2024
    // and quarter 2 alone give "where 1=1 and workyear=? and WorkQuarter=?" with the values 2024,
    // 2; "1=1" lets each condition begin with "and".
    auto add = [&q](const QString& value, const QString& cond) {
        if (!value.isEmpty()) {
            q.sql += cond;
            q.params << value;
        }
    };
    add(year, QStringLiteral(" and workyear=?"));
    add(group, QStringLiteral(" and WorkName=?"));
    add(quarter, QStringLiteral(" and WorkQuarter=?"));
    add(fillDate, QStringLiteral(" and ") + SqlDateText(QStringLiteral("createtime")) + QStringLiteral("=?"));
    return q;
}
