#include "foundation/held_edits_watch.h"

namespace {
HeldEditsWatch g_watch = nullptr;
}

void SetHeldEditsWatch(HeldEditsWatch watch) { g_watch = watch; }

void NoteRowsReplacedWithHeldEdits(const QString& grid, int heldRows)
{
    if (g_watch)
        g_watch(grid, heldRows);
}
