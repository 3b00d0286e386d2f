#pragma once
#include <QHash>
#include <QString>

// The catalogue of archive material types (D_Arch_Type) kept in "材料名称设置".
namespace archtypes {

// A new top-level type ("0" as its parent), blank until typed into; its ID.
qint64 AddTopLevelType(QString* error);

// Writes the typed cells of one type (TypeID, TypeName, OrderID by field
// name) inside the caller's transaction. Refused with the message when the
// code is another type's ("类型编号已经存在！") or "0", the top level's
// parent code ("类型编号不能为0！"), or the order is no whole number
// ("排序编号必须是整数！"); nothing is written then.
bool SaveTypeCells(qint64 id, const QHash<QString, QString>& fields, QString* message);

inline const QString kTypeCodeTaken = QStringLiteral("类型编号已经存在！");
inline const QString kTypeCodeZero = QStringLiteral("类型编号不能为0！");
inline const QString kOrderNotWhole = QStringLiteral("排序编号必须是整数！");

}  // namespace archtypes
