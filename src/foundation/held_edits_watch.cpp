/*
 * Passes each noted event to the one registered watch, or drops it when none is set.
 */
#include "foundation/held_edits_watch.h"

namespace {
HeldEditsWatch g_watch = nullptr;
}

void SetHeldEditsWatch(HeldEditsWatch watch) { g_watch = watch; }

void NoteHeldEdits(HeldEditsEvent event, const QString& grid, int heldRows, const QString& detail)
{
    if (g_watch)
        g_watch(event, grid, heldRows, detail);
}
