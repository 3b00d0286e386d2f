/*
 * Keeps two monthly tables of archive counts per client, one for the archive stock and one for
 * deposited archives, and fills them with SQL updates. InitializeMonth creates a month's rows
 * without figures; GenerateUnit and GenerateMonth then run the ordered list from
 * generationStatements, in which later updates read columns that earlier ones stored. Opening
 * figures come from the client's latest earlier month or, where there is none, from typing or
 * import. ComputeClosing repeats only the last arithmetic on the stored figures. Every operation
 * that writes rows opens a transaction and takes the lock of its table and month before it reads
 * what it depends on.
 */
#include "archives/logic/arch_kpi.h"

#include "accounts/logic/unit_month_kpi.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "insurance/logic/base_limits.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <vector>

namespace archkpi {

void DeclareArchKpiTables(schema::Schema& s)
{
    // the columns both tables share; names as wide as the client register's
    static const char* const kShared = R"(
  ID id
  UnitID varchar(20)
  UnitName varchar(200)
  ShortName varchar(100)
  CustomType varchar(100)
  Dept_id varchar(20)
  dept_name varchar(100)
  TheMonth,WageMonth varchar(10)
  ChargeBy varchar(50)
  UnitAgedCode,UnitMediCode,UnitCompoCode,UnitUnEmployCode,UnitCreateCode,UnitFundCode varchar(50)
  AgedChargeBy,MediChargeBy,CompoChargeBy,UnEmployChargeBy,CreateChargeBy,FundChargeBy varchar(50)
  SendPrsCount,InsurePrsCount int
  FirstTempArchCount,FirstNormalArchCount int
  NewArchXJCount,NewArchZRCount,NewNormalArchCount,NewTempArchCount int
  DelArchZCCount,DelNormalArchZCCount,DelTempArchZCCount int
  DelGO varchar(200)
  EndTempArchCount,EndNormalArchCount,ArchDiffCount int
  Remark varchar(500)
  TempToNormalCount int
  unique UnitID,TheMonth
  index TheMonth
)";
    // The shared text ends with a line break, so the second table's two extra columns can be
    // appended as a line of their own; without that break they would run into the index line.
    const QByteArray arch = QByteArray("table B_UnitMonthArchKPI") + kShared;
    DeclareTables(s, QStringLiteral("archives"), arch.constData());
    const QByteArray arched = QByteArray("table B_UnitMonthArchedKPI") + kShared + "  RecvCLCount,NormalnewCount int\n";
    DeclareTables(s, QStringLiteral("archives"), arched.constData());
    // what the figures are counted from, by client and month or date
    DeclareTables(s, QStringLiteral("archives"), R"(
table B_PrsArchFlow
  index ToUnitID,ArchEffectByDate
  index UnitID,ArchEffectByDate

table B_PrsArch
  index boolRecv,RecvByDate

table B_MonthWage
  index UnitID,TheMonth
)");
}

// A table name cannot be bound as a value, so it is spliced into every statement here; it can only
// be one of these two constants.
QString TableOf(Kind kind)
{
    return kind == Kind::Arch ? QStringLiteral("B_UnitMonthArchKPI") : QStringLiteral("B_UnitMonthArchedKPI");
}

