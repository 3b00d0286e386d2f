#pragma once
#include <QString>

class QAbstractItemView;
class QWidget;

// A cell the clerk is still typing in is part of what a window holds: the
// text in its open editor is taken up (as leaving the cell takes it up)
// before anything settles, saves, writes or reads the view again, and before
// every toolbar item's handler runs (the toolbar's buttons take no focus, so
// the editor would stay open beside the step).

// The editor the clerk has open in the view (a cell's, not a widget the
// window placed in a cell), or null.
QWidget* OpenCellEditor(const QAbstractItemView* view);
// The text the editor holds: a line's text, a list's chosen item. Empty
// for a list with nothing chosen.
QString CellEditorText(QWidget* editor);
// Takes up the view's open editor into its model and closes it. The shared
// grid takes it by its column's rules; another view by its model's. False
// when the text is refused: *refusal names the column and the text, the
// editor stays open with it and has the focus.
bool CommitViewEditor(QAbstractItemView* view, QString* refusal);
// CommitViewEditor for every view of the window (its own, not those of
// another window it opened). False when a text was refused: told once in a
// box, that editor left open with its text; the caller's step does not go on.
bool CommitOpenEditors(QWidget* window);
