/*
 * Keeps the change rows of a wage list, which record who joined or left since the client's
 * previous normal list and whose insurance kinds start or stop, and builds the query that shows
 * them. Each writing step opens an all-or-nothing transaction and commits only at its end. The two
 * steps that regenerate a list's rows also lock the wage month before their first write, because
 * they finish by refreshing archive data on that month's rows of every client. The steps that add
 * or delete single rows, and the one for a new client, first hold the list and refuse if it is not
 * open.
 */
#include "wages/logic/wage_changes.h"

#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "wages/logic/list_lock.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_rows.h"

#include <QSqlQuery>

using wagerows::Exec;

namespace wagechanges {

namespace {

// The values stored in ChangeType. RebuildWagePrsChange also spells them out inside its SQL, so a
// change here must be made there too, or ChangeViewSql would no longer find rows of both origins.
const QString kAdd = QStringLiteral("增加");
const QString kRemove = QStringLiteral("减少");

// Returns false in every case, so that callers can write "return fail(...)" or "commit() ||
// fail(...)". A null error pointer just drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

struct Head
{
    QString unitId, wageMonth, theMonth;
    bool found = false;
};

// Reads the client and the two months of a list. A failed query and a missing list look the same
// to the caller: empty strings and no error text.
Head head(const QString& listId)
{
    Head h;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select UnitID,WageMonth,TheMonth from B_WageListOrgin where WageListID=?"), {listId},
                  nullptr, true) &&
        q.next()) {
        h.unitId = q.value(0).toString();
        h.wageMonth = q.value(1).toString();
        h.theMonth = q.value(2).toString();
        h.found = true;
    }
    return h;
}

// Only the post desk brings a test of its own, that the list is unbooked. Any other place hands
// listlock a default-constructed test.
listlock::OpenTest openTest(Place place)
{
    if (place == Place::PostDesk)
        return [](const listlock::ListState& s) { return s.unbooked(); };
    return {};
}

// Inside the step's transaction: the client's lists held and the list in
// the state of the place; false with the reason in *error.
bool holdList(const QString& listId, Place place, QString* error, const QString& unitId = {})
{
    const listlock::Held held = listlock::HoldList(listId, unitId, openTest(place));
    // A failure to get the hold carries its own text, so it is checked before the list's state,
    // which has one fixed message.
    if (held.failed())
        return fail(error, held.error);
    if (!held.open())
        return fail(error, listlock::kListNotOpen);
    return true;
}

// The person columns every change row copies from a wage row.
const QString kRowCols = QStringLiteral("prsid,sex,prsname,prscode,subunitname,deptname,bankname,accountname,accountcode,"
                                        "email,unitprsid");
// Used together with kRowCols both as the insert's column list and as its select list, so the
// positions match by construction.
const QString kBases = QStringLiteral("A01basic,A04basic,A03basic,A05basic,A06basic,A02basic");

// Puts the alias before each name: "prsid,sex" with "a" becomes "a.prsid,a.sex". The joins below
// need this because both of their sides are B_MonthWage and share every column name.
QString prefixed(const QString& cols, const QString& alias)
{
    QStringList out;
    for (const QString& c : cols.split(QLatin1Char(',')))
        out << alias + QLatin1Char('.') + c;
    return out.join(QLatin1Char(','));
}

// The archive type and flag of every change row of the wage month, from the
// persons as they stand. Only the rows that differ from their person are
// written (an empty value differs from a filled one), so that the month's
// rows of other clients stay untouched while nothing of theirs changed.
bool refreshArchive(const QString& wageMonth, QString* error)
{
    // With one side null, "<>" yields null, but the comparison of the two null tests is true, so
    // the row is updated. With both null neither part is true and the row is left alone.
    QStringList differs;
    for (const QString& c : {QStringLiteral("ArchType"), QStringLiteral("boolArch")})
        differs << QStringLiteral("B_WagePrsChange.%1<>p.%1 or (B_WagePrsChange.%1 is null)<>(p.%1 is null)").arg(c);
    return Exec(QStringLiteral("update B_WagePrsChange set ArchType=p.ArchType,boolArch=p.boolArch from E_UnitPerson p "
                               "where B_WagePrsChange.WageMonth=? and B_WagePrsChange.PrsID=p.PrsID and (") +
                    differs.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                {wageMonth}, error);
}

}  // namespace

