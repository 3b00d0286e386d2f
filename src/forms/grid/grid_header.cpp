/*
 * Caches the size hint under a hash of the font, the section count, the model pointer and each
 * section's hidden state and caption, measuring again only when that hash changes.
 */
#include "forms/grid/grid_header.h"

#include <QAbstractItemModel>
#include <QHash>

QSize TGridHeader::sizeHint() const
{
    size_t key = qHash(font().key());
    QAbstractItemModel* m = model();
    const int n = count();
    key = qHashMulti(key, n, m);
    for (int i = 0; i < n && m; ++i)
        key = qHashMulti(key, isSectionHidden(i), m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    if (!m_hint.isValid() || key != m_key) {
        m_hint = QHeaderView::sizeHint();
        m_key = key;
    }
    return m_hint;
}
