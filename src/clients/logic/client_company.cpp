/*
 * Moves a client company through its life: entry steps, saving, agreement renewal, termination and
 * deletion, keeping the copies of its name and its contract rows in step. SaveClientCompany is the
 * longest path: it writes the company row, takes the service keys through holdServices, spreads a
 * changed name with SpreadClientRename and then stores the service rows, in that order and in one
 * transaction. SpreadClientRename and saveServices open no transaction themselves and rely on the
 * one around them. Renewal, termination and deletion each run their statements in a
 * RunInTransaction body, where the first failure ends the work. Conditions that another clerk
 * could change meanwhile are tested inside the update or delete itself.
 */
#include "clients/logic/client_company.h"
#include "foundation/row_owners.h"
#include "foundation/step_failure.h"

#include "accounts/logic/ledger_rows.h"
#include "accounts/logic/service_types.h"
#include "clients/logic/client_records.h"
#include "clients/logic/person_identity.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/sys_para.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/table_presence.h"

#include <QSqlError>

using namespace records;

namespace clientco {

namespace {

// Builds the spread list in the order its statements will run. A new table that stores the
// company's name under UnitName and UnitID belongs here through add; other column names need their
// own push_back.
std::vector<TRenameTarget> buildTargets()
{
    const QString unitName = QStringLiteral("UnitName");
    const QString unitId = QStringLiteral("UnitID");
    std::vector<TRenameTarget> t;
    auto add = [&](const QString& table) { t.push_back({table, unitName, unitId}); };
    add(QStringLiteral("E_UnitPerson"));
    // The tables each insurance kind has, without prefix: kind A03 with MonthBK gives
    // B_A03MonthBK. A03 to A06 yield six entries each, A01 and A02 eight with their Recv and Send
    // tables.
    const QStringList kindTables = {QStringLiteral("MonthBK"),   QStringLiteral("MonthList"), QStringLiteral("MonthPrs"),
                                    QStringLiteral("MonthStat"), QStringLiteral("MonthTotal"), QStringLiteral("PrsChange")};
    for (const QString& kind : {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                                QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")}) {
        for (const QString& name : kindTables)
            add(QStringLiteral("B_") + kind + name);
        // only the first two kinds exchange data files with their agencies
        if (kind == QLatin1String("A01") || kind == QLatin1String("A02")) {
            add(QStringLiteral("B_") + kind + QStringLiteral("Recv"));
            add(QStringLiteral("B_") + kind + QStringLiteral("Send"));
        }
    }
    // B_PrsArchFlow enters the list twice, here and with the receiver columns below. Each entry
    // updates by its own key column, so a row where the company is only the receiver is reached by
    // the second one alone.
    for (const char* table : {"B_ArchTemp", "B_ArchZR", "B_ContractCheck", "B_ContractStop", "B_DemControl",
                              "B_MonthUnitChange", "B_PrsArchFlow"})
        add(QString::fromLatin1(table));
    // an archive on its way to the company names it as the receiver
    t.push_back({QStringLiteral("B_PrsArchFlow"), QStringLiteral("ToUnitName"), QStringLiteral("ToUnitID")});
    for (const char* table :
         {"B_PrsArchLend", "B_PrsArchLendHis", "B_PrsArchOut", "B_PrsArchTempToNormal", "B_PrsFeeInOut",
          "B_PrsServiceFee", "B_UnitMonthFee", "B_UnitMonthInsureKPI", "B_UnitServiceFee", "B_UserBotherFee",
          "B_UserCareFee", "B_UserCompoFee", "B_UserIdea", "B_WageListOrgin", "B_WorkConfirm", "E_PrsContract",
          "E_PrsService", "E_UnitContract", "E_UnitLinkMan", "E_UnitService"})
        add(QString::fromLatin1(table));
    return t;
}

bool run(const QString& sql, const SqlParams& params, QString* error)
{
    return RunStatement(sql, params, error);
}

}  // namespace

const std::vector<TRenameTarget>& ClientRenameTargets()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The list is the same for every database; which tables exist is decided when the spread runs.
    static const std::vector<TRenameTarget> targets = buildTargets();
    return targets;
}

// Stops at the first failing update with the tables before it already renamed, so the caller has
// to roll back on false.
bool SpreadClientRename(const QString& unitId, const QString& newName, QString* error)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "SpreadClientRename");
    QStringList tables;
    for (const TRenameTarget& t : ClientRenameTargets())
        tables << t.table;
    // Asked once for the whole list before any update runs. The test below compares names exactly,
    // case included, so a table reported in another spelling would be passed over.
    const QStringList present = PresentTables(tables);
    for (const TRenameTarget& t : ClientRenameTargets()) {
        if (!present.contains(t.table))
            continue;
        // Table and column names cannot be bound, so they are put into the text; they come only
        // from the fixed list above. The name and the code are bound, in the order of the two
        // question marks.
        if (!run(QStringLiteral("update %1 set %2=? where %3=?").arg(t.table, t.nameColumn, t.keyColumn),
                 {newName, unitId}, error))
            return false;
    }
    return true;
}

