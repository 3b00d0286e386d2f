#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class TDataGrid;

// A grid whose rows are guarded writes them only through a row writer of
// its area's logic that answers with the refusal text (empty when stored).
// A refused row is not written and its edits stay held; the refusal is
// shown once the grid's write is over (its transaction ended): after the
// row was left or an edit of another row written, or by Save.
class TGridRowGuard : public QObject
{
public:
    using Writer = std::function<QString(const QString& key, const QHash<QString, QString>& fields)>;
    TGridRowGuard(TDataGrid* grid, Writer writer);

    // Writes the grid's held edits (when any); false, with the refusal
    // shown (or `failure` when the write failed otherwise), when they were
    // not written.
    bool Save(const QString& failure = {});
    // The refusal of the last write, taken (empty when none).
    QString TakeRefusal();

private:
    void showPending();
    TDataGrid* m_grid;
    QString m_pending;
};
