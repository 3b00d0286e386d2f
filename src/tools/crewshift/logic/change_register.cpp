/*
 * Builds and writes the monthly change rows of persons: joining or leaving, insurance changes,
 * back payments and base changes. A command checks its month and client, opens a transaction,
 * takes the client list locks and then the month lock, and runs insert-selects that skip persons
 * who already have a matching row. A ChangePersons object carries the picked ids into those
 * statements, as bound values or through a scratch table shared by all lists of the thread. Rows
 * with a non-empty WageListID are closed to edits and deletion. The remaining functions build the
 * select statements for the lists and the person picker.
 */
#include "tools/crewshift/logic/change_register.h"

#include "foundation/row_owners.h"
#include "accounts/logic/ledger_rows.h"

#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/step_failure.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "foundation/typed_amount.h"
#include "tools/crewshift/logic/sheet_import_parts.h"

#include <algorithm>
#include <limits>
#include <QSet>
#include <QSqlQuery>

namespace crewshift {

namespace change_register {

// The writers hand many listed persons to their statement through a
// temporary table, and test "has a row already" per person: a probe of the
// change table by person and month (its index starts with PrsID, TheMonth),
// so that a statement costs the persons listed, not the month's or the
// table's rows of every client.
const QString kPersonTable = QStringLiteral("cs_person_ids");

// Kinds become part of column and table names in the SQL text, where no value can be bound, so the
// writers call this before building a statement. A kind outside Kinds() must stop there. A null
// `error` is allowed and drops the message.
bool validKind(const QString& kind, QString* error)
{
    if (Kinds().contains(kind))
        return true;
    if (error)
        *error = QStringLiteral("保险类型“%1”不存在").arg(kind);
    return false;
}

// Drops empty ids and repeats and keeps the first occurrence's place: "7", "", "3", "7" gives "7",
// "3". The order matters to lackingInsurance, which names persons in list order, and the reduced
// size decides between bound values and the id table.
QStringList uniquePersons(const QStringList& prsIds)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& id : prsIds)
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            out << id;
        }
    return out;
}

// The rows that keep a person out of a writer's insert: a row of the person
// in `table` for the month (bound first in `values`) that meets
// `kindCondition` on c ("c.InsureType=?" or "coalesce(c.InsureType,'')=?",
// its value bound after the month).
struct RowsYet {
    QString table;
    QString kindCondition;
    SqlParams values;
};

// Up to this many persons are bound to a statement as they are: a
// row-by-row import writes one person at a time, and an id table would cost
// it five statements more each time.
constexpr int kBoundPersons = 50;

// The listed persons who have no row yet, for one statement at a time;
// indexed like the id table, as the server may probe it once per person.
const QString kFreshTable = QStringLiteral("cs_fresh_ids");

// Runs the insert-select for the listed persons who have no row yet: `sql`
// reads them as "p.PrsID in (%1)"; `params` are its bound values. The test
// of a row yet is a probe per person of the (PrsID, TheMonth) index, written
// inside a case: PostgreSQL turns a plain "not exists" into a join planned
// by the table's statistics, and in the middle of an import those know
// nothing of the rows the import has just written (a table analysed empty is
// taken for empty), so every person was compared with every row of the
// month written so far.
// For many persons on PostgreSQL the test runs before the insert, into a
// table of its own: inside the insert it scanned again, for every person,
// the pages the insert itself was adding to a table that had been empty.
bool execForPersons(const QString& sql, const SqlParams& params, const ChangePersons& persons, const RowsYet& yet,
                    QString* error)
{
    // No persons means nothing to write, which is a success. The exit has to come before in(),
    // whose empty result is read as a failure.
    if (persons.ids().isEmpty())
        return true;
    // The third argument puts a literal %1 back into the text, so the person column can be filled
    // in later: p.PrsID inside the insert, i.ID when the fresh table is filled. The multi-argument
    // arg() replaces in one pass and so leaves that new %1 alone.
    const QString probe =
        QStringLiteral("case when exists (select 1 from %1 c where c.PrsID=%3 and c.TheMonth=? and %2) then 0 else 1 end=1")
            .arg(yet.table, yet.kindCondition, QStringLiteral("%1"));
    // Bound values must follow the order of the marks in the final text: the select list, the
    // persons, then the row test. For two persons and kind A01, AddInsureChange ends up with
    // month, change type, P1, P2, month, A01.
    SqlParams all = params;
    // For a long list this call also writes the ids into kPersonTable, which the fresh-table
    // insert below reads, so it is needed even on the path that does not use `in` itself. It adds
    // nothing to `all` then.
    const QString in = persons.in(&all, error);
    if (in.isEmpty())
        return false;
    // a few persons, or SQLite, which probes by the index whatever the sizes
    // and reads what an insert-select reads from its own table before it
    // inserts: the test inside the insert
    if (!persons.inTable() || !IsPostgres())
        return ExecQuiet(sql.arg(in) + QStringLiteral(" and ") + probe.arg(QStringLiteral("p.PrsID")), all << yet.values,
                         error);
    // (emptied first, as a writer that failed may have left its persons in it)
    return persons.freshTable(error) && EmptyScratchTable(kFreshTable, error, &ExecStep) &&
           ExecQuiet(QStringLiteral("insert into %1 (ID) select i.ID from %2 i where ").arg(kFreshTable, kPersonTable) +
                         probe.arg(QStringLiteral("i.ID")),
                     yet.values, error) &&
           ExecStep(QStringLiteral("analyze ") + kFreshTable, {}, error) &&
           ExecQuiet(sql.arg(QStringLiteral("select f.ID from ") + kFreshTable + QStringLiteral(" f")), params, error);
}

// Gives a condition to append after a where clause that reads E_UnitPerson as p. A null flag
// counts as not insured. NoButReady and lackingInsurance split the uninsured between them: with
// both unit code and sub-type filled a person is ready, with either one empty he is lacking.
QString insuredCondition(Insured which, const QString& kind)
{
    switch (which) {
    case Insured::Any: return QString();
    case Insured::Yes: return QStringLiteral(" and coalesce(p.bool%1,'0')='1'").arg(kind);
    case Insured::No: return QStringLiteral(" and coalesce(p.bool%1,'0')<>'1'").arg(kind);
    case Insured::NoButReady:
        return QStringLiteral(" and coalesce(p.bool%1,'0')<>'1' and coalesce(p.Unit%1Code,'')<>'' and coalesce(p.%1SubType,'')<>''")
            .arg(kind);
    }
    // Reached for a value outside the enumerators; it then adds no condition, like Any.
    return QString();
}

