#pragma once
#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;

// Widgets made with the objectName the design gives them, so the
// dispatcher's writes and the tests find them by name.
template <class W, class... Args>
W* NewNamed(const QString& name, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)...);
    w->setObjectName(name);
    return w;
}

// The program's date editor under its design name: empty until a date is set,
// typed as yyyy-MM-dd or picked from its calendar.
TDateEdit* NewDateEdit(const QString& name, QWidget* parent = nullptr);
// The date shown, or an invalid date while the editor is empty.
QDate DateOf(const TDateEdit* edit);
// Shows `date`; an invalid date empties the editor.
void SetDate(TDateEdit* edit, const QDate& date);

// "the current row, else the first": the row a window's action works on
// (-1 when there is none).
int CurrentOrFirst(int currentRow, int rowCount);

// A push button that Enter in an entry does not press.
QPushButton* NewButton(const QString& name, const QString& caption, QWidget* parent);
// A window's title line ("lblTitle"): large, bold and centred.
QLabel* NewTitle(const QString& text, QWidget* parent);
// Enter in `edit` moves to the next control; leaving it trims its text.
void EnterMovesOn(QWidget* window, QLineEdit* edit);

// The windows of groups, rights, modules and the other administration work
// write only for an administrator: anyone else is told "您没有此项的操作权限！"
// and refused (true).
bool RefusedToNonAdministrator();
