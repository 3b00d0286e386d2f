#include "forms/base/window_size.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QSize AvailableScreenSize(const QWidget* window)
{
    QScreen* s = window ? window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

int WindowCaptionWidth(const QWidget* window)
{
    QFont title = window->font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() > 0 ? title.pointSizeF() * 1.2 : 11);
    return QFontMetrics(title).horizontalAdvance(window->windowTitle()) + 200;
}

void FitWindowToScreen(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    const QSize room = AvailableScreenSize(window) - QSize(16, 48);   // the frame and title bar
    QSize size = wanted.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    // a window of its own shows its whole caption on the title bar, beside
    // the window's icon and the window manager's buttons
    if (window->isWindow())
        size.setWidth(std::max(size.width(), WindowCaptionWidth(window)));
    size = size.boundedTo(room);
    window->resize(size);
    if (!window->isWindow())
        return;
    // Placed (centred) while it had its first, smaller size: the frame is
    // moved back onto the screen's free area, its bottom edge and buttons
    // above the bottom of the screen.
    QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect free = s->availableGeometry();
    // the frame around the content: known once the window manager framed the
    // window, else the usual title bar and borders
    const QRect frame = window->frameGeometry();
    const int frameWidth = frame.width() > window->width() ? frame.width() - window->width() : 16;
    const int frameHeight = frame.height() > window->height() ? frame.height() - window->height() : 48;
    QPoint at = window->pos();   // the frame's top left corner
    at.setX(std::max(free.left(), std::min(at.x(), free.right() + 1 - (window->width() + frameWidth))));
    at.setY(std::max(free.top(), std::min(at.y(), free.bottom() + 1 - (window->height() + frameHeight))));
    if (at != window->pos())
        window->move(at);
}