// The persons of the list who are not insured in the kind and lack its unit
// code or sub-type: their names, in list order.
QStringList lackingInsurance(const ChangePersons& persons, const QString& kind, bool* ok)
{
    // An empty list gives an empty result with *ok true and no query. When the read fails, *ok is
    // false and the reason stays in the local `error`, so the caller has to supply its own text.
    const QStringList& ids = persons.ids();
    QHash<QString, QString> names;
    QString error;
    QSqlQuery q(Connection());
    SqlParams params;
    const QString in = ids.isEmpty() ? QString() : persons.in(&params, &error);
    *ok = ids.isEmpty() ||
          (!in.isEmpty() && OpenQuery(q,
                                      QStringLiteral("select p.PrsID,p.PrsName from E_UnitPerson p where p.PrsID in (%1) "
                                                     "and coalesce(p.bool%2,'0')<>'1' and (coalesce(p.Unit%2Code,'')='' or "
                                                     "coalesce(p.%2SubType,'')='')")
                                          .arg(in, kind),
                                      params, nullptr, true));
    // Rows arrive in whatever order the database returns them, so the names are collected by id
    // first and put into list order afterwards.
    while (*ok && !ids.isEmpty() && q.next())
        names.insert(q.value(0).toString(), q.value(1).toString());
    QStringList out;
    // Persons not found in `names` are insured, ready to be insured, or not in E_UnitPerson; they
    // are passed over.
    for (const QString& id : ids)
        if (names.contains(id))
            out << names.value(id);
    return out;
}

// First check of the tab commands, made before a transaction is opened. Unlike validKind it writes
// through `error` without testing it, so the pointer must not be null.
bool monthAndUnitOk(const QString& unitId, const QString& month, QString* error)
{
    if (unitId.isEmpty()) {
        *error = kSelectUnit;
        return false;
    }
    if (!IsMonthStr(month)) {
        *error = kBadMonth;
        return false;
    }
    return true;
}

// The editable columns of each tab; the grids' field names map onto them.
const QStringList& editableColumns(ChangeTab tab)
{
    // The lists are static because the function returns a reference to them. WriteChangeRow takes
    // its column names from here, so a column added to a list becomes writable and also needs a
    // fitting branch there.
    static const QStringList none;
    static const QStringList insure = {QStringLiteral("InsureSubType"), QStringLiteral("InsureBasic"),
                                       QStringLiteral("InsureUnitRate"), QStringLiteral("InsurePrsRate")};
    // Built from `insure`, so it has to stay below it.
    static const QStringList backPay = insure + QStringList{QStringLiteral("InsureBKArea"), QStringLiteral("InsureBKMonth")};
    static const QStringList basic = {QStringLiteral("InsureBasic"), QStringLiteral("InsureUnitRate"),
                                      QStringLiteral("InsurePrsRate")};
    switch (tab) {
    // With no editable columns, WriteChangeRow collects nothing to set for this tab and returns
    // Done without an update.
    case ChangeTab::Person: return none;
    case ChangeTab::Insure: return insure;
    case ChangeTab::BackPay: return backPay;
    case ChangeTab::Basic: return basic;
    }
    return none;
}

// Reads the list stamp of one row. The return value only tells whether the read worked; a row that
// is gone gives true with *exists false and an empty stamp. A null WageListID is read as empty, so
// callers need a single test for "not stamped".
bool readStamp(ChangeTab tab, const QString& id, QString* stamp, bool* exists, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select coalesce(WageListID,'') from %1 where ID=?").arg(TableOf(tab)), {id.toLongLong()},
                   error, true))
        return false;
    *exists = q.next();
    *stamp = *exists ? q.value(0).toString() : QString();
    return true;
}

}  // namespace change_register


namespace change_register {
// The list whose persons the id table holds now: one table serves every
// list, so a list writes it again when another has written it since.
thread_local const ChangePersons* t_inIdTable = nullptr;
}  // namespace change_register

// Cleans the ids once, so that the other members can rely on m_ids holding no empty and no
// repeated id.
ChangePersons::ChangePersons(const QStringList& prsIds) : m_ids(change_register::uniquePersons(prsIds)) {}

ChangePersons::ChangePersons(std::initializer_list<QString> prsIds) : ChangePersons(QStringList(prsIds)) {}

// Clears what this list left in the scratch tables. Each table has its own condition, because a
// list may have made the fresh table and since lost the id table to another list.
ChangePersons::~ChangePersons()
{
    // emptied before the caller's transaction ends, so that the kept tables
    // do not grow; a failure here is the transaction's own, told by it
    QString ignored;
    // m_freshMade is set only after the table and its index were made, so a short list, which does
    // not need them, runs no statement here.
    if (m_freshMade)
        EmptyScratchTable(change_register::kFreshTable, &ignored, &ExecQuiet);
    // Another list may have written the id table since; emptying it now would take away that
    // list's persons.
    if (change_register::t_inIdTable != this)
        return;
    // Cleared before the table is emptied, so that no later object at the same address can be
    // taken for the owner of its contents.
    change_register::t_inIdTable = nullptr;
    EmptyScratchTable(change_register::kPersonTable, &ignored, &ExecQuiet);
}

// The limit itself still binds: 50 persons are bound, 51 go through the table. The count is taken
// after repeats were removed, so 60 picked ids with 15 repeats are 45 and are bound.
bool ChangePersons::inTable() const { return m_ids.size() > change_register::kBoundPersons; }

// Returns the text that goes between the brackets of "in (...)". A short list appends its ids to
// `params` at this moment, so the caller must already have added the values of all earlier marks
// and add the later ones afterwards. A long list returns a subselect and leaves `params` as it
// was. An empty text from the table path means failure, with the reason in `error`.
QString ChangePersons::in(SqlParams* params, QString* error) const
{
    if (!inTable()) {
        for (const QString& id : m_ids)
            *params << id;
        return BoundMarks(m_ids.size());
    }
    return inIdTable(error) ? QStringLiteral("select i.ID from ") + change_register::kPersonTable + QStringLiteral(" i")
                            : QString();
}

// Makes sure kPersonTable holds exactly this list. Repeated calls cost nothing as long as no other
// list has written the table in between.
bool ChangePersons::inIdTable(QString* error) const
{
    if (change_register::t_inIdTable == this)
        return true;
    // Forgotten before the write: if the write fails halfway, the contents belong to no list, and
    // the next user must write them again.
    change_register::t_inIdTable = nullptr;
    if (!idtable::Write(change_register::kPersonTable, m_ids, error))
        return false;
    // Set only after a successful write, since the shortcut at the top trusts this pointer without
    // looking into the table.
    change_register::t_inIdTable = this;
    return true;
}

