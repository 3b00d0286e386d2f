#pragma once
#include <QObject>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The add / edit bar of a window that edits beside its list (departments,
// modules, groups): "添加(&S)" while adding, "保存(&S)" while a chosen row is
// edited, "取消(C)" back to adding, "关闭(&X)". While a row is edited the
// list (when given) is disabled, so the row edited stays the chosen one.
class TPanelEntry : public QObject
{
public:
    struct Handlers {
        std::function<void()> save, cancel, exit;
    };
    TPanelEntry(QWidget* window, QWidget* list, Handlers handlers);

    QHBoxLayout* Bar() const { return m_bar; }   // right-aligned; the window places it
    QPushButton *btnSave = nullptr, *btnCancel = nullptr, *btnExit = nullptr;

    void Edit();   // a chosen row is being edited
    void Add();    // back to adding
    bool Editing() const { return m_editing; }

private:
    QWidget* m_list = nullptr;
    QHBoxLayout* m_bar = nullptr;
    bool m_editing = false;
};
