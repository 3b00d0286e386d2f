#pragma once
#include <QString>

// A watch, for the tests, on what a clerk typed in a grid. A typed value
// belongs to the row, table and context (kind, list, client, month) it was
// typed under: it is written there, or dropped for a reason the program can
// give. Whatever else happens to it is a program fault, and the grid tells
// the watch, naming itself (the chain of object names from its window down):
// - RowsReplaced: its rows were read again (the query closed, run again or
//   given other rows) while it held edits neither written nor dropped;
// - DataSetSwapped: it was given another dataset, or other columns (its
//   edits are held by column), while holding edits;
// - Misfiled: a held edit was about to be written under another table, key
//   or context than the one it was typed under (nothing was written);
// - ClosedUnwritten: its window closed while a grid written on leaving the
//   row still held edits;
// - Dropped: held edits were let go unwritten, for the reason given (the
//   clerk's 否, rows made anew, rows stored nowhere, the window's own reload,
//   or written by the window itself): the tests look at drops to tell a drop
//   the clerk did not ask for.
// None is set in the program; then each event costs one pointer test.
enum class HeldEditsEvent { RowsReplaced, DataSetSwapped, Misfiled, ClosedUnwritten, Dropped };

using HeldEditsWatch = void (*)(HeldEditsEvent event, const QString& grid, int heldRows, const QString& detail);

// Sets the watch (null: removes it).
void SetHeldEditsWatch(HeldEditsWatch watch);

// Called by a grid when one of the events happens to its held edits.
void NoteHeldEdits(HeldEditsEvent event, const QString& grid, int heldRows, const QString& detail = QString());