// Creates the scratch table and its index once per list. After a failure m_freshMade stays false,
// so a later call tries again and the destructor leaves the table alone.
bool ChangePersons::freshTable(QString* error) const
{
    if (!m_freshMade)
        m_freshMade =
            OpenScratchTable(change_register::kFreshTable, QStringLiteral("ID varchar(50)"), error, &ExecStep) &&
            ExecStep(QStringLiteral("create index if not exists %1_id on %1 (ID)").arg(change_register::kFreshTable), {},
                     error);
    return m_freshMade;
}

// Person and Insure rows share one table and are told apart by InsureType: empty or null for a
// person row, a kind such as A01 for an insurance row. Code that works on the table by tab has to
// add that condition itself.
QString TableOf(ChangeTab tab)
{
    switch (tab) {
    case ChangeTab::Person:
    case ChangeTab::Insure: return QStringLiteral("B_WagePrsChange");
    case ChangeTab::BackPay: return QStringLiteral("B_WageBKChange");
    case ChangeTab::Basic: return QStringLiteral("B_WageChangeBasic");
    }
    return QString();
}

// Serves as the list of permitted kinds and as the source of column and table names. A further
// entry therefore needs its own columns in E_UnitPerson, its own B_ tables for CarryOver, and a
// further mark in PickerSearchStatement, where the six code columns are written out.
const QStringList& Kinds()
{
    static const QStringList kinds = {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                      QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};
    return kinds;
}

