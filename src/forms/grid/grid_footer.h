#pragma once
#include "forms/grid/grid_strip.h"

// The footer summaries, each under its column (or the first shown column).
class TGridFooter : public TGridStrip
{
public:
    using TGridStrip::TGridStrip;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
