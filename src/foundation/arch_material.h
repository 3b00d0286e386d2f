#pragma once
#include <QString>

// One archive material as a registering window hands it to its writer: the
// material type (D_Arch_Type) and the note typed beside it.
struct TArchMaterial {
    QString typeId, typeName, superTypeId, remark;
};