// Puts the reason on a second line. Some callers pass an empty reason when a read failed without
// text, and the message then ends after its first sentence, which promises that nothing was
// changed; so call it after the work was rolled back or not begun.
QString FailedText(const QString& action, const QString& reason)
{
    QString text = action + QStringLiteral("失败，本次操作未做任何修改！");
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

// The key holds the month but no client, so writers of the same month wait for each other across
// all clients. AddPicked and CarryOver take it after the locks of the client lists; another writer
// should keep that order, as the opposite one can deadlock.
QString ChangeMonthLock(const QString& month)
{
    return QStringLiteral("crewshift-changes:") + month;
}

QString LacksInsuranceText(const QString& prsName)
{
    return prsName + QStringLiteral(" 没有指定要参保的保险库号或保险类型，请在人员台帐管理中修改后继续！");
}

// ---- lists ----

SqlFragment UnitListStatement(const QString& nameText, bool searched, const QString& oprCode, bool admin)
{
    SqlFragment s;
    s.sql = QStringLiteral("select unitid,unitname from e_unitinfo where ");
    // The two modes test different state columns, so a searched list is not simply a narrower form
    // of the plain one.
    if (searched) {
        s.sql += QStringLiteral("UnitIntState=?");
        s.params << 2;
    } else {
        s.sql += QStringLiteral("UnitState=?");
        s.params << UnitStateNormal;
    }
    // The name filter applies in both modes. Each value is appended right after its mark is
    // written, which keeps text and parameters in step when the optional part below is left out.
    s.sql += QStringLiteral(" and unitname like ?") + LikeEscapeClause();
    s.params << LikeText(nameText, LikeMatch::Infix);
    // An administrator sees the units of every operator; others see those whose chargeby is their
    // own code.
    if (!admin) {
        s.sql += QStringLiteral(" and chargeby=?");
        s.params << oprCode;
    }
    s.sql += QStringLiteral(" order by unitname");
    return s;
}

// Reads one tab's rows for a client and month in the order of their IDs. The column lists differ
// by tab: back payments add the period and its month count, base changes add the old base in
// FromBasic.
SqlFragment ChangeRowsStatement(ChangeTab tab, const QString& unitId, const QString& month, const QString& kind)
{
    SqlFragment s;
    switch (tab) {
    case ChangeTab::Person:
    case ChangeTab::Insure:
        s.sql = QStringLiteral("select ID,UnitID,TheMonth,WageMonth,WageListID,PrsID,PrsName,Sex,PrsCode,SubUnitName,"
                               "ChangeType,InsureType,InsureSubType,InsureBasic,InsureFixed,InsureUnitRate,InsurePrsRate,"
                               "CreateUnitRate from B_WagePrsChange");
        break;
    case ChangeTab::BackPay:
        s.sql = QStringLiteral("select ID,UnitID,TheMonth,WageMonth,WageListID,PrsID,PrsName,Sex,PrsCode,SubUnitName,"
                               "ChangeType,InsureType,InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,CreateUnitRate,"
                               "InsureBKArea,InsureBKMonth from B_WageBKChange");
        break;
    case ChangeTab::Basic:
        s.sql = QStringLiteral("select ID,UnitID,TheMonth,WageMonth,WageListID,PrsID,PrsName,Sex,PrsCode,SubUnitName,"
                               "ChangeType,InsureType,InsureSubType,FromBasic,InsureBasic,InsureFixed,InsureUnitRate,"
                               "InsurePrsRate,CreateUnitRate from B_WageChangeBasic");
        break;
    }
    // Person rows may hold an empty or a null InsureType; coalesce lets one comparison find both.
    // For the Person tab the `kind` argument is ignored.
    s.sql += QStringLiteral(" where TheMonth=? and UnitID=? and coalesce(InsureType,'')=? order by ID");
    s.params << month << unitId << (tab == ChangeTab::Person ? QStringLiteral("") : kind);   // '' is bound as text, not NULL
    return s;
}

// One column list for all picker statements, so that their results have the same shape. The order
// is part of the result: flags of all kinds, then person codes, then bases, then unit code and
// sub-type in pairs (UnitA01Code, A01SubType, UnitA02Code and so on). Code that reads by position
// depends on it.
QString PickerColumns()
{
    QStringList cols = {QStringLiteral("ID"), QStringLiteral("UnitID"), QStringLiteral("Selected"),
                        QStringLiteral("PrsState"), QStringLiteral("PrsID"), QStringLiteral("PrsName"),
                        QStringLiteral("PrsCode"), QStringLiteral("Sex"), QStringLiteral("PrsType")};
    for (const QString& k : Kinds())
        cols << QStringLiteral("bool") + k;
    for (const QString& k : Kinds())
        cols << QStringLiteral("Prs%1Code").arg(k);
    for (const QString& k : Kinds())
        cols << k + QStringLiteral("Basic");
    for (const QString& k : Kinds())
        cols << QStringLiteral("Unit%1Code").arg(k) << k + QStringLiteral("SubType");
    cols << QStringLiteral("ContractBoolCheck") << QStringLiteral("MediBookState") << QStringLiteral("AgedBookState")
         << QStringLiteral("UnitName") << QStringLiteral("SubUnitName") << QStringLiteral("DeptName")
         << QStringLiteral("Duty") << QStringLiteral("ContractStopDate") << QStringLiteral("SendDate")
         << QStringLiteral("ContractType") << QStringLiteral("ContractBeginDate") << QStringLiteral("ContractEndDate")
         << QStringLiteral("BankName") << QStringLiteral("BankAccount") << QStringLiteral("Nation")
         << QStringLiteral("PrsStatus") << QStringLiteral("Laborform") << QStringLiteral("Birthday")
         << QStringLiteral("ArchCode") << QStringLiteral("ArchNeed") << QStringLiteral("ArchType")
         << QStringLiteral("HKKind") << QStringLiteral("HKAddress") << QStringLiteral("boolMarry")
         << QStringLiteral("boolChild") << QStringLiteral("JYSYZH") << QStringLiteral("LDSCH")
         << QStringLiteral("WorkStation") << QStringLiteral("WorkDate") << QStringLiteral("PolityVisage")
         << QStringLiteral("HighestEdu") << QStringLiteral("GraduteDate") << QStringLiteral("GraduteSchool")
         << QStringLiteral("SpecName") << QStringLiteral("HomeAddress") << QStringLiteral("HomePhone")
         << QStringLiteral("UnitPrsID") << QStringLiteral("Native") << QStringLiteral("Mobile")
         << QStringLiteral("Remark") << QStringLiteral("ChildRegDate") << QStringLiteral("ChildDate")
         << QStringLiteral("ByTime") << QStringLiteral("ByOprName");
    return cols.join(QLatin1Char(','));
}

// Filters on PrsIntState, while PickerUnitPersons filters on prsstate, so the two can list
// different persons for the same unit.
SqlFragment PickerFirstList(const QString& unitId)
{
    return {QStringLiteral("select ") + PickerColumns() + QStringLiteral(" from e_unitperson where UnitID=? and PrsIntState=?"),
            {unitId, 2}};
}

// ---- back-payment period ----

bool ParsePeriod(const QString& period, std::optional<int>* months)
{
    // Cleared first, so that a count from an earlier call cannot survive. True with `months` unset
    // means a valid period without a count: an empty text, or a single month such as "202401".
    // Only a range sets it.
    months->reset();
    if (period.isEmpty())
        return true;
    const QStringList parts = period.split(QLatin1Char('-'));
    if (parts.size() == 1)
        return parts[0].size() == 6 && IsMonthStr(parts[0]);
    // Both ends have six characters, so comparing them as text puts them in time order:
    // "202311-202402" passes this test, "202402-202311" is refused. Equal ends are allowed.
    if (parts.size() != 2 || parts[0].size() != 6 || parts[1].size() != 6 || !IsMonthStr(parts[0]) ||
        !IsMonthStr(parts[1]) || parts[0] > parts[1])
        return false;
    *months = MonthCount(parts[0], parts[1]).toInt();
    return true;
}

// ---- row writers ----

bool AddPersonChange(const QString& month, const ChangePersons& persons, const QString& changeType, QString* error)
{
    // The empty InsureType marks the row as a person row. The casts give the bound values a
    // definite type, which a bare mark in a select list does not have.
    const QString sql = QStringLiteral(
        "insert into B_WagePrsChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,InsureType,ChangeType) "
        "select p.UnitID,cast(? as varchar(6)),p.PrsID,p.Sex,p.PrsName,p.PrsCode,p.SubUnitName,'',cast(? as varchar(20)) "
        "from E_UnitPerson p where p.PrsID in (%1)");
    // ChangeType is not part of the test: a person who already has a person row for the month gets
    // no second one, whatever change it records.
    return change_register::execForPersons(
        sql, {month, changeType}, persons,
        {QStringLiteral("B_WagePrsChange"), QStringLiteral("coalesce(c.InsureType,'')=''"), {month}}, error);
}

bool AddInsureChange(const QString& month, const ChangePersons& persons, const QString& changeType, const QString& kind,
                     QString* error, Insured which)
{
    // Must come before the statement is built, as `kind` is written into its column names.
    if (!change_register::validKind(kind, error))
        return false;
    // Copies the person's current insurance values into the row, so later changes in E_UnitPerson
    // do not alter it. For kind A01, %2SubType becomes p.A01SubType. The first argument of arg()
    // puts %1 back, which execForPersons fills with the persons.
    const QString sql =
        QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,InsureType,"
                       "ChangeType,InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,InsureFixed) "
                       "select p.UnitID,cast(? as varchar(6)),p.PrsID,p.Sex,p.PrsName,p.PrsCode,p.SubUnitName,'%2',"
                       "cast(? as varchar(20)),p.%2SubType,p.%2Basic,p.%2UnitRate,p.%2PrsRate,p.%2Fixed "
                       "from E_UnitPerson p where p.PrsID in (%1)")
            .arg(QStringLiteral("%1"), kind) +
        change_register::insuredCondition(which, kind);
    // The test looks at month and kind and not at ChangeType. A person with a removal row for A01
    // therefore gets no addition row for A01 in the same month, and the reverse.
    return change_register::execForPersons(sql, {month, changeType}, persons,
                                           {QStringLiteral("B_WagePrsChange"), QStringLiteral("c.InsureType=?"), {month, kind}},
                                           error);
}

bool AddBackPayChange(const QString& month, const ChangePersons& persons, const QString& period, const QString& kind,
                      QString* error)
{
    if (!change_register::validKind(kind, error))
        return false;
    std::optional<int> months;
    // A malformed period is refused before anything is written. Callers that have no period yet
    // pass an empty text, which is valid.
    if (!ParsePeriod(period, &months)) {
        if (error)
            *error = kBadPeriod;
        return false;
    }
    const QString sql =
        QStringLiteral("insert into B_WageBKChange (UnitID,TheMonth,InsureSubType,InsureBasic,InsureUnitRate,"
                       "InsurePrsRate,InsureBKArea,InsureBKMonth,PrsID,PrsCode,Sex,PrsName,InsureType,ChangeType) "
                       "select p.UnitID,cast(? as varchar(6)),p.%2SubType,p.%2Basic,p.%2UnitRate,p.%2PrsRate,"
                       "cast(? as varchar(50)),cast(? as integer),p.PrsID,p.PrsCode,p.Sex,p.PrsName,'%2','补缴' "
                       "from E_UnitPerson p where p.PrsID in (%1)")
            .arg(QStringLiteral("%1"), kind);
    // The values follow the marks in the select list: month, period, month count. An empty period
    // or a single month has no count and is stored as 1.
    return change_register::execForPersons(sql, {month, period, months.value_or(1)}, persons,
                                           {QStringLiteral("B_WageBKChange"), QStringLiteral("c.InsureType=?"), {month, kind}},
                                           error);
}

