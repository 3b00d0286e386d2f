#pragma once
#include <QString>

// A watch, for the tests, on what a clerk typed in a grid: a grid whose rows
// are read again (its query closed, run again or given other rows) while it
// holds edits that were neither written nor dropped tells the watch, naming
// itself (the chain of object names from its window down). None is set in
// the program; then a reopen costs one pointer test.
using HeldEditsWatch = void (*)(const QString& grid, int heldRows);

// Sets the watch (null: removes it).
void SetHeldEditsWatch(HeldEditsWatch watch);

// Called by a grid whose rows are read again while it holds edits.
void NoteRowsReplacedWithHeldEdits(const QString& grid, int heldRows);
