#pragma once
#include <QRect>
#include <QWidget>

class TDataGrid;

// Draws cells lined up with the grid's header sections: the band captions
// above the header (TGridBandBar), the summaries below the rows (TGridFooter).
class TGridStrip : public QWidget
{
public:
    TGridStrip(TDataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {}

protected:
    // x and width of a column in this widget's coordinates
    QRect sectionRect(int column) const;
    TDataGrid* m_grid;
};
