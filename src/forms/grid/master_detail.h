#pragma once
#include "foundation/statements.h"

#include <QObject>
#include <functional>

class TDataGrid;

// A detail grid that follows the current row of its master grid. When the
// master's current row changes, or the master is reopened, the detail's held
// edits are written first (a failure has been shown; the edits stay held and
// are written with the next save), then the detail is reopened with the
// statement for the new row. Without a current row the detail shows no rows.
// Both grids keep their own datasets; the detail's is made here.
class TMasterDetail : public QObject
{
    Q_OBJECT
public:
    struct Statement {
        QString sql;
        SqlParams params;
    };
    // The detail's statement for a master row (in shown order); with row -1
    // it must still name the detail's columns (it may return no rows).
    using TDetailStatement = std::function<Statement(int masterRow)>;
    TMasterDetail(TDataGrid* master, TDataGrid* detail, TDetailStatement statement, QObject* parent = nullptr);

    // Reopens the detail for the master's current row.
    void Follow();

private:
    TDataGrid* m_master;
    TDataGrid* m_detail;
    TDetailStatement m_statement;
    int m_shownRow = -2;
};
