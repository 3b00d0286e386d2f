#pragma once
#include "foundation/arch_material.h"

#include <QString>
#include <cstddef>
#include <QtCore/qnamespace.h>
#include <vector>

class QTreeWidget;

// The archive material picker tree and the person-materials pop-up that the
// person windows and the archive windows share.

// ---- the reads --------------------------------------------------------------------

// The material types (D_Arch_Type) in their order (orderID, then TypeID).
struct TArchTypeRow {
    QString id, name, super;
    bool on = false;   // boolSelect '1': ticked in advance
};
std::vector<TArchTypeRow> ArchTypeRows();

// The person's top-level materials (SuperTypeID '0') by TypeID.
struct TPrsArchRow {
    QString typeId, typeName;
    bool present = false;   // boolSelect '1'
    QString state, remark, byOprName, byDate;
    bool received = false;  // boolRecv '1'
    QString recvByOprName, recvByDate;
    qint64 id = 0;
};
std::vector<TPrsArchRow> PrsArchMaterialRows(const QString& prsId);

// ---- the picker tree ----------------------------------------------------------------

// Where the rows of a material tree stand, each given as its code and its
// parent's code: the rows whose parent is "0" at the top, every other row
// below the first placed row of its parent's code, each level's rows taken
// before the level below. Each row stands once whatever the table holds: a
// type coded "0", one naming itself as its parent or a ring of types
// repeats nothing, and a row whose parent never stands is left out. The
// slots come depth first (a parent before its children); siblings in the
// order of `topOrder` at the top and of `childOrder` below it (indexes into
// `rows`).
struct TTreeSlot {
    size_t row;
    std::ptrdiff_t parent;   // the parent's row, -1 at the top
};
struct TTreeKey {
    QString code, parent;
};
std::vector<TTreeSlot> MaterialTreeSlots(const std::vector<TTreeKey>& rows, const std::vector<size_t>& topOrder,
                                         const std::vector<size_t>& childOrder);
// The same with the rows' own order everywhere.
std::vector<TTreeSlot> MaterialTreeSlots(const std::vector<TTreeKey>& rows);

// A material tree lets the user type in one column only (its notes): the
// other columns (the name above all) give no editor, also on F2 or a double
// click. Ticks are not edits and stay free.
void EditOnlyColumn(QTreeWidget* tree, int column);
// The role under which a node keeps the catalogue's name of its material
// (what is stored, whatever the node shows).
inline constexpr int kCatalogueNameRole = Qt::UserRole + 7;

// Columns: 档案代码 (TypeID, hidden), 档案分类/名称, the tick column captioned
// `tickCaption` ("存在" in the archive windows, "选择" in the person editor),
// 备注 (typed per node, the only column typed in) and the hidden parent
// SuperTypeID.
void PrepareArchTypeTree(QTreeWidget* tree, const QString& tickCaption);

// The order of the levels below the top, which always follows orderID.
enum class TArchTreeOrder { ByOrder, ChildrenByTypeID };
// Clears the tree and fills it from D_Arch_Type (one read), to any depth,
// each type once (MaterialTreeSlots); the types asked for by default
// (boolSelect '1') ticked, the notes empty; only the notes can be typed in
// (EditOnlyColumn).
void LoadArchTypeTree(QTreeWidget* tree, TArchTreeOrder order = TArchTreeOrder::ByOrder);
inline void FillArchTypeTree(QTreeWidget* tree) { LoadArchTypeTree(tree); }
// True when a node at any depth is ticked.
bool HasCheckedMaterial(const QTreeWidget* tree);
// The ticked nodes at any depth, depth first (a node, its children, its
// next sibling), with the catalogue's names; a pending note edit is committed
// first and kept.
std::vector<TArchMaterial> TickedMaterials(QTreeWidget* tree);

// ---- the person-materials pop-up -----------------------------------------------------

// Columns: 档案代码 (hidden), 档案分类/名称, 存在, 状态, 备注, 提交人, 提交时间,
// 是否交接, 交接人, 交接时间 and the hidden row ID.
void PrepareMaterialPopup(QTreeWidget* tree);
// How the two flags are shown: as check boxes, or as "√".
enum class TMaterialTicks { CheckBoxes, Marks };
// Clears the tree and lists the person's top-level materials from one read;
// an empty state shows "正常".
void LoadPrsArchMaterials(QTreeWidget* tree, const QString& prsId, TMaterialTicks ticks = TMaterialTicks::CheckBoxes);
