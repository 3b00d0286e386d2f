#pragma once
// Small pieces shared by the administration windows.
#include "foundation/rights_log.h"
#include "foundation/sql_helpers.h"
#include "shell/admin/security_store.h"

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
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

inline QLineEdit* LineEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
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