bool AddBasicChange(const QString& month, const ChangePersons& persons, const std::optional<Decimal>& newBasic,
                    const QString& kind, QString* error)
{
    if (!change_register::validKind(kind, error))
        return false;
    // a person without a base of the kind changes from none to 0
    const QString newBase =
        newBasic ? QStringLiteral("cast(? as numeric(18,2))") : QStringLiteral("coalesce(p.%1Basic,0)").arg(kind);
    // FromBasic takes the base the person has now and InsureBasic the new one. With a base of 4000
    // and newBasic 5000 the row says 4000 to 5000; without newBasic both are 4000, and a null base
    // gives null to 0.
    const QString sql =
        QStringLiteral("insert into B_WageChangeBasic (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,InsureType,"
                       "ChangeType,InsureSubType,FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate,InsureFixed) "
                       "select p.UnitID,cast(? as varchar(6)),p.PrsID,p.Sex,p.PrsName,p.PrsCode,p.SubUnitName,'%2',"
                       "'基数变更',p.%2SubType,p.%2Basic,%3,p.%2UnitRate,p.%2PrsRate,p.%2Fixed "
                       "from E_UnitPerson p where p.PrsID in (%1)")
            .arg(QStringLiteral("%1"), kind, newBase);
    SqlParams params{month};
    // The mark for the new base is in the text only when a base was given, so its value may be
    // bound only then. It follows the month, as its mark does.
    if (newBasic)
        params << newBasic->toVariant();
    return change_register::execForPersons(
        sql, params, persons, {QStringLiteral("B_WageChangeBasic"), QStringLiteral("coalesce(c.InsureType,'')=?"), {month, kind}},
        error);
}

// ---- the tabs' commands ----

AddOutcome AddPicked(ChangeTab tab, const QString& unitId, const QString& month, const QString& kind,
                     const QStringList& prsIds)
{
    // Checks its input, locks, rechecks who belongs to which client, writes and commits. Each exit
    // before the end leaves `ok` unset, and those with an error leave its text in `out.error`.
    AddOutcome out;
    if (!change_register::monthAndUnitOk(unitId, month, &out.error))
        return out;
    // The Person tab writes every kind itself and takes no notice of `kind`, so it may be anything
    // there.
    if (tab != ChangeTab::Person && !change_register::validKind(kind, &out.error))
        return out;
    // Nothing picked is a success and needs neither transaction nor locks.
    if (prsIds.isEmpty()) {
        out.ok = true;
        return out;
    }
    // Declared before `persons`, so that the list is destroyed first and its scratch tables are
    // emptied while the guard still exists.
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        out.error = FailedText(QStringLiteral("添加"), LastTransactionError());
        return out;
    }
    QString why;
    // One list serves all statements below, so a long selection is written to the id table once
    // and reused.
    const ChangePersons persons(prsIds);
    // The lists first: a list's import takes the month's change rows over,
    // its calculation and deletion write them. A picked person may stand
    // under another client than the chosen one, and his rows are written
    // under his own client: the lists of every such client are taken too.
    const auto listKeys = [&](QStringList* keys) {
        // Called twice, before the locks to learn which to take and after them to see whether the
        // answer still holds. If the query fails, `why` stays as it was, possibly empty.
        SqlParams params;
        const QString in = persons.in(&params, &why);
        QSqlQuery q(Connection());
        if (in.isEmpty()
            || !OpenQuery(q, QStringLiteral("select distinct UnitID from E_UnitPerson where PrsID in (%1)").arg(in), params))
            return false;
        while (q.next())
            keys->append(ledger::ClientListsKey(q.value(0).toString()));
        return true;
    };
    // The chosen client is locked even when none of the picked persons stands under it.
    QStringList keys{ledger::ClientListsKey(unitId)};
    QStringList held;
    // The order counts: client lists, then month, as in CarryOver. Only the second read, made with
    // the locks held, shows whether the set of clients is still the right one.
    if (!listKeys(&keys) || !LockSteps(keys, &why) || !LockStep(ChangeMonthLock(month), &why) || !listKeys(&held)) {
        tx.rollback();
        out.error = FailedText(QStringLiteral("添加"), why);
        return out;
    }
    // a person moved to a further client while the keys were taken
    for (const QString& k : held)
        if (!keys.contains(k)) {
            tx.rollback();
            out.error = kStepConflictMessage;
            return out;
        }
    bool ok = true;
    switch (tab) {
    case ChangeTab::Person:
        // A removal under this tab also removes the person from each kind he is insured in. The
        // loop stops at the first failure, which keeps its reason in `why`.
        ok = AddPersonChange(month, persons, kChangeRemove, &why);
        for (int i = 0; ok && i < Kinds().size(); ++i)
            ok = AddInsureChange(month, persons, kChangeRemove, Kinds()[i], &why, Insured::Yes);
        break;
    case ChangeTab::Insure:
        // Insured persons get a removal row, uninsured ones with unit code and sub-type an
        // addition row. The inserts do not change the insured flags, so nobody moves from one
        // group to the other between the two calls.
        ok = AddInsureChange(month, persons, kChangeRemove, kind, &why, Insured::Yes) &&
             AddInsureChange(month, persons, kChangeAdd, kind, &why, Insured::NoButReady);
        if (ok)
            out.lacking = change_register::lackingInsurance(persons, kind, &ok);
        // lackingInsurance keeps its reason to itself, so a text is set here; the reason of a
        // failed insert is left as it is.
        if (!ok && why.isEmpty())
            why = QStringLiteral("人员读取失败");
        break;
    // The period is left empty for later entry in the grid; until then the row counts one month.
    case ChangeTab::BackPay: ok = AddBackPayChange(month, persons, QStringLiteral(""), kind, &why); break;
    // Without a new base the row starts with old and new base equal, and the user then types the
    // new one into InsureBasic.
    case ChangeTab::Basic: ok = AddBasicChange(month, persons, std::nullopt, kind, &why); break;
    }
    // Persons without the needed insurance data do not make the command fail: the rows of the
    // others are committed and the names are returned in `lacking`.
    if (!ok || !tx.commit()) {
        tx.rollback();
        out.lacking.clear();
        // If `ok` is still true, the writes went through and the commit failed, so the reason has
        // to come from the transaction. On failure the names are dropped as well, since they would
        // describe work that was undone.
        out.error = FailedText(QStringLiteral("添加"), ok ? LastTransactionError() : why);
        return out;
    }
    out.ok = true;
    return out;
}

