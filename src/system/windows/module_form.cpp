#include "system/windows/module_form.h"

#include "forms/base/form_seams.h"
#include "system/windows/admin_common.h"
#include "foundation/message_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <functional>

namespace {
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
    using namespace admin_ui;
    SetCaption(QStringLiteral("模 块 管 理"));
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(Title(this, QStringLiteral("功 能 模 块 设 置")));
    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    tvModule = new QTreeWidget(this);
    tvModule->setObjectName(QStringLiteral("tvModule"));
    tvModule->setHeaderHidden(true);
    tvModule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(tvModule, 1);
    auto* leftButtons = new QHBoxLayout;
    btnDelete = Button(this, "btnDelete", QStringLiteral("删除(&D)"));
    btnModify = Button(this, "btnModify", QStringLiteral("修改(&M)"));
    leftButtons->addWidget(btnDelete);
    leftButtons->addWidget(btnModify);
    left->addLayout(leftButtons);
    body->addLayout(left, 1);

    auto* grid = new QGridLayout;
    edtCode = LineEdit(this, "edtCode");
    edtName = LineEdit(this, "edtName");
    edtMethod = LineEdit(this, "edtMethod");
    cmbHotKey = new QComboBox(this);
    cmbHotKey->setObjectName(QStringLiteral("cmbHotKey"));
    cmbHotKey->addItems(HotKeyNames());
    SpeedButton1 = Button(this, "SpeedButton1", QStringLiteral("载入图标(&L)"));
    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    Icon->setFixedSize(36, 36);
    edtShowCode = LineEdit(this, "edtShowCode");
    cbDisplayOnToolBar = new QCheckBox(QStringLiteral("在工具栏上显示"), this);
    cbDisplayOnToolBar->setObjectName(QStringLiteral("cbDisplayOnToolBar"));
    chkVisible = new QCheckBox(QStringLiteral("隐藏此功能"), this);
    chkVisible->setObjectName(QStringLiteral("chkVisible"));
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(w, row++, 1);
    };
    addRow(QStringLiteral("编码："), edtCode);
    addRow(QStringLiteral("名称："), edtName);
    addRow(QStringLiteral("方法："), edtMethod);
    addRow(QStringLiteral("热键："), cmbHotKey);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(SpeedButton1);
    iconRow->addWidget(Icon);
    iconRow->addStretch();
    grid->addLayout(iconRow, row++, 1);
    addRow(QStringLiteral("显示顺序："), edtShowCode);
    grid->addWidget(cbDisplayOnToolBar, row++, 1);
    grid->addWidget(chkVisible, row++, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    btnSave = Button(this, "btnSave", QStringLiteral("添加(&S)"));
    btnCancel = Button(this, "btnCancel", QStringLiteral("取消(C)"));
    btnExit = Button(this, "btnExit", QStringLiteral("关闭(&X)"));
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    right->addLayout(buttons);
    body->addLayout(right, 1);

    for (QLineEdit* e : {edtCode, edtName, edtMethod, edtShowCode})
        EnterMovesOn(this, e);
    btnCancel->setEnabled(false);
    btnDelete->setEnabled(false);
    btnModify->setEnabled(false);
    connect(tvModule, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { Close(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TModuleForm::FormShow()
{
    TfrmBaseForm::FormShow();
    if (!m_loaded)
        LoadModuleTree();
}

void TModuleForm::showNode(QTreeWidgetItem* node, const ModuleEntry& e)
{
    ModuleEntry own = e;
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
    selectionChanged();
}

QTreeWidgetItem* TModuleForm::Node(const QString& amcode) const
{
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
    m_icon = bytes;
    Icon->setPixmap(bitmap(bytes));
}

void TModuleForm::btnModifyClick()
{
    QTreeWidgetItem* item = tvModule->currentItem();
    if (!item)
        return;
    m_edited = item;
    const ModuleEntry e = m_entries.value(item);
    edtCode->setText(e.code);
    edtCode->setEnabled(false);
    edtName->setText(e.name);
    edtMethod->setText(e.file);
    setIcon(e.icon);
    edtShowCode->setText(e.itemIndex);
    const int hot = cmbHotKey->findText(e.shortCut, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (hot >= 0)
        cmbHotKey->setCurrentIndex(hot);
    cbDisplayOnToolBar->setChecked(e.toolbar);
    chkVisible->setChecked(!e.visible);
    btnCancel->setEnabled(true);
    btnSave->setText(QStringLiteral("保存(&S)"));
    edtName->setFocus();
}

void TModuleForm::btnCancelClick()
{
    m_edited = nullptr;
    edtCode->clear();
    edtName->clear();
    edtMethod->clear();
    edtShowCode->clear();
    setIcon(QByteArray());
    cmbHotKey->setCurrentIndex(0);
    edtCode->setEnabled(true);
    btnCancel->setEnabled(false);
    btnSave->setText(QStringLiteral("添加(&S)"));
    edtCode->setFocus();
}

void TModuleForm::SpeedButton1Click()
{
    const QString fileName = PromptOpenFileName(this, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    if (fileName.isEmpty())
        return;
    QFile f(fileName);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (bitmap(bytes).isNull()) {
        MsgBox(QStringLiteral("“%1”不是可以载入的位图文件！").arg(fileName), QStringLiteral("错误"),
               MB_OK | MB_ICONSTOP);
        return;
    }
    setIcon(bytes);
}

void TModuleForm::btnSaveClick()
{
    if (admin_ui::RefusedToNonAdministrator())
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
    if (m_edited) {
        const ModuleEntry old = m_entries.value(m_edited);
        e.code = old.code;
        e.parent = old.parent;
        if (!TModule::Modify(e, &error)) {
            if (!error.isEmpty())
                MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            return;
        }
        showNode(m_edited, e);
        btnCancelClick();
        return;
    }
    QTreeWidgetItem* parent = tvModule->currentItem();
    e.code = edtCode->text().trimmed();
    e.parent = parent ? m_entries.value(parent).code : QStringLiteral("0");
    if (!TModule::Add(e, &error)) {
        if (!error.isEmpty())
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvModule);
    showNode(item, e);
    btnCancelClick();
}

void TModuleForm::btnDeleteClick()
{
    QTreeWidgetItem* item = tvModule->currentItem();
    if (!item || admin_ui::RefusedToNonAdministrator())
        return;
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
    if (m_edited == item)
        btnCancelClick();
    m_entries.remove(item);
    delete item;
    selectionChanged();
}
