/*
 * Draws a label's text on one line, cut to the width at hand, and lowers the minimum width to
 * match.
 */
#include "forms/base/elided_label.h"

#include <QPainter>
#include <QStyle>

QSize TElidedLabel::minimumSizeHint() const
{
    // room for the ellipsis; the height of the one line
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(), QLabel::minimumSizeHint().height()};
}

void TElidedLabel::paintEvent(QPaintEvent* event)
{
    // QLabel's own painting is bypassed, or the whole text would appear beneath the shortened one.
    QFrame::paintEvent(event);
    QPainter p(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&p, room, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown, foregroundRole());
}
