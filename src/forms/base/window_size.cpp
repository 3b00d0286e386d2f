#include "forms/base/window_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QSize AvailableScreenSize(const QWidget* window)
{
    QScreen* s = window ? window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().size() : QSize(1024, 768);
}

void FitWindowToScreen(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    const QSize room = AvailableScreenSize(window) - QSize(16, 48);   // the frame and title bar
    QSize size = wanted.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    size = size.boundedTo(room);
    window->resize(size);
}
