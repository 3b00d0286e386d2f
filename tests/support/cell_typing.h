#pragma once
// Typing as a clerk types: into a cell's editor, key by key, and clicking a
// toolbar button with the mouse (the toolbar's buttons take no focus, so the
// editor stays open beside the click).
#include <QAbstractItemView>
#include <QTableView>
#include <algorithm>
#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Makes the cell current, opens its editor by a key press on the view (the
// key's text is the first character typed; a view that opens its editors
// by F2 only gets F2 first) and types the rest into the editor as key
// events. The editor stays open; it is returned (null when no editor
// opened: the cell takes no typing).
inline QWidget* TypeIntoCell(QAbstractItemView* view, int row, int column, const QString& text)
{
    const QModelIndex cell = view->model()->index(row, column);
    view->setCurrentIndex(cell);
    if (text.isEmpty())
        return nullptr;
    qsizetype typed = 1;
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(text.at(0)), Qt::NoModifier);
    QWidget* editor = view->indexWidget(cell);
    if (!editor) {
        QTest::keyClick(view, Qt::Key_F2);
        editor = view->indexWidget(cell);
        typed = 0;
    }
    if (!editor)
        return nullptr;
    for (qsizetype i = typed; i < text.size(); ++i)
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(text.at(i)), Qt::NoModifier);
    return editor;
}

// The text a line editor holds.
inline QString EditorText(QWidget* editor)
{
    return editor ? editor->property("text").toString() : QString();
}

// Clicks the button of the window's toolbar item with this name with the
// mouse (the window made wide enough for its toolbar to show the button).
// False when the item has no button shown on a toolbar of the window.
inline bool ClickToolItem(QWidget* window, const QString& name)
{
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (a->objectName() == name)
                if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
                    if (!button->isVisible()) {
                        QWidget* top = window->window();
                        top->resize(std::max(top->width(), bar->sizeHint().width() + 200), std::max(top->height(), 600));
                        QCoreApplication::sendPostedEvents();
                    }
                    if (!button->isVisible())
                        return false;
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
    return false;
}
