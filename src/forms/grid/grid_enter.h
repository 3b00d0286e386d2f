#pragma once

class QTableView;

// Enter in the view moves to the next shown cell, on to the next row after
// the last, instead of activating the row; a cell being typed is taken first,
// then the move. For grids typed in column by column (the month figures).
void EnterMovesToNextCell(QTableView* view);
