#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <vector>

class TDataGrid;
class TQueryDataSet;

// The grid's columns over the dataset's fields: column i of this model is
// column i of the grid's description.
class TGridColumnsModel : public QAbstractTableModel
{
public:
    explicit TGridColumnsModel(TDataGrid* grid);

    void attach(TQueryDataSet* ds);
    // After the dataset has read its statement again. With the same fields
    // (or none: closed) the grid keeps its columns and header and is told
    // only which rows went or came and that the cells changed: a list
    // searched again repaints its cells, not its header and scroll bars.
    // Other fields, or a cell editor that may be open, reset it whole.
    void dataSetReset();
    void resolveFields();
    // The views learn the rows the dataset holds now.
    void settleRows();
    void afterReset();
    void columnsChanging() { beginResetModel(); }
    void columnsChanged();
    int fieldOf(int column) const { return column >= 0 && column < int(m_fieldOf.size()) ? m_fieldOf[size_t(column)] : -1; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void cellChanged(int row, int column) { Q_EMIT dataChanged(index(row, column), index(row, column)); }
    void allChanged();
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    TDataGrid* m_grid;
    TQueryDataSet* m_ds = nullptr;
    std::vector<int> m_fieldOf;
    QList<QMetaObject::Connection> m_links;
    int m_rows = -1;             // the rows the views know, while the dataset reads again
    QStringList m_seenFields;    // the fields the columns were resolved against
    bool m_closing = false;      // closed, its rows not yet taken from the views
};