// Looks the row up by client and month as well as ID, so an ID from another client or month does
// not match. readStamp goes by ID alone.
QString StampOf(ChangeTab tab, const QString& unitId, const QString& month, const QString& id)
{
    return GetFieldValue(QStringLiteral("select WageListID from %1 where UnitID=? and TheMonth=? and ID=?").arg(TableOf(tab)),
                         {unitId, month, id.toLongLong()}, QString());
}

// Deletes a row unless a list has stamped it. A row that no longer exists counts as Done, since
// the result is what the caller asked for.
WriteResult DeleteChange(ChangeTab tab, const QString& id, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "DeleteChange");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        *error = LastTransactionError();
        return WriteResult::Failed;
    }
    QString stamp;
    bool exists = false;
    if (!change_register::readStamp(tab, id, &stamp, &exists, error))
        return WriteResult::Failed;
    // Settled before the delete, so that the usual refusal needs no write at all.
    if (!stamp.isEmpty())
        return WriteResult::Stamped;
    // The condition repeats the stamp test because a list may take the row between the read and
    // the delete. The delete then matches nothing and reports no error; the second read finds the
    // row still there, which is how this case is recognised.
    if (!ExecQuiet(QStringLiteral("delete from %1 where ID=? and coalesce(WageListID,'')=''").arg(TableOf(tab)),
                   {id.toLongLong()}, error) ||
        !change_register::readStamp(tab, id, &stamp, &exists, error))
        return WriteResult::Failed;
    if (exists) {   // stamped meanwhile
        tx.rollback();
        return WriteResult::Stamped;
    }
    if (!tx.commit()) {
        *error = LastTransactionError();
        return WriteResult::Failed;
    }
    return WriteResult::Done;
}

// Checks all fields first, then the row's state, then updates. A bad value therefore stops the
// whole edit, and no part of it is written.
WriteResult WriteChangeRow(ChangeTab tab, const QString& id, const QHash<QString, QString>& fields, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "WriteChangeRow");
    const QStringList& allowed = change_register::editableColumns(tab);
    QStringList sets;
    SqlParams params;
    std::optional<int> periodMonths;
    bool monthsEdited = false;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        // Field names match without regard to case, but the spelling put into the SQL is the one
        // from the tab's list. Fields the tab does not allow are skipped without an error.
        const auto col = std::find_if(allowed.cbegin(), allowed.cend(),
                                      [&](const QString& c) { return c.compare(it.key(), Qt::CaseInsensitive) == 0; });
        if (col == allowed.cend())
            continue;
        const QString& value = it.value();
        if (*col == QLatin1String("InsureBKArea")) {
            // The count goes into periodMonths and is used after the loop, because a typed month
            // count may still come up: the hash gives its fields in no fixed order.
            if (!ParsePeriod(value.trimmed(), &periodMonths))
                return WriteResult::BadPeriod;
            sets << QStringLiteral("InsureBKArea=?");
            params << value.trimmed();
        } else if (*col == QLatin1String("InsureBKMonth")) {
            // a whole number of months, 0 or more, within the column's range
            const QString t = value.trimmed();
            const Decimal d = ParsePlainNumber(t);
            const bool whole = d.isValid() && !d.isNegative() && d.rounded(0) == d &&
                               d <= Decimal::fromInt(std::numeric_limits<int>::max());
            const qlonglong months = whole ? d.toString(0).toLongLong() : 0;
            // An empty text is allowed and stores null. A value such as "2.5" or "-1" fails the
            // test above and is refused with a message.
            if (!t.isEmpty() && !whole) {
                *error = QStringLiteral("补交月数“%1”应为不小于0的整数").arg(t);
                return WriteResult::Failed;
            }
            // Remembers that the user gave a count, even an empty one, so that the count worked
            // out from the period does not replace it.
            monthsEdited = true;
            sets << QStringLiteral("InsureBKMonth=cast(? as integer)");
            params << (t.isEmpty() ? QVariant() : QVariant(int(months)));
        } else if (*col == QLatin1String("InsureSubType")) {
            sets << QStringLiteral("InsureSubType=?");
            params << value;
        } else if (*col == QLatin1String("InsureBasic") && !value.trimmed().isEmpty()) {
            // a base as the sheets take it: typed digits within the program's limit
            Decimal d;
            if (const QString why = sheet_import::baseProblem(value, &d); !why.isEmpty()) {
                *error = QStringLiteral("%1“%2”%3")
                             .arg(tab == ChangeTab::Basic ? QStringLiteral("调整后基数") : QStringLiteral("基数"),
                                  value.trimmed(), why);
                return WriteResult::Failed;
            }
            sets << QStringLiteral("InsureBasic=cast(? as numeric(18,4))");
            params << d.toVariant();
        } else {
            // a rate (a percentage) as typed: digits, not below 0, at most 100
            const QString t = value.trimmed();
            // An empty InsureBasic also ends up here, as its own branch takes non-empty text only.
            // It skips the checks and stores null, like an empty rate, so the message below needs
            // to name just the two rates.
            const Decimal d = ParseTypedAmount(t, true);
            const QString why = t.isEmpty() ? QString() : !d.isValid() ? QStringLiteral("不是有效的数字") : RateValueProblem(d);
            if (!why.isEmpty()) {
                *error = QStringLiteral("%1“%2”%3")
                             .arg(*col == QLatin1String("InsureUnitRate") ? QStringLiteral("单位比例") : QStringLiteral("个人比例"),
                                  t, why);
                return WriteResult::Failed;
            }
            sets << *col + QStringLiteral("=cast(? as numeric(18,4))");
            params << (t.isEmpty() ? QVariant() : d.toVariant());
        }
    }
    // A new period range brings its month count along unless the user edited the count. A single
    // month or an empty period gives no count, and the stored one then stays as it is.
    if (periodMonths && !monthsEdited) {
        sets << QStringLiteral("InsureBKMonth=cast(? as integer)");
        params << *periodMonths;
    }
    QString stamp;
    bool exists = false;
    if (!change_register::readStamp(tab, id, &stamp, &exists, error))
        return WriteResult::Failed;
    // The stamp is tested before anything else about the row, so a stamped row is refused even
    // when the edit holds nothing to write.
    if (!stamp.isEmpty())
        return WriteResult::Stamped;
    // A row that is gone, or an edit with no permitted field, ends as Done without an update.
    if (!exists || sets.isEmpty())
        return WriteResult::Done;
    // Rows that take a person out of an insurance kind cannot be edited on this tab. The check
    // needs the row itself, so it comes after the test that it exists.
    if (tab == ChangeTab::Insure &&
        GetFieldValue(QStringLiteral("select ChangeType from B_WagePrsChange where ID=?"), {id.toLongLong()}, QString()) ==
            kChangeRemove)
        return WriteResult::RemovalRow;
    // The ID is bound last because its mark stands after the whole set list. Every branch of the
    // loop adds one entry to `sets` and one to `params`, which keeps the two aligned.
    params << id.toLongLong();
    if (!ExecQuiet(QStringLiteral("update %1 set %2 where ID=? and coalesce(WageListID,'')=''")
                       .arg(TableOf(tab), sets.join(QLatin1Char(','))),
                   params, error) ||
        !change_register::readStamp(tab, id, &stamp, &exists, error))
        return WriteResult::Failed;
    // The update skips a row that was stamped after the first read and reports no error for it.
    // The stamp read again afterwards tells the caller about it.
    return stamp.isEmpty() ? WriteResult::Done : WriteResult::Stamped;
}

