#include "forms/grid/open_editors.h"

#include "forms/grid/data_grid.h"
#include "foundation/message_box.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMetaProperty>

namespace {
// Whether the view is in its editing state: a cell's editor is open (a
// widget the window placed in a cell leaves the view in its normal state).
struct TViewState : QAbstractItemView {
    static bool Editing(const QAbstractItemView* view)
    {
        State (QAbstractItemView::*state)() const = &TViewState::state;
        return (view->*state)() == EditingState;
    }
};
}  // namespace

QWidget* OpenCellEditor(const QAbstractItemView* view)
{
    if (!view || !view->model() || !TViewState::Editing(view))
        return nullptr;
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? view->indexWidget(index) : nullptr;
}

QString CellEditorText(QWidget* editor)
{
    if (auto* box = qobject_cast<QComboBox*>(editor))
        return box->currentIndex() >= 0 || box->isEditable() ? box->currentText() : QString();
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

namespace {
// The view's editor taken up by the model: its value as the editor's
// delegate would hand it, refused when the model does not take it.
bool commitToModel(QAbstractItemView* view, QWidget* editor, QString* refusal)
{
    const QModelIndex index = view->currentIndex();
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    const auto* box = qobject_cast<QComboBox*>(editor);
    if (!box || box->currentIndex() >= 0 || box->isEditable()) {
        const QMetaProperty user = editor->metaObject()->userProperty();
        const QVariant value = box ? QVariant(box->currentText()) : user.isValid() ? user.read(editor) : QVariant();
        if (value.isValid() && index.data(Qt::EditRole) != value &&
            !view->model()->setData(index, value, Qt::EditRole)) {
            const QString caption = view->model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
            *refusal = QStringLiteral("%1的值'%2'无效").arg(caption, value.toString());
            return false;
        }
    }
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Whether the view stands in this window, not in a window of its own
// inside it (a dialog it opened).
bool standsIn(const QWidget* view, const QWidget* window)
{
    for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        if (w == window)
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}
}  // namespace

bool CommitViewEditor(QAbstractItemView* view, QString* refusal)
{
    QWidget* editor = OpenCellEditor(view);
    if (!editor)
        return true;
    if (auto* grid = qobject_cast<TDataGrid*>(view->parentWidget()); grid && grid->View() == view)
        return grid->CommitEditor(refusal);
    QString why;
    if (commitToModel(view, editor, &why))
        return true;
    editor->setFocus();
    if (refusal)
        *refusal = why;
    return false;
}

bool CommitOpenEditors(QWidget* window)
{
    if (!window)
        return true;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!standsIn(view, window))
            continue;
        QString refusal;
        if (!CommitViewEditor(view, &refusal)) {
            MsgBox(refusal, kHint, MB_OK | MB_ICONEXCLAMATION);
            if (QWidget* editor = OpenCellEditor(view))
                editor->setFocus();
            return false;
        }
    }
    return true;
}
