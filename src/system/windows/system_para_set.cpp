/*
 * Shows the system parameters as a list and saves the values typed into it. FormShow puts each
 * parameter in a row with its value twice, as the old and as the new value, and delegates keep all
 * columns but the new value from being edited. On saving, Rows turns the whole list back into
 * SysParaRow records, changed or not, and SaveSysParaRows checks and writes them. The hidden
 * columns take part in this, so the column order must agree between the constructor, FormShow and
 * Rows.
 */
#include "system/windows/system_para_set.h"

#include "foundation/message_box.h"
#include "forms/base/named_widgets.h"
#include "system/logic/security_store.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A column no key or click opens an editor on.
class ReadOnlyColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // With no editor returned the view opens none, even though the item itself is flagged
    // editable.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};
}  // namespace

TfrmSystemParaSet::TfrmSystemParaSet(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("系统参数设置"));
    resize(760, 480);
    auto* box = new QGroupBox(QStringLiteral("请根据参数描述，设置相应的值"), this);
    auto* inner = new QVBoxLayout(box);
    tvArch = new QTreeWidget(box);
    tvArch->setObjectName(QStringLiteral("tvArch"));
    tvArch->setRootIsDecorated(false);
    tvArch->setHeaderLabels({QStringLiteral("参数标题"), QStringLiteral("参数标识"), QStringLiteral("原值"),
                             QStringLiteral("设置值"), QStringLiteral("参数设置描述"), QStringLiteral("参数类型"),
                             QStringLiteral("是否为空")});
    tvArch->header()->setSectionsMovable(false);
    // The name, the type and the may-be-empty flag are hidden from the user, but Rows still reads
    // them back.
    for (int c : {1, 5, 6})
        tvArch->setColumnHidden(c, true);
    tvArch->setColumnWidth(0, 180);
    tvArch->setColumnWidth(2, 100);
    tvArch->setColumnWidth(3, 100);
    // These triggers include a mere change of the current cell, so moving to a new value opens its
    // editor without a double click.
    tvArch->setEditTriggers(QAbstractItemView::AllEditTriggers);
    inner->addWidget(tvArch);
    FormLayout()->addWidget(box);
    auto* buttons = new QHBoxLayout;
    btnInit = NewButton(QStringLiteral("btnInit"), QStringLiteral("保存设置(&I)"), this);
    btnClose = NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭(&C)"), this);
    buttons->addStretch();
    buttons->addWidget(btnInit);
    buttons->addWidget(btnClose);
    FormLayout()->addLayout(buttons);
    connect(btnInit, &QPushButton::clicked, this, [this] { btnInitClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    // only the column of the new value can be edited
    auto* readOnly = new ReadOnlyColumn(tvArch);
    // One delegate serves the six other columns: 0 to 6 without 3. Setting it does not hand over
    // ownership; the tree frees it as its parent.
    for (int c = 0; c < tvArch->columnCount(); ++c)
        if (c != 3)
            tvArch->setItemDelegateForColumn(c, readOnly);
    connect(tvArch, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 3)
            tvArch->editItem(item, 3);
    });
}

void TfrmSystemParaSet::FormShow()
{
    TfrmBaseForm::FormShow();
    tvArch->clear();
    for (const SysParaRow& r : LoadSysParaRows()) {
        // The value goes in twice: a parameter of "5" starts with "5" as old and as new value, and
        // only the second can be typed over.
        auto* item = new QTreeWidgetItem(tvArch, {r.title, r.name, r.value, r.value, r.remark, r.type, r.allowEmpty});
        // This flag holds for the whole row; the column delegates narrow editing to column 3.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

std::vector<SysParaRow> TfrmSystemParaSet::Rows() const
{
    std::vector<SysParaRow> rows;
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = tvArch->topLevelItem(i);
        // Positional, so columns 0 to 6 must match the member order of SysParaRow. A parameter
        // changed from "5" to "8" gives "5" third and "8" fourth.
        rows.push_back({it->text(0), it->text(1), it->text(2), it->text(3), it->text(4), it->text(5), it->text(6)});
    }
    return rows;
}

void TfrmSystemParaSet::btnInitClick()
{
    if (MsgBox(QStringLiteral("您确定要保存参数值吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // Disabled before processEvents, which would otherwise let a waiting second click start a save
    // within this one.
    btnInit->setEnabled(false);
    btnClose->setEnabled(false);
    QApplication::processEvents();
    QString message;
    const SysParaSaveResult r = SaveSysParaRows(Rows(), &message);
    btnInit->setEnabled(true);
    btnClose->setEnabled(true);
    // No outcome closes the form or reloads the list, so after a rejected value the entries are
    // still there to correct.
    switch (r) {
    case SysParaSaveResult::Invalid:
        MsgBox(message, QStringLiteral("警告"), MB_OK);
        return;
    case SysParaSaveResult::Failed:   // nothing was written; the typed values stay in the list
        if (!message.isEmpty())
            MsgBox(message, QStringLiteral("错误！"), MB_OK | MB_ICONSTOP);
        return;
    case SysParaSaveResult::Saved:
        MsgBox(QStringLiteral("参数保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
}