// Turns a result into the text for the user; an empty text means there is nothing to refuse.
// `reason` is used for Failed alone, the other results explain themselves.
QString WriteRefusalText(WriteResult result, const QString& reason)
{
    switch (result) {
    case WriteResult::Done: return QString();
    case WriteResult::Stamped: return kStampedEdit;
    case WriteResult::RemovalRow: return QStringLiteral("减少的记录不能修改！");
    case WriteResult::BadPeriod: return kBadPeriod;
    case WriteResult::Failed: return FailedText(QStringLiteral("保存"), reason);
    }
    return QString();
}

// ---- carry-overs ----

CarryOutcome CarryOver(CarryFrom from, const QString& unitId, const QString& month)
{
    // Copies last month's rows of the client, for every kind, from the per-kind tables into this
    // month's change tables. It runs in one transaction, so either all kinds are carried over or
    // none.
    CarryOutcome out;
    if (!change_register::monthAndUnitOk(unitId, month, &out.error))
        return out;
    const QString last = IncMonthStr(month, -1);
    const bool open = from == CarryFrom::Unprocessed;
    // the conditions on last month's rows, from code only
    const QString doneFlag = open ? QStringLiteral(" and coalesce(a.boolDo,'0')='0'")
                                  : QStringLiteral(" and coalesce(a.boolEffect,'0')='0' and coalesce(a.boolDo,'0')='1'");
    // The per-kind person changes are marked in boolDo, back payments and base changes in
    // boolSubmit, hence two conditions. Unprocessed takes rows whose flag is 0 or null; the other
    // choice takes rows whose flag is 1 and whose boolEffect is not yet set.
    const QString submitFlag = open ? QStringLiteral(" and coalesce(a.boolSubmit,'0')='0'")
                                    : QStringLiteral(" and coalesce(a.boolEffect,'0')='0' and coalesce(a.boolSubmit,'0')='1'");
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        out.error = FailedText(QStringLiteral("调入"), LastTransactionError());
        return out;
    }
    QString why;
    // Same order as in AddPicked, client lists before month, so that the two commands cannot block
    // each other by each holding the lock the other wants.
    if (!ledger::LockClientLists(unitId, &why) || !LockStep(ChangeMonthLock(month), &why)) {
        tx.rollback();
        out.error = FailedText(QStringLiteral("调入"), why);
        return out;
    }
    bool ok = true;
    bool found = false;
    // Notes whether last month has any row that meets the condition, apart from whether the insert
    // then adds one. If all such rows were carried over before, `found` is still true and nothing
    // is added.
    const auto test = [&](const QString& table, const QString& cond, const SqlParams& extra) {
        if (!ok)
            return;
        bool readOk = true;
        SqlParams params{unitId, last};
        params += extra;
        const QVariant v = GetValue(QStringLiteral("select a.ID from %1 a where a.UnitID=? and a.TheMonth=?").arg(table) + cond,
                                    params, &readOk);
        if (!readOk) {
            ok = false;
            why = QStringLiteral("上月变动读取失败");
        } else if (v.isValid()) {
            found = true;
        }
    };
    // Does nothing after a failure, so the loop below needs no test after each step and `why`
    // keeps the first reason.
    const auto run = [&](const QString& sql, const SqlParams& params) {
        if (ok)
            ok = ExecQuiet(sql, params, &why);
    };
    for (const QString& k : Kinds()) {
        const QString prsChange = QStringLiteral("B_%1PrsChange").arg(k);
        const QString monthBK = QStringLiteral("B_%1MonthBK").arg(k);
        const QString changeBasic = QStringLiteral("B_%1MonthChangeBasic").arg(k);
        for (const QString& type : {kChangeAdd, kChangeRemove}) {
            const QString cond = doneFlag + QStringLiteral(" and a.AddDelType=?");
            test(prsChange, cond, {type});
            // The values follow the marks: new month; client and last month; type from `cond`;
            // then client, month, type and kind for the rows already there. Null PrsIDs are kept
            // out of the subselect because a single null in a "not in" list makes the test true
            // for no row. Unlike in AddInsureChange, ChangeType is part of the test, so an
            // addition row does not hold back a removal.
            run(QStringLiteral("insert into B_WagePrsChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                               "InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,InsureType) "
                               "select a.UnitID,cast(? as varchar(6)),a.PrsID,a.Sex,a.PrsName,a.PrsCode,a.SubUnitName,"
                               "a.InsureSubType,a.WageBasic,a.UnitRate,a.PrsRate,a.AddDelType,'%1' from %2 a "
                               "where a.UnitID=? and a.TheMonth=?")
                        .arg(k, prsChange) +
                    cond +
                    QStringLiteral(" and a.PrsID not in (select c.PrsID from B_WagePrsChange c where c.UnitID=? and "
                                   "c.TheMonth=? and c.ChangeType=? and c.InsureType=? and c.PrsID is not null)"),
                {month, unitId, last, type, unitId, month, type, k});
            // Placed under one of the two types so that the back payments run once per kind.
            if (type == kChangeAdd) {
                // back payments follow the additions
                test(monthBK, submitFlag, {});
                // The period and month count are copied as they stand in last month's row, without
                // ParsePeriod. A person who already has a back payment of this kind this month is
                // left out.
                run(QStringLiteral("insert into B_WageBKChange (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                                   "InsureSubType,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,InsureType,"
                                   "InsureBKArea,InsureBKMonth) "
                                   "select a.UnitID,cast(? as varchar(6)),a.PrsID,a.Sex,a.PrsName,a.PrsCode,a.SubUnitName,"
                                   "a.InsureSubType,a.InsureBasic,a.UnitRate,a.PrsRate,'补缴','%1',a.InsureMonth,"
                                   "a.MonthCounts from %2 a where a.UnitID=? and a.TheMonth=?")
                            .arg(k, monthBK) +
                        submitFlag +
                        QStringLiteral(" and a.PrsID not in (select c.PrsID from B_WageBKChange c where c.UnitID=? and "
                                       "c.TheMonth=? and c.InsureType=? and c.PrsID is not null)"),
                    {month, unitId, last, unitId, month, k});
            }
        }
        test(changeBasic, submitFlag, {});
        // Old and new base both come from last month's row, not from the person's present base as
        // in AddBasicChange.
        run(QStringLiteral("insert into B_WageChangeBasic (UnitID,TheMonth,PrsID,Sex,PrsName,PrsCode,SubUnitName,"
                           "InsureSubType,FromBasic,InsureBasic,InsureUnitRate,InsurePrsRate,ChangeType,InsureType) "
                           "select a.UnitID,cast(? as varchar(6)),a.PrsID,a.Sex,a.PrsName,a.PrsCode,a.SubUnitName,"
                           "a.InsureSubType,a.FromBasic,a.InsureBasic,a.UnitRate,a.PrsRate,'基数变更','%1' from %2 a "
                           "where a.UnitID=? and a.TheMonth=?")
                    .arg(k, changeBasic) +
                submitFlag +
                QStringLiteral(" and a.PrsID not in (select c.PrsID from B_WageChangeBasic c where c.UnitID=? and "
                               "c.TheMonth=? and c.InsureType=? and c.PrsID is not null)"),
            {month, unitId, last, unitId, month, k});
    }
    if (!ok || !tx.commit()) {
        tx.rollback();
        out.error = FailedText(QStringLiteral("调入"), ok ? LastTransactionError() : why);
        return out;
    }
    out.ok = true;
    // Success with `found` false means that last month held nothing to carry over, which the
    // caller can tell apart from a failure.
    out.found = found;
    return out;
}

