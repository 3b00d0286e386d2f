#pragma once
#include "clients/logic/person_store.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace personal {

// Personal-agency clients: persons of E_UnitPerson with boolPersonal '1' and
// no client company, with the services they contract (E_PrsService). Every
// value is bound; a save with its services and materials is one transaction.

inline const QString kServiceNormal = QStringLiteral("正常");
inline const QString kServiceStopped = QStringLiteral("终止");
inline const QString kServiceAlreadyStopped = QStringLiteral("此项服务已经终止，不能继续！");
inline const QString kPersonalDuplicate = QStringLiteral("系统中存在与此相同的姓名和身份证号！不能继续？");

// Every personal client, on the job or not.
SqlFragment PersonalListSql();

// What the list's search panel holds; empty texts add nothing.
struct TPersonalFinder {
    QString prsState = QStringLiteral("在职");   // the hidden on-job choice
    QString prsName;                             // the name begins with it
    QString prsCode;                             // the identity number begins with it
    QString insureCode;                          // any of the six insurance numbers
    QString state;                               // the hidden state combo
    QString archNeed;
    SqlFragment custom;                          // the search frame's condition
};
SqlFragment PersonalSearchSql(const TPersonalFinder& finder);

// The services a personal client can choose: shared or personal services
// charged by period.
SqlFragment PersonalServiceChoicesSql();
// The services of a person.
SqlFragment PersonalServicesSql(const QString& prsId);

enum class TServiceStop { Stopped, AlreadyStopped, Failed };
// Stops a service. A service stopped already (also by another clerk since the
// list was read) is refused and nothing is written.
TServiceStop StopPersonalService(qint64 serviceId, QString* error);
// The same for a client company's service (E_UnitService).
TServiceStop StopUnitService(qint64 serviceId, QString* error);
// 删除 of a person's service (E_PrsService row `serviceId`), under the key of
// its service; false with the reason in *message (also a row another clerk
// deleted meanwhile).
bool DeletePersonalService(qint64 serviceId, QString* message);

// One service row of the entry form's batch.
struct TPersonalService {
    qint64 id = 0;   // 0: chosen in this entry, not stored yet
    QString serviceId, serviceName, invoiceType, serviceType;
    QString standard;     // the fee standard, a decimal text
    QString firstMonth;   // yyyyMM, may be empty
};

// What the entry form hands to the save.
struct TPersonalEntry {
    TRecordValues values;                       // the form's columns (see PersonalChangeColumns)
    int workAge = 0;
    QString imagePath;                          // a picture file to store as the photo
    std::vector<TPersonalService> services;     // the client's list as it stands
    QList<qint64> removedServices;              // stored services taken off the list
    std::vector<prsstore::TArchMaterial> materials;       // the ticked materials (an add registers them)
};

// The E_UnitPerson columns a change may write: the fields the entry form
// holds and shows (a change writes those of them it is handed). Bases, rates, sub-types, client insurance codes, EmpCode,
// AccountName, ManageFee and the client company fields keep their stored
// values.
const std::vector<TRecordField>& PersonalChangeColumns();

enum class TPersonalSave { Saved, Duplicate, Refused, Failed };
// Adds (id empty) or changes the client of row `id`, with its services and,
// on an add, its ticked materials, in one transaction. An add draws the next
// person code into *prsId; a change takes *prsId as the client's code. An add
// whose name and identity number both equal a stored person's is refused.
// The services' types are held (the key of each service) and those chosen in
// this entry read again: Refused, nothing written, *error the charges'
// message (servicetype::ServiceGoneText), when one was deleted meanwhile. A
// writer failure has been shown by the writer; *error holds any other reason.
TPersonalSave SavePersonalClient(const QString& id, const TPersonalEntry& entry, QString* prsId, QString* error);

}  // namespace personal
