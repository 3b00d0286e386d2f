/*
 * Lays out the grid's summary texts under their columns and paints them. Cells first gathers the
 * texts per column, then gives each column one rectangle, widened where the joined text does not
 * fit; paintEvent only draws that result.
 */
#include "forms/grid/grid_footer.h"

#include "forms/grid/data_grid.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

QSize TGridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

QList<TGridFooter::Cell> TGridFooter::Cells() const
{
    QList<Cell> cells;
    QHeaderView* h = m_grid->View()->horizontalHeader();
    QList<int> order;
    QHash<int, QStringList> texts;
    for (int i = 0; i < int(m_grid->Summaries().size()); ++i) {
        const TGridSummary& s = m_grid->Summaries()[size_t(i)];
        int c = m_grid->ColumnByField(s.field);
        if (c < 0 || h->isSectionHidden(c)) {
            if (s.kind != TGridSummary::Count)
                continue;   // a sum stands under its own column only
            c = -1;
            for (int col : m_grid->ColumnOrder())
                if (!h->isSectionHidden(col)) {
                    c = col;
                    break;
                }
        }
        const QString text = m_grid->FooterText(i);
        // A count finds no place when every column is hidden, so c can still be -1 here and must
        // be tested before it is used as a key.
        if (c < 0 || text.isEmpty() || texts[c].contains(text))   // one count under a column, not the same twice
            continue;
        if (!order.contains(c))
            order << c;
        texts[c] << text;
    }
    const int pad = 3;
    for (int c : order) {
        const QString text = texts.value(c).join(QLatin1Char(' '));
        const QRect section = sectionRect(c);
        // The padding must match the 3 pixels paintEvent takes off each side, or a text that just
        // fits would be cut.
        const int need = fontMetrics().horizontalAdvance(text) + 2 * pad;
        Cell cell{section, text, Qt::AlignVCenter | Qt::AlignRight};
        if (need > section.width()) {
            // For a need of 60, a section covering 100 to 139 gives left 80 and the text ends
            // flush with its column. One covering 10 to 49 gives left 0 with only 50 available, so
            // the cell starts at 0, 60 wide and left-aligned.
            const int left = qMax(0, section.right() + 1 - need);
            if (section.right() + 1 - left >= need) {
                cell.rect = QRect(left, section.top(), need, section.height());
            } else {
                cell.rect = QRect(0, section.top(), need, section.height());
                cell.align = Qt::AlignVCenter | Qt::AlignLeft;
            }
        }
        cells << cell;
    }
    return cells;
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (m_grid->m_summaryDirty)
        return;   // the summaries follow the rows' first paint (summariesChanged)
    p.setPen(palette().color(QPalette::ButtonText));
    for (const Cell& c : Cells())
        p.drawText(c.rect.adjusted(3, 0, -3, 0), c.align, c.text);
}