bool LockMonthChanges(const QString& wageMonth, QString* error)
{
    // The month is trimmed, so that a value with stray blanks around it gives the same lock name.
    return LockStep(QStringLiteral("wage-changes:") + wageMonth.trimmed(), error);
}

// Deletes the list's change rows and derives them anew from three sources: this list, the client's
// previous normal list and the person records. If the previous list has persons 1, 2, 3 and this
// one 2, 3, 4, then 4 is added and 1 is removed.
bool RebuildWagePrsChange(const QString& UnitID, const QString& WageListID, const QString& SubUnitName, QString* error)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    const QString L = WageListID;
    // An empty sub-unit name means the whole list. Otherwise only rows whose sub-unit begins with
    // the name are deleted and rebuilt, and the rows of other sub-units stay.
    const bool part = !SubUnitName.isEmpty();
    const QString pattern = LikeText(SubUnitName, LikeMatch::Prefix);
    const QString like = QStringLiteral(" like ?") + LikeEscapeClause();
    // the month's change rows, before the first of them is written: the
    // refresh below writes every client's rows of the month
    const Head h = head(L);
    if (!LockMonthChanges(h.wageMonth, error))
        return false;
    if (!part) {
        if (!Exec(QStringLiteral("delete from B_WagePrsChange where WageListID=?"), {L}, error))
            return false;
    } else if (!Exec(QStringLiteral("delete from B_WagePrsChange where WageListID=? and coalesce(SubUnitName,'')") + like,
                     {L, pattern}, error)) {
        return false;
    }
    const QString P = wagecalc::GetPrevWageListID(UnitID, h.wageMonth);
    // Without an earlier list there is nothing to compare with. The deletion above is still
    // committed, and neither person rows nor per-kind rows are made.
    if (P.isEmpty())
        return guard.commit() || fail(error, LastTransactionError());
    // the rows of a list, of the sub-unit when one is given
    const auto listRows = [&](SqlParams* params, const QString& list) {
        *params << list;
        // Each call appends its parameters as it builds its text, one for a whole list and two
        // with a sub-unit. The calls must therefore run in the order in which the subqueries stand
        // in the statement.
        if (!part)
            return QStringLiteral("(select * from B_MonthWage where WageListID=?)");
        *params << pattern;
        return QStringLiteral("(select * from B_MonthWage where WageListID=? and coalesce(SubUnitName,'')") + like +
               QLatin1Char(')');
    };
    // persons added: on this list, not on the previous one
    {
        SqlParams p;
        // Two separate statements fix the order of the bound values. As arguments of one call,
        // their evaluation order would not be guaranteed.
        const QString a = listRows(&p, L);
        const QString b = listRows(&p, P);
        // The left join with "b.prsid is null" keeps the persons without a partner on the previous
        // list. InsureType is not set here, which is how ChangeViewSql tells person rows from
        // per-kind rows.
        if (!Exec(QStringLiteral("insert into B_WagePrsChange (unitid,themonth,wagemonth,wagelistid,%1,yfwage,%2,changetype) "
                                 "select a.unitid,a.themonth,a.wagemonth,a.wagelistid,%3,a.yfwage,%4,'增加' from %5 a "
                                 "left join %6 b on a.prsid=b.prsid where b.prsid is null")
                      .arg(kRowCols, kBases, prefixed(kRowCols, QStringLiteral("a")), prefixed(kBases, QStringLiteral("a")), a, b),
                  p, error))
            return false;
    }
    // persons removed: on the previous list, not on this one; the row has
    // this list's months and the previous list's person data
    {
        // The two months and the list ID come first because their marks stand in the select list,
        // ahead of those in the subqueries.
        SqlParams p{h.theMonth, h.wageMonth, L};
        const QString a = listRows(&p, P);
        const QString b = listRows(&p, L);
        if (!Exec(QStringLiteral("insert into B_WagePrsChange (unitid,themonth,wagemonth,wagelistid,%1,yfwage,%2,changetype,"
                                 "managefee,tieshui) select a.unitid,?,?,?,%3,a.yfwage,%4,'减少',a.managefee,a.tieshui from %5 a "
                                 "left join %6 b on a.prsid=b.prsid where b.prsid is null")
                      .arg(kRowCols, kBases, prefixed(kRowCols, QStringLiteral("a")), prefixed(kBases, QStringLiteral("a")), a, b),
                  p, error))
            return false;
    }
    // per kind: listed persons with a base who are not insured, and insured
    // persons of the client who are not listed
    const QString personCols = QStringLiteral("a.prsid,a.sex,a.prsname,a.prscode,a.subunitname,a.deptname,a.bankname,"
                                              "a.accountname,a.bankaccount,a.email,a.unitprsid");
    // Its mark is the last one in both statements below, which is why the pattern is appended at
    // the end of each parameter list.
    const QString subUnit = part ? QStringLiteral(" and coalesce(a.subunitname,'')") + like : QString();
    for (const QString& K : InsureKinds()) {
        // The shared head binds five values: two months, list, change type and kind. Sub-type,
        // base and rates come from the person record, also for added persons, where the wage row's
        // base only decides whether there is a row. The person's bankaccount fills accountcode by
        // position.
        const QString insertKind = QStringLiteral("insert into B_WagePrsChange (unitid,themonth,wagemonth,wagelistid,%1,InsureSubType,"
                                            "InsureBasic,InsureUnitRate,InsurePrsRate,changetype,insuretype) select a.unitid,?,?,?,%2,"
                                            "a.%3SubType,a.%3Basic,a.%3UnitRate,a.%3PrsRate,?,? ")
                                 .arg(kRowCols, personCols, K);
        SqlParams add{h.theMonth, h.wageMonth, L, kAdd, K, L};
        if (part)
            add << pattern;
        // A null insurance flag counts as not insured. With a null boolA01, a wage row with
        // A01Basic 3500 gives an "added" row, while a base of 0 or null gives none.
        if (!Exec(insertKind + QStringLiteral("from E_UnitPerson a, B_MonthWage b where a.PrsID=b.PrsID and b.WageListID=? and "
                                        "coalesce(a.bool%1,'0')='0'%2 and coalesce(b.%1Basic,0)>0")
                             .arg(K, subUnit),
                  add, error))
            return false;
        SqlParams remove{h.theMonth, h.wageMonth, L, kRemove, K, UnitID, L};
        if (part)
            remove << pattern;
        // The sub-unit filter applies to the person's own record, while the list is searched
        // whole. An insured person listed under another sub-unit is therefore not reported as
        // removed.
        if (!Exec(insertKind + QStringLiteral("from (select * from E_UnitPerson where UnitID=?) a left join (select PrsID from "
                                        "B_MonthWage where WageListID=?) b on a.PrsID=b.PrsID where coalesce(a.bool%1,'0')='1'%2 "
                                        "and b.PrsID is null")
                             .arg(K, subUnit),
                  remove, error))
            return false;
    }
    // Comes after the inserts because they leave ArchType and boolArch unset.
    if (!refreshArchive(h.wageMonth, error))
        return false;
    return guard.commit() || fail(error, LastTransactionError());
}

