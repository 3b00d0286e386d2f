#pragma once
#include "forms/grid/grid_strip.h"

// The band captions over groups of columns (banded headers).
class TGridBandBar : public TGridStrip
{
public:
    using TGridStrip::TGridStrip;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};
