#pragma once
// Small pieces shared by the administration windows.
#include "forms/base/named_widgets.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"
#include "system/logic/security_store.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace admin_ui {

// The windows of groups, rights and modules write only for an administrator.
inline bool RefusedToNonAdministrator()
{
    if (IsAdministrator())
        return false;
    MsgBox(NoRightText(), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// A button that Enter in an entry does not press.
inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = NewNamed<QPushButton>(QLatin1String(name), caption, parent);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

inline QLineEdit* LineEdit(QWidget* parent, const char* name)
{
    return NewNamed<QLineEdit>(QLatin1String(name), parent);
}

// Enter moves to the next control; leaving the entry trims its text.
inline void EnterMovesOn(QWidget* window, QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::returnPressed, window, [window, edit] {
        QWidget* next = edit->nextInFocusChain();
        while (next && next != edit
               && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        if (edit->text() != edit->text().trimmed())
            edit->setText(edit->text().trimmed());
    });
}

// The bar of an entry dialog: 添加后继续, 保 存 and 关 闭, left-aligned.
inline QHBoxLayout* SaveCloseBar(QWidget* window, QCheckBox** chkContinue, QPushButton** tbSave,
                                 QPushButton** tbClose)
{
    auto* bar = new QHBoxLayout;
    *chkContinue = NewNamed<QCheckBox>(QStringLiteral("chkContinue"), QStringLiteral("添加后继续"), window);
    *tbSave = Button(window, "tbSave", QStringLiteral("保 存(&S)"));
    *tbClose = Button(window, "tbClose", QStringLiteral("关 闭(&C)"));
    bar->addWidget(*chkContinue);
    bar->addWidget(*tbSave);
    bar->addWidget(*tbClose);
    bar->addStretch();
    return bar;
}

inline QLabel* Title(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("lblTitle"));
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace admin_ui
