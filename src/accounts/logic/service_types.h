#pragma once
#include "accounts/logic/charge_steps.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

// The catalogue of chargeable services (D_Service) and the services a client
// company or a person has contracted (E_UnitService, E_PrsService).
namespace servicetype {

using charges::Outcome;

// The invoice types and the service modes the catalogue offers.
QStringList InvoiceTypes();   // 档案, 养老, 培训, 其他
QStringList ServiceModes();   // 共享使用, 个人专用, 单位专用

// One type as the edit dialog holds it; id empty: a new type.
struct ServiceTypeInput {
    QString id;
    QString name, standard, unit;
    bool cycle = false, must = false, agent = false, needUp = false;
    QString invoiceType, serviceMode, serviceType;
};

// Stores a type: a new one gets the next code S001, S002 ... Refused with
// "服务类型不能为空!", "收费标准不能为空!" or "收费标准必须是数字！".
// *serviceId gets the new code.
Outcome SaveServiceType(const ServiceTypeInput& in, QString* serviceId = nullptr);
// Deletes a type nothing names; "当前服务类型已经被使用，不能删除!" while a
// contracted service or a charge names it (checked inside the delete's
// transaction, under the type's key). `check` sees the delete before it runs.
Outcome DeleteServiceType(const QVariant& id, const charges::StatementCheck& check = {});

// Inside the caller's transaction: holds a service type (the key
// "service:<ServiceID>") against another workstation's deletion of it or
// charge of it, until the transaction ends. The deletion takes it before it
// asks whether a charge names the type, a charge's save before it reads the
// type again. False with the reason in *error.
bool LockServiceType(const QString& serviceId, QString* error = nullptr);
// Refusal of a charge's save whose service type was deleted meanwhile.
QString ServiceGoneText(const QString& serviceName);

// Inside the caller's transaction: holds several service types at once (the
// services a charge or a contract names), each once, in the order of their
// key numbers, so that two steps over the same services never wait on each
// other crosswise. Empty codes are passed over.
bool LockServiceTypes(const QStringList& serviceIds, QString* error = nullptr);

// A service a step is about to charge or contract: its code and its name as
// the clerk saw it.
struct NamedService {
    QString id, name;
};
// Inside the caller's transaction: holds the services' types
// (LockServiceTypes), then reads each of `mustExist` again. False with
// *refused = ServiceGoneText of the first one deleted meanwhile, or with the
// reason in *error when a key or a read failed. The keys of `alsoHeld` are
// taken with the others (rows the step rewrites or removes).
bool HoldServiceTypes(const std::vector<NamedService>& mustExist, const QStringList& alsoHeld, QString* refused,
                      QString* error);

// The contracted services of a client company or a person.
enum class Holder { Unit, Person };
QString ServiceTable(Holder holder);   // E_UnitService / E_PrsService

// Stores an edited standard of a contracted service, under its service's key
// (inside the caller's transaction when one is open). Refused when the row is
// gone meanwhile.
Outcome SaveStandard(Holder holder, const QVariant& id, const QString& standard);
// The service (ServiceID) a contracted row names, as stored now; empty when
// the row is gone.
QString ContractedServiceId(Holder holder, const QVariant& id);
// A grid's edits of a contracted row (收费标准, the one typed column there),
// under the service's key; false with the reason in *message.
bool SaveContractCells(Holder holder, const QVariant& id, const QHash<QString, QString>& fields, QString* message);
// Deletes a contracted service under its service's key; refused with
// RowGoneText() when it is gone meanwhile.
Outcome DeleteContracted(Holder holder, const QVariant& id);
// "选中的记录已被他人删除，本次操作未做任何修改！"
QString RowGoneText();
// Stops a contracted service: "此项服务已经终止，不能继续！" when it is
// stopped already (also when another clerk stopped it meanwhile).
Outcome StopService(Holder holder, const QVariant& id);

}  // namespace servicetype
