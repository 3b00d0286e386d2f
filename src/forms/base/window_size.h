#pragma once
#include <QSize>

class QWidget;

// Gives a window the size it wants for its content (at least `wanted`, at
// least its own size hint, a window of its own wide enough for its caption),
// never larger than the screen's free area, and moved so that its frame
// stands within that area (a window placed while it was smaller would
// otherwise reach below the screen).
void FitWindowToScreen(QWidget* window, const QSize& wanted = QSize());
// The width a window of its own needs to show its whole caption on the
// title bar: the caption in the title bar's larger bold type, beside the
// window's icon and the window manager's buttons.
int WindowCaptionWidth(const QWidget* window);
// The free area of the screen a window is on (or the primary screen's).
QSize AvailableScreenSize(const QWidget* window);