// Builds the statement and its bound values without running it. An empty kind selects the person
// rows, whether InsureType is null or empty.
SqlFragment ChangeViewSql(const QString& WageListID, const QString& kind)
{
    if (kind.isEmpty())
        return {QStringLiteral("select * from B_WagePrsChange where WageListID=? and coalesce(InsureType,'')='' order by ID"),
                {WageListID}};
    // The kind becomes part of a column name, which cannot be bound, so an unknown one yields an
    // empty fragment.
    if (!InsureKinds().contains(kind))
        return {};
    const Head h = head(WageListID);
    const QString P = wagecalc::GetPrevWageListID(h.unitId, h.wageMonth);
    // Added rows show only if this list charges a fee of the kind, removed rows only if the
    // previous list did. A removed person with A01Fee 300 on the previous list appears, one with 0
    // does not.
    return {QStringLiteral("select * from B_WagePrsChange where WageListID=? and ChangeType=? and coalesce(InsureType,'')=? and "
                           "PrsID in (select PrsID from B_MonthWage where WageListID=? and coalesce(%1Fee,0)>0) union "
                           "select * from B_WagePrsChange where WageListID=? and ChangeType=? and coalesce(InsureType,'')=? and "
                           "PrsID in (select PrsID from B_MonthWage where WageListID=? and coalesce(%1Fee,0)>0)")
                .arg(kind),
            {WageListID, kAdd, kind, WageListID, WageListID, kRemove, kind, P}};
}