namespace archkpiimpl {

bool admin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

// An empty message is used on purpose by GenerateMonth and ImportOpening when the user cancels:
// the outcome is not ok, but there is no error text.
Outcome failedWith(const QString& message, bool warning = false)
{
    Outcome out;
    out.ok = false;
    out.message = message;
    out.warning = warning;
    return out;
}

// One update with its values, kept as text so that the whole run can be assembled first and then
// counted for the progress display.
struct Stmt {
    QString sql;
    SqlParams params;
};

// The kinds behind the older-named columns: word -> kind code (A01..A06),
// read once per run from the kinds' configured names; a word no kind
// carries is absent.
QHash<QString, QString> wordKinds()
{
    // Maps the configured name to the kind code. Names are trimmed and codes outside InsureKinds()
    // are skipped; if two kinds carry the same name, the one read last replaces the other.
    QHash<QString, QString> byName;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select InsureID,InsureName from D_InsureType"), {}, nullptr, true))
        while (q.next()) {
            const QString id = q.value(0).toString().trimmed();
            if (InsureKinds().contains(id))
                byName.insert(q.value(1).toString().trimmed(), id);
        }
    QHash<QString, QString> out;
    for (const InsuranceWord& w : InsuranceWords())
        if (byName.contains(w.name))
            out.insert(w.word, byName.value(w.name));
    return out;
}

// The older-named code and specialist columns with the client register's
// expressions for them (`u.` the register's alias; '' for an unmapped word).
struct CopiedColumns {
    QStringList columns, sources;
};
// The two lists run in parallel, two entries for each word, and must stay so, because callers join
// them into a column list and a matching select list. If the word Aged maps to A01, UnitAgedCode
// is filled from u.UnitA01Code and AgedChargeBy from u.A01ChargeBy.
CopiedColumns copiedColumns(const QHash<QString, QString>& kinds)
{
    CopiedColumns c;
    for (const InsuranceWord& w : InsuranceWords()) {
        const QString k = kinds.value(w.word);
        c.columns << QStringLiteral("Unit%1Code").arg(w.word) << QStringLiteral("%1ChargeBy").arg(w.word);
        c.sources << (k.isEmpty() ? QStringLiteral("''") : QStringLiteral("u.Unit%1Code").arg(k))
                  << (k.isEmpty() ? QStringLiteral("''") : QStringLiteral("u.%1ChargeBy").arg(k));
    }
    return c;
}

// The conditions of a filter over the table's columns (named with `p`, ""
// or the table with its dot).
void filterConditions(const MonthFilter& f, const QString& p, QString* sql, SqlParams* params)
{
    // Each condition starts with " and ", so *sql must already hold one, if only 1=1. Values are
    // appended in the order of their marks, so the caller must have added the values of its own
    // earlier marks first. The month is not handled here.
    if (f.operatorScope && !admin()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        *sql += QStringLiteral(" and %1UnitID in (%2)").arg(p, charge.sql);
        *params += charge.params;
    }
    if (!f.customType.isEmpty()) {
        *sql += QStringLiteral(" and %1CustomType=?").arg(p);
        *params << f.customType;
    }
    // Matches by prefix, so department 01 also brings in departments below it such as 0102; the
    // customer type above must match exactly.
    if (!f.deptId.trimmed().isEmpty()) {
        *sql += QStringLiteral(" and %1Dept_id like ?").arg(p) + LikeEscapeClause();
        *params << LikeText(f.deptId.trimmed(), LikeMatch::Prefix);
    }
    // Marks are made only for IDs that are not blank; a list of blanks therefore sets no
    // restriction, the same as an empty list.
    QStringList marks;
    for (const QString& u : f.unitIds)
        if (!u.trimmed().isEmpty()) {
            marks << QStringLiteral("?");
            *params << u.trimmed();
        }
    if (!marks.isEmpty())
        *sql += QStringLiteral(" and %1UnitID in (%2)").arg(p, marks.join(QLatin1Char(',')));
}

// Expects a month such as 202402, which becomes 2024-02-01. Other text gives an invalid date, so
// callers check MonthError first.
QDate monthStart(const QString& month) { return QDate::fromString(month + QStringLiteral("01"), QStringLiteral("yyyyMMdd")); }

// The closing figures and the difference (the temporary archives made
// regular leave the temporary stock).
QString closingSets()
{
    // Written out twice below, because in an update the right-hand sides read the row as it was
    // before the statement: ArchDiffCount would otherwise use the old EndNormalArchCount. Opening
    // 10, new 3, left 2 gives 11; with 15 insured the difference is 4. Nulls count as 0.
    const QString endNormal =
        QStringLiteral("coalesce(FirstNormalArchCount,0)+coalesce(NewNormalArchCount,0)-coalesce(DelNormalArchZCCount,0)");
    return QStringLiteral("EndTempArchCount=coalesce(FirstTempArchCount,0)+coalesce(NewTempArchCount,0)-"
                          "coalesce(DelTempArchZCCount,0)-coalesce(TempToNormalCount,0),EndNormalArchCount=%1,"
                          "ArchDiffCount=coalesce(InsurePrsCount,0)-(%1)")
        .arg(endNormal);
}

// The statements of a run, in order; each writes the rows of the scope in
// the month (for the archive stock only those of clients with a wage list).
std::vector<Stmt> generationStatements(Kind kind, const QString& month, const QString& scopeWhere, const SqlParams& scopeParams)
{
    const QString K = TableOf(kind);
    const bool arched = kind == Kind::Arched;
    // Columns carry the table name because the subqueries added later have UnitID and TheMonth
    // columns of their own.
    QString target = QStringLiteral("%1.TheMonth=? and %2").arg(K, scopeWhere);
    if (!arched)
        target += QStringLiteral(" and exists (select 1 from B_WageListOrgin l where l.UnitID=%1.UnitID and l.TheMonth=%1.TheMonth)").arg(K);
    // Month first, then the scope's values, in the order in which their marks stand in `target`.
    SqlParams targetParams{month};
    targetParams += scopeParams;
    const QDate from = monthStart(month);
    // First day of the next month, used as an exclusive end: 202412 covers 2024-12-01 up to but
    // not including 2025-01-01.
    const QDate to = from.addMonths(1);

    std::vector<Stmt> out;
    // The values of `sets` go before those of the target, since the set clause comes first in the
    // text. `extra` comes last and has no values of its own, so it must not contain marks.
    const auto add = [&](const QString& sets, SqlParams params, const QString& extra = QString()) {
        params += targetParams;
        out.push_back({QStringLiteral("update %1 set %2 where %3%4").arg(K, sets, target, extra), params});
    };
    // a register's own rows of the client and month
    const auto same = [&](const QString& a, const QString& monthColumn = QStringLiteral("TheMonth")) {
        return QStringLiteral("%1.UnitID=%2.UnitID and %1.%3=%2.TheMonth").arg(a, K, monthColumn);
    };
    const auto personExists = [](const QString& a) {
        return QStringLiteral("exists (select 1 from E_UnitPerson p where p.PrsID=%1.PrsID)").arg(a);
    };
    // A person with no boolArch value counts as deposited; only an explicit other value excludes
    // him.
    const auto personArchived = [](const QString& a) {
        return QStringLiteral("exists (select 1 from E_UnitPerson p where p.PrsID=%1.PrsID and coalesce(p.boolArch,'1')='1')").arg(a);
    };
    // the person condition of a register: deposited archives only in the
    // second table; `plain` the first table's own condition (may be empty)
    const auto person = [&](const QString& a, const QString& plain) {
        // For the deposited table the archived test replaces `plain` instead of joining it; it
        // already requires the person to exist.
        const QString c = arched ? personArchived(a) : plain;
        return c.isEmpty() ? QString() : QStringLiteral(" and ") + c;
    };
    // confirmed flows into (`side` ToUnitID) or out of (UnitID) the client in
    // the month of their confirmation date, of one archive type or any
    const auto flows = [&](const QString& side, const QString& type, SqlParams* params) {
        // Appends its values to *params as start, end and then the type if there is one. A caller
        // that puts other marks in front of this text must have added their values before the
        // call.
        QString sql = QStringLiteral("(select count(*) from B_PrsArchFlow f where f.%1=%2.UnitID and f.boolArchEffect='1' and "
                                     "f.ArchEffectByDate>=? and f.ArchEffectByDate<?")
                          .arg(side, K);
        *params << from << to;
        if (!type.isEmpty()) {
            sql += QStringLiteral(" and f.archtype=?");
            *params << type;
        }
        return sql + person(QStringLiteral("f"), personExists(QStringLiteral("f"))) + QLatin1Char(')');
    };

    // Only the first table gets these two counts from the registers; in the second, generation
    // leaves SendPrsCount and InsurePrsCount as typed.
    if (!arched) {
        // insured persons: wage rows with a base of one of the five kinds
        // other than maternity insurance
        const QHash<QString, QString> kinds = wordKinds();
        QStringList based;
        for (const InsuranceWord& w : InsuranceWords())
            if (w.word != QLatin1String("Create") && kinds.contains(w.word))
                based << QStringLiteral("w.%1Basic>0").arg(kinds.value(w.word));
        // When none of the five kinds is configured, the condition becomes 1=0 and the count is 0;
        // an empty pair of brackets would break the statement.
        add(QStringLiteral("InsurePrsCount=(select count(*) from B_MonthWage w where %1 and (%2))")
                .arg(same(QStringLiteral("w")), based.isEmpty() ? QStringLiteral("1=0") : based.join(QStringLiteral(" or "))),
            {});
        add(QStringLiteral("SendPrsCount=(select count(*) from E_UnitPerson e where e.UnitID=%1.UnitID and e.PrsState=?)").arg(K),
            {PrsStateOnJob});
    }
    // the opening figures: the closing figures of the client's row of the
    // latest earlier month; without one they stay as stored
    {
        // Takes the latest earlier month stored, not necessarily the one directly before: with
        // rows for 202401 and 202403, a run for 202405 opens with the figures of 202403. Months
        // compare correctly as text because year and month have fixed width. The outer max makes
        // the subquery yield a single value.
        const QString previous = QStringLiteral("from %1 b where b.UnitID=%1.UnitID and b.TheMonth=(select max(c.TheMonth) from %1 c "
                                                "where c.UnitID=%1.UnitID and c.TheMonth<%1.TheMonth)")
                                     .arg(K);
        // The exists condition protects typed or imported opening figures: without an earlier
        // month the subqueries would yield null and overwrite them.
        add(QStringLiteral("FirstTempArchCount=(select max(b.EndTempArchCount) %1),FirstNormalArchCount=(select "
                           "max(b.EndNormalArchCount) %1)")
                .arg(previous),
            {},
            QStringLiteral(" and exists (select 1 from %1 c where c.UnitID=%1.UnitID and c.TheMonth<%1.TheMonth)").arg(K));
    }
    // For the first table no person condition is added here, so register rows count even when the
    // person no longer exists; the second table counts deposited persons only.
    add(QStringLiteral("NewArchXJCount=(select count(*) from B_WorkConfirm x where %1%2)")
            .arg(same(QStringLiteral("x"), QStringLiteral("theMonth")), person(QStringLiteral("x"), QString())),
        {});
    add(QStringLiteral("NewArchZRCount=(select count(*) from B_ArchZR x where %1%2)")
            .arg(same(QStringLiteral("x"), QStringLiteral("theMonth")), person(QStringLiteral("x"), QString())),
        {});
    // Requires a deposited archive in both tables, unlike the two counts above. It must be stored
    // before the new regular archives and the closing figures, which add or subtract it.
    add(QStringLiteral("TempToNormalCount=(select count(*) from B_PrsArchTempToNormal x where %1 and x.ArchType=? and "
                       "x.boolEffect='1' and %2)")
            .arg(same(QStringLiteral("x"), QStringLiteral("theMonth")), personArchived(QStringLiteral("x"))),
        {ArchTypeTemp});
    {
        // Reads the three columns stored just above, so it has to follow them. With 4, 2 and 1
        // there and 3 confirmed regular flows in, the result is 10.
        SqlParams params;
        const QString in = flows(QStringLiteral("ToUnitID"), ArchTypeFormal, &params);
        add(QStringLiteral("NewNormalArchCount=coalesce(NewArchXJCount,0)+coalesce(NewArchZRCount,0)+coalesce(TempToNormalCount,0)+") +
                in,
            params);
    }
    {
        // Temporary registrations of the month plus confirmed temporary flows in. The first table
        // requires an existing person, the second a deposited one.
        SqlParams params;
        const QString in = flows(QStringLiteral("ToUnitID"), ArchTypeTemp, &params);
        add(QStringLiteral("NewTempArchCount=(select count(*) from B_ArchTemp x where %1%2)+%3")
                .arg(same(QStringLiteral("x"), QStringLiteral("theMonth")), person(QStringLiteral("x"), personExists(QStringLiteral("x"))),
                     in),
            params);
    }
    // what left: confirmed transfer-outs of the month and flows out
    for (const auto& [column, type] : {std::pair{"DelArchZCCount", QString()}, std::pair{"DelNormalArchZCCount", ArchTypeFormal},
                                       std::pair{"DelTempArchZCCount", ArchTypeTemp}}) {
        SqlParams params;
        // The bracket stays open until the type and person conditions are on, so that they fall
        // inside the count.
        QString outs = QStringLiteral("(select count(*) from B_PrsArchOut o where %1 and o.boolEffect='1'")
                           .arg(same(QStringLiteral("o")));
        if (!type.isEmpty()) {
            outs += QStringLiteral(" and o.ArchType=?");
            params << type;
        }
        outs += person(QStringLiteral("o"), QString()) + QLatin1Char(')');
        // Called after the transfer-outs' type has been added to params, because the flows' marks
        // come second in the finished statement.
        const QString away = flows(QStringLiteral("UnitID"), type, &params);
        add(QStringLiteral("%1=%2+%3").arg(QLatin1String(column), outs, away), params);
    }
    // Counted by the client the person belongs to now: a person who has since moved brings his
    // materials to the new client's figure, even for a past month.
    if (arched) {
        // materials of the client's present persons, found through its persons
        add(QStringLiteral("RecvCLCount=(select count(*) from B_PrsArch a where a.PrsID in (select p.PrsID from E_UnitPerson p "
                           "where p.UnitID=%1.UnitID) and a.boolRecv='1' and a.RecvByDate>=? and a.RecvByDate<?)")
                .arg(K),
            {from, to});
        add(QStringLiteral("NormalnewCount=coalesce(NewArchZRCount,0)+coalesce(TempToNormalCount,0)"), {});
    }
    // Must come after all the counts it combines: opening, new, left, made regular and insured.
    add(closingSets(), {});
    // the client's current names, type and specialists
    {
        // A client with several register rows is represented by the one with the lowest ID. A
        // client no longer in the register fails the exists test and keeps its stored names;
        // otherwise the row subquery would set them to null.
        const CopiedColumns c = copiedColumns(wordKinds());
        add(QStringLiteral("(ShortName,CustomType,ChargeBy,%1)=(select u.ShortName,u.CustomType,u.ChargeBy,%2 from E_UnitInfo u "
                           "where u.UnitID=%3.UnitID order by u.ID limit 1)")
                .arg(c.columns.join(QLatin1Char(',')), c.sources.join(QLatin1Char(',')), K),
            {}, QStringLiteral(" and exists (select 1 from E_UnitInfo u where u.UnitID=%1.UnitID)").arg(K));
    }
    return out;
}

// Returns false both for a failed statement and for a cancellation; *cancelled tells them apart.
// It neither commits nor rolls back, so the caller must undo the statements already run.
bool runAll(const std::vector<Stmt>& stmts, const Progress& progress, bool* cancelled)
{
    *cancelled = false;
    const int steps = int(stmts.size());
    for (int i = 0; i < steps; ++i) {
        // Asked before each statement, with the number already done. The last call, after the
        // loop, only reports completion and its answer is not used.
        if (progress && !progress(i, steps)) {
            *cancelled = true;
            return false;
        }
        if (!unitkpi::Exec(stmts[size_t(i)].sql, stmts[size_t(i)].params))
            return false;
    }
    if (progress)
        progress(steps, steps);
    return true;
}

// Nine digits at most, so that toInt() cannot overflow: 999999999 is below the int limit of
// 2147483647. Signs, decimals and blank text do not match.
bool wholeCount(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    return digits.match(text.trimmed()).hasMatch();
}

}  // namespace archkpiimpl

