#include "forms/grid/grid_row_guard.h"

#include "forms/grid/data_grid.h"
#include "foundation/message_box.h"
#include "foundation/step_failure.h"

TGridRowGuard::TGridRowGuard(TDataGrid* grid, Writer writer) : QObject(grid), m_grid(grid)
{
    grid->SetRowWriter([this, writer = std::move(writer)](const QString& key, const QHash<QString, QString>& fields) {
        const QString refusal = writer(key, fields);
        if (!refusal.isEmpty())
            m_pending = refusal;
        return refusal.isEmpty();
    });
    // a write on leaving the row, or of an edit outside the current row
    connect(grid, &TDataGrid::currentRowChanged, this, [this] { showPending(); });
    connect(grid, &TDataGrid::cellEdited, this, [this] { showPending(); });
}

bool TGridRowGuard::Save(const QString& failure)
{
    m_pending.clear();
    if (!m_grid->HasHeldEdits() || m_grid->SaveEdits())
        return true;
    if (m_pending.isEmpty() && !failure.isEmpty())
        m_pending = WithTransactionReason(failure);
    showPending();
    return false;
}

QString TGridRowGuard::TakeRefusal()
{
    QString r = m_pending;
    m_pending.clear();
    return r;
}

void TGridRowGuard::showPending()
{
    if (m_pending.isEmpty())
        return;
    const QString text = TakeRefusal();
    MsgBox(text, kHint, MB_OK | MB_ICONEXCLAMATION);
}
