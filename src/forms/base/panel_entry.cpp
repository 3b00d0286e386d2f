/*
 * Runs the button bar of a window that switches between adding and editing a row. Edit and Add
 * keep the flag, the save caption, the cancel button and the list in step; saving, cancelling and
 * closing are left to the window's handlers, which must call Edit or Add themselves.
 */
#include "forms/base/panel_entry.h"

#include "forms/base/named_widgets.h"

#include <QHBoxLayout>
#include <QPushButton>

TPanelEntry::TPanelEntry(QWidget* window, QWidget* list, Handlers handlers) : QObject(window), m_list(list)
{
    btnSave = NewButton(QStringLiteral("btnSave"), QStringLiteral("添加(&S)"), window);
    btnCancel = NewButton(QStringLiteral("btnCancel"), QStringLiteral("取消(C)"), window);
    btnExit = NewButton(QStringLiteral("btnExit"), QStringLiteral("关闭(&X)"), window);
    m_bar = new QHBoxLayout;
    m_bar->addStretch();
    for (QPushButton* b : {btnSave, btnCancel, btnExit})
        m_bar->addWidget(b);
    btnCancel->setEnabled(false);
    // Each handler is copied into its connection and must be set, since calling an empty
    // std::function throws.
    connect(btnSave, &QPushButton::clicked, this, [h = handlers.save] { h(); });
    connect(btnCancel, &QPushButton::clicked, this, [h = handlers.cancel] { h(); });
    connect(btnExit, &QPushButton::clicked, this, [h = handlers.exit] { h(); });
}

void TPanelEntry::Edit()
{
    m_editing = true;
    if (m_list)
        m_list->setEnabled(false);
    btnSave->setText(QStringLiteral("保存(&S)"));
    btnCancel->setEnabled(true);
}

void TPanelEntry::Add()
{
    m_editing = false;
    btnSave->setText(QStringLiteral("添加(&S)"));
    btnCancel->setEnabled(false);
    if (m_list)
        m_list->setEnabled(true);
}
