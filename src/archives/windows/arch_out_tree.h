#pragma once
#include "archives/logic/arch_out.h"

#include <QList>

class QTreeWidget;
class QWidget;

// The material tree of the transfer-out windows: the material types
// (D_Arch_Type) under their parents with a tick 存在 preset from the type's
// own mark and a note typed per node; and the flat read-only tree of the
// materials a registration sent.
QTreeWidget* NewOutMaterialTree(const QString& name, QWidget* parent);
void LoadOutMaterialTree(QTreeWidget* tree);
// The ticked nodes, depth-first.
QList<archout::TMaterial> TickedOutMaterials(QTreeWidget* tree);
void ShowOutMaterials(QTreeWidget* tree, qint64 archOutId);