using namespace archkpiimpl;

QString MonthError(const QString& month) { return unitkpi::MonthError(month); }

// The month is a prefix here, so 2024 lists the whole year, and a blank month lists every month.
// The order is by client only.
SqlFragment MonthRowsSql(Kind kind, const MonthFilter& f)
{
    SqlFragment out;
    const QString month = f.month.trimmed();
    if (!month.isEmpty()) {
        out.sql = QStringLiteral("select * from %1 where TheMonth like ?").arg(TableOf(kind)) + LikeEscapeClause();
        out.params << LikeText(month, LikeMatch::Prefix);
    } else {
        out.sql = QStringLiteral("select * from %1 where 1=1").arg(TableOf(kind));
    }
    filterConditions(f, QString(), &out.sql, &out.params);
    out.sql += QStringLiteral(" order by UnitID");
    return out;
}

// Lists the words missing from wordKinds(), whose columns generation and 初始化 fill with an empty
// string.
QStringList UnmappedKindNames()
{
    const QHash<QString, QString> kinds = archkpiimpl::wordKinds();
    QStringList out;
    for (const InsuranceWord& w : InsuranceWords())
        if (!kinds.contains(w.word))
            out << w.name;
    return out;
}

QString UnmappedKindsWarning()
{
    const QStringList names = UnmappedKindNames();
    if (names.isEmpty())
        return QString();
    return QStringLiteral("保险类型设置中没有名为“%1”的保险类型，这些保险的单位编号和专管员将为空，也不计入缴纳保险人数。"
                          "是否继续？")
        .arg(names.join(QStringLiteral("”、“")));
}

