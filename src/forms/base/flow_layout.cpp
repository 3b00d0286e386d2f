#include "forms/base/flow_layout.h"

#include <QWidget>

TFlowLayout::TFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
}

TFlowLayout::~TFlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }
int TFlowLayout::count() const { return int(m_items.size()); }
QLayoutItem* TFlowLayout::itemAt(int index) const { return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr; }
QLayoutItem* TFlowLayout::takeAt(int index) { return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr; }
Qt::Orientations TFlowLayout::expandingDirections() const { return {}; }
bool TFlowLayout::hasHeightForWidth() const { return true; }
int TFlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

// The widest item: a bar never gets narrower than that.
QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// One row of everything, as wide as that needs (the layout wraps below it).
QSize TFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (first ? 0 : m_hSpacing);
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Lays the items out in rows within rect (when apply) and returns the height used.
int TFlowLayout::place(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // the items of a row share its height and are centred in it
    QList<QPair<QLayoutItem*, QPoint>> row;
    const auto finishRow = [&] {
        if (apply)
            for (const auto& [item, at] : row) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(at.x(), at.y() + (rowHeight - hint.height()) / 2), hint));
            }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const bool rowBreak = item->widget() && item->widget()->property("flowBreak").toBool();
        if (!row.isEmpty() && (rowBreak || x + hint.width() > area.right() + 1)) {
            finishRow();
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        row.append({item, QPoint(x, y)});
        x += hint.width() + m_hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    finishRow();
    return y + rowHeight - rect.y() + m.bottom();
}
