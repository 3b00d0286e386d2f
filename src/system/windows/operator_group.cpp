/*
 * Keeps the permission groups in an icon list on the left and an entry page on the right. The list
 * is read once, at the first show; after that a successful add, change or delete alters its items
 * in place instead of reading the groups again. An item carries its group's code and remark, so
 * editing and deleting work from the current item alone. FEntry knows whether the page is adding
 * or editing, btnSaveClick branches on it, and btnCancelClick returns the page to adding, also
 * after a save.
 */
#include "system/windows/operator_group.h"

#include "forms/base/named_widgets.h"
#include "forms/base/panel_entry.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "foundation/statements.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The item's text is the group name; these roles hold the rest. They start at Qt::UserRole, so
// they stay clear of the roles Qt uses itself.
enum Role { CodeRole = Qt::UserRole, RemarkRole };
}

TOperatorGroup::TOperatorGroup(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("操作员组管理"));
    FormLayout()->setContentsMargins(8, 8, 8, 8);
    FormLayout()->addWidget(NewTitle(QStringLiteral("操 作 员 组 管 理"), this));
    auto* body = new QHBoxLayout;
    FormLayout()->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    lvGroup = new QListWidget(this);
    lvGroup->setObjectName(QStringLiteral("lvGroup"));
    lvGroup->setViewMode(QListView::IconMode);
    left->addWidget(lvGroup, 1);
    auto* leftButtons = new QHBoxLayout;
    btnDelete = NewButton(QStringLiteral("btnDelete"), QStringLiteral("删除(&D)"), this);
    btnModify = NewButton(QStringLiteral("btnModify"), QStringLiteral("修改(&M)"), this);
    leftButtons->addWidget(btnDelete);
    leftButtons->addWidget(btnModify);
    left->addLayout(leftButtons);
    body->addLayout(left, 1);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget;
    pages->addTab(page, QStringLiteral("操作员组"));
    auto* grid = new QGridLayout(page);
    edtGroupName = NewNamed<QLineEdit>(QStringLiteral("edtGroupName"), page);
    edtDescription = new QPlainTextEdit(page);
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    grid->addWidget(new QLabel(QStringLiteral("组名称："), page), 0, 0);
    grid->addWidget(edtGroupName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("说  明："), page), 1, 0, Qt::AlignTop);
    grid->addWidget(edtDescription, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(pages, 1);
    // The callbacks are lambdas calling virtual methods, so a click reaches the handler of a
    // derived class. The buttons are made by the panel; the form's three pointers only refer to
    // them.
    FEntry = new TPanelEntry(this, lvGroup,
                             {[this] { btnSaveClick(); }, [this] { btnCancelClick(); }, [this] { Close(); }});
    btnSave = FEntry->btnSave;
    btnCancel = FEntry->btnCancel;
    btnExit = FEntry->btnExit;
    right->addLayout(FEntry->Bar());
    body->addLayout(right, 2);

    EnterMovesOn(this, edtGroupName);
    // No item is current yet; from here on selectionChanged() switches both buttons.
    btnDelete->setEnabled(false);
    btnModify->setEnabled(false);
    connect(lvGroup, &QListWidget::currentItemChanged, this, [this] { selectionChanged(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
}

void TOperatorGroup::FormShow()
{
    TfrmBaseForm::FormShow();
    if (!m_loaded)
        loadGroups();
}

void TOperatorGroup::loadGroups()
{
    // Set before the read, so an empty result is not read again at the next show.
    m_loaded = true;
    lvGroup->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const TGroupInfo& g : ReadGroups(false)) {
        auto* item = new QListWidgetItem(icon, g.GrpName, lvGroup);
        item->setData(CodeRole, g.GrpCode);
        item->setData(RemarkRole, g.Remark);
    }
    // Opens with no group picked. The explicit call below is needed because no signal comes when
    // the current item was already null.
    lvGroup->setCurrentItem(nullptr);
    selectionChanged();
}

void TOperatorGroup::selectionChanged()
{
    const bool selected = lvGroup->currentItem() != nullptr;
    btnDelete->setEnabled(selected);
    btnModify->setEnabled(selected);
}

bool TOperatorGroup::Editing() const { return FEntry->Editing(); }

// Needs a current item, as saving the edit later takes the group code from it.
void TOperatorGroup::btnModifyClick()
{
    QListWidgetItem* item = lvGroup->currentItem();
    if (!item)
        return;
    FEntry->Edit();
    edtGroupName->setText(item->text());
    edtDescription->setPlainText(item->data(RemarkRole).toString());
}

// Serves as the cancel button and as the last step of a successful save: back to adding, with
// empty fields and the cursor in the name.
void TOperatorGroup::btnCancelClick()
{
    FEntry->Add();
    edtGroupName->clear();
    edtDescription->clear();
    edtGroupName->setFocus();
}

void TOperatorGroup::btnSaveClick()
{
    if (RefusedToNonAdministrator())
        return;
    TGroupInfo g;
    g.GrpName = edtGroupName->text().trimmed();
    g.Remark = edtDescription->toPlainText();
    QString error;
    if (FEntry->Editing()) {
        QListWidgetItem* item = lvGroup->currentItem();
        if (!item)
            return;
        g.GrpCode = item->data(CodeRole).toString();
        if (!TGroup::Modify(g, &error)) {
            // A failure without text shows no message here but still ends the save, with the mode
            // and the typed fields unchanged.
            if (!error.isEmpty())
                MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
            return;
        }
        // Only after Modify() has succeeded, so the list never shows a refused name.
        item->setText(g.GrpName);
        item->setData(RemarkRole, g.Remark);
        btnCancelClick();
        return;
    }
    if (!TGroup::Add(g, &error)) {
        if (!error.isEmpty())
            MsgBox(error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    auto* item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), g.GrpName, lvGroup);
    // This path sets no code before Add(), so the code is read from g afterwards; later edits and
    // deletes depend on it.
    item->setData(CodeRole, g.GrpCode);
    item->setData(RemarkRole, g.Remark);
    btnCancelClick();
}

void TOperatorGroup::btnDeleteClick()
{
    QListWidgetItem* item = lvGroup->currentItem();
    if (!item || RefusedToNonAdministrator())
        return;
    const QString code = item->data(CodeRole).toString();
    // Asked before the confirmation, so the user is not made to confirm a delete that must be
    // refused. Delete() can still answer HasOperators, for instance when an operator joined the
    // group while the question was open.
    if (RecordExists(QStringLiteral("select ID from a_operator where Grp_Code=?"), {code})) {
        MsgBox(QStringLiteral("该组中包含操作员，不能进行删除！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("真的要删除该组吗？"), QStringLiteral("警告"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    switch (TGroup::Delete(code)) {
    case GroupDeleteResult::HasOperators:
        MsgBox(QStringLiteral("该组中包含操作员，不能进行删除！"), QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
        return;
    case GroupDeleteResult::Failed: return;   // the statement's error was shown
    // Deleting a QListWidgetItem also takes it out of its list. The buttons are then set again
    // from whatever item is current now.
    case GroupDeleteResult::Deleted: delete item; selectionChanged(); return;
    }
}
