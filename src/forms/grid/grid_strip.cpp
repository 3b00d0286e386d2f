/*
 * Finds where a column lies within a strip beside the grid.
 */
#include "forms/grid/grid_strip.h"

#include "forms/grid/data_grid.h"

#include <QHeaderView>
#include <QTableView>

QRect TGridStrip::sectionRect(int column) const
{
    QTableView* v = m_grid->View();
    QHeaderView* h = v->horizontalHeader();
    // Section positions count from the viewport's left edge, with scrolling included.
    const int x = v->viewport()->geometry().x() + h->sectionViewportPosition(column);
    return QRect(x, 0, h->sectionSize(column), height());
}
