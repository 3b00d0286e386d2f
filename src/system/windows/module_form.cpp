/*
 * Shows the program's modules as a tree beside an edit panel and lets an administrator add, change
 * and delete them. LoadModuleTree fills the tree, and m_entries keeps one entry per node without
 * its children. m_edited decides what a save does: null adds a module below the selected node,
 * anything else changes that node's module. The icon travels as raw bitmap bytes in m_icon, next
 * to the picture shown in the label. Database calls come before changes to the tree, so a failure
 * leaves the tree as it was.
 */
#include "system/windows/module_form.h"

#include "forms/base/form_seams.h"
#include "forms/base/field_binding.h"
#include "forms/base/named_widgets.h"
#include "forms/base/panel_entry.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>

namespace {
// Gives a null pixmap for empty bytes and for bytes that are not a readable BMP. SpeedButton1Click
// relies on this to turn down a file, and an entry without an icon simply shows none.
QPixmap bitmap(const QByteArray& bytes)
{
    QPixmap p;
    if (!bytes.isEmpty())
        p.loadFromData(bytes, "BMP");
    return p;
}
}  // namespace

TModuleForm::TModuleForm(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("模 块 管 理"));
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(NewTitle(QStringLiteral("功 能 模 块 设 置"), this));
    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    tvModule = new QTreeWidget(this);
    tvModule->setObjectName(QStringLiteral("tvModule"));
    tvModule->setHeaderHidden(true);
    tvModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(tvModule, 1);
    auto* leftButtons = new QHBoxLayout;
    btnDelete = NewButton(QStringLiteral("btnDelete"), QStringLiteral("删除(&D)"), this);
    btnModify = NewButton(QStringLiteral("btnModify"), QStringLiteral("修改(&M)"), this);
    leftButtons->addWidget(btnDelete);
    leftButtons->addWidget(btnModify);
    left->addLayout(leftButtons);
    body->addLayout(left, 1);

    using K = TEditorKind;
    // TModule writes the entry; the icon is loaded from a bitmap file
    FFields = new TFieldBinding(
        QStringLiteral("A_Module"),
        {{.column = "AMCODE", .control = "edtCode", .caption = "编码："},
         {.column = "AMName", .control = "edtName", .caption = "名称："},
         {.column = "AMFile", .control = "edtMethod", .caption = "方法："},
         {.column = "ShortCut", .control = "cmbHotKey", .kind = K::Combo, .caption = "热键：", .items = HotKeyNames()},
         {.column = "ItemIndex", .control = "edtShowCode", .caption = "显示顺序："},
         {.column = "if_toolbar", .control = "cbDisplayOnToolBar", .kind = K::Check, .caption = "在工具栏上显示"},
         {.column = "Hidden", .control = "chkVisible", .kind = K::Check, .caption = "隐藏此功能", .stored = false}},
        this);
    auto* fields = new QWidget(this);
    // The editors exist from here on; the lookups below find them by the control names given in
    // the table.
    FFields->Build(nullptr, fields);
    edtCode = FFields->Editor<QLineEdit>(QStringLiteral("edtCode"));
    edtName = FFields->Editor<QLineEdit>(QStringLiteral("edtName"));
    edtMethod = FFields->Editor<QLineEdit>(QStringLiteral("edtMethod"));
    cmbHotKey = FFields->Editor<QComboBox>(QStringLiteral("cmbHotKey"));
    // The first hot key is the resting choice, which btnCancelClick also returns to.
    cmbHotKey->setCurrentIndex(0);
    edtShowCode = FFields->Editor<QLineEdit>(QStringLiteral("edtShowCode"));
    cbDisplayOnToolBar = FFields->Editor<QCheckBox>(QStringLiteral("cbDisplayOnToolBar"));
    chkVisible = FFields->Editor<QCheckBox>(QStringLiteral("chkVisible"));
    // the icon, shown as loaded, stands above the display order
    SpeedButton1 = NewButton(QStringLiteral("SpeedButton1"), QStringLiteral("载入图标(&L)"), this);
    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    Icon->setFixedSize(36, 36);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(SpeedButton1);
    iconRow->addWidget(Icon);
    iconRow->addStretch();
    QFormLayout* form = FFields->FormOf(QStringLiteral("edtShowCode"));
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    // Asks for the row of the display order and inserts the icon there, pushing that field down.
    // If the field is at row 4, the icon takes row 4 and the field moves to row 5. Working from
    // the position found keeps this right when fields are added above.
    form->getWidgetPosition(edtShowCode, &row, &role);
    form->insertRow(row, QString(), iconRow);
    auto* right = new QVBoxLayout;
    right->addWidget(fields);
    right->addStretch();
    // The callbacks stand in the order save, cancel, exit.
    FEntry = new TPanelEntry(this, nullptr,
                             {[this] { btnSaveClick(); }, [this] { btnCancelClick(); }, [this] { Close(); }});
    btnSave = FEntry->btnSave;
    btnCancel = FEntry->btnCancel;
    btnExit = FEntry->btnExit;
    right->addLayout(FEntry->Bar());
    body->addLayout(right, 1);

    for (QLineEdit* e : {edtCode, edtName, edtMethod, edtShowCode})
        EnterMovesOn(this, e);
    // Disabled until a node is selected; selectionChanged takes over from there.
    btnDelete->setEnabled(false);
    btnModify->setEnabled(false);
    connect(tvModule, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TModuleForm::FormShow()
{
    TfrmBaseForm::FormShow();
    // Loads on the first show and keeps the tree in memory afterwards.
    if (!m_loaded)
        LoadModuleTree();
}

// Stores an entry and draws its node in one step, for loading, adding and changing alike, so text,
// icon and m_entries agree. Inserting under a known node replaces its old entry.
void TModuleForm::showNode(QTreeWidgetItem* node, const ModuleEntry& e)
{
    ModuleEntry own = e;
    // The tree already holds the hierarchy. Copies of the children kept here would go stale as
    // soon as one of them is changed.
    own.children.clear();
    m_entries.insert(node, own);
    node->setText(0, e.name);
    node->setIcon(0, QIcon(bitmap(e.icon)));
}

void TModuleForm::LoadModuleTree()
{
    m_loaded = true;
    tvModule->clear();
    m_entries.clear();
    // Named through std::function so that it can call itself; each node is created before its
    // children, which need it as their parent.
    std::function<void(QTreeWidgetItem*, const std::vector<ModuleEntry>&)> add =
        [&](QTreeWidgetItem* parent, const std::vector<ModuleEntry>& entries) {
            for (const ModuleEntry& e : entries) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvModule);
                showNode(item, e);
                add(item, e.children);
            }
        };
    add(nullptr, ReadModuleTree());
    tvModule->setCurrentItem(nullptr);
    // The signal stays silent if no item was current before, so the buttons are set directly.
    selectionChanged();
}