// True when the table holds no row of another month, which includes an empty table. With 202401
// and 202402 stored neither month is open, because later openings are taken from closings already
// stored.
bool OpeningOpen(Kind kind, const QString& month)
{
    const QString m = month.trimmed();
    if (m.isEmpty())
        return false;
    return !RecordExists(QStringLiteral("select 1 from %1 where TheMonth<? or TheMonth>?").arg(TableOf(kind)), {m, m});
}

// The order matters a little: SaveTypedCounts checks in it, so with several bad entries the first
// one here is reported.
const QStringList& TypedFields()
{
    static const QStringList v{QStringLiteral("FirstTempArchCount"), QStringLiteral("FirstNormalArchCount"),
                               QStringLiteral("SendPrsCount"), QStringLiteral("InsurePrsCount")};
    return v;
}

// A field without a caption is shown under its own column name.
QString TypedCaption(const QString& field)
{
    static const QHash<QString, QString> v{{QStringLiteral("FirstTempArchCount"), QStringLiteral("临时")},
                                           {QStringLiteral("FirstNormalArchCount"), QStringLiteral("正规")},
                                           {QStringLiteral("SendPrsCount"), QStringLiteral("派遣员工人数")},
                                           {QStringLiteral("InsurePrsCount"), QStringLiteral("缴纳保险人数")}};
    return v.value(field, field);
}

