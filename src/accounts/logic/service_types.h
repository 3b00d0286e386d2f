#pragma once
#include "accounts/logic/charge_steps.h"

#include <QStringList>
#include <QVariant>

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

// The contracted services of a client company or a person.
enum class Holder { Unit, Person };
QString ServiceTable(Holder holder);   // E_UnitService / E_PrsService

// Stores an edited standard of a contracted service.
Outcome SaveStandard(Holder holder, const QVariant& id, const QString& standard);
// Stops a contracted service: "此项服务已经终止，不能继续！" when it is
// stopped already (also when another clerk stopped it meanwhile).
Outcome StopService(Holder holder, const QVariant& id);

}  // namespace servicetype