QTreeWidgetItem* TModuleForm::Node(const QString& amcode) const
{
    // A linear search by code, as the hash is keyed by node; null when no entry has the code.
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        if (it.value().code == amcode)
            return it.key();
    return nullptr;
}

void TModuleForm::selectionChanged()
{
    QTreeWidgetItem* item = tvModule->currentItem();
    btnDelete->setEnabled(item != nullptr);
    btnModify->setEnabled(item != nullptr);
    if (item)
        item->setExpanded(true);
}

void TModuleForm::setIcon(const QByteArray& bytes)
{
    // Bytes and picture are set together, so the label shows what btnSaveClick will store. Empty
    // bytes clear both.
    m_icon = bytes;
    Icon->setPixmap(bitmap(bytes));
}

void TModuleForm::btnModifyClick()
{
    QTreeWidgetItem* item = tvModule->currentItem();
    if (!item)
        return;
    // From here until btnCancelClick a save changes this node, even if the operator selects
    // another one in the tree meanwhile.
    m_edited = item;
    const ModuleEntry e = m_entries.value(item);
    edtCode->setText(e.code);
    // The code identifies the module, so it can be seen but not changed during an edit.
    edtCode->setEnabled(false);
    edtName->setText(e.name);
    edtMethod->setText(e.file);
    setIcon(e.icon);
    edtShowCode->setText(e.itemIndex);
    const int hot = cmbHotKey->findText(e.shortCut, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (hot >= 0)
        cmbHotKey->setCurrentIndex(hot);
    cbDisplayOnToolBar->setChecked(e.toolbar);
    // The box means "hidden" while the entry holds "visible", so the value is turned round here
    // and again in btnSaveClick.
    chkVisible->setChecked(!e.visible);
    FEntry->Edit();
    edtName->setFocus();
}

void TModuleForm::btnCancelClick()
{
    // Makes the next save an add. This runs for the cancel button, after each successful save and
    // when the module being edited is deleted.
    m_edited = nullptr;
    edtCode->clear();
    edtName->clear();
    edtMethod->clear();
    edtShowCode->clear();
    setIcon(QByteArray());
    cmbHotKey->setCurrentIndex(0);
    // Has to come before setFocus below, because a disabled editor, as btnModifyClick leaves it,
    // does not take the focus.
    edtCode->setEnabled(true);
    FEntry->Add();
    edtCode->setFocus();
}

void TModuleForm::SpeedButton1Click()
{
    const QString fileName = PromptOpenFileName(this, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    // The operator closed the file prompt without a choice, so the present icon stays.
    if (fileName.isEmpty())
        return;
    QFile f(fileName);
    // A file that cannot be opened yields empty bytes and so ends in the same message as one that
    // is no bitmap.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bitmap(bytes).isNull()) {
        MsgBox(QStringLiteral("“%1”不是可以载入的位图文件！").arg(fileName), QStringLiteral("错误"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    // Changes the panel alone; the icon reaches the database and the tree with the next save.
    setIcon(bytes);
}

void TModuleForm::btnSaveClick()
{
    // Checked before anything is gathered or written; true means the operator was refused.
    if (RefusedToNonAdministrator())
        return;
    ModuleEntry e;
    e.name = edtName->text().trimmed();
    e.file = edtMethod->text().trimmed();
    e.shortCut = cmbHotKey->currentText().trimmed();
    e.itemIndex = edtShowCode->text().trimmed();
    e.toolbar = cbDisplayOnToolBar->isChecked();
    e.visible = !chkVisible->isChecked();
    e.icon = m_icon;
    QString error;
    // Editing depends on m_edited and not on the tree's selection, which may have moved since
    // btnModifyClick.
    if (m_edited) {
        const ModuleEntry old = m_entries.value(m_edited);
        // Code and parent come from the stored entry, so an edit neither renames nor moves a
        // module.
        e.code = old.code;
        e.parent = old.parent;
        if (!TModule::Modify(e, &error)) {
            if (!error.isEmpty())
                MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            return;
        }
        // Must come before btnCancelClick, which sets m_edited to null.
        showNode(m_edited, e);
        btnCancelClick();
        return;
    }
    // The new module goes below the selected node. Without a selection its parent code is "0" and
    // its node stands at the top level.
    QTreeWidgetItem* parent = tvModule->currentItem();
    e.code = edtCode->text().trimmed();
    e.parent = parent ? m_entries.value(parent).code : QStringLiteral("0");
    if (!TModule::Add(e, &error)) {
        if (!error.isEmpty())
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // Reached after TModule::Add has succeeded, so no node appears for a module that was not
    // stored.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvModule);
    showNode(item, e);
    btnCancelClick();
}

void TModuleForm::btnDeleteClick()
{
    QTreeWidgetItem* item = tvModule->currentItem();
    // The selection is tested first, so without one the rights check is not run.
    if (!item || RefusedToNonAdministrator())
        return;
    // Parents are refused, so a delete removes a single node and m_entries loses exactly one
    // entry.
    if (item->childCount() > 0) {
        MsgBox(QStringLiteral("该模块下有子模块，不能删除！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("真的要删除该模块吗？"), QStringLiteral("提示"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    QString error;
    if (!TModule::Delete(m_entries.value(item).code, &error)) {
        if (!error.isEmpty())
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // Ends an edit of this module first, or m_edited would point to a deleted node and the next
    // save would use it.
    if (m_edited == item)
        btnCancelClick();
    // Removed while the node still exists, since its address is the key.
    m_entries.remove(item);
    delete item;
    selectionChanged();
}
