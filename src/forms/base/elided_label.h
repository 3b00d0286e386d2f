#pragma once
#include <QLabel>

// A one-line label that gives way to its window: given less room than its
// text needs, it shows the text cut short with "…" (give it the whole text
// as its tool tip), so a long line of counts or hints never makes the window
// wider than the screen. text() is the whole text.
class TElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