// Blank text is accepted and means no figure; "-1", "1.5" and numbers of more than nine digits are
// refused.
QString CountError(const QString& caption, const QString& text)
{
    if (text.trimmed().isEmpty() || wholeCount(text))
        return {};
    return caption + QStringLiteral("必须是不小于0的整数！");
}

// The IDs are returned as given and in the given order, so the caller can match them to its rows.
QStringList RowsGone(Kind kind, const QStringList& ids)
{
    QStringList gone;
    for (const QString& id : ids) {
        bool ok = false;
        const QVariant n = GetValue(QStringLiteral("select count(*) from %1 where ID=?").arg(TableOf(kind)), {id.toLongLong()}, &ok);
        if (!ok)
            return {};
        if (n.toInt() == 0)
            gone << id;
    }
    return gone;
}

// Only the fields present in the hash are written, and keys outside TypedFields() are ignored. All
// entries are checked before the transaction opens, so one bad entry leaves the row untouched.
Outcome SaveTypedCounts(Kind kind, const QString& id, const QHash<QString, QString>& fields)
{
    QStringList sets;
    SqlParams params;
    for (const QString& f : TypedFields()) {
        auto it = fields.constFind(f);
        if (it == fields.constEnd())
            continue;
        const QString error = CountError(TypedCaption(f), it.value());
        if (!error.isEmpty())
            return failedWith(error);
        sets << f + QStringLiteral("=?");
        // Blank text clears the figure to null rather than 0; the closing arithmetic reads null as
        // 0 anyway.
        params << (it.value().trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(it.value().trimmed().toInt()));
    }
    if (sets.isEmpty())
        return {};
    const QString K = TableOf(kind);
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return failedWith(WithTransactionReason(unitkpi::FailedMessage(QStringLiteral("保存"))));
    // typed figures only while the row's month is the only month stored
    const QString month = GetFieldValue(QStringLiteral("select TheMonth from %1 where ID=?").arg(K), {id}, QString());
    // The lock comes first, so that OpeningOpen judges the state after another holder of this
    // month's lock has finished. If the row has been deleted, its month comes back empty,
    // OpeningOpen answers false and the save is refused.
    if (!LockMonthRows(kind, month) || !OpeningOpen(kind, month)) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(QStringLiteral("保存")));
    }
    // The row's ID goes last, since its mark stands after those of the set clause.
    params << id;
    if (!unitkpi::Exec(QStringLiteral("update %1 set %2 where ID=?").arg(K, sets.join(QLatin1Char(','))), params) || !tx.commit()) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(QStringLiteral("保存")));
    }
    return {};
}

