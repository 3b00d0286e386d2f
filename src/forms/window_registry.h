#pragma once
#include "forms/base/base_form.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QString>
#include <functional>
#include <typeinfo>

// The windows the dispatcher can open, by the class name the module key
// table gives. Each business area registers its window classes once at
// start through its Register<Area>Windows function; a key whose class is not
// registered yet is refused with a message that its area is still being
// built.
//
// Contract of a registered window (a TfrmBaseForm): it holds, as children
// with these object names, the fields its keys write (a QLineEdit
// `edtInsureType`, check boxes, radio buttons `rbType1`..`rbType6` in a panel
// `pnlInsureTypeSel`, tool bar actions, pages of a QTabWidget ...), and its
// set-up method (`InitInsureType`, `ApplyIntState`, ...) is a slot or
// Q_INVOKABLE without arguments. Grid columns that a key re-captions are
// reached through a Q_INVOKABLE SetGridColumn(QString column, QString
// caption, QString field).
struct ModuleWindowClass {
    QString name;
    const std::type_info* type = nullptr;
    std::function<TfrmBaseForm*(QWidget* owner)> create;
};

class ModuleWindowRegistry
{
public:
    // registry.add<TfrmUnit>("TfrmUnit");  T needs a constructor T(QWidget* parent).
    template <class T>
    void add(const QString& className)
    {
        ModuleWindowClass c;
        c.name = className;
        c.type = &typeid(T);
        c.create = [](QWidget* owner) -> TfrmBaseForm* { return new T(owner); };
        m_classes.insert(className, std::move(c));
    }
    const ModuleWindowClass* find(const QString& className) const
    {
        auto it = m_classes.constFind(className);
        return it == m_classes.constEnd() ? nullptr : &it.value();
    }
    bool contains(const QString& className) const { return m_classes.contains(className); }
    void remove(const QString& className) { m_classes.remove(className); }

private:
    QHash<QString, ModuleWindowClass> m_classes;
};

// The program's registry (filled by the shell at start).
ModuleWindowRegistry& ModuleWindows();

// Opens the registered window class as a modal dialog for a window of
// another area: creates it, writes the given values into its children by
// object name (a line edit's text, a check box's tick from "1"/true), runs
// it and frees it. A class not registered yet shows `unbuilt` (title "提示")
// and returns -1; otherwise the dialog's result.
int ExecRegisteredDialog(const QString& className, QWidget* owner, const QList<QPair<QString, QVariant>>& values,
                         const QString& unbuilt);
