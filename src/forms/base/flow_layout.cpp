#include "forms/base/flow_layout.h"

#include <QWidget>
#include <algorithm>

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
// An item wider than the row shrinks towards its minimum; the room a row leaves
// goes to its widgets whose "flowStretch" property is true, each up to its
// maximum width.
int TFlowLayout::place(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int room = area.width();
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // the items of a row share its height and are centred in it
    struct Placed {
        QLayoutItem* item;
        QPoint at;
        int width;
    };
    QList<Placed> row;
    const auto finishRow = [&] {
        if (apply && !row.isEmpty()) {
            int spare = area.right() + 1 - (row.last().at.x() + row.last().width);
            QList<int> growing;
            for (int i = 0; i < row.size(); ++i)
                if (row[i].item->widget() && row[i].item->widget()->property("flowStretch").toBool())
                    growing << i;
            // share the spare room out, again while some stop at their maximum
            while (spare > 0 && !growing.isEmpty()) {
                const int share = qMax(1, spare / int(growing.size()));
                QList<int> still;
                for (int i : growing) {
                    const int add = std::min({share, spare, row[i].item->maximumSize().width() - row[i].width});
                    if (add <= 0)
                        continue;
                    row[i].width += add;
                    spare -= add;
                    for (int j = i + 1; j < row.size(); ++j)
                        row[j].at.rx() += add;
                    still << i;
                }
                growing = still;
            }
            for (const Placed& p : row) {
                const QSize hint = p.item->sizeHint();
                p.item->setGeometry(QRect(QPoint(p.at.x(), p.at.y() + (rowHeight - hint.height()) / 2),
                                          QSize(p.width, hint.height())));
            }
        }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int width = room > 0 && hint.width() > room ? qMax(room, item->minimumSize().width()) : hint.width();
        const bool rowBreak = item->widget() && item->widget()->property("flowBreak").toBool();
        if (!row.isEmpty() && (rowBreak || x + width > area.right() + 1)) {
            finishRow();
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        row.append({item, QPoint(x, y), width});
        x += width + m_hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    finishRow();
    return y + rowHeight - rect.y() + m.bottom();
}