// The expected state stands in the where clause, so test and change are one statement. If two
// clerks submit the same row at state 0, the first update moves it to 1 and the second matches
// nothing: that call returns true with *changed false.
bool ApplyUnitStep(qlonglong id, TUnitStep step, bool* changed, QString* error)
{
    QString sql;
    SqlParams params;
    switch (step) {
    case TUnitStep::Submit:
        sql = QStringLiteral("update E_UnitInfo set UnitIntState=1 where ID=? and UnitIntState=0");
        params = {id};
        break;
    case TUnitStep::Approve:
        // UnitState is bound before the row id, following the order of the question marks.
        sql = QStringLiteral("update E_UnitInfo set UnitIntState=2,UnitState=? where ID=? and UnitIntState=1");
        params = {UnitStateNormal, id};
        break;
    case TUnitStep::Return:
        sql = QStringLiteral("update E_UnitInfo set UnitIntState=0 where ID=? and UnitIntState=1");
        params = {id};
        break;
    }
    // Runs its own query instead of run(), because the number of affected rows is needed
    // afterwards.
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& v : params)
        q.addBindValue(v);
    // On failure *changed keeps whatever the caller put there, so it may be read only after a true
    // result.
    if (!q.exec()) {
        *error = StatementFailed(q);
        return false;
    }
    *changed = q.numRowsAffected() > 0;
    return true;
}

bool UnitHasPersons(const QString& unitId)
{
    return RecordExists(QStringLiteral("select 1 from E_UnitPerson where UnitID=?"), {unitId});
}

// Narrower than UnitHasPersons: a company whose persons are all in other states gives false here
// and true there.
bool UnitHasActivePersons(const QString& unitId)
{
    return RecordExists(QStringLiteral("select 1 from E_UnitPerson where UnitID=? and PrsState=?"),
                        {unitId, PrsStateOnJob});
}

// The term's values are checked and both column sets built before the transaction starts, so a
// refused date or length returns with nothing written.
bool SaveAgreementRenewal(const TAgreementTerm& term, QString* error)
{
    TRecordColumns c;
    if (!c.add(QStringLiteral("ContractFirstDate"), term.firstDate, TWriteRule::GivenDate) ||
        !c.add(QStringLiteral("ContractBeginDate"), term.beginDate, TWriteRule::GivenDate) ||
        !c.add(QStringLiteral("ContractEndDate"), term.endDate, TWriteRule::GivenDate) ||
        !c.add(QStringLiteral("ContractLength"), term.length, TWriteRule::GivenNumber) ||
        !c.add(QStringLiteral("ContractInfo"), term.info, TWriteRule::Always) ||
        !c.add(QStringLiteral("ContractOther"), term.other, TWriteRule::Always) || !c.fits(QStringLiteral("E_UnitInfo"))) {
        *error = c.error();
        return false;
    }
    TRecordColumns h;
    h.add(QStringLiteral("UnitID"), term.unitId, TWriteRule::Always);
    h.add(QStringLiteral("UnitName"), term.unitName, TWriteRule::Always);
    h.add(QStringLiteral("SubUnitName"), term.subUnitName, TWriteRule::Always);
    // Names and values run in parallel by index. Copying the checked columns gives the new
    // contract row the same term as the company row, so a term column added to c reaches both
    // tables.
    for (int i = 0; i < c.names().size(); ++i)
        h.set(c.names().at(i), c.values().at(i));
    h.add(QStringLiteral("ChargeBy"), term.chargeBy, TWriteRule::Always);
    const QString today = GetServerDate();
    h.add(QStringLiteral("ByTime"), today, TWriteRule::GivenDate);
    h.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, TWriteRule::Always);
    if (!h.fits(QStringLiteral("E_UnitContract"))) {
        *error = h.error();
        return false;
    }
    // The row id goes last, since the update text ends with the key condition on ID.
    SqlParams params = c.values();
    params << term.companyRow;
    // The open terms are closed before the new one is inserted. The new row is given no boolStop,
    // and a null counts as open here, so inserting first would let the closing update stop the new
    // term as well.
    return RunInTransaction(
        [&](QString* e) {
            return run(c.updateSql(QStringLiteral("E_UnitInfo"), QStringLiteral("ID")), params, e) &&
                   run(QStringLiteral("update E_UnitContract set boolStop='1',ContractStopDate=? where UnitID=? and "
                                      "coalesce(boolStop,'0') in ('0','')"),
                       {today, term.unitId}, e) &&
                   run(h.insertSql(QStringLiteral("E_UnitContract")), h.values(), e);
        },
        error);
}

