/*
 * Holds the one registry of window classes and runs a registered window as a modal dialog, so that
 * one area can open another's window by class name alone.
 */
#include "forms/window_registry.h"

#include "forms/base/form_seams.h"
#include "foundation/message_box.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <memory>

ModuleWindowRegistry& ModuleWindows()
{
    // Created on the first call, so it exists however early a caller registers.
    static ModuleWindowRegistry registry;
    return registry;
}

int ExecRegisteredDialog(const QString& className, QWidget* owner, const QList<QPair<QString, QVariant>>& values,
                         const QString& unbuilt)
{
    const ModuleWindowClass* cls = ModuleWindows().find(className);
    if (!cls) {
        MsgBox(unbuilt, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    // The form is freed on return even though it may have an owner; a QObject deleted first takes
    // itself off its parent's list.
    std::unique_ptr<TfrmBaseForm> form(cls->create(owner));
    form->Create();
    // Written after Create, so these values replace what it put into the same fields. A name that
    // matches neither kind of child is passed over.
    for (const auto& v : values) {
        if (auto* edit = form->findChild<QLineEdit*>(v.first)) {
            edit->setText(v.second.toString());
        } else if (auto* box = form->findChild<QAbstractButton*>(v.first)) {
            // A number 1 ticks the box through its text "1"; the text "true" does not.
            box->setChecked(v.second.typeId() == QMetaType::Bool ? v.second.toBool()
                                                                  : v.second.toString() == QStringLiteral("1"));
        }
    }
    return ExecDialog(form.get());
}
