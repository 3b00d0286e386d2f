/*
 * Maintains the service types in D_Service and the services contracted by clients and persons. A
 * type is guarded by a step key built from its code: saving or deleting an existing type, and
 * changing or deleting a contracted row, take that key inside the transaction before they write.
 * DeleteServiceType looks for uses under the same key, and HoldServiceTypes lets a step that books
 * services take the keys first and then make sure the types still exist. StopService is the
 * exception and writes without the key.
 */
#include "accounts/logic/service_types.h"

#include "foundation/row_owners.h"
#include "foundation/record_writer.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

#include <functional>
#include <optional>

namespace servicetype {

// SaveServiceType stores the chosen word itself and does not check it against this list, so
// changing a word here leaves the old one in the rows already stored.
QStringList InvoiceTypes()
{
    return {QStringLiteral("档案"), QStringLiteral("养老"), QStringLiteral("培训"), QStringLiteral("其他")};
}

QStringList ServiceModes()
{
    return {QStringLiteral("共享使用"), QStringLiteral("个人专用"), QStringLiteral("单位专用")};
}

namespace {
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

// A filled in.id updates that row, a blank one inserts a new type under a fresh code. The input is
// checked before the transaction starts, so a refusal for bad input holds no key.
Outcome SaveServiceType(const ServiceTypeInput& in, QString* serviceId)
{
    if (in.name.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("服务类型不能为空!"));
    if (in.standard.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("收费标准不能为空!"));
    bool ok = false;
    QString message;
    const Decimal standard = charges::ParseNumber(in.standard, QStringLiteral("收费标准"), &ok, &message);
    if (!ok || !IsMoneyAmount(standard))
        return Outcome::Refused(message.isEmpty() ? QStringLiteral("收费标准必须是数字！") : message);
    // These ten values follow the column order of both statements below. The update appends the
    // row's ID after them, the insert puts the new code in front; a new column has to be added in
    // all three places.
    const SqlParams values{in.name.trimmed(), standard.toVariant(), in.unit.trimmed(), flag(in.cycle), flag(in.must),
                           flag(in.agent),    flag(in.needUp),      in.invoiceType,    in.serviceMode, in.serviceType.trimmed()};
    QString error;
    const bool done = RunInTransaction(
        [&](QString* e) {
            if (!in.id.trimmed().isEmpty()) {
                // a type's code never changes: its key is known before it is held
                const QString code =
                    GetValue(QStringLiteral("select ServiceID from D_Service where ID=?"), {in.id.trimmed().toLongLong()})
                        .toString();
                if (!LockServiceType(code, e))
                    return false;
                SqlParams p = values;
                p << in.id.trimmed().toLongLong();
                return charges::ChangeRows(QStringLiteral("update D_Service set ServiceName=?,Standard=?,Unit=?,boolCycle=?,"
                                                          "boolMust=?,boolAgent=?,boolNeedUp=?,InvoiceType=?,ServiceMode=?,"
                                                          "ServiceType=? where ID=?"),
                                           p, e) >= 0;
            }
            const QString code = GetMaxCode(QStringLiteral("D_Service"), QStringLiteral("ServiceID"), QStringLiteral("S"), 3);
            if (code.isEmpty()) {
                *e = QStringLiteral("无法取得服务类型编号");
                return false;
            }
            // Set before the insert has run, so the code counts only when the outcome is Done. An
            // update leaves *serviceId untouched.
            if (serviceId)
                *serviceId = code;
            SqlParams p{code};
            p << values;
            return charges::ChangeRows(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,Unit,boolCycle,"
                                                      "boolMust,boolAgent,boolNeedUp,InvoiceType,ServiceMode,ServiceType) "
                                                      "values (?,?,?,?,?,?,?,?,?,?,?)"),
                                       p, e) >= 0;
        },
        &error, TransactionGuard::AllOrNothing);
    return done ? Outcome::Done() : Outcome::Refused(error);
}

bool LockServiceType(const QString& serviceId, QString* error)
{
    // The key must have exactly the form that LockServiceTypes builds, trimmed code included;
    // otherwise a step holding one type and a step holding several would not exclude each other.
    return LockStep(QStringLiteral("service:") + serviceId.trimmed(), error);
}

QString ServiceGoneText(const QString& serviceName)
{
    return QStringLiteral("服务类型“%1”已经被删除，不能保存收费记录，请移除此项后重试！").arg(serviceName.trimmed());
}

QString RowGoneText() { return QStringLiteral("选中的记录已被他人删除，本次操作未做任何修改！"); }

// Blank ids are skipped, so a list with nothing usable in it asks for no type's key.
bool LockServiceTypes(const QStringList& serviceIds, QString* error)
{
    QStringList keys;
    for (const QString& id : serviceIds)
        if (!id.trimmed().isEmpty())
            keys << QStringLiteral("service:") + id.trimmed();
    return LockSteps(keys, error);
}

// False has two meanings: *refused is set when a type has been deleted, *error when a key or a
// read failed. The refused pointer must not be null, while error may be. The types in alsoHeld are
// locked but not checked for existence.
bool HoldServiceTypes(const std::vector<NamedService>& mustExist, const QStringList& alsoHeld, QString* refused,
                      QString* error)
{
    QStringList ids = alsoHeld;
    for (const NamedService& s : mustExist)
        ids << s.id;
    if (!LockServiceTypes(ids, error))
        return false;
    // The check has to follow the locks. A deletion that finished earlier is seen here, and one
    // that starts later waits for the key until this step's transaction ends.
    for (const NamedService& s : mustExist) {
        bool read = false;
        const QVariant there = GetValue(QStringLiteral("select 1 from D_Service where ServiceID=?"), {s.id.trimmed()}, &read);
        if (!read) {
            if (error)
                *error = QStringLiteral("无法读取服务类型");
            return false;
        }
        if (!there.isValid()) {
            *refused = ServiceGoneText(s.name);
            return false;
        }
    }
    return true;
}

Outcome DeleteServiceType(const QVariant& id, const charges::StatementCheck& check)
{
    Outcome out;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* e) {
            // a type's code never changes: its key is known before it is held
            const QString serviceId =
                GetValue(QStringLiteral("select ServiceID from D_Service where ID=?"), {id}).toString();
            if (!LockServiceType(serviceId, e))
                return false;
            // The search for uses runs under the key, so a step that takes the same key before
            // adding a contract or a charge cannot slip in between this check and the delete.
            for (const char* t : {"E_PrsService", "E_UnitService", "B_PrsServiceFee", "B_UnitServiceFee"}) {
                bool read = false;
                const QVariant hit = GetValue(QStringLiteral("select 1 from %1 where ServiceID=? limit 1").arg(QLatin1String(t)),
                                              {serviceId}, &read);
                // A failed read must not pass for "not used", or a type still in use could be
                // deleted.
                if (!read) {
                    *e = QStringLiteral("无法检查服务类型是否被使用");
                    return false;
                }
                if (hit.isValid()) {
                    // The reason goes into out.message and not into *e, so that the final return
                    // can prefer it to the transaction's own error text.
                    out.message = QStringLiteral("当前服务类型已经被使用，不能删除!");
                    return false;
                }
            }
            // The caller's check is handed to the delete alone; the reads before it do not go
            // through it.
            return charges::ChangeRows(QStringLiteral("delete from D_Service where ID=?"), {id}, e, check) >= 0;
        },
        &error, TransactionGuard::AllOrNothing);
    if (done)
        return Outcome::Done();
    return Outcome::Refused(out.message.isEmpty() ? error : out.message);
}

