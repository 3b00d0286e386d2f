/*
 * Reads the archive material types and a person's materials, and shows them in tree widgets. The
 * picker tree is built in two steps: MaterialTreeSlots works out from codes and parent codes alone
 * where each row stands, then LoadArchTypeTree creates the items in that sequence. Notes and ticks
 * live in the tree items themselves, and TickedMaterials reads them back from fixed column
 * numbers, some of them hidden. The column numbers in the prepare, load and read functions
 * therefore have to be changed together.
 */
#include "forms/pickers/arch_tree.h"

#include "foundation/statements.h"

#include <QHash>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

// Code and parent code are trimmed because the tree links rows by comparing the two as text;
// padding on one side would detach a child from its parent. A failed query gives an empty list,
// just like an empty table.
std::vector<TArchTypeRow> ArchTypeRows()
{
    std::vector<TArchTypeRow> rows;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select TypeID,TypeName,SuperTypeID,boolSelect from D_Arch_Type "
                                     "order by coalesce(orderID,0),TypeID")))
        return rows;
    while (q.next())
        rows.push_back({q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString().trimmed(),
                        q.value(3).toString() == QLatin1String("1")});
    return rows;
}

// Values are read by their position in the select list, so a column inserted there shifts the
// numbers below. ID settles the order between several rows of the same type.
std::vector<TPrsArchRow> PrsArchMaterialRows(const QString& prsId)
{
    std::vector<TPrsArchRow> rows;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select TypeID,TypeName,boolSelect,ArchState,Remark,ByOprName,ByDate,boolRecv,"
                                  "RecvByOprName,RecvByDate,ID from B_PrsArch where PrsID=? and SuperTypeID='0' "
                                  "order by TypeID,ID"),
                   {prsId}))
        return rows;
    while (q.next()) {
        TPrsArchRow r;
        r.typeId = q.value(0).toString();
        r.typeName = q.value(1).toString();
        r.present = q.value(2).toString() == QLatin1String("1");
        r.state = q.value(3).toString();
        r.remark = q.value(4).toString();
        r.byOprName = q.value(5).toString();
        r.byDate = VariantToText(q.value(6));
        r.received = q.value(7).toString() == QLatin1String("1");
        r.recvByOprName = q.value(8).toString();
        r.recvByDate = VariantToText(q.value(9));
        r.id = q.value(10).toLongLong();
        rows.push_back(r);
    }
    return rows;
}

namespace {
// Gives an editor in one column only.
class TOneColumnEditing : public QStyledItemDelegate
{
public:
    TOneColumnEditing(int column, QObject* parent) : QStyledItemDelegate(parent), m_column(column) {}
    int column() const { return m_column; }
    // A null editor tells the view that the cell cannot be edited, although the items carry the
    // editable flag, which Qt keeps per item and not per column.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return index.column() == m_column ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }

private:
    int m_column;
};
}  // namespace

// Keeps a delegate that already serves this column. LoadArchTypeTree calls this on each fill, and
// without the check each reload would add another delegate that lives as long as the tree.
void EditOnlyColumn(QTreeWidget* tree, int column)
{
    if (auto* d = dynamic_cast<TOneColumnEditing*>(tree->itemDelegate()); d && d->column() == column)
        return;
    // A view does not take ownership of its delegate; the tree as parent is what deletes it.
    tree->setItemDelegate(new TOneColumnEditing(column, tree));
}

void PrepareArchTypeTree(QTreeWidget* tree, const QString& tickCaption)
{
    tree->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), tickCaption, QStringLiteral("备注"),
                           QStringLiteral("上级")});
    // The hidden columns still carry data: TickedMaterials takes the code from column 0 and the
    // parent's code from column 4.
    tree->setColumnHidden(0, true);
    tree->setColumnHidden(4, true);
}

// Groups the rows by parent code, then descends from "0", claiming a whole level before going
// deeper. For the rows (A,0), (B,A), (C,0) in their own order the slots are {0,-1}, {1,0}, {2,-1}:
// B directly after its parent, then C.
std::vector<TTreeSlot> MaterialTreeSlots(const std::vector<TTreeKey>& rows, const std::vector<size_t>& topOrder,
                                         const std::vector<size_t>& childOrder)
{
    std::vector<TTreeSlot> out;
    out.reserve(rows.size());
    // One flag per row; it keeps a row from standing twice and also ends the recursion when codes
    // form a ring.
    std::vector<bool> placed(rows.size(), false);
    QHash<QString, std::vector<size_t>> children;   // by the parent's code, in childOrder
    // Indexes beyond the rows are passed over, so an order list may be longer or shorter than the
    // table; a row missing from its list is not placed.
    for (size_t i : childOrder)
        if (i < rows.size())
            children[rows[i].parent].push_back(i);
    std::vector<size_t> top;
    for (size_t i : topOrder)
        if (i < rows.size() && rows[i].parent == QLatin1String("0"))
            top.push_back(i);
    // a level takes its rows before any of them takes children: a row of
    // the top level never stands below a type coded "0"
    std::function<void(const std::vector<size_t>&, const QString&, std::ptrdiff_t)> level =
        [&](const std::vector<size_t>& candidates, const QString& code, std::ptrdiff_t parent) {
            std::vector<size_t> mine;
            for (size_t i : candidates)
                if (!placed[i] && rows[i].parent == code) {
                    placed[i] = true;
                    mine.push_back(i);
                }
            for (size_t i : mine) {
                out.push_back({i, parent});
                // A code without children yields an empty list here, which ends this branch. When
                // two rows share a code, the first one placed takes all the children and the
                // second finds them claimed.
                level(children.value(rows[i].code), rows[i].code, std::ptrdiff_t(i));
            }
        };
    level(top, QStringLiteral("0"), -1);
    return out;
}

