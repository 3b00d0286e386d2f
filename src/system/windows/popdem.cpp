/*
 * Shows the permission groups beside the module tree and edits which modules a group may run. Both
 * sides are filled at the first show; picking a group then reads its rights into the tree's check
 * boxes, and saving sends the state of all nodes back for that group. The module code in the first
 * column ties a node to its right. The check boxes hold the state being edited, while the icons
 * show the state last read or saved.
 */
#include "system/windows/popdem.h"

#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>

namespace {
// Columns of tvModule. lvGroup has a layout of its own, with the group code in its column 2.
constexpr int ColCode = 0, ColName = 1, ColRight = 2;
}

TPopdemForm::TPopdemForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("操作员组权限设置"));
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(NewTitle(QStringLiteral("权 限 设 置"), this));
    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("操 作 员 组"), this));
    lvGroup = new QTreeWidget(this);
    lvGroup->setObjectName(QStringLiteral("lvGroup"));
    lvGroup->setColumnCount(3);
    lvGroup->setHeaderLabels({QStringLiteral("组名"), QStringLiteral("说明"), QString()});
    // The hidden column carries the group code, which SelectedGroup() reads back as text(2).
    lvGroup->setColumnHidden(2, true);
    lvGroup->setRootIsDecorated(false);
    lvGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvGroup->header()->setSectionsClickable(false);
    left->addWidget(lvGroup, 1);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("系 统 模 块"), this));
    tvModule = new QTreeWidget(this);
    tvModule->setObjectName(QStringLiteral("tvModule"));
    tvModule->setColumnCount(3);
    tvModule->setHeaderLabels({QStringLiteral("模块代码"), QStringLiteral("模块名称"), QStringLiteral("执行权限")});
    tvModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(tvModule, 1);
    body->addLayout(right, 2);

    auto* buttons = new QHBoxLayout;
    btnExit = NewButton(QStringLiteral("btnExit"), QStringLiteral("关闭(&X)"), this);
    btnSelectAll = NewButton(QStringLiteral("btnSelectAll"), QStringLiteral("全选"), this);
    btnNoSelectAll = NewButton(QStringLiteral("btnNoSelectAll"), QStringLiteral("全删"), this);
    btnSave = NewButton(QStringLiteral("btnSave"), QStringLiteral("保存(&S)"), this);
    buttons->addWidget(btnExit);
    buttons->addStretch();
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnNoSelectAll);
    buttons->addWidget(btnSave);
    FormLayout()->addLayout(buttons);

    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnNoSelectAll, &QPushButton::clicked, this, [this] { btnNoSelectAllClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(lvGroup, &QTreeWidget::currentItemChanged, this, [this] { lvGroupChange(); });
    // Without a group there is nothing to change or save; lvGroupChange() enables the three
    // buttons.
    btnSelectAll->setEnabled(false);
    btnNoSelectAll->setEnabled(false);
    btnSave->setEnabled(false);
}

void TPopdemForm::FormShow()
{
    TfrmBaseForm::FormShow();
    if (m_loaded)
        return;
    m_loaded = true;
    // The tree comes before the groups, because picking a group only sets check states on nodes
    // that already exist.
    LoadModuleTree();
    lvGroup->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const TGroupInfo& g : ReadGroups(true)) {
        auto* item = new QTreeWidgetItem(lvGroup, {g.GrpName, g.Remark, g.GrpCode});
        item->setIcon(0, icon);
    }
    lvGroup->setCurrentItem(nullptr);
}

void TPopdemForm::LoadModuleTree()
{
    tvModule->clear();
    // A std::function and not a plain lambda, since it has to call itself for the children. A null
    // parent puts an entry at the top level.
    std::function<void(QTreeWidgetItem*, const std::vector<ModuleEntry>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<ModuleEntry>& entries) {
            for (const ModuleEntry& e : entries) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvModule);
                item->setText(ColCode, e.code);
                item->setText(ColName, e.name);
                // An item shows a check box only once a check state has been set, so this also
                // creates the box.
                item->setCheckState(ColRight, Qt::Unchecked);
                add(item, e.children);
            }
        };
    add(nullptr, ReadRightsTree());
    tvModule->expandAll();
}

// An empty string stands for no selection; lvGroupChange() and btnSaveClick() both test for it.
QString TPopdemForm::SelectedGroup() const
{
    QTreeWidgetItem* item = lvGroup->currentItem();
    return item ? item->text(2) : QString();
}

// Walks the tree from the top, parents before children, and returns the first node with that code.
QTreeWidgetItem* TPopdemForm::Node(const QString& amcode) const
{
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it)
        if ((*it)->text(ColCode) == amcode)
            return *it;
    return nullptr;
}

// Draws the icons from the check boxes as they are at the moment of the call, or removes them when
// no group is selected. Ticking a box does not call it, so an icon that disagrees with its box
// marks a change not yet saved.
void TPopdemForm::showPictures(bool withGroup)
{
    const QIcon allowed = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon denied = style()->standardIcon(QStyle::SP_DialogCancelButton);
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it) {
        if (!withGroup)
            (*it)->setIcon(ColCode, QIcon());
        else
            (*it)->setIcon(ColCode, (*it)->checkState(ColRight) == Qt::Checked ? allowed : denied);
    }
}

void TPopdemForm::lvGroupChange()
{
    const QString group = SelectedGroup();
    const bool selected = !group.isEmpty();
    btnSelectAll->setEnabled(selected);
    btnNoSelectAll->setEnabled(selected);
    btnSave->setEnabled(selected);
    if (!selected) {
        showPictures(false);
        return;
    }
    QHash<QString, bool> rights;
    if (!SelectGroupRights(group, &rights))
        return;
    // value() gives false for a code that is not in the hash, so such a module appears unticked.
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it)
        (*it)->setCheckState(ColRight, rights.value((*it)->text(ColCode)) ? Qt::Checked : Qt::Unchecked);
    showPictures(true);
}

// Changes the boxes only: nothing is written and the icons stay until btnSaveClick(). Each node is
// set by itself because a parent's box does not drive those of its children.
void TPopdemForm::btnSelectAllClick()
{
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it)
        (*it)->setCheckState(ColRight, Qt::Checked);
}

void TPopdemForm::btnNoSelectAllClick()
{
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it)
        (*it)->setCheckState(ColRight, Qt::Unchecked);
}

void TPopdemForm::btnSaveClick()
{
    const QString group = SelectedGroup();
    if (group.isEmpty() || RefusedToNonAdministrator())
        return;
    QStringList allowed, denied;
    // Puts each node's code into exactly one of the two lists, so the save covers the whole tree
    // and not just the changed nodes.
    for (QTreeWidgetItemIterator it(tvModule); *it; ++it)
        ((*it)->checkState(ColRight) == Qt::Checked ? allowed : denied) << (*it)->text(ColCode);
    switch (SaveGroupRights(group, allowed, denied)) {
    // The ticks stay as they are, so the user can correct them and save again.
    case RightsSaveResult::AdminLockOut:
        MsgBox(AdminLockOutText(), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case RightsSaveResult::Failed: return;   // the statement's error was shown; nothing was written
    // The boxes are now the stored state, so the icons are redrawn to match.
    case RightsSaveResult::Saved: showPictures(true); return;
    }
}