bool TerminateUnit(const QString& unitId, const QString& stopDate, const QString& reason, QString* error)
{
    const QString stop = TRecordColumns::IsoDate(stopDate);
    if (stop.isEmpty()) {
        *error = QStringLiteral("终止时间不是日期：") + stopDate;
        return false;
    }
    // The typed stop date goes only to the company row. The contract terms are closed with the
    // server's day and the change row belongs to the server's month: a stop date of 31 March
    // entered in April gives a change row for April.
    const QString today = GetServerDate();
    const QString month = GetServerMonth();
    return RunInTransaction(
        [&](QString* e) {
            QSqlQuery q(Connection());
            if (!OpenQuery(q, QStringLiteral("select UnitName,CustomType,Dept_ID from E_UnitInfo where UnitID=?"),
                           {unitId}, e, true))
                return false;
            // An unknown code is refused here, because the updates below would simply match no row
            // and the change row would still be inserted.
            if (!q.next()) {
                *e = QStringLiteral("单位不存在：") + unitId;
                return false;
            }
            const QString name = VariantToText(q.value(0));
            const QString customType = VariantToText(q.value(1));
            // Only the first four characters of the department code are used, both to look up the
            // name and in the change row: 010203 becomes 0102, and a shorter code stays whole. A
            // department not found leaves the name empty.
            const QString dept = VariantToText(q.value(2)).left(4);
            const QString deptName =
                GetFieldValue(QStringLiteral("select dept_name from e_dept where dept_id=?"), {dept}, QString());
            // The delete before the insert keeps one change row per company and month, also when a
            // company is terminated twice. It does not look at ChangeType, so a row of another
            // type from the same month is replaced too.
            return run(QStringLiteral("update E_UnitInfo set UnitState=?,boolStop='1',ContractStopDate=?,"
                                      "StopOprName=?,StopReason=? where UnitID=?"),
                       {UnitStateStop, stop, OperatorInfo.OprName, reason, unitId}, e) &&
                   run(QStringLiteral("delete from B_MonthUnitChange where UnitID=? and TheMonth=?"), {unitId, month},
                       e) &&
                   run(QStringLiteral("insert into B_MonthUnitChange (UnitID,TheMonth,UnitName,CustomType,Dept_ID,"
                                      "Dept_Name,ChangeType,ByDate,ByOprName) values (?,?,?,?,?,?,?,?,?)"),
                       {unitId, month, name, customType, dept, deptName, QStringLiteral("减少"), today,
                        OperatorInfo.OprCode},
                       e) &&
                   run(QStringLiteral("update E_UnitContract set boolStop='1',ContractStopDate=? where UnitID=? and "
                                      "coalesce(boolStop,'0') in ('0','')"),
                       {today, unitId}, e);
        },
        error);
}

QString LikePrefixPattern(const QString& text)
{
    return LikeText(text, LikeMatch::Prefix);
}

TDayRange InclusiveDayRange(const QDate& first, const QDate& last)
{
    // A half-open range also catches times on the last day: with 31 January as last day the upper
    // bound is 1 February, so 31 January 15:20 is inside. The order of the days is not checked; a
    // first day after the last gives a range that matches nothing.
    if (!first.isValid() || !last.isValid())
        return {};
    return {first.toString(Qt::ISODate), last.addDays(1).toString(Qt::ISODate)};
}

namespace {

// The services whose rows of the client a new name reaches (its contracts,
// its persons' contracts and the charges of both).
QStringList servicesOfClient(const QString& unitId)
{
    // The union drops repeats, so a service found in several of the four tables is listed once.
    // The code is bound four times, once for each select.
    QStringList ids;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select ServiceID from E_UnitService where UnitID=? union select ServiceID from "
                                    "E_PrsService where UnitID=? union select ServiceID from B_UnitServiceFee where "
                                    "UnitID=? union select ServiceID from B_PrsServiceFee where UnitID=?"),
                  {unitId, unitId, unitId, unitId}, nullptr, true))
        while (q.next())
            ids << VariantToText(q.value(0));
    return ids;
}

