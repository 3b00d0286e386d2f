/*
 * Lists, searches and saves personal clients, the persons in E_UnitPerson marked boolPersonal='1',
 * together with their contracted services and archive materials. Saving runs in one transaction:
 * the person is inserted or changed first, then the service types are held, then the service rows
 * are written, and the commit comes last. A service entry with id 0 is a new choice, any other id
 * a stored row, and the helpers rely on that distinction. Stopping a service is shared between
 * persons and companies, and the deletion of a contracted service is handed to servicetype.
 */
#include "clients/logic/personal_clients.h"
#include "foundation/step_failure.h"

#include "accounts/logic/service_types.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/client_records.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/row_owners.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"

#include <QFile>
#include <QSqlError>

using namespace prsstore;
using namespace prsidentity;
using namespace records;

namespace personal {

namespace {

// Binds no value, unlike the list head in person_store.cpp, so the parameters of a search start
// with its first condition.
QString listHead()
{
    return QStringLiteral("select ") + PersonListColumns() + QStringLiteral(" from E_UnitPerson where boolPersonal='1'");
}

// The fields of the entry form that a change stores, with their rules.
std::vector<TRecordField> changeColumns()
{
    using R = TWriteRule;
    // Each column carries the same rule in both rule places of its record field.
    std::vector<TRecordField> f;
    auto add = [&](const QString& column, R rule) { f.push_back({column, rule, rule}); };
    for (const char* c : {"PrsName", "Sex", "boolChild", "PrsStatus", "PolityVisage", "HKKind", "Nation", "Address",
                          "HighestEdu", "HomeAddress", "PrsCode", "SpecName", "GraduteSchool", "Mobile", "HomePhone",
                          "Email", "Post", "UnitPrsID", "WorkPhone", "Native", "SpecWork", "HKAddress", "FromPrsName",
                          "FromUnitName", "boolMarry", "ArchNeed", "BankName", "BankAccount", "PrsType",
                          "AgedBookState", "MediBookState", "Remark", "ArchCode", "JYSYZH", "LDSCH", "ArchOrgin",
                          "archremark"})
        add(QLatin1String(c), R::Always);
    for (const char* c : {"Birthday", "GraduteDate", "WorkDate", "ChildDate", "ChildRegDate"})
        add(QLatin1String(c), R::GivenDate);
    add(QStringLiteral("ArchManage"), R::Flag);
    // Five columns for each insurance kind; for a kind A01 they are boolA01, PrsA01Code,
    // inA01Date, PrsA01State and PrsA01Remark.
    for (const QString& k : InsureKinds()) {
        add(QStringLiteral("bool") + k, R::Flag);
        add(QStringLiteral("Prs%1Code").arg(k), R::Always);
        add(QStringLiteral("in%1Date").arg(k), R::GivenDate);
        add(QStringLiteral("Prs%1State").arg(k), R::Always);
        add(QStringLiteral("Prs%1Remark").arg(k), R::Always);
    }
    // Text up to other12, numbers from other13 to other18, dates for other19 and other20, the same
    // split as in the seeded search fields.
    for (int i = 1; i <= 20; ++i)
        add(QStringLiteral("other%1").arg(i), i <= 12 ? R::Always : i <= 18 ? R::GivenNumber : R::GivenDate);
    return f;
}

bool readPicture(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// The types of the client's services held (the key of each service), those
// chosen in this entry read again under it: a type deleted meanwhile is
// refused (*refused) and nothing is written.
bool holdServices(const TPersonalEntry& entry, QString* refused, QString* error)
{
    // New choices are held by the service the entry names, stored rows by the service their
    // contract row names.
    std::vector<servicetype::NamedService> chosen;
    QStringList stored;
    for (const TPersonalService& s : entry.services) {
        if (s.id == 0)
            chosen.push_back({s.serviceId, s.serviceName});
        else
            stored << servicetype::ContractedServiceId(servicetype::Holder::Person, s.id);
    }
    // Removed rows are held as well, because their delete statement also names the service.
    for (qint64 id : entry.removedServices)
        stored << servicetype::ContractedServiceId(servicetype::Holder::Person, id);
    return servicetype::HoldServiceTypes(chosen, stored, refused, error);
}

// The client's services: removed rows deleted, stored rows rewritten with
// their standard and first month, chosen rows inserted; a row's service
// never changes, each statement names the one held.
bool writeServices(const TPersonalEntry& entry, const QString& prsId, QString* error)
{
    // The person and the service stand in the condition beside the row ID, so an ID belonging to
    // another person deletes nothing.
    for (qint64 id : entry.removedServices)
        if (!RunStatement(QStringLiteral("delete from E_PrsService where ID=? and PrsID=? and ServiceID=?"),
                          {id, prsId, servicetype::ContractedServiceId(servicetype::Holder::Person, id)}, error))
            return false;
    const QString today = GetServerDate();
    for (const TPersonalService& s : entry.services) {
        TRecordColumns c;
        // A standard that is not accepted as a number stops the save here with the text of the
        // column set.
        if (!c.add(QStringLiteral("Standard"), s.standard, TWriteRule::GivenNumber)) {
            *error = c.error();
            return false;
        }
        c.add(QStringLiteral("FirstMonth"), s.firstMonth.trimmed(), TWriteRule::Always);
        // These columns are written once, on insert. A stored row has just its standard and first
        // month rewritten, so its service, state and entry data stay as they were.
        if (s.id == 0) {
            c.add(QStringLiteral("PrsID"), prsId, TWriteRule::Always);
            c.add(QStringLiteral("state"), kServiceNormal, TWriteRule::Always);
            c.add(QStringLiteral("ServiceID"), s.serviceId, TWriteRule::Always);
            c.add(QStringLiteral("ServiceName"), s.serviceName, TWriteRule::Always);
            c.add(QStringLiteral("InvoiceType"), s.invoiceType, TWriteRule::Always);
            c.add(QStringLiteral("ServiceType"), s.serviceType, TWriteRule::Always);
            c.add(QStringLiteral("ByDate"), today, TWriteRule::GivenDate);
            c.add(QStringLiteral("ByOprName"), OperatorInfo.OprName, TWriteRule::Always);
        }
        // Tested before the row is written, so a value that does not fit the table is reported by
        // the column set and not by the database.
        if (!c.fits(QStringLiteral("E_PrsService"))) {
            *error = c.error();
            return false;
        }
        if (s.id == 0) {
            if (!RunStatement(c.insertSql(QStringLiteral("E_PrsService")), c.values(), error))
                return false;
            continue;
        }
        SqlParams params = c.values();
        // These three values follow the column values because the where clause comes last: ID from
        // updateSql, then the appended PrsID and ServiceID.
        params << s.id << prsId << servicetype::ContractedServiceId(servicetype::Holder::Person, s.id);
        if (!RunStatement(c.updateSql(QStringLiteral("E_PrsService"), QStringLiteral("ID")) +
                              QStringLiteral(" and PrsID=? and ServiceID=?"),
                          params, error))
            return false;
    }
    return true;
}

// Inserts without looking for materials already registered: the save calls it for a person it has
// just inserted. SaveArchiveUpdate makes that test for stored persons.
bool writeMaterials(const std::vector<TArchMaterial>& materials, const QString& prsId, QString* error)
{
    const QString today = GetServerDate();
    for (const TArchMaterial& m : materials)
        if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                         "ByDate,ByOprName,Remark) values (?,?,?,?,'1','1',?,?,?)"),
                          {prsId, m.typeId, m.typeName, m.superTypeId, today, OperatorInfo.OprName, m.remark}, error))
            return false;
    return true;
}

}  // namespace

