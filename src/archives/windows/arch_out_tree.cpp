#include "archives/windows/arch_out_tree.h"

#include "foundation/statements.h"

#include <QHash>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

enum ArchOutTreeColumn { kArchOutName, kArchOutExists, kArchOutNote, kArchOutTypeID, kArchOutSuper };

void archOutTicked(QTreeWidgetItem* item, QList<archout::TMaterial>* out)
{
    if (item->checkState(kArchOutExists) == Qt::Checked)
        out->append({item->text(kArchOutTypeID), item->text(kArchOutName), item->text(kArchOutSuper),
                     item->text(kArchOutNote)});
    for (int i = 0; i < item->childCount(); ++i)
        archOutTicked(item->child(i), out);
}

}  // namespace

QTreeWidget* NewOutMaterialTree(const QString& name, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(5);
    tree->setHeaderLabels({QStringLiteral("档案分类/名称"), QStringLiteral("存在"), QStringLiteral("备注"),
                           QStringLiteral("档案代码"), QStringLiteral("SuperTypeID")});
    tree->setColumnHidden(kArchOutTypeID, true);
    tree->setColumnHidden(kArchOutSuper, true);
    tree->header()->resizeSection(kArchOutName, 200);
    return tree;
}

void LoadOutMaterialTree(QTreeWidget* tree)
{
    tree->clear();
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select TypeID,TypeName,coalesce(SuperTypeID,'0'),coalesce(boolSelect,'0') from "
                                     "D_Arch_Type order by orderID,TypeID")))
        return;
    QHash<QString, QTreeWidgetItem*> byId;
    QList<QTreeWidgetItem*> items;
    while (q.next()) {
        auto* item = new QTreeWidgetItem;
        item->setText(kArchOutName, q.value(1).toString());
        item->setText(kArchOutTypeID, q.value(0).toString());
        item->setText(kArchOutSuper, q.value(2).toString());
        item->setCheckState(kArchOutExists, q.value(3).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        byId.insert(item->text(kArchOutTypeID), item);
        items << item;
    }
    for (QTreeWidgetItem* item : items) {
        QTreeWidgetItem* parent = byId.value(item->text(kArchOutSuper));
        if (parent && parent != item)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
    }
    tree->expandAll();
}

QList<archout::TMaterial> TickedOutMaterials(QTreeWidget* tree)
{
    QList<archout::TMaterial> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        archOutTicked(tree->topLevelItem(i), &out);
    return out;
}

void ShowOutMaterials(QTreeWidget* tree, qint64 archOutId)
{
    tree->clear();
    const SqlFragment f = archout::OutMaterialsSql(archOutId);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, f.sql, f.params))
        return;
    while (q.next()) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(kArchOutName, q.value(1).toString());
        item->setText(kArchOutTypeID, q.value(0).toString());
        item->setCheckState(kArchOutExists, q.value(2).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}