// The services the form contracts or changes, and `alsoHeld`, each type held
// (the key of its service, all in one go) and the ones contracted anew read
// again under it: a type deleted meanwhile is refused (*refused) and nothing
// is written.
bool holdServices(const TUnitServiceChanges& services, const QStringList& alsoHeld, QString* refused, QString* error)
{
    std::vector<servicetype::NamedService> contracted;
    // Sorts the services by how they are known: a row without id brings its service id and name
    // from the form, a stored row has its service looked up by row id. One new, one edited and two
    // removed rows give one contracted entry and three stored ones, besides alsoHeld.
    QStringList stored = alsoHeld;
    for (const TUnitServiceRow& r : services.rows) {
        if (r.id.isEmpty())
            contracted.push_back({r.serviceId, r.serviceName});
        else
            stored << servicetype::ContractedServiceId(servicetype::Holder::Unit, r.id.toLongLong());
    }
    // Removed rows count as well, since deleting them also writes under the key of their service.
    for (const QString& id : services.removedIds)
        stored << servicetype::ContractedServiceId(servicetype::Holder::Unit, id.toLongLong());
    return servicetype::HoldServiceTypes(contracted, stored, refused, error);
}

// Expects holdServices to have run in the same transaction, and stops at the first failure,
// leaving the undoing to the caller.
bool saveServices(const QString& unitId, const QString& unitName, const TUnitServiceChanges& services,
                  QString* error)
{
    // a row's service never changes: each statement names the one held
    for (const QString& id : services.removedIds)
        if (!run(QStringLiteral("delete from E_UnitService where ID=? and ServiceID=?"),
                 {id.toLongLong(), servicetype::ContractedServiceId(servicetype::Holder::Unit, id.toLongLong())}, error))
            return false;
    for (const TUnitServiceRow& r : services.rows) {
        // These two columns are written for new and stored rows alike. For a stored row they are
        // the only ones, so a change to its other form fields is not saved.
        TRecordColumns c;
        if (!c.add(QStringLiteral("Standard"), r.standard, TWriteRule::GivenNumber) ||
            !c.add(QStringLiteral("FirstMonth"), r.firstMonth, TWriteRule::Always)) {
            *error = c.error();
            return false;
        }
        if (r.id.isEmpty()) {
            c.add(QStringLiteral("UnitID"), unitId, TWriteRule::Always);
            // A new row must carry the current name itself, because the name spread has already
            // run by now.
            c.add(QStringLiteral("UnitName"), unitName, TWriteRule::Always);
            c.add(QStringLiteral("ServiceID"), r.serviceId, TWriteRule::Always);
            c.add(QStringLiteral("ServiceName"), r.serviceName, TWriteRule::Always);
            c.add(QStringLiteral("state"), r.state, TWriteRule::Always);
            c.add(QStringLiteral("InvoiceType"), r.invoiceType, TWriteRule::Always);
            c.add(QStringLiteral("ServiceType"), r.serviceType, TWriteRule::Always);
            c.add(QStringLiteral("ByDate"), r.byDate, TWriteRule::GivenDate);
            c.add(QStringLiteral("ByOprName"), r.byOprName, TWriteRule::Always);
            if (!c.fits(QStringLiteral("E_UnitService"))) {
                *error = c.error();
                return false;
            }
            if (!run(c.insertSql(QStringLiteral("E_UnitService")), c.values(), error))
                return false;
        } else {
            if (!c.fits(QStringLiteral("E_UnitService"))) {
                *error = c.error();
                return false;
            }
            // The values follow the text: the columns first, then ID from updateSql, then the
            // appended ServiceID. With both columns written that is Standard, FirstMonth, ID,
            // ServiceID.
            SqlParams params = c.values();
            params << r.id.toLongLong() << servicetype::ContractedServiceId(servicetype::Holder::Unit, r.id.toLongLong());
            if (!run(c.updateSql(QStringLiteral("E_UnitService"), QStringLiteral("ID")) + QStringLiteral(" and ServiceID=?"),
                     params, error))
                return false;
        }
    }
    return true;
}

}  // namespace

