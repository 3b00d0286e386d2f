#pragma once
#include <QSize>

class QWidget;

// Gives a window the size it wants for its content (at least `wanted`, at
// least its own size hint), never larger than the screen's free area; a
// window already shown is kept on the screen.
void FitWindowToScreen(QWidget* window, const QSize& wanted = QSize());
// The free area of the screen a window is on (or the primary screen's).
QSize AvailableScreenSize(const QWidget* window);