std::vector<TTreeSlot> MaterialTreeSlots(const std::vector<TTreeKey>& rows)
{
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[i] = i;
    return MaterialTreeSlots(rows, order, order);
}

// Keeps two index lists over the same rows: byOrder follows the query, byCode is sorted by type
// code. The top level is always given byOrder; the parameter only picks the list for the levels
// below.
void LoadArchTypeTree(QTreeWidget* tree, TArchTreeOrder order)
{
    tree->clear();
    EditOnlyColumn(tree, 3);
    const std::vector<TArchTypeRow> rows = ArchTypeRows();
    std::vector<TTreeKey> keys;
    std::vector<size_t> byOrder, byCode;
    for (size_t i = 0; i < rows.size(); ++i) {
        keys.push_back({rows[i].id, rows[i].super});
        byOrder.push_back(i);
    }
    byCode = byOrder;
    // Codes compare as text, so "10" comes before "2". Equal codes keep the order of the query.
    std::stable_sort(byCode.begin(), byCode.end(), [&](size_t a, size_t b) { return rows[a].id < rows[b].id; });
    std::vector<QTreeWidgetItem*> items(rows.size(), nullptr);
    // Slots name a parent before its children, so items[slot.parent] is already filled when a
    // child asks for it.
    for (const TTreeSlot& slot : MaterialTreeSlots(keys, byOrder, order == TArchTreeOrder::ChildrenByTypeID ? byCode : byOrder)) {
        const TArchTypeRow& r = rows[slot.row];
        auto* item = slot.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items[size_t(slot.parent)]);
        items[slot.row] = item;
        item->setText(0, r.id);
        item->setText(1, r.name);
        // The name is kept a second time under its own role, so that TickedMaterials returns it
        // even when the text shown has been changed.
        item->setData(1, kCatalogueNameRole, r.name);
        item->setCheckState(2, r.on ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(4, r.super);
    }
    tree->expandAll();
}

namespace archtree {
// Visits a node before its children, which gives the depth-first order TickedMaterials promises.
// The child count is read again after the visit, so a visitor must not delete the node it is
// given.
void walkItems(const QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit)
{
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        visit(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
}
}  // namespace archtree

bool HasCheckedMaterial(const QTreeWidget* tree)
{
    bool any = false;
    archtree::walkItems(tree, [&](QTreeWidgetItem* item) { any = any || item->checkState(2) == Qt::Checked; });
    return any;
}

std::vector<TArchMaterial> TickedMaterials(QTreeWidget* tree)
{
    std::vector<TArchMaterial> ticked;
    tree->setCurrentItem(nullptr);   // commits a pending note edit
    archtree::walkItems(tree, [&](QTreeWidgetItem* item) {
        if (item->checkState(2) == Qt::Checked)
            ticked.push_back({item->text(0), item->data(1, kCatalogueNameRole).toString(), item->text(4), item->text(3)});
    });
    return ticked;
}

void PrepareMaterialPopup(QTreeWidget* tree)
{
    tree->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("存在"),
                           QStringLiteral("状态"), QStringLiteral("备注"), QStringLiteral("提交人"),
                           QStringLiteral("提交时间"), QStringLiteral("是否交接"), QStringLiteral("交接人"),
                           QStringLiteral("交接时间"), QStringLiteral("ID")});
    tree->setColumnHidden(0, true);
    tree->setColumnHidden(10, true);
}

// Fills a flat list; each material becomes a top-level item, with its row ID in hidden column 10.
void LoadPrsArchMaterials(QTreeWidget* tree, const QString& prsId, TMaterialTicks ticks)
{
    tree->clear();
    for (const TPrsArchRow& m : PrsArchMaterialRows(prsId)) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, m.typeId);
        item->setText(1, m.typeName);
        item->setText(3, m.state.isEmpty() ? QStringLiteral("正常") : m.state);
        item->setText(4, m.remark);
        item->setText(5, m.byOprName);
        item->setText(6, m.byDate);
        item->setText(8, m.recvByOprName);
        item->setText(9, m.recvByDate);
        item->setText(10, QString::number(m.id));
        // Marks are plain text and set no check state, so no box is drawn, and checkState answers
        // Unchecked on such rows even where a mark is shown.
        if (ticks == TMaterialTicks::Marks) {
            item->setText(2, m.present ? QStringLiteral("√") : QString());
            item->setText(7, m.received ? QStringLiteral("√") : QString());
        } else {
            item->setCheckState(2, m.present ? Qt::Checked : Qt::Unchecked);
            item->setCheckState(7, m.received ? Qt::Checked : Qt::Unchecked);
        }
    }
}
