#pragma once

class TDataGrid;

// Shows or hides a band of a banded grid (its number in the grid's band
// list). Hiding hides the band's shown columns and keeps which they were;
// showing shows again the columns it hid, so a column the description hides
// stays hidden. A band whose columns are all hidden is not drawn.
void SetBandVisible(TDataGrid* grid, int band, bool visible);
// True when a column of the band is shown.
bool IsBandVisible(const TDataGrid* grid, int band);
// Forgets the columns SetBandVisible hid: for a grid given a new
// description, whose columns show as that description says.
void ForgetHiddenBands(TDataGrid* grid);