bool SaveClientCompany(TUnitInfo info, const QString& id, const QString& originalName,
                       const TUnitServiceChanges& services, QString* unitId, QString* error, QString* refused)
{
    // Emptied first because a failing InsertUnitInfo or UpdateUnitInfo returns without setting it,
    // and an old text would then pass for the reason of this save.
    error->clear();
    if (refused)
        refused->clear();
    // The returns before the commit leave the transaction uncommitted, which is how a failed step
    // undoes the ones before it.
    TransactionGuard tx;
    if (!tx.started()) {
        *error = LastTransactionError();
        return false;
    }
    // An id of blanks only counts as a new company, here and in the rename test below.
    if (id.trimmed().isEmpty()) {
        info.UnitID = GetMaxCode(QStringLiteral("e_unitinfo"), QStringLiteral("unitid"), QStringLiteral("U"), 5);
        if (info.UnitID.isEmpty()) {
            *error = QStringLiteral("无法生成单位编号");
            return false;
        }
        if (!InsertUnitInfo(info))
            return false;
    } else {
        if (!UpdateUnitInfo(info, id))
            return false;
        // The spread and the service rows go by the code stored in the row, not by the one the
        // form passed in.
        info.UnitID = GetFieldValue(QStringLiteral("select UnitID from E_UnitInfo where ID=?"), {id.toLongLong()},
                                    QString());
    }
    // The client's row is written first (its lock comes before the service
    // keys); then the keys of the services, before any of their rows is
    // written: a new name reaches every charge and contract row of the
    // client, which 收款 and the remittance lists write under those keys.
    const bool renamed = !id.trimmed().isEmpty() && info.UnitName != originalName;
    // Set when a service type no longer exists. It goes to *refused if the caller gave one, else
    // to *error; when it stays empty, the failure is the one holdServices left in *error.
    QString gone;
    if (!holdServices(services, renamed ? servicesOfClient(info.UnitID) : QStringList(), &gone, error)) {
        if (refused)
            *refused = gone;
        else if (!gone.isEmpty())
            *error = gone;
        return false;
    }
    // Must come after the keys are held and before saveServices, which then adds its rows with the
    // new name already in them.
    if (renamed && !SpreadClientRename(info.UnitID, info.UnitName, error))
        return false;
    if (!saveServices(info.UnitID, info.UnitName, services, error))
        return false;
    // *unitId is filled only after the commit, so a failed save never hands out a code that was
    // not stored.
    if (!tx.commit()) {
        *error = LastTransactionError();
        return false;
    }
    *unitId = info.UnitID;
    return true;
}

TClientDelete DeleteClientCompany(qlonglong id, QString* error)
{
    // Starting from Failed lets the early returns for a lock or statement error set only the error
    // text; the other outcomes are assigned where they are found.
    TClientDelete result = TClientDelete::Failed;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            result = TClientDelete::Failed;
            // a client's code never changes: its row is known before it is held
            const QString unitId =
                GetFieldValue(QStringLiteral("select UnitID from E_UnitInfo where ID=?"), {id}, QString()).trimmed();
            // A missing row and a row with a blank code both end here, before any lock is taken.
            if (unitId.isEmpty()) {
                result = TClientDelete::Gone;
                return false;
            }
            // the client's row, then the key of every step that stores new
            // persons: a person brought in meanwhile is in, or waits
            if (!ledger::LockClient(unitId, e) || !prsidentity::LockNewPersons(e))
                return false;
            QSqlQuery q(Connection());
            q.prepare(QStringLiteral("delete from E_UnitInfo where ID=? and not exists (select 1 from E_UnitPerson p where "
                                     "p.UnitID=E_UnitInfo.UnitID)"));
            q.addBindValue(id);
            if (!q.exec()) {
                *e = StatementFailed(q);
                return false;
            }
            // No row deleted has two possible causes, told apart by looking for the company row
            // again: still there means a person blocked the delete. Returning false here ends the
            // transaction without an error text, so the caller must go by the result.
            if (q.numRowsAffected() == 0) {
                result = RecordExists(QStringLiteral("select 1 from E_UnitInfo where ID=?"), {id}) ? TClientDelete::HasPersons
                                                                                                 : TClientDelete::Gone;
                return false;
            }
            // Holds only once the commit succeeds; the test after the transaction turns it back
            // into Failed otherwise.
            result = TClientDelete::Deleted;
            return true;
        },
        error, TransactionGuard::AllOrNothing);
    if (!ok && result == TClientDelete::Deleted)
        result = TClientDelete::Failed;   // the commit failed
    return result;
}

bool SaveUnitServiceCells(const QString& key, const QHash<QString, QString>& fields, QString* message)
{
    // The grid's key is the row id as text; text that is no number becomes 0. Holder::Unit selects
    // the company's contracts rather than those of persons.
    return servicetype::SaveContractCells(servicetype::Holder::Unit, key.toLongLong(), fields, message);
}

}  // namespace clientco
