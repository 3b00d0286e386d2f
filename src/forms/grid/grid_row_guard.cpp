/*
 * Adapts a writer that answers with a refusal text to the success flag the grid expects, and lets
 * Save succeed at once when no edits are held.
 */
#include "forms/grid/grid_row_guard.h"

#include "forms/grid/data_grid.h"

TGridRowGuard::TGridRowGuard(TDataGrid* grid, Writer writer) : QObject(grid), m_grid(grid)
{
    grid->SetReasonedRowWriter(
        [writer = std::move(writer)](const QString& key, const QHash<QString, QString>& fields, QString* refusal) {
            const QString why = writer(key, fields);
            if (refusal)
                *refusal = why;
            return why.isEmpty();
        });
}

bool TGridRowGuard::Save() { return !m_grid->HasHeldEdits() || m_grid->SaveEdits(); }