QString ServiceTable(Holder holder)
{
    // A table name cannot be bound as a value, so the statements below paste it in; it comes from
    // this fixed pair and not from input.
    return holder == Holder::Unit ? QStringLiteral("E_UnitService") : QStringLiteral("E_PrsService");
}

QString ContractedServiceId(Holder holder, const QVariant& id)
{
    // Empty when the row is gone, and also when the read fails or the row names no service;
    // underContractKey treats all of these as a row that is gone.
    return GetValue(QStringLiteral("select ServiceID from %1 where ID=?").arg(ServiceTable(holder)), {id}).toString().trimmed();
}

namespace {

// Inside the caller's transaction (or one of its own): the contracted row's
// service key, then `write` with the code held; a row gone meanwhile is
// refused with RowGoneText.
Outcome underContractKey(Holder holder, const QVariant& id, const std::function<int(const QString&, QString*)>& write,
                         const QString& done)
{
    QString refused, error;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // a contracted row never changes its service: the key is known before it is held
            const QString serviceId = ContractedServiceId(holder, id);
            if (serviceId.isEmpty()) {
                refused = RowGoneText();
                return false;
            }
            if (!LockServiceType(serviceId, e))
                return false;
            // The writer returns the number of rows it changed, or a negative number with the
            // reason in *e. It gets the code that was locked and repeats it in its condition, so
            // it can only touch a row that still belongs to the held service.
            const int n = write(serviceId, e);
            if (n < 0)
                return false;
            if (n == 0) {
                refused = RowGoneText();
                return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    if (ok)
        return Outcome::Done(done);
    // The text for a vanished row wins over the transaction's error; a failed lock or statement
    // leaves refused empty and shows its own reason.
    return Outcome::Refused(refused.isEmpty() ? error : refused);
}

}  // namespace

Outcome SaveStandard(Holder holder, const QVariant& id, const QString& standard)
{
    bool ok = false;
    QString message;
    const Decimal d = charges::ParseNumber(standard, QStringLiteral("收费标准"), &ok, &message);
    if (!ok)
        return Outcome::Refused(message);
    return underContractKey(
        holder, id,
        [&](const QString& serviceId, QString* e) {
            // An input that ParseNumber accepts without giving a valid amount is stored as NULL.
            return charges::ChangeRows(QStringLiteral("update %1 set Standard=? where ID=? and ServiceID=?").arg(ServiceTable(holder)),
                                       {d.isValid() ? d.toVariant() : QVariant(), id, serviceId}, e);
        },
        QStringLiteral("保存成功！"));
}

bool SaveContractCells(Holder holder, const QVariant& id, const QHash<QString, QString>& fields, QString* message)
{
    // 收费标准 is the one typed column of the contracted services' grids
    std::optional<QString> standard;
    // Column names are compared without regard to case, so "standard" is found as well as
    // "Standard".
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        if (it.key().compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
            standard = it.value();
    // Edits that do not touch the standard count as saved although nothing is written; the other
    // fields are ignored.
    if (!standard)
        return true;
    const Outcome out = SaveStandard(holder, id, *standard);
    if (!out.ok)
        *message = out.message;
    return out.ok;
}

Outcome DeleteContracted(Holder holder, const QVariant& id)
{
    // A row already deleted by someone else changes nothing here and is refused as gone, not
    // reported as a success.
    return underContractKey(
        holder, id,
        [&](const QString& serviceId, QString* e) {
            return charges::ChangeRows(QStringLiteral("delete from %1 where ID=? and ServiceID=?").arg(ServiceTable(holder)),
                                       {id, serviceId}, e);
        },
        QStringLiteral("删除成功！"));
}

Outcome StopService(Holder holder, const QVariant& id)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "StopService");
    QString error;
    // The coalesce lets a row with a NULL state be stopped, since NULL<>'终止' would not be true.
    // Stopping the same row a second time changes no row and brings the text for a service already
    // stopped.
    const int n = charges::ChangeRows(QStringLiteral("update %1 set state=? where ID=? and coalesce(state,'')<>?")
                                          .arg(ServiceTable(holder)),
                                      {QStringLiteral("终止"), id, QStringLiteral("终止")}, &error);
    if (n < 0)
        return Outcome::Refused(error);
    if (n == 0)
        return Outcome::Refused(charges::ServiceStoppedText());
    return Outcome::Done();
}

}  // namespace servicetype