SqlFragment PersonalListSql() { return {listHead() + QStringLiteral(" order by ID"), {}}; }

// Built like PersonSearchSql, with text and values appended in step, but without an entry state or
// a limit to the operator's companies.
SqlFragment PersonalSearchSql(const TPersonalFinder& f)
{
    SqlFragment q{listHead(), {}};
    auto add = [&](const QString& value, const QString& condition, const QVariant& bound) {
        if (value.trimmed().isEmpty())
            return;
        q.sql += QStringLiteral(" and ") + condition;
        q.params << bound;
    };
    // This condition and the one for f.state further down test the same column; if both are
    // filled, a person must meet both.
    add(f.prsState, QStringLiteral("PrsState=?"), f.prsState.trimmed());
    add(f.prsName, QStringLiteral("PrsName like ? escape '!'"), LikePrefix(f.prsName.trimmed()));
    add(f.prsCode, QStringLiteral("PrsCode like ? escape '!'"), LikePrefix(f.prsCode.trimmed()));
    if (!f.insureCode.trimmed().isEmpty()) {
        QStringList any;
        // The number of placeholders follows InsureKinds, and the searched number is bound once
        // for each kind.
        for (const QString& k : InsureKinds()) {
            any << QStringLiteral("Prs%1Code=?").arg(k);
            q.params << f.insureCode.trimmed();
        }
        q.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    add(f.state, QStringLiteral("PrsState=?"), f.state.trimmed());
    add(f.archNeed, QStringLiteral("ArchNeed=?"), f.archNeed.trimmed());
    if (!f.custom.sql.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and (") + f.custom.sql + QLatin1Char(')');
        q.params += f.custom.params;
    }
    q.sql += QStringLiteral(" order by ID");
    return q;
}

SqlFragment PersonalServiceChoicesSql()
{
    // Offers the cyclic services whose mode is shared use or persons only.
    return {QStringLiteral("select ServiceID,ServiceName,Standard,Unit,BoolCycle,BoolMust,BoolAgent,BoolNeedUp,InvoiceType,"
                           "ServiceMode,ServiceType from D_Service where (ServiceMode=? or ServiceMode=?) and "
                           "BoolCycle='1' order by ServiceID"),
            {QStringLiteral("共享使用"), QStringLiteral("个人专用")}};
}

SqlFragment PersonalServicesSql(const QString& prsId)
{
    return {QStringLiteral("select * from E_PrsService where PrsID=? order by ID"), {prsId}};
}

namespace {
// The where clause leaves out rows already stopped, so the number of changed rows tells the two
// results apart. The table name goes into the text because a name cannot be bound; both callers
// pass a literal.
TServiceStop stopService(const QString& table, qint64 serviceId, QString* error)
{
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "stopService");
    int rows = 0;
    // coalesce makes a null state count as not stopped; a plain <> would be unknown for null and
    // skip the row.
    if (!ExecStep(QStringLiteral("update %1 set state=? where ID=? and coalesce(state,'')<>?").arg(table),
                  {kServiceStopped, serviceId, kServiceStopped}, error, &rows))
        return TServiceStop::Failed;
    return rows > 0 ? TServiceStop::Stopped : TServiceStop::AlreadyStopped;
}
}  // namespace

TServiceStop StopPersonalService(qint64 serviceId, QString* error)
{
    return stopService(QStringLiteral("E_PrsService"), serviceId, error);
}

TServiceStop StopUnitService(qint64 serviceId, QString* error)
{
    return stopService(QStringLiteral("E_UnitService"), serviceId, error);
}

bool DeletePersonalService(qint64 serviceId, QString* message)
{
    const servicetype::Outcome out = servicetype::DeleteContracted(servicetype::Holder::Person, serviceId);
    // The message is touched on failure only, so the caller reads it when the result is false.
    if (!out.ok)
        *message = out.message;
    return out.ok;
}

const std::vector<TRecordField>& PersonalChangeColumns()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<TRecordField> columns = changeColumns();
    return columns;
}

