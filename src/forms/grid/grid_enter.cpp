/*
 * Makes Enter walk a table view cell by cell, along two routes that share one move routine. While
 * no cell editor has the focus, an event filter on the view swallows the key press and moves at
 * once. While one has it, the key is let through and the move follows when the delegate reports
 * its editor closed.
 */
#include "forms/grid/grid_enter.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace {

void moveToNextCell(QTableView* view)
{
    const QModelIndex current = view->currentIndex();
    const QAbstractItemModel* model = view->model();
    if (!current.isValid() || !model)
        return;
    const QHeaderView* hh = view->horizontalHeader();
    const int columns = model->columnCount();
    // Columns are walked by visual position, so dragged columns count in their on-screen order.
    // With four columns and the third on screen current, from is 3; the next row then starts at 0.
    // When no shown cell is left, the current one stays.
    for (int row = current.row(), from = hh->visualIndex(current.column()) + 1; row < model->rowCount(); ++row, from = 0)
        for (int visual = from; visual < columns; ++visual) {
            const int column = hh->logicalIndex(visual);
            if (!view->isColumnHidden(column)) {
                view->setCurrentIndex(model->index(row, column));
                return;
            }
        }
}

// Takes Enter from the view while no cell is being typed.
class TEnterFilter : public QObject
{
public:
    explicit TEnterFilter(QTableView* view) : QObject(view), m_view(view) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::KeyPress && !editing()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                moveToNextCell(m_view);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A cell's editor has the focus: the Enter it passes on is the delegate's.
    bool editing() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus != m_view && m_view->isAncestorOf(focus);
    }
    QTableView* m_view;
};

}  // namespace

void EnterMovesToNextCell(QTableView* view)
{
    // The view owns the filter as its parent. The connection below binds to the delegate set at
    // this moment, so one installed later would not trigger the move.
    view->installEventFilter(new TEnterFilter(view));
    // an editor closed by Enter hands its text in with this hint
    QObject::connect(view->itemDelegate(), &QAbstractItemDelegate::closeEditor, view,
                     [view](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         if (hint == QAbstractItemDelegate::SubmitModelCache)
                             moveToNextCell(view);
                     },
                     Qt::QueuedConnection);
}
