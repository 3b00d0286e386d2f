/*
 * Hides and shows a banded grid's columns one band at a time. The columns a hide took away are
 * kept on the grid itself, in a dynamic property holding a map from band number to column list, so
 * they live as long as the grid does. Whether a band counts as visible is read from its columns,
 * not from that map.
 */
#include "forms/grid/grid_bands.h"

#include "forms/grid/data_grid.h"

#include <QVariant>

namespace {
const char* const kHiddenBands = "hiddenBands";   // band -> the columns SetBandVisible hid
}

void SetBandVisible(TDataGrid* grid, int band, bool visible)
{
    if (!grid || band < 0 || band >= int(grid->Bands().size()))
        return;
    QVariantMap hidden = grid->property(kHiddenBands).toMap();
    const QString key = QString::number(band);
    // An entry means the band is hidden already. A second hide would find no shown columns and
    // overwrite the kept list with an empty one.
    if (visible != hidden.contains(key))
        return;
    if (visible) {
        for (const QVariant& c : hidden.take(key).toList())
            grid->SetColumnVisible(c.toInt(), true);
    } else {
        QVariantList hid;
        for (const QString& field : grid->Bands()[size_t(band)].fields) {
            const int column = grid->ColumnByField(field);
            if (column >= 0 && grid->IsColumnVisible(column)) {
                grid->SetColumnVisible(column, false);
                hid << column;
            }
        }
        hidden.insert(key, hid);
    }
    grid->setProperty(kHiddenBands, hidden);
}

bool IsBandVisible(const TDataGrid* grid, int band)
{
    if (!grid || band < 0 || band >= int(grid->Bands().size()))
        return false;
    for (const QString& field : grid->Bands()[size_t(band)].fields) {
        const int column = grid->ColumnByField(field);
        if (column >= 0 && grid->IsColumnVisible(column))
            return true;
    }
    return false;
}

void ForgetHiddenBands(TDataGrid* grid)
{
    if (grid)
        grid->setProperty(kHiddenBands, QVariant());
}
