/*
 * Keeps a detail grid on its master's current row: a row change and a reopened master both lead to
 * Follow(), which does nothing when that row is already shown.
 */
#include "forms/grid/master_detail.h"

#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"

TMasterDetail::TMasterDetail(TDataGrid* master, TDataGrid* detail, TDetailStatement statement, QObject* parent)
    : QObject(parent), m_master(master), m_detail(detail), m_statement(std::move(statement))
{
    if (!m_detail->DataSet())
        m_detail->SetDataSet(new TQueryDataSet(m_detail));
    connect(m_master, &TDataGrid::currentRowChanged, this, [this] { Follow(); });
    if (TQueryDataSet* ds = m_master->DataSet())
        connect(ds, &TQueryDataSet::opened, this, [this] {
            // -2 matches no row, not even -1 for none, so Follow() reopens the detail.
            m_shownRow = -2;
            Follow();
        });
}

void TMasterDetail::Follow()
{
    TQueryDataSet* masterRows = m_master->DataSet();
    int row = m_master->CurrentRow();
    // A filled master without a current row counts as standing on its first.
    if (row < 0 && masterRows && masterRows->Active() && masterRows->rowCount() > 0)
        row = 0;
    if (row == m_shownRow && m_detail->DataSet()->Active())
        return;
    // Must come before SetSQL(), which closes the dataset and drops its rows.
    m_detail->SaveEdits();   // with the cell still in its editor
    const Statement s = m_statement(row);
    m_detail->DataSet()->SetSQL(s.sql, s.params);
    m_detail->DataSet()->Open();
    m_shownRow = row;
}
