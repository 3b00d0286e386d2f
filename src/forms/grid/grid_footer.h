#pragma once
#include "forms/grid/grid_strip.h"

#include <QList>
#include <QRect>
#include <QString>

// The footer summaries, each under its column. A count whose column is not
// shown stands under the first shown column; a sum whose column is not shown
// is not drawn (no bare number beside the count). A text wider than its
// column takes room to its left, and when the footer's left edge comes
// first, to its right, so that it is never cut at its beginning.
class TGridFooter : public TGridStrip
{
public:
    using TGridStrip::TGridStrip;
    QSize sizeHint() const override;

    struct Cell {
        QRect rect;
        QString text;
        Qt::Alignment align;
    };
    // What the footer draws, in its own coordinates.
    QList<Cell> Cells() const;

protected:
    void paintEvent(QPaintEvent*) override;
};
