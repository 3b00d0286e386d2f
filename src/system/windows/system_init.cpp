/*
 * Lets an administrator tick groups of business data and has them emptied. The tree is the form's
 * only store of the groups: FormShow spreads each one over the columns and the user data of an
 * item, and btnInitClick puts the ticked ones together again for RunSystemInit. The column numbers
 * therefore tie the constructor and both methods together, and a column can only be moved in all
 * three at once.
 */
#include "system/windows/system_init.h"

#include "forms/base/named_widgets.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include "system/logic/system_setup_store.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmSystemInit::TfrmSystemInit(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("系统初始化"));
    resize(480, 420);
    auto* box = new QGroupBox(QStringLiteral("初始化项目选择"), this);
    auto* inner = new QVBoxLayout(box);
    tvArch = new QTreeWidget(box);
    tvArch->setObjectName(QStringLiteral("tvArch"));
    tvArch->setRootIsDecorated(false);
    tvArch->setHeaderLabels({QStringLiteral("选择"), QStringLiteral("表名称"), QStringLiteral("表英文名"),
                             QStringLiteral("字段名"), QStringLiteral("日期"), QStringLiteral("说明")});
    // Columns 2 to 5 are hidden but not spare: 2, 3 and 5 carry the table, the date field and the
    // SQL that btnInitClick reads back.
    for (int c = 2; c <= 5; ++c)
        tvArch->setColumnHidden(c, true);
    inner->addWidget(tvArch);
    FormLayout()->addWidget(box);
    auto* buttons = new QHBoxLayout;
    btnInit = NewButton(QStringLiteral("btnInit"), QStringLiteral("初始化(&I)"), this);
    btnSelectAll = NewButton(QStringLiteral("btnSelectAll"), QStringLiteral("全选(&A)"), this);
    btnSelectNone = NewButton(QStringLiteral("btnSelectNone"), QStringLiteral("全否(&N)"), this);
    btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnSelectNone);
    buttons->addStretch();
    buttons->addWidget(btnInit);
    buttons->addWidget(btnClose);
    FormLayout()->addLayout(buttons);
    connect(btnInit, &QPushButton::clicked, this, [this] { btnInitClick(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnSelectNone, &QPushButton::clicked, this, [this] { btnSelectNoneClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmSystemInit::FormShow()
{
    TfrmBaseForm::FormShow();
    // Each showing starts from a fresh list with nothing ticked, so ticks from an earlier showing
    // cannot carry over.
    tvArch->clear();
    for (const InitGroup& g : LoadInitGroups()) {
        // Column 4 is left empty, and btnInitClick skips it. The item belongs to the tree, which
        // deletes it in clear().
        auto* item = new QTreeWidgetItem(tvArch, {QString(), g.title, g.table, g.dateField, QString(), g.sql});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // The order ID has no column; it travels in the user data of column 0.
        item->setData(0, Qt::UserRole, g.orderId);
    }
}

void TfrmSystemInit::btnSelectAllClick()
{
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
        tvArch->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TfrmSystemInit::btnSelectNoneClick()
{
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
        tvArch->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void TfrmSystemInit::btnInitClick()
{
    // The right is checked before the question is asked, so a refused user never gets as far as
    // confirming.
    if (RefusedToNonAdministrator())
        return;
    if (MsgBox(QStringLiteral("当前系统数据即将清空，您确定要初始化吗？"), QStringLiteral("提示"),
               MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The buttons are disabled before processEvents, because that call also delivers waiting
    // clicks and a second click on btnInit would start another run inside this one. It also lets
    // the window repaint before the work blocks it.
    btnInit->setEnabled(false);
    btnClose->setEnabled(false);
    QApplication::processEvents();
    std::vector<InitGroup> ticked;
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = tvArch->topLevelItem(i);
        // The values are positional and must follow the member order of InitGroup. An item is read
        // as order ID, then columns 1, 2, 3 and 5.
        if (it->checkState(0) == Qt::Checked)
            ticked.push_back({it->data(0, Qt::UserRole).toString(), it->text(1), it->text(2), it->text(3), it->text(5)});
    }
    QString message;
    const InitResult r = RunSystemInit(ticked, &message);
    // Enabled again before the result is looked at, so each outcome below leaves a usable form.
    btnInit->setEnabled(true);
    btnClose->setEnabled(true);
    switch (r) {
    case InitResult::Refused:
        MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case InitResult::Failed:   // nothing was emptied; a statement's error has been shown, or here why
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case InitResult::Done:
        MsgBox(QStringLiteral("初始化完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
}