// The key joins table and month, for example archive-kpi-rows:B_UnitMonthArchKPI:202401, so
// different months or kinds do not hold each other up. Trimming makes padded and plain input share
// one lock.
bool LockMonthRows(Kind kind, const QString& month, QString* error)
{
    return LockStep(QStringLiteral("archive-kpi-rows:%1:%2").arg(TableOf(kind), month.trimmed()), error);
}

bool MonthHasRows(Kind kind, const QString& month)
{
    return RecordExists(QStringLiteral("select 1 from %1 where TheMonth=?").arg(TableOf(kind)), {month.trimmed()});
}

// With existing rows the month is rebuilt by delete and insert, so typed and generated figures of
// the replaced rows are lost. The new rows hold names, codes and specialists but no counts.
Outcome InitializeMonth(Kind kind, const QString& month, bool replace)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failedWith(MonthError(m));
    const QString K = TableOf(kind);
    const QString action = QStringLiteral("初始化");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // the month's rows are asked for after another clerk's 初始化 is in
    if (tx.started() && !LockMonthRows(kind, m)) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    bool hasRows = false;
    if (const auto refused = unitkpi::RefuseRewrite(tx, action, replace, [&] { return MonthHasRows(kind, m); }, &hasRows))
        return Outcome{refused->ok, refused->message, refused->warning, refused->needsConfirm};
    // Fetched once and used for both the delete and the insert, so that an operator who is no
    // administrator replaces exactly the clients in his charge and the other rows of the month
    // stay.
    SqlFragment charge;
    if (!admin())
        charge = GetChargeUnitsSQL();
    bool ok = true;
    // The delete must come before the insert, because client and month together are unique in the
    // table.
    if (hasRows) {
        QString del = QStringLiteral("delete from %1 where TheMonth=?").arg(K);
        SqlParams params{m};
        if (!admin()) {
            del += QStringLiteral(" and UnitID in (%1)").arg(charge.sql);
            params += charge.params;
        }
        ok = unitkpi::Exec(del, params);
    }
    const CopiedColumns c = copiedColumns(wordKinds());
    QString insert = QStringLiteral("insert into %1 (UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,ChargeBy,%2) select "
                                    "u.UnitID,u.UnitName,u.ShortName,u.Dept_ID,u.CustomType,?,u.ChargeBy,%3 from E_UnitInfo u "
                                    "where coalesce(u.UnitID,'')<>''")
                         .arg(K, c.columns.join(QLatin1Char(',')), c.sources.join(QLatin1Char(',')));
    // The month is the first value because its mark stands in the select list, ahead of the charge
    // condition.
    SqlParams params{m};
    if (!admin()) {
        insert += QStringLiteral(" and u.UnitID in (%1)").arg(charge.sql);
        params += charge.params;
    }
    // Runs only if the delete and insert succeeded. The department name is set on every row of the
    // month, including those outside the operator's charge; max makes the subquery yield one name.
    ok = ok && unitkpi::Exec(insert, params) &&
         unitkpi::Exec(QStringLiteral("update %1 set dept_name=(select max(d.Dept_Name) from e_dept d where d.Dept_ID=%1.Dept_id) "
                                      "where TheMonth=?")
                           .arg(K),
                       {m});
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    return {};
}