// ---- the picker ----

bool PickerScoped(const QString& oprCode)
{
    // Any value other than "1" leaves the operator limited to his own units, so the wider view
    // needs the flag to be set explicitly.
    return GetFieldValue(QStringLiteral("select if_admin from a_operator where Opr_code=?"), {oprCode}, QString()) !=
           QLatin1String("1");
}

namespace change_register {
// Appends a condition that begins with "and", so the statement must already have a where clause
// and must not have its order by yet. Each call asks the database for the operator's flag.
void addPickerScope(SqlFragment& s, const QString& oprCode)
{
    if (!PickerScoped(oprCode))
        return;
    s.sql += QStringLiteral(" and unitid in (select unitid from e_unitinfo where chargeBy=?)");
    s.params << oprCode;
}
}  // namespace change_register

// Units in normal state whose name contains the text, limited to the operator's own unless he is
// an administrator. The scope goes in before the order by, and its value after the two already
// bound.
SqlFragment PickerUnitList(const QString& nameText, const QString& oprCode)
{
    SqlFragment s;
    s.sql = QStringLiteral("select id,unitid,unitname,shortname from e_unitinfo where UnitState=? and unitname like ?") +
            LikeEscapeClause();
    s.params << UnitStateNormal << LikeText(nameText, LikeMatch::Infix);
    change_register::addPickerScope(s, oprCode);
    s.sql += QStringLiteral(" order by unitname");
    return s;
}

// Applies no operator scope of its own; the unit is expected to come from a list such as
// PickerUnitList, which does.
SqlFragment PickerUnitPersons(const QString& unitId)
{
    return {QStringLiteral("select ") + PickerColumns() + QStringLiteral(" from e_unitperson where unitid=? and prsstate=?"),
            {unitId, PrsStateOnJob}};
}

SqlFragment PickerSearchStatement(const PickerSearch& p, const QString& oprCode)
{
    SqlFragment s;
    // The condition that is true for every row lets each filter below start with "and", whichever
    // of them are filled in. With no filter at all the statement reads every person in the
    // operator's scope.
    s.sql = QStringLiteral("select ") + PickerColumns() + QStringLiteral(" from e_unitperson where 1=1");
    // The date range counts only when both ends are given; a single date is ignored. Both ends are
    // included.
    if (!p.beginDate.isEmpty() && !p.endDate.isEmpty()) {
        s.sql += QStringLiteral(" and ByTime>=? and ByTime<=?");
        s.params << p.beginDate << p.endDate;
    }
    change_register::addPickerScope(s, oprCode);
    // Names and codes match from their beginning, while the unit name further down matches
    // anywhere in the text.
    if (!p.prsName.isEmpty()) {
        s.sql += QStringLiteral(" and prsname like ?") + LikeEscapeClause();
        s.params << LikeText(p.prsName, LikeMatch::Prefix);
    }
    if (!p.prsCode.isEmpty()) {
        s.sql += QStringLiteral(" and prscode like ?") + LikeEscapeClause();
        s.params << LikeText(p.prsCode, LikeMatch::Prefix);
    }
    if (!p.unitName.isEmpty()) {
        s.sql += QStringLiteral(" and unitname like ?") + LikeEscapeClause();
        s.params << LikeText(p.unitName, LikeMatch::Infix);
    }
    // The code may belong to any of the six kinds, so one typed text is compared with all six
    // columns and bound once per mark. The loop count must equal the number of marks above it.
    if (!p.insureCode.isEmpty()) {
        s.sql += QStringLiteral(" and (PrsA01Code=? or PrsA02Code=? or PrsA03Code=? or PrsA04Code=? or PrsA05Code=? "
                                "or PrsA06Code=?)");
        for (int i = 0; i < 6; ++i)
            s.params << p.insureCode;
    }
    if (!p.archNeed.isEmpty()) {
        s.sql += QStringLiteral(" and ArchNeed=?");
        s.params << p.archNeed;
    }
    return s;
}

}  // namespace crewshift
