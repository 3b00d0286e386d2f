#include "forms/grid/grid_bands.h"

#include "forms/grid/data_grid.h"

void SetBandVisible(TDataGrid* grid, int band, bool visible)
{
    if (!grid || band < 0 || band >= int(grid->Bands().size()))
        return;
    for (const QString& field : grid->Bands()[size_t(band)].fields) {
        const int column = grid->ColumnByField(field);
        if (column >= 0)
            grid->SetColumnVisible(column, visible);
    }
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