// Returns the number of rows inserted, or -1 with the error. Skipped persons are no error, so the
// count can be lower than the number of IDs given. An ID given twice is added once, since the
// second pass finds the first row.
int AddChangePersons(const QString& WageListID, const QString& kind, const QStringList& prsIds, QString* error, Place place)
{
    if (!kind.isEmpty() && !InsureKinds().contains(kind)) {
        fail(error, QStringLiteral("保险类型“%1”不存在！").arg(kind));
        return -1;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        fail(error, LastTransactionError());
        return -1;
    }
    if (!holdList(WageListID, place, error))
        return -1;
    // Read after the list is held, so that the client and months copied into the rows are those of
    // the held list.
    const Head h = head(WageListID);
    int added = 0;
    for (const QString& prs : prsIds) {
        QSqlQuery q(Connection());
        // The kind's base is selected only when a kind is given, so column 6 may be read only in
        // that case.
        if (!OpenQuery(q, QStringLiteral("select UnitID,PrsName,Sex,BankName,BankAccount,PrsCode%1 from E_UnitPerson where PrsID=?")
                              .arg(kind.isEmpty() ? QString() : QStringLiteral(",%1Basic").arg(kind)),
                       {prs}, error, true)) {
            return -1;
        }
        // An ID without a person record is passed over in the same way.
        if (!q.next() || q.value(0).toString() != h.unitId)
            continue;   // another client's person
        if (RecordExists(QStringLiteral("select ID from B_WagePrsChange where WageListID=? and PrsID=?"), {WageListID, prs}))
            continue;   // a person with any row of the list gets no new one
        QString cols = QStringLiteral("WageListID,UnitID,TheMonth,WageMonth,PrsID,PrsCode,Sex,PrsName,InsureType,ChangeType,"
                                      "BankName,AccountCode");
        SqlParams v{WageListID, h.unitId, h.theMonth, h.wageMonth, prs, q.value(5), q.value(2), q.value(1), kind, kAdd,
                    q.value(3), q.value(4)};
        if (!kind.isEmpty()) {
            cols += QStringLiteral(",%1Basic").arg(kind);
            // A person without a base gets 0 instead of null.
            v << (q.value(6).isNull() ? QVariant(0) : q.value(6));
        }
        QStringList marks;
        // One mark per value keeps both counts equal: 12 without a kind, 13 with one.
        for (int i = 0; i < v.size(); ++i)
            marks << QStringLiteral("?");
        if (!Exec(QStringLiteral("insert into B_WagePrsChange (%1) values (%2)").arg(cols, marks.join(QLatin1Char(','))), v,
                  error))
            return -1;
        ++added;
    }
    if (!guard.commit()) {
        fail(error, LastTransactionError());
        return -1;
    }
    return added;
}

