#pragma once
#include <QDate>
#include <QString>
#include <QWidget>

class QAction;
class QDateEdit;
class QMenu;
class QToolBar;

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

// One item of a window toolbar or of its print menu, as the window bases
// list them: objectName, caption (= hint), shown at creation.
struct TToolItem {
    const char* name;
    const char* caption;
    bool visible = true;
    bool separatorBefore = false;
};

// The four items of the print menu ("报表打印", "打印预览", "自定义打印",
// "初始化报表").
extern const TToolItem kPrintMenuItems[4];

// "the current row, else the first": the row a window's action works on
// (-1 when there is none).
int CurrentOrFirst(int currentRow, int rowCount);
