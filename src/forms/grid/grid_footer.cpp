#include "forms/grid/grid_footer.h"

#include "forms/grid/data_grid.h"

#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

QSize TGridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void TGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (m_grid->m_summaryDirty)
        return;   // the summaries follow the rows' first paint (summariesChanged)
    QHeaderView* h = m_grid->View()->horizontalHeader();
    QHash<int, QStringList> texts;
    for (int i = 0; i < int(m_grid->Summaries().size()); ++i) {
        const TGridSummary& s = m_grid->Summaries()[size_t(i)];
        int c = m_grid->ColumnByField(s.field);
        if (c < 0 || h->isSectionHidden(c)) {
            c = -1;
            for (int col : m_grid->ColumnOrder())
                if (!h->isSectionHidden(col)) {
                    c = col;
                    break;
                }
        }
        const QString text = m_grid->FooterText(i);
        if (c >= 0 && !texts[c].contains(text))   // one count under a column, not the same twice
            texts[c] << text;
    }
    p.setPen(palette().color(QPalette::ButtonText));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        p.drawText(sectionRect(it.key()).adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight,
                   it.value().join(QLatin1Char(' ')));
}
