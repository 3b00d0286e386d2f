/*
 * Builds a tree widget and fills it with the materials of one transfer-out registration, one
 * top-level item for each row read. ShowOutMaterials writes by the column positions that
 * NewOutMaterialTree sets up, so it expects a tree made there.
 */
#include "archives/windows/arch_out_tree.h"

#include "foundation/statements.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

enum ArchOutTreeColumn { kArchOutName, kArchOutExists, kArchOutNote, kArchOutTypeID, kArchOutSuper };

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
        // The statement returns the type ID, the name and the flag in that order; a flag other
        // than "1", null included, leaves the box unchecked.
        item->setCheckState(kArchOutExists, q.value(2).toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
        // The check state keeps the box visible, while dropping this flag stops the operator from
        // toggling it.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
}
