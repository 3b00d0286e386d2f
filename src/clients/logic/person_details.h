#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace prsdetails {

// What the person windows show of the current person beside the list row:
// the photo (read for that person only) and the archive materials handed in.

// The photo of the person row `id`; empty when there is none.
QByteArray ReadPersonPhoto(const QVariant& id);

// One registered archive material of a person (B_PrsArch).
struct TPersonMaterial {
    qint64 id = 0;
    QString typeId, typeName, superTypeId;
    bool present = false;   // boolSelect '1'
    QString state, remark, byOprName, byDate;
    bool received = false;  // boolRecv '1'
    QString recvByOprName, recvByDate;
};
// The person's materials ordered by TypeID: the top-level ones only
// (SuperTypeID '0'), or all of them.
std::vector<TPersonMaterial> PersonMaterials(const QString& prsId, bool topLevelOnly);

// Deletes one registered material of a person by its row ID, and only it.
// Refused (false, *error says why) while the person has materials
// registered below it; false with *error when a statement failed.
bool DeletePersonMaterial(qint64 id, QString* error);

}  // namespace prsdetails
