/*
 * Small helpers that windows share: named widgets, a row choice, Enter handling in an entry and an
 * administrator check. Each stands alone and keeps no state between calls.
 */
#include "forms/base/named_widgets.h"

#include "forms/base/date_edit.h"
#include "foundation/message_box.h"
#include "foundation/rights_log.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDateEdit* NewDateEdit(const QString& name, QWidget* parent)
{
    return NewNamed<TDateEdit>(name, parent);
}

QDate DateOf(const TDateEdit* edit) { return edit->date(); }

void SetDate(TDateEdit* edit, const QDate& date) { edit->setDate(date.isValid() ? date : QDate()); }

// With 3 rows, current row 2 stays 2, while -1 or 5 gives 0; with no rows the result is -1.
int CurrentOrFirst(int currentRow, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    return currentRow >= 0 && currentRow < rowCount ? currentRow : 0;
}

QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = NewNamed<QPushButton>(name, caption, parent);
    // Inside a QDialog a push button is autoDefault from the start, so Enter would press it unless
    // this is cleared.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* NewTitle(const QString& text, QWidget* parent)
{
    auto* l = NewNamed<QLabel>(QStringLiteral("lblTitle"), text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void EnterMovesOn(QWidget* window, QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::returnPressed, window, [window, edit] {
        QWidget* next = edit->nextInFocusChain();
        // Skips controls that are disabled, hidden or not reachable by Tab. The focus chain is a
        // ring, so coming back to the edit ends the search.
        while (next && next != edit &&
               !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(window)))
            next = next->nextInFocusChain();
        if (next)
            next->setFocus();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        // Sets the text only when trimming changes it, which spares needless change signals.
        if (edit->text() != edit->text().trimmed())
            edit->setText(edit->text().trimmed());
    });
}

bool RefusedToNonAdministrator()
{
    if (IsAdministrator())
        return false;
    MsgBox(NoRightText(), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
    return true;
}
