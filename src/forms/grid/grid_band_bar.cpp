/*
 * Paints each band's caption in a frame spanning its visible columns, taking their positions from
 * the grid's horizontal header. The bar is as tall as that header's size hint.
 */
#include "forms/grid/grid_band_bar.h"

#include "forms/grid/data_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

QSize TGridBandBar::sizeHint() const { return QSize(100, m_grid->View()->horizontalHeader()->sizeHint().height()); }

void TGridBandBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    // Until the summaries are computed only the background is drawn.
    if (m_grid->m_summaryDirty)
        return;   // the summaries follow the rows' first paint (summariesChanged)
    QHeaderView* h = m_grid->View()->horizontalHeader();
    std::vector<bool> covered(size_t(m_grid->ColumnCount()), false);
    for (const TGridBand& b : m_grid->Bands()) {
        QRect r;
        for (const QString& f : b.fields) {
            const int c = m_grid->ColumnByField(f);
            if (c < 0 || h->isSectionHidden(c))
                continue;
            covered[size_t(c)] = true;
            // The union is one rectangle, so a foreign column moved between a band's columns is
            // framed too.
            r = r.isNull() ? sectionRect(c) : r.united(sectionRect(c));
        }
        // A band with no visible column draws nothing.
        if (r.isNull())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        // drawRect's outline reaches one pixel past the rectangle's width and height.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, b.caption);
    }
}