Outcome GenerateUnit(Kind kind, const QString& month, const QString& unitId, bool quiet)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failedWith(MonthError(m));
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // filled after another clerk's 初始化 of the month is in
    if (!tx.started())
        return failedWith(WithTransactionReason(unitkpi::FailedMessage(action)));
    if (!LockMonthRows(kind, m)) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    // The first table needs a wage list of the client and month. Lacking one is no failure: the
    // outcome carries withoutWages = 1, and `quiet` suppresses the message, so that a caller
    // handling many clients can add up the results itself.
    if (kind == Kind::Arch &&
        !RecordExists(QStringLiteral("select 1 from B_WageListOrgin where UnitID=? and TheMonth=?"), {unitId, m})) {
        tx.rollback();
        Outcome out;
        out.withoutWages = 1;
        if (!quiet) {
            out.message = QStringLiteral("不存在本月对应的工资及各项费用数据！");
            out.warning = true;
        }
        return out;
    }
    bool cancelled = false;
    // No progress function is passed, so the run cannot be cancelled and false here means a failed
    // statement or commit.
    if (!runAll(generationStatements(kind, m, TableOf(kind) + QStringLiteral(".UnitID=?"), {unitId}), {}, &cancelled) ||
        !tx.commit()) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    Outcome out;
    out.generated = 1;
    return out;
}

Outcome GenerateMonth(Kind kind, const MonthFilter& f, const Progress& progress)
{
    const QString m = f.month.trimmed();
    if (!MonthError(m).isEmpty())
        return failedWith(MonthError(m));
    // A neutral start, since filterConditions only appends conditions with " and ".
    QString where = QStringLiteral("1=1");
    SqlParams params;
    // The table name goes in front of the columns because this text ends up beside subqueries that
    // also have a UnitID.
    filterConditions(f, TableOf(kind) + QLatin1Char('.'), &where, &params);
    const QString action = QStringLiteral("生成");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    // counted and filled after another clerk's 初始化 of the month is in
    if (!tx.started())
        return failedWith(WithTransactionReason(unitkpi::FailedMessage(action)));
    if (!LockMonthRows(kind, m)) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    // the rows the statements fill: the archive stock's need a wage list of the month
    const QString K = TableOf(kind);
    // Counted with the same conditions as the updates and under the same lock, so the numbers
    // reported match the rows filled.
    const QString rows = QStringLiteral("select count(*) from %1 where %1.TheMonth=? and %2").arg(K, where);
    SqlParams rowParams{m};
    rowParams += params;
    bool counted = false;
    const int listed = GetValue(rows, rowParams, &counted).toInt();
    int filled = listed;
    if (counted && kind == Kind::Arch)
        filled = GetValue(rows + QStringLiteral(" and exists (select 1 from B_WageListOrgin l where l.UnitID=%1.UnitID and "
                                                "l.TheMonth=%1.TheMonth)")
                                     .arg(K),
                          rowParams, &counted)
                     .toInt();
    if (!counted) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    bool cancelled = false;
    if (!runAll(generationStatements(kind, m, where, params), progress, &cancelled) || !tx.commit()) {
        tx.rollback();
        // A cancelled run is rolled back like a failed one, but returns an empty message, as the
        // user needs no error for his own choice.
        return cancelled ? failedWith(QString()) : failedWith(unitkpi::FailedMessage(action));
    }
    Outcome out;
    out.generated = filled;
    // With 12 rows listed and 9 of them having a wage list, generated is 9 and withoutWages is 3.
    // For the second table both counts are the same and this is 0.
    out.withoutWages = listed - filled;
    return out;
}

