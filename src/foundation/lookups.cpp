/*
 * Reads dictionary, department, insurance and client values from the database as text or lists,
 * and builds the larger SQL pieces that involve those tables. The plain lookups go through listOf
 * and firstOf, which report a failing query themselves and then return nothing, so a caller sees
 * an empty result either way. Completing a person's insurance columns from the client exists in
 * two forms: an update statement, and PrsInsureFromUnit, which reads the client once and then
 * answers column by column in memory. Both take their columns and keep rules from fillColumns, and
 * a change to a rule must be made in both forms.
 */
#include "foundation/lookups.h"

#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/operator_info.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"

#include <QSqlQuery>

#include <vector>

namespace {
// Every row's first column as text (NULL as an empty item). A failing query
// shows the statement error box and gives an empty list.
QStringList listOf(const QString& sql, const SqlParams& params = {})
{
    QStringList items;
    QSqlQuery q;
    if (!OpenQuery(q, sql, params))
        return items;
    while (q.next())
        items << VariantToText(q.value(0));
    return items;
}

// The first column of the first row as text, empty without a row; a failing
// query shows the statement error box.
QString firstOf(const QString& sql, const SqlParams& params, bool* found = nullptr)
{
    // *found separates a first row holding NULL from no row at all, as both return empty text; it
    // is cleared before the query runs, so a failure leaves it false too.
    QSqlQuery q;
    if (found)
        *found = false;
    if (!OpenQuery(q, sql, params))
        return QString();
    if (!q.next())
        return QString();
    if (found)
        *found = true;
    return VariantToText(q.value(0));
}

// A prefix for "like": the wildcard characters of the text match themselves.
QString likePrefix(const QString& prefix)
{
    return LikePattern(prefix, LikeMatch::Prefix, QLatin1Char('!'));
}

// An extra condition to append after an existing where clause. It carries no bound value, so the
// parameter list of the statement stays as it is. Only the exact text "lock" filters; with any
// other mode locked and unlocked rows both come back, and a NULL boollock counts as not locked.
QString lockFilter(const QString& lockMode)
{
    return lockMode == QLatin1String("lock") ? QStringLiteral(" and coalesce(boollock,'0')='1'") : QString();
}

// A decimal text without trailing zeros ("12.50" -> "12.5", "3.00" -> "3").
QString plainNumber(QString t)
{
    // Zeros are dropped only behind a decimal point: without this test "100" would become "1", and
    // "1.5e10" would lose a digit of its exponent.
    if (t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // The loop stops at the point, so zeros before it stay: "10.00" becomes "10." here and
        // "10" below.
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}
}  // namespace

// The comparison is exact, so "a01" is no kind. GetInsureChargeByList relies on this check before
// it puts the code into a column name.
bool IsInsureKind(const QString& insureId)
{
    static const QStringList kinds = {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                      QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};
    return kinds.contains(insureId);
}

QStringList GetDictValues(const QString& DictType)
{
    return listOf(QStringLiteral("select dictvalue from D_BaseDict where DictType=? order by ID"), {DictType});
}

// When a value occurs twice within a type, the entry with the lowest ID gives the code, since only
// the first row is read.
QString GetDictCode(const QString& DictType, const QString& DictValue)
{
    return firstOf(QStringLiteral("select dictcode from D_BaseDict where DictType=? and DictValue=? order by ID"),
                   {DictType, DictValue});
}

// Climbs from the department to its ancestors through super_id until it reaches "0", the parent of
// a top department, with two queries per level.
QString GetDeptPath(const QString& DeptID)
{
    QString current = DeptID;
    QString path;
    int steps = 0;
    while (current != QLatin1String("0")) {
        // At most ten levels are read, so departments that name each other as parent cannot keep
        // the loop running; in a deeper tree the topmost names are missing from the path.
        if (++steps > 10)
            break;
        const QString name =
            GetFieldValue(QStringLiteral("select dept_name from e_dept where dept_id=?"), {current}, QString());
        // Each ancestor goes in front: for "Sales" below "Head office" the path is first "Sales",
        // then "Head office>Sales".
        path = path.isEmpty() ? name : name + QLatin1Char('>') + path;
        current = GetFieldValue(QStringLiteral("select super_id from e_dept where dept_id=?"), {current}, QString());
    }
    // The path is still empty when DeptID is "0" itself, as the loop never runs; the id is then
    // returned unchanged.
    return path.isEmpty() ? DeptID : path;
}

QString GetInsureName(const QString& InsureID)
{
    return GetFieldValue(QStringLiteral("select InsureName from D_InsureType where InsureID=?"), {InsureID}, QString());
}

QStringList GetInsureSubNames(const QString& InsureID)
{
    return listOf(QStringLiteral("select InsureSubName from D_InsureSubType where InsureID=?"), {InsureID});
}

QStringList GetInsureBiliNames(const QString& InsureID)
{
    return listOf(QStringLiteral("select InsureBILIName from D_InsureSubTypeName where InsureID=?"), {InsureID});
}

// The escape character in the statement must stay the one likePrefix uses, or wildcard characters
// in AddDelType would no longer match themselves.
QStringList GetChangeTypes(const QString& InsureID, const QString& AddDelType)
{
    return listOf(QStringLiteral("select ChangeType from D_InsureTypeState where InsureID=? and "
                                 "AddDelType like ? escape '!'"),
                  {InsureID, likePrefix(AddDelType)});
}

QStringList GetUnitInsureCodes(const QString& InsureID, const QString& LockMode)
{
    return listOf(QStringLiteral("select UnitInsureCode from D_InsureTypeCode where InsureID=?") + lockFilter(LockMode),
                  {InsureID});
}

// As GetUnitInsureCodes, but narrowed to the codes whose ChargeBy is the current operator.
QStringList GetMyUnitInsureCodes(const QString& InsureID, const QString& LockMode)
{
    return listOf(QStringLiteral("select UnitInsureCode from D_InsureTypeCode where InsureID=? and ChargeBy=?") +
                      lockFilter(LockMode),
                  {InsureID, OperatorInfo.OprCode});
}

// A NULL flag, an unknown insurance and a failed query all answer false.
bool IsInsureOther(const QString& InsureID)
{
    return firstOf(QStringLiteral("select coalesce(boolOther,'0') from D_InsureType where InsureID=?"), {InsureID}) ==
           QLatin1String("1");
}

QString GetInsurePrsOther(const QString& InsureID)
{
    return firstOf(QStringLiteral("select PrsOther from D_InsureType where InsureID=?"), {InsureID});
}

// A NULL amount gives "0", while an insurance without a row gives empty text, which plainNumber
// passes through.
QString GetInsurePrsOtherPay(const QString& InsureID)
{
    return plainNumber(
        firstOf(QStringLiteral("select coalesce(PrsOtherPay,0) from D_InsureType where InsureID=?"), {InsureID}));
}

QStringList GetChargeByList() { return listOf(QStringLiteral("select distinct ChargeBy from e_unitinfo")); }

QStringList GetInsureChargeByList(const QString& InsureID)
{
    // The kind becomes part of a column name: only the six kind codes pass.
    if (!IsInsureKind(InsureID))
        return {};
    // A column name cannot be bound as a value, so it is written into the text; A01 reads
    // A01ChargeBy.
    return listOf(QStringLiteral("select distinct %1ChargeBy from e_unitinfo").arg(InsureID));
}

// NULL and empty names are folded together before the distinct, so persons without a sub-unit give
// one empty item rather than two.
QStringList GetSubUnitNames(const QString& UnitID)
{
    return listOf(QStringLiteral("select distinct coalesce(SubUnitName,'') from e_unitperson where UnitID=?"),
                  {UnitID});
}

// Selects the clients the current operator is in charge of, either in general or for at least one
// of the six kinds. The marks are positional: a statement that embeds the text must put these
// parameters at the matching place among its own.
SqlFragment GetChargeUnitsSQL()
{
    SqlFragment f;
    f.sql = QStringLiteral(" select unitid from e_unitinfo where (coalesce(chargeby,'') = ?");
    for (const char* kind : {"A01", "A05", "A06", "A02", "A04", "A03"})
        f.sql += QStringLiteral(" or coalesce(%1ChargeBy,'') = ?").arg(QLatin1String(kind));
    f.sql += QLatin1Char(')');
    // One value for each mark: the general column and six kinds, 1 + 6 = 7. A kind added to the
    // loop above needs another value here.
    for (int i = 0; i < 7; ++i)
        f.params << OperatorInfo.OprCode;
    return f;
}

// Writes to the database at once; with an empty PrsID the statement covers all persons of the
// client.
bool FillPrsInsureFromUnit(const QString& UnitID, const QString& PrsID)
{
    const SqlFragment f = FillPrsInsureFromUnitSQL(UnitID, PrsID);
    return ExecSQLCmd(f.sql, f.params);
}

namespace {

// The columns of the completion: the bases (kept when above zero), the
// client insurance codes (kept when not empty) and the service fee (kept
// when not null).
enum class Keep { Positive, NotEmpty, NotNull };
// The name is used both for the person's column in e_unitperson and for the client's in
// e_unitinfo, and it goes into the SQL text unbound, so it has to be a fixed name.
struct FillColumn {
    QString name;
    Keep keep;
};

// The 13 columns (6 bases, 6 codes, 1 fee) in the order that Read stores the client's values and
// Completed indexes them. The list is built at the first call and not changed afterwards, so the
// reference stays valid.
const std::vector<FillColumn>& fillColumns()
{
    static const std::vector<FillColumn> columns = [] {
        std::vector<FillColumn> c;
        for (const char* k : {"A01", "A04", "A03", "A05", "A06", "A02"})
            c.push_back({QStringLiteral("%1Basic").arg(QLatin1String(k)), Keep::Positive});
        for (const char* k : {"A01", "A02", "A03", "A04", "A05", "A06"})
            c.push_back({QStringLiteral("Unit%1Code").arg(QLatin1String(k)), Keep::NotEmpty});
        c.push_back({QStringLiteral("ManageFee"), Keep::NotNull});
        return c;
    }();
    return columns;
}

}  // namespace

// An empty PrsID becomes an empty list, which means the whole client and not a person with an
// empty id.
SqlFragment FillPrsInsureFromUnitSQL(const QString& UnitID, const QString& PrsID)
{
    return FillPrsInsureFromUnitSQL(UnitID, PrsID.isEmpty() ? QStringList() : QStringList{PrsID});
}

// A client without a row in e_unitinfo changes nothing, thanks to the exists condition; without it
// the empty subqueries would turn a person's NULL base into 0. PrsInsureFromUnit::Completed keeps
// the person's value in that case too.
SqlFragment FillPrsInsureFromUnitSQL(const QString& UnitID, const QStringList& PrsIDs)
{
    // The client's value of a column: the client is the one bound, so the
    // server reads each value once for the statement, not once per person.
    SqlParams params;
    // Each call also adds a parameter, so its text must go into the statement exactly once, or
    // marks and values no longer match in number.
    const auto unit = [&params, &UnitID](const QString& column) {
        params << UnitID;
        return QStringLiteral("(select b.%1 from e_unitinfo b where b.unitid=? limit 1)").arg(column);
    };
    const auto completed = [&unit](const FillColumn& f) {
        const QString& c = f.name;
        switch (f.keep) {
        // An own base of 0 with 3500 at the client becomes 3500; when the client has none either,
        // the result is 0 and not NULL.
        case Keep::Positive: return QStringLiteral("(case when coalesce(%1,0)>0 then %1 else coalesce(%2,0) end)").arg(c, unit(c));
        case Keep::NotEmpty: return QStringLiteral("(case when coalesce(%1,'')<>'' then %1 else %2 end)").arg(c, unit(c));
        case Keep::NotNull: break;
        }
        return QStringLiteral("(case when %1 is not null then %1 else %2 end)").arg(c, unit(c));
    };
    // Calling completed for both lists binds the client twice per column. "is distinct from"
    // treats NULL as a value: an own fee of NULL against 20 at the client counts as a change,
    // whereas "<>" would yield NULL and leave the row out.
    QStringList sets, changes;
    for (const FillColumn& f : fillColumns())
        sets << f.name + QLatin1Char('=') + completed(f);
    // a row that would keep every value is not written (on PostgreSQL each
    // row written is a new copy of the whole wide row)
    for (const FillColumn& f : fillColumns())
        changes << f.name + QStringLiteral(" is distinct from ") + completed(f);
    // Given persons are found by the person index: the client's column is
    // compared as an expression, which no index serves, so that neither
    // engine reads every person of the client to find them.
    QString sql = QStringLiteral("update e_unitperson set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where ") +
                  (PrsIDs.isEmpty() ? QStringLiteral("unitid=?") : QStringLiteral("unitid||''=?")) +
                  QStringLiteral(" and exists (select 1 from e_unitinfo b where b.unitid=?) and (") +
                  changes.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // These two belong to the where and exists conditions, whose marks stand between those of the
    // set list and those of the changes. The order does no harm because all 13 + 13 + 2 = 28
    // values are the same UnitID; the person ids differ, so their marks and values must come last.
    params << UnitID << UnitID;
    if (!PrsIDs.isEmpty()) {
        sql += QStringLiteral(" and prsid in (%1)").arg(BoundMarks(PrsIDs.size()));
        for (const QString& p : PrsIDs)
            params << p;
    }
    return SqlFragment{sql, params};
}

// True means the statement ran, even when the client has no row; only a failed query gives false.
bool PrsInsureFromUnit::Read(const QString& UnitID, QString* error)
{
    QStringList names;
    for (const FillColumn& f : fillColumns())
        names << f.name;
    QSqlQuery q;
    // Has to be set before the query runs; the single row is read once, so the driver need not
    // keep it for moving back.
    q.setForwardOnly(true);
    // The previous client is forgotten before the query, so after a failure Completed returns the
    // person's own values and not those of another client.
    m_unit.clear();
    m_found = false;
    if (!OpenQuery(q, QStringLiteral("select ") + names.join(QLatin1Char(',')) + QStringLiteral(" from e_unitinfo where unitid=? limit 1"),
                   {UnitID}, error, true))
        return false;
    m_found = q.next();
    for (int i = 0; m_found && i < names.size(); ++i)
        m_unit << q.value(i);
    return true;
}

// The position of a name in this list is the index Completed expects.
const QStringList& PrsInsureFromUnit::Columns()
{
    static const QStringList names = [] {
        QStringList n;
        for (const FillColumn& f : fillColumns())
            n << f.name;
        return n;
    }();
    return names;
}

// Gives in memory the value the update would write for column i, which must be a valid index into
// Columns(). Without a client row the person's own value comes back untouched.
QVariant PrsInsureFromUnit::Completed(int i, const QVariant& own) const
{
    if (!m_found)
        return own;
    const bool none = !own.isValid() || own.isNull();
    const QVariant& unit = m_unit.at(i);
    switch (fillColumns()[size_t(i)].keep) {
    case Keep::Positive: {
        const Decimal d = none ? Decimal() : Decimal::fromVariant(own);
        // A missing, unreadable, zero or negative base fails this test and is replaced: an own -5
        // with 3500 at the client gives 3500.
        if (d.isValid() && !d.isZero() && !d.isNegative())
            return own;
        return unit.isNull() ? Decimal::fromInt(0).toVariant() : unit;
    }
    case Keep::NotEmpty:
        // Only truly empty text is replaced; a code of blanks is kept. If the client has no code
        // either, its empty or NULL value is returned.
        return !none && !own.toString().isEmpty() ? own : unit;
    case Keep::NotNull: break;
    }
    // Unlike a base, a fee of 0 is a value of its own: own 0 with 50 at the client stays 0, and
    // only NULL takes the 50.
    return none ? unit : own;
}

// The literals join into one text that is split at the commas, so each line but the last must end
// with a comma, or two names run together; a blank would become part of a name. The ending "Count"
// matters, as GetWageSumFields chooses the kind of sum by it.
const QStringList& WageSumColumns()
{
    static const QStringList columns = QString::fromLatin1(
    "YFWage,FactWage,SDS,ManageFee,Tieshui,BoonFee,BoonFeeTieShui,LastYFWage,LastFactWage,LastSDS,"
    "LastManageFee,LastTieshui,LastBoonFee,LastBoonFeeTieshui,BoonYFWage,BoonFactWage,BoonSDS,BoonManageFee,"
    "BoonTieshui,CompoYLJ,LastGBFee,GBFee,ZGFee,GHFee,PrsOtherFee1,PrsOtherFee2,PrsOtherFee3,PrsOtherFee4,"
    "PrsOtherFee5,PrsOtherFee6,PrsOtherFee7,PrsOtherFee8,PrsOtherFee9,PrsOtherFee10,UnitOtherFee1,"
    "UnitOtherFee2,UnitOtherFee3,UnitOtherFee4,UnitOtherFee5,UnitOtherFee6,UnitOtherFee7,UnitOtherFee8,"
    "UnitOtherFee9,UnitOtherFee10,ContractFee,UnitA01Fee,PrsA01Fee,UnitA05Fee,PrsA05Fee,UnitA04Fee,UnitA03Fee,"
    "PrsA04Fee,PrsA03Fee,UnitA06Fee,PrsA06Fee,UnitA02Fee,PrsA02Fee,BKA01Fee,BKA05Fee,BKA04Fee,BKA03Fee,"
    "BKA06Fee,BKA02Fee,UBKA01Fee,UBKA05Fee,UBKA04Fee,UBKA03Fee,UBKA06Fee,UBKA02Fee,PBKA01Fee,PBKA05Fee,"
    "PBKA04Fee,PBKA03Fee,PBKA06Fee,PBKA02Fee,CWA01Fee,CWA05Fee,CWA04Fee,CWA03Fee,CWA06Fee,CWA02Fee,"
    "TotalA01Fee,TotalA05Fee,TotalA04Fee,TotalA03Fee,TotalA06Fee,TotalA02Fee,FactUnitA01Fee,FactPrsA01Fee,"
    "FactUnitA05Fee,FactPrsA05Fee,FactUnitA04Fee,FactPrsA04Fee,FactUnitA03Fee,FactPrsA03Fee,FactUnitA06Fee,"
    "FactPrsA06Fee,FactUnitA02Fee,FactPrsA02Fee,FactUBKA01Fee,FactPBKA01Fee,FactUBKA05Fee,FactPBKA05Fee,"
    "FactUBKA04Fee,FactPBKA04Fee,FactUBKA03Fee,FactPBKA03Fee,FactUBKA06Fee,FactPBKA06Fee,FactUBKA02Fee,"
    "FactPBKA02Fee,A01Fee,A05Fee,A04Fee,A03Fee,A06Fee,A02Fee,A01Fixed,A05Fixed,A04Fixed,A03Fixed,A06Fixed,"
    "A02Fixed,A01BKFixed,A05BKFixed,A04BKFixed,A03BKFixed,A06BKFixed,A02BKFixed,FactA01Fee,FactA05Fee,"
    "FactA04Fee,FactA03Fee,FactA06Fee,FactA02Fee,DiffA01Fee,DiffA05Fee,DiffA04Fee,DiffA03Fee,DiffA06Fee,"
    "DiffA02Fee,FirstUnitCount,NewUnitCount,DelUnitCount,EndUnitCount,FirstPrsCount,NewPrsCount,DelPrsCount,"
    "EndPrsCount,A01UnitCount,A01FirstPrsCount,A01NewPrsCount,A01ReNewPrsCount,A01DelPrsCount,A01EndPrsCount,"
    "A04UnitCount,A04FirstPrsCount,A04NewPrsCount,A04ReNewPrsCount,A04DelPrsCount,A04EndPrsCount,A03UnitCount,"
    "A03FirstPrsCount,A03NewPrsCount,A03ReNewPrsCount,A03DelPrsCount,A03EndPrsCount,A05UnitCount,"
    "A05FirstPrsCount,A05NewPrsCount,A05ReNewPrsCount,A05DelPrsCount,A05EndPrsCount,A06UnitCount,"
    "A06FirstPrsCount,A06NewPrsCount,A06ReNewPrsCount,A06DelPrsCount,A06EndPrsCount,A02UnitCount,"
    "A02FirstPrsCount,A02NewPrsCount,A02ReNewPrsCount,A02DelPrsCount,A02EndPrsCount,LastotherFee,otherFee,"
    "LastTotalFee,TotalFee,FactA01FirstPrsCount,FactA01NewPrsCount,FactA01ReNewPrsCount,FactA01DelPrsCount,"
    "FactA01EndPrsCount,FactA04FirstPrsCount,FactA04NewPrsCount,FactA04ReNewPrsCount,FactA04DelPrsCount,"
    "FactA04EndPrsCount,FactA03FirstPrsCount,FactA03NewPrsCount,FactA03ReNewPrsCount,FactA03DelPrsCount,"
    "FactA03EndPrsCount,FactA05FirstPrsCount,FactA05NewPrsCount,FactA05ReNewPrsCount,FactA05DelPrsCount,"
    "FactA05EndPrsCount,FactA06FirstPrsCount,FactA06NewPrsCount,FactA06ReNewPrsCount,FactA06DelPrsCount,"
    "FactA06EndPrsCount,FactA02FirstPrsCount,FactA02NewPrsCount,FactA02ReNewPrsCount,FactA02DelPrsCount,"
    "FactA02EndPrsCount"
        ).split(QLatin1Char(','));
    return columns;
}

// Each sum keeps the name of its column, so a result row is read by the same names as a single
// wage row.
QString GetWageSumFields()
{
    QStringList items;
    // FirstUnitCount becomes "sum(coalesce(FirstUnitCount,0)) as FirstUnitCount", while names
    // without that ending, such as YFWage, go through SqlMoneySum. The coalesce works per row, so
    // a count summed over no rows is still NULL.
    for (const QString& c : WageSumColumns())
        items << (c.endsWith(QLatin1String("Count"))
                      ? QStringLiteral("sum(coalesce(%1,0)) as %1").arg(c)
                      : QStringLiteral("%1 as %2").arg(SqlMoneySum(QStringLiteral("coalesce(%1,0)").arg(c)), c));
    // The trailing blank lets the caller append "from" directly.
    return items.join(QLatin1Char(',')) + QLatin1Char(' ');
}

void ClearHisData(const QString& BeforeDate) { Q_UNUSED(BeforeDate); }
