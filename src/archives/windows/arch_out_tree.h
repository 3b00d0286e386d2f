#pragma once
#include "archives/logic/arch_out.h"

#include <QList>

class QTreeWidget;
class QWidget;

// The flat read-only tree of the materials a transfer-out registration sent
// (档案分类/名称, 存在, 备注).
QTreeWidget* NewOutMaterialTree(const QString& name, QWidget* parent);
void ShowOutMaterials(QTreeWidget* tree, qint64 archOutId);