// Finds the list through the change row itself and holds it before deleting, so a row cannot be
// removed from a list that is not open for this place.
bool DeleteChangeRow(qlonglong id, QString* error, Place place)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    const listlock::Held held = listlock::HoldListOfChangeRow(id, openTest(place));
    if (held.failed())
        return fail(error, held.error);
    if (!held.open())
        return fail(error, listlock::kListNotOpen);
    // Also matching the held list's ID ensures that only a row of the list that was checked is
    // deleted.
    if (!Exec(QStringLiteral("delete from B_WagePrsChange where ID=? and WageListID=?"), {id, held.list.wageListId}, error))
        return false;
    return guard.commit() || fail(error, LastTransactionError());
}

// Treats the client as new: instead of comparing with an earlier list, it records the client
// itself as added in the natural month and every person on the list as added.
bool GenerateNewUnitChanges(const QString& UnitID, const QString& WageListID, const QString& operatorCode, QString* error)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    if (!holdList(WageListID, Place::Workbench, error, UnitID))
        return false;
    const Head h = head(WageListID);
    // the month's change rows, before anything is written (see RebuildWagePrsChange)
    if (!LockMonthChanges(h.wageMonth, error))
        return false;
    const QString N = h.theMonth;
    // the client is added in the natural month, under its top-level department
    if (!Exec(QStringLiteral("delete from B_MonthUnitChange where UnitID=? and TheMonth=?"), {UnitID, N}, error))
        return false;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select UnitName,CustomType,Dept_ID from E_UnitInfo where UnitID=?"), {UnitID}, error, true))
        return false;
    // If the client has no record, no client row is written, but the person rows below are still
    // made.
    if (q.next()) {
        // The first four characters of the department ID name the top-level department: "01020304"
        // gives "0102".
        const QString dept = q.value(2).toString().left(4);
        const QString deptName = GetFieldValue(QStringLiteral("select dept_name from e_dept where dept_id=?"), {dept}, QString());
        if (!Exec(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,UnitName,CustomType,Dept_ID,Dept_Name,ChangeType,"
                                 "ByDate,ByOprName) values (?,?,?,?,?,?,?,?,?)"),
                  {UnitID, N, q.value(0), q.value(1), dept, deptName, kAdd, GetServerDate(), operatorCode}, error))
            return false;
    }
    // every listed person is added, and added to each kind he has a fee of
    if (!Exec(QStringLiteral("delete from B_WagePrsChange where WageListID=?"), {WageListID}, error))
        return false;
    // InsureType is an empty string here, where RebuildWagePrsChange leaves it unset.
    // ChangeViewSql treats both alike.
    if (!Exec(QStringLiteral("insert into B_WagePrsChange (unitid,themonth,wagemonth,wagelistid,%1,yfwage,%2,changetype,insuretype) "
                             "select unitid,themonth,wagemonth,wagelistid,%1,yfwage,%2,?,'' from B_MonthWage where WageListID=?")
                  .arg(kRowCols, kBases),
              {kAdd, WageListID}, error))
        return false;
    for (const QString& K : {QStringLiteral("A01"), QStringLiteral("A04"), QStringLiteral("A03"), QStringLiteral("A05"),
                             QStringLiteral("A06"), QStringLiteral("A02")}) {
        // Here the fee decides, not the base: an A01Fee of 120.50 gives a row, 0 or null gives
        // none. The person rows just inserted have an empty InsureType, so the "not exists" test
        // does not take them for rows of the kind.
        if (!Exec(QStringLiteral("insert into B_WagePrsChange (unitid,themonth,wagemonth,wagelistid,%1,%2Basic,changetype,insuretype) "
                                 "select unitid,themonth,wagemonth,wagelistid,%1,%2Basic,?,? from B_MonthWage w where "
                                 "WageListID=? and coalesce(%2Fee,0)>0 and not exists (select 1 from B_WagePrsChange c where "
                                 "c.WageListID=w.WageListID and c.PrsID=w.PrsID and c.InsureType=?)")
                      .arg(kRowCols, K),
                  {kAdd, K, WageListID, K}, error))
            return false;
    }
    if (!refreshArchive(h.wageMonth, error))
        return false;
    return guard.commit() || fail(error, LastTransactionError());
}

}  // namespace wagechanges
