/*
 * Builds the select statements of the recruitment queries as text with its bound values, without
 * running them. A base select that already has a where clause is extended by helpers that append
 * further conditions beginning with "and", then by grouping and ordering. The placeholders are
 * positional, so each helper must append its values in the order its question marks appear in the
 * text. Detail, group and total statements of one query share the same condition builder and so
 * cover the same rows.
 */
#include "recruitment/logic/recruit_queries.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/dialect.h"

namespace recruitquery {

namespace {

// Both ends are included, and a range with one end missing adds nothing. The column name goes into
// the text itself, so it has to be a fixed name and not typed input.
void addRange(SqlFragment& f, const QString& column, const TDateRange& r)
{
    if (!r.active())
        return;
    f.sql += QStringLiteral(" and (%1>=? and %1<=?)").arg(column);
    f.params << r.from << r.to;
}

// A stage flag that is null counts as not passed. Any choice other than the two captions, empty
// included, adds no condition.
void addStage(SqlFragment& f, const char* column, const QString& choice)
{
    const QString c = choice.trimmed();
    if (c == QStringLiteral("通过"))
        f.sql += QStringLiteral(" and coalesce(%1,'0')='1'").arg(QLatin1String(column));
    else if (c == QStringLiteral("未通过"))
        f.sql += QStringLiteral(" and coalesce(%1,'0')='0'").arg(QLatin1String(column));
}

// The search frame's own condition goes in last, after the fixed filters. The columns carry no
// alias, so this fits only statements that select from B_AppJob alone.
SqlFragment appJobCondition(const TAppJobQuery& q, const SqlFragment& frame)
{
    SqlFragment f;
    AddLikeConditions(f, {{q.jobType, "JobType", LikeMatch::Prefix},
                          {q.workStation, "WorkStation", LikeMatch::Prefix},
                          {q.unitName, "UnitName", LikeMatch::Infix},
                          {q.archName, "ArchName", LikeMatch::Infix},
                          {q.importCode, "ImportCode", LikeMatch::Prefix},
                          {q.edu, "HighestEdu", LikeMatch::Infix},
                          {q.sex, "Sex", LikeMatch::Infix},
                          {q.hkKind, "HKKind", LikeMatch::Infix},
                          {q.specName, "SpecName", LikeMatch::Infix},
                          {q.prsName, "PrsName", LikeMatch::Infix}});
    AddIdentityCondition(f, q.prsCode, "PrsCode");
    AddLikeConditions(f, {{q.exper, "Exper", LikeMatch::Infix}});
    addRange(f, QStringLiteral("ByTime"), q.byTime);
    addStage(f, "Pass1", q.pass1);
    addStage(f, "Pass2", q.pass2);
    addStage(f, "Pass3", q.pass3);
    addStage(f, "Succeed", q.succeed);
    AddBracedCustomCondition(f, frame);
    return f;
}

// Shared by the group and total statements so their columns agree. Three applications with Pass1
// of '1', '0' and null give PrsCount 3 and pass1count 1. A sum over no rows is null, hence the
// outer coalesce to 0.
const QString kStageCounts = QStringLiteral(
    "count(ID) as PrsCount,coalesce(sum(case when Pass1='1' then 1 else 0 end),0) as pass1count,"
    "coalesce(sum(case when Pass2='1' then 1 else 0 end),0) as pass2count,"
    "coalesce(sum(case when Pass3='1' then 1 else 0 end),0) as pass3count,"
    "coalesce(sum(case when Succeed='1' then 1 else 0 end),0) as Succeedcount");

// Joins each fee to its application and keeps fees collected and not refunded, a null flag
// counting as '0'. An application with two such fees appears twice.
const QString kAppFeeFrom = QStringLiteral(
    " from B_AppJob a,B_AppJobFee b where a.JobID=b.JobID and a.PrsID=b.PrsID and coalesce(b.BoolFactRecv,'0')='1' "
    "and coalesce(b.BoolFactBack,'0')='0'");

SqlFragment appFeeCondition(const TAppFeeQuery& q)
{
    SqlFragment f;
    AddLikeConditions(f, {{q.workStation, "a.WorkStation", LikeMatch::Prefix},
                          {q.jobType, "a.JobType", LikeMatch::Prefix},
                          {q.unitName, "a.UnitName", LikeMatch::Infix}});
    // the requirements are the vacancy's
    SqlFragment need;
    AddLikeConditions(need, {{q.eduNeed, "j.EduNeed", LikeMatch::Infix},
                             {q.specNeed, "j.SpecNeed", LikeMatch::Infix},
                             {q.experNeed, "j.ExperNeed", LikeMatch::Infix},
                             {q.sexNeed, "j.SexNeed", LikeMatch::Infix},
                             {q.workAddr, "j.WorkAddr", LikeMatch::Infix}});
    // The subselect is added only when a requirement is given; otherwise it would drop
    // applications whose JobID has no row in b_jobinfo. Using "in" also keeps a fee from being
    // repeated by the vacancy table.
    if (!need.sql.isEmpty()) {
        f.sql += QStringLiteral(" and a.JobID in (select j.JobID from b_jobinfo j where 1=1") + need.sql + QLatin1Char(')');
        // These values belong between those of the application filters and those of the date
        // range, as in the text.
        f.params += need.params;
    }
    addRange(f, QStringLiteral("b.FactRecvDate"), q.factRecv);
    return f;
}

// An index of -1 or past the end gives the fallback entry, so the fallback itself must be a valid
// index.
const TStatEntry& entryAt(const std::vector<TStatEntry>& entries, int index, int fallback)
{
    return index >= 0 && index < int(entries.size()) ? entries.at(index) : entries.at(fallback);
}

}  // namespace

// ---- applications ---------------------------------------------------------------------------

const std::vector<TStatEntry>& AppJobStatEntries()
{
    // Callers choose an entry by position, and kAppJobStatDefault of 1 means 应聘岗位, so inserting or
    // reordering entries changes both. The column is pasted into the SQL text and must remain a
    // literal.
    static const std::vector<TStatEntry> entries = {
        {QStringLiteral("应聘单位"), QStringLiteral("UnitName")}, {QStringLiteral("应聘岗位"), QStringLiteral("WorkStation")},
        {QStringLiteral("求职性质"), QStringLiteral("jobtype")},  {QStringLiteral("供应商"), QStringLiteral("ArchName")},
        {QStringLiteral("批次"), QStringLiteral("ImportCode")},   {QStringLiteral("性别"), QStringLiteral("Sex")},
        {QStringLiteral("户口性质"), QStringLiteral("HKKind")}};
    return entries;
}

SqlFragment AppJobDetailSql(const TAppJobQuery& q, const SqlFragment& frameCondition)
{
    const SqlFragment c = appJobCondition(q, frameCondition);
    return {QStringLiteral("select * from B_AppJob where 1=1") + c.sql + QStringLiteral(" order by ID"), c.params};
}

SqlFragment AppJobGroupSql(const TAppJobQuery& q, const SqlFragment& frameCondition, int statEntry)
{
    const QString g = entryAt(AppJobStatEntries(), statEntry, kAppJobStatDefault).column;
    const SqlFragment c = appJobCondition(q, frameCondition);
    return {QStringLiteral("select ") + g + QStringLiteral(" as StatName,") + kStageCounts
                + QStringLiteral(" from B_AppJob where 1=1") + c.sql + QStringLiteral(" group by ") + g
                + QStringLiteral(" order by ") + g,
            c.params};
}

// With no group by this gives exactly one row, holding zeros when nothing matches.
SqlFragment AppJobTotalSql(const TAppJobQuery& q, const SqlFragment& frameCondition)
{
    const SqlFragment c = appJobCondition(q, frameCondition);
    return {QStringLiteral("select ") + kStageCounts + QStringLiteral(" from B_AppJob where 1=1") + c.sql, c.params};
}

// ---- applicant fees -------------------------------------------------------------------------

const std::vector<TStatEntry>& AppFeeStatEntries()
{
    // The aliases are needed because both joined tables have columns such as FeeType's neighbours
    // PrsID and JobID in common.
    static const std::vector<TStatEntry> entries = {
        {QStringLiteral("应聘单位"), QStringLiteral("a.UnitName")}, {QStringLiteral("应聘岗位"), QStringLiteral("a.WorkStation")},
        {QStringLiteral("供应商"), QStringLiteral("a.ArchName")},   {QStringLiteral("批次"), QStringLiteral("a.ImportCode")},
        {QStringLiteral("性别"), QStringLiteral("a.Sex")},          {QStringLiteral("求职性质"), QStringLiteral("a.jobtype")},
        {QStringLiteral("户口性质"), QStringLiteral("a.HKKind")},   {QStringLiteral("收费类型"), QStringLiteral("b.FeeType")}};
    return entries;
}

SqlFragment AppFeeDetailSql(const TAppFeeQuery& q)
{
    const SqlFragment c = appFeeCondition(q);
    return {QStringLiteral("select a.*,b.FeeType,b.RecvDate,b.FeeNum,b.FactRecvDate,b.FactRecvByOprName,b.BoolFactRecv")
                + kAppFeeFrom + c.sql + QStringLiteral(" order by b.ID"),
            c.params};
}

// PrsCount counts fee rows, not people: one applicant with two collected fee types in a group adds
// 2.
SqlFragment AppFeeGroupSql(const TAppFeeQuery& q, int statEntry)
{
    const QString g = entryAt(AppFeeStatEntries(), statEntry, kAppFeeStatDefault).column;
    const SqlFragment c = appFeeCondition(q);
    return {QStringLiteral("select ") + g + QStringLiteral(" as StatName,count(b.ID) as PrsCount,")
                + SqlMoneySum(QStringLiteral("b.FeeNum")) + QStringLiteral(" as Feenum") + kAppFeeFrom + c.sql
                + QStringLiteral(" group by ") + g + QStringLiteral(" order by ") + g,
            c.params};
}

// ---- supplier fees --------------------------------------------------------------------------

SqlFragment ArchFeeDetailSql(const TArchFeeQuery& q)
{
    // The inner join leaves out batches that have no unrefunded fee, even when they are in
    // arrears.
    SqlFragment f{QStringLiteral("select a.* from B_ArchImport a,B_ArchFee b where a.ArchID=b.ArchID and "
                                 "a.ImportCode=b.ImportCode and coalesce(b.BoolBack,'0')='0'"),
                  {}};
    AddLikeConditions(f, {{q.importCode, "b.ImportCode", LikeMatch::Prefix}, {q.archName, "b.ArchName", LikeMatch::Infix}});
    if (q.inArrears)
        f.sql += QStringLiteral(" and a.DiffFeeNum>0");
    addRange(f, QStringLiteral("b.ByTime"), q.byTime);
    f.sql += QStringLiteral(" order by a.ID,b.ID");
    return f;
}

SqlFragment ArchFeeStatSql(const TArchFeeQuery& q)
{
    SqlFragment f{QStringLiteral("select ArchID,ArchName,ImportCode,FeeType,") + SqlMoneySum(QStringLiteral("FeeNum"))
                      + QStringLiteral(" as Feenum from B_ArchFee where coalesce(BoolBack,'0')='0'"),
                  {}};
    AddLikeConditions(f, {{q.importCode, "ImportCode", LikeMatch::Prefix}, {q.archName, "ArchName", LikeMatch::Infix}});
    addRange(f, QStringLiteral("ByTime"), q.byTime);
    // Conditions must be appended before this line, since the grouping and ordering close the
    // statement.
    f.sql += QStringLiteral(" group by ArchID,ArchName,ImportCode,FeeType order by ArchName,FeeType");
    return f;
}

}  // namespace recruitquery
