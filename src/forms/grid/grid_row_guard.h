#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class TDataGrid;

// A grid whose rows are guarded writes them only through a row writer of
// its area's logic that answers with the refusal text (empty when stored).
// A refused row is not written and its edits stay held; the grid shows the
// refusal once its write is over (its transaction ended), on leaving the
// row as at 保存, as it shows the busy database or a row gone.
class TGridRowGuard : public QObject
{
public:
    using Writer = std::function<QString(const QString& key, const QHash<QString, QString>& fields)>;
    TGridRowGuard(TDataGrid* grid, Writer writer);

    // Writes the grid's held edits (when any); false when they were not
    // written (the grid has told why and keeps them).
    bool Save();

private:
    TDataGrid* m_grid;
};