// An empty id means a new person, any other id a change. prsId works in both directions: for a new
// person it is filled after the insert, for a change the caller must pass the person's PrsID in
// it, since the service rows are written under it.
TPersonalSave SavePersonalClient(const QString& id, const TPersonalEntry& entry, QString* prsId, QString* error)
{
    const bool adding = id.trimmed().isEmpty();
    const QString name = entry.values.value(QStringLiteral("PrsName")).toString().trimmed();
    // The converted number is used for the duplicate test as well as for storing, so both work on
    // the same form of it.
    const QString code = PrsCode18(entry.values.value(QStringLiteral("PrsCode")).toString().trimmed());
    if (adding) {
        bool ok = false;
        // Name and number must both match, so a namesake with another number is no duplicate.
        // Comparing with PrsCode and PrsCode18 also finds a person whose match lies in just one of
        // the two columns. This early test spares the transaction in the plain case.
        const QVariant found = GetValue(QStringLiteral("select 1 from E_UnitPerson where PrsName=? and (PrsCode=? or PrsCode18=?)"),
                                        {name, code, code}, &ok);
        if (!ok) {
            *error = QStringLiteral("无法读取人员信息");
            return TPersonalSave::Failed;
        }
        if (found.isValid())
            return TPersonalSave::Duplicate;
    }
    TransactionGuard tx;
    if (!tx.started()) {
        *error = LastTransactionError();
        return TPersonalSave::Failed;
    }
    if (adding) {
        TPersonInfo p;
        ReadValues(p, entry.values);
        p.PrsCode = code;
        p.WorkAge = entry.workAge;
        p.ImagePath = entry.imagePath.trimmed();
        // The mark brings the person into the personal lists. State 2 is the approved state of the
        // person lists, so a personal client skips the submit and pass steps.
        p.boolPersonal = QStringLiteral("1");
        p.PrsState = PrsStateOnJob;
        p.PrsIntState = QStringLiteral("2");
        // the test again, under the key of every step that stores new persons
        switch (InsertNewPerson(p, name, error)) {
        case TNewPersonSave::Stored:
            break;
        case TNewPersonSave::Taken:
            // The person was stored between the early test and the insert; the caller gets the
            // same answer as from the early test.
            return TPersonalSave::Duplicate;
        case TNewPersonSave::Failed:
            return TPersonalSave::Failed;
        }
        *prsId = p.PrsID;
        // The materials refer to the person by PrsID, so they can be written only after the
        // insert.
        if (!writeMaterials(entry.materials, p.PrsID, error))
            return TPersonalSave::Failed;
    } else {
        bool numeric = false;
        const qlonglong key = id.trimmed().toLongLong(&numeric);
        if (!numeric) {
            *error = QStringLiteral("人员记录号无效");
            return TPersonalSave::Failed;
        }
        // only the columns the form handed over
        std::vector<TRecordField> given;
        // A column without a valid value in the entry is left out of the update and keeps its
        // stored content.
        for (const TRecordField& f : PersonalChangeColumns())
            if (TRecordWriter::Value(entry.values, f.column).isValid())
                given.push_back(f);
        TRecordWriter writer(QStringLiteral("E_UnitPerson"), given);
        TRecordValues values = entry.values;
        values.insert(QStringLiteral("PrsCode"), code);
        // Adds the columns that are not taken from the form's values: the work age, the 18-digit
        // key worked out from the number, and the date and operator of the change.
        writer.onUpdate = [&](TRecordColumns& c) {
            c.set(QStringLiteral("WorkAge"), entry.workAge);
            c.set(QStringLiteral("PrsCode18"), IDCardKey18(code));
            c.set(QStringLiteral("ByTime"), GetServerDate());
            c.set(QStringLiteral("ByOprName"), OperatorInfo.OprName);
        };
        if (!writer.Update(values, key, error))
            return TPersonalSave::Failed;
        // An empty path leaves the stored photo as it is. The file is read first, so one that
        // cannot be opened ends the save before the photo is touched.
        if (!entry.imagePath.trimmed().isEmpty()) {
            QByteArray photo;
            if (!readPicture(entry.imagePath.trimmed(), &photo, error) ||
                !RunStatement(QStringLiteral("update E_UnitPerson set Photo=? where ID=?"), {photo, key}, error))
                return TPersonalSave::Failed;
        }
    }
    // the services' keys after the person's (new persons, order of the keys)
    QString refused;
    if (!holdServices(entry, &refused, error)) {
        // Two outcomes share the false result: a filled refused text means a chosen service type
        // can no longer be used, an empty one that a step failed and error holds the reason.
        if (refused.isEmpty())
            return TPersonalSave::Failed;
        *error = refused;
        return TPersonalSave::Refused;
    }
    if (!writeServices(entry, *prsId, error))
        return TPersonalSave::Failed;
    // Until this succeeds neither the person nor the services count as saved, so Saved is returned
    // only after it.
    if (!tx.commit()) {
        *error = LastTransactionError();
        return TPersonalSave::Failed;
    }
    return TPersonalSave::Saved;
}

}  // namespace personal
