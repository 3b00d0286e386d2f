#pragma once
#include <QDate>
#include <QString>
#include <QWidget>

class QDateEdit;

// Widgets made with the objectName the design gives them, so the
// dispatcher's writes and the tests find them by name.
template <class W, class... Args>
W* NewNamed(const QString& name, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// A date editor that can stay empty (it shows nothing until a date is set),
// displaying yyyy-MM-dd with a calendar drop-down.
QDateEdit* NewDateEdit(const QString& name, QWidget* parent = nullptr);
// The date shown, or an invalid date while the editor is empty.
QDate DateOf(const QDateEdit* edit);
// Shows `date`; an invalid date empties the editor.
void SetDate(QDateEdit* edit, const QDate& date);

// "the current row, else the first": the row a window's action works on
// (-1 when there is none).
int CurrentOrFirst(int currentRow, int rowCount);