// Four cases by the two counts: all filled, some filled, none filled for lack of wage lists, and
// no rows at all, where the advice is to initialise the month first. With 9 and 3 the second text
// names both numbers.
QString GeneratedMessage(const Outcome& out)
{
    if (out.generated > 0 && out.withoutWages == 0)
        return QStringLiteral("生成完毕，请查看！");
    if (out.generated > 0)
        return QStringLiteral("生成完毕，请查看！共生成%1个单位；%2个单位不存在本月对应的工资及各项费用数据，未生成。")
            .arg(out.generated)
            .arg(out.withoutWages);
    if (out.withoutWages > 0)
        return QStringLiteral("不存在本月对应的工资及各项费用数据，没有生成任何单位的数据！");
    return QStringLiteral("本月没有要生成的单位数据，请先初始化！");
}

// Recalculates from the stored columns without counting the registers again, so changed opening
// figures reach the closing ones. It covers every client of the month, whatever the operator's
// charge.
Outcome ComputeClosing(Kind kind, const QString& month)
{
    const QString m = month.trimmed();
    if (!MonthError(m).isEmpty())
        return failedWith(MonthError(m));
    const QString action = QStringLiteral("计算");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return failedWith(WithTransactionReason(unitkpi::FailedMessage(action)));
    if (!LockMonthRows(kind, m) ||
        !unitkpi::Exec(QStringLiteral("update %1 set %2 where TheMonth=?").arg(TableOf(kind), closingSets()), {m}) ||
        !tx.commit()) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    return {};
}

// The order is fixed by ImportOpening, which reads the client code from column 0 and the figures
// from columns 2 and 3; the name in column 1 is not read.
const QStringList& ImportHeadings()
{
    static const QStringList v{QStringLiteral("单位编号(必填)"), QStringLiteral("单位名称"), QStringLiteral("期初临时档案数"),
                               QStringLiteral("期初正规档案数")};
    return v;
}

Outcome ImportOpening(const MonthFilter& f, const dataimport::SheetCells& cells, const dataimport::Progress& progress)
{
    const QString m = f.month.trimmed();
    if (!MonthError(m).isEmpty())
        return failedWith(MonthError(m));
    // every row is checked before anything is written
    for (int r = 1; r < cells.rowCount(); ++r) {
        if (cells.cell(r, 0).trimmed().isEmpty())
            continue;
        for (int c : {2, 3})
            if (!CountError(QString(), cells.cell(r, c)).isEmpty())
                return failedWith(QStringLiteral("第%1行期初档案数必须是不小于0的整数！").arg(r + 1));
    }
    // The import always goes to the second table; no kind is passed in.
    const QString K = TableOf(Kind::Arched);
    // Built like the conditions of MonthRowsSql, so the import can change only rows that the list
    // shows for the same filter.
    QString listed = QStringLiteral("TheMonth like ?") + LikeEscapeClause();
    SqlParams listedParams{LikeText(m, LikeMatch::Prefix)};
    filterConditions(f, QString(), &listed, &listedParams);
    const QString action = QStringLiteral("导入");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return failedWith(WithTransactionReason(unitkpi::FailedMessage(action)));
    if (!LockMonthRows(Kind::Arched, m)) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    bool ok = true;
    for (int r = 1; ok && r < cells.rowCount(); ++r) {
        // Cancelling part way also undoes the rows already written, so an import is kept whole or
        // not at all.
        if (progress && !progress(r + 1, cells.rowCount())) {
            tx.rollback();
            return failedWith(QString());
        }
        const QString code = cells.cell(r, 0).trimmed();
        if (code.isEmpty())
            continue;
        QStringList sets;
        SqlParams params;
        for (const auto& [c, column] : {std::pair{2, "FirstTempArchCount"}, std::pair{3, "FirstNormalArchCount"}}) {
            const QString t = cells.cell(r, c).trimmed();
            // An empty cell leaves the stored figure as it is, whereas blank text in
            // SaveTypedCounts clears it. A row with both cells empty runs no statement.
            if (t.isEmpty())
                continue;
            sets << QLatin1String(column) + QStringLiteral("=?");
            params << t.toInt();
        }
        if (sets.isEmpty())
            continue;
        // The order follows the marks: figures, client code, then the month and filter values. A
        // code that matches no listed row changes nothing and does not stop the import.
        params << code;
        params += listedParams;
        ok = unitkpi::Exec(QStringLiteral("update %1 set %2 where UnitID=? and %3").arg(K, sets.join(QLatin1Char(',')), listed), params);
    }
    if (!ok || !tx.commit()) {
        tx.rollback();
        return failedWith(unitkpi::FailedMessage(action));
    }
    // Only opening figures were written; the closing figures stay as they were until
    // ComputeClosing or a generation runs.
    Outcome out;
    out.message = QStringLiteral("导入完成！");
    return out;
}

}  // namespace archkpi
