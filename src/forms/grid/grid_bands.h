#pragma once

class TDataGrid;

// Shows or hides a band of a banded grid (its number in the grid's band
// list): every column of the band with it. A band whose columns are all
// hidden is not drawn.
void SetBandVisible(TDataGrid* grid, int band, bool visible);
// True when a column of the band is shown.
bool IsBandVisible(const TDataGrid* grid, int band);
