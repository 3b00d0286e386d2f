/*
 * Presents a dataset to the grid's views through the grid's own column list, translating each
 * column to a field index. Rows come straight from the dataset, except while it reads again: then
 * m_rows freezes the count the views know, and settleRows later reports the difference as rows
 * inserted or removed. Signals linked in attach drive this, and dataSetReset chooses between that
 * soft path and a full model reset. Texts, ticks, styles and edits go through the grid, while raw
 * values and sort keys go to the dataset.
 */
#include "forms/grid/grid_columns_model.h"

#include <utility>

#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"

#include <QFont>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>
#include <algorithm>

TGridColumnsModel::TGridColumnsModel(TDataGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

// The swap happens inside one model reset. The old links are cut first, so a dataset attached
// before can no longer move this model's rows.
void TGridColumnsModel::attach(TQueryDataSet* ds)
{
    beginResetModel();
    for (const QMetaObject::Connection& c : m_links)
        QObject::disconnect(c);
    m_links.clear();
    m_ds = ds;
    if (ds) {
        // The views keep the rows they know while the dataset reads.
        m_links << connect(ds, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            // While a close is pending, m_rows already holds the count the views know. Recording
            // again would replace it with the closed dataset's count, and settleRows would work
            // out the wrong difference.
            if (!m_closing)
                m_rows = m_ds->rowCount();
        });
        m_links << connect(ds, &QAbstractItemModel::modelReset, this, [this] { dataSetReset(); });
        m_links << connect(ds, &QAbstractItemModel::rowsAboutToBeInserted, this,
                           [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        m_links << connect(ds, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        // a sort worked out apart from the window shows its first rows: the grid stands on the first
        m_links << connect(ds, &TQueryDataSet::sorted, this, [this] {
            // The wanted row is taken out as it is read, so it serves one sort only. Without one,
            // or when the grid refuses it, the first row becomes current if no row is.
            const int wanted = std::exchange(m_grid->m_rowAfterSort, -1);
            if (rowCount() > 0 && wanted >= 0 && m_grid->SetCurrentRow(wanted))
                return;
            if (rowCount() > 0 && m_grid->CurrentRow() < 0)
                m_grid->SetCurrentRow(0);
        });
    }
    resolveFields();
    // -1 makes rowCount follow the dataset directly again.
    m_rows = -1;
    m_closing = false;
    m_seenFields = ds ? ds->FieldNames() : QStringList();
    endResetModel();
}

void TGridColumnsModel::dataSetReset()
{
    const QStringList fields = m_ds->FieldNames();
    const bool typedCells = std::any_of(m_grid->m_columns.begin(), m_grid->m_columns.end(),
                                        [](const TGridColumn& c) { return c.edit == TGridColumn::Typed; });
    // The soft path needs a frozen row count, no typed column and fields resolved earlier. With
    // fields A, B seen before, a reset to no fields or to A, B again is soft, while A, C resets
    // the model whole. The soft path leaves m_seenFields alone, so a reopening after a close still
    // has something to compare with.
    const bool soft = m_rows >= 0 && !typedCells && !m_seenFields.isEmpty() && (fields.isEmpty() || fields == m_seenFields);
    m_closing = false;
    if (soft && fields.isEmpty()) {
        // Closed: its rows go when the event loop runs, unless it opens
        // again first (a new statement, then Open), and then the views
        // hear only how many rows more or fewer there are.
        m_closing = true;
        // Reopening or attaching clears m_closing, which turns a waiting call into a no-op. After
        // a close, an open and another close in one turn, two calls wait: the first settles the
        // rows and the second finds nothing to do. With this as context, the call dies with the
        // model.
        QTimer::singleShot(0, this, [this] {
            if (!m_closing)
                return;
            m_closing = false;
            settleRows();
            afterReset();
        });
        return;
    }
    if (soft) {
        // the columns may have been placed while the dataset stood closed
        resolveFields();
        settleRows();
    } else {
        beginResetModel();
        m_rows = -1;
        m_grid->dataSetReset();
        m_seenFields = fields;
        endResetModel();
        // Comes after endResetModel, when the views have taken in the new columns.
        m_grid->applyColumnState();
    }
    afterReset();
}

// Keeps one entry for each grid column, in the same order, with -1 for a column without a field or
// a grid without a dataset. Columns on B, no field and A, over a dataset with A at 0 and B at 1,
// give 1, -1, 0. It must run again whenever the columns or the dataset's fields change.
void TGridColumnsModel::resolveFields()
{
    m_fieldOf.clear();
    for (const TGridColumn& c : m_grid->m_columns)
        m_fieldOf.push_back(m_ds && !c.field.isEmpty() ? m_ds->FieldIndex(c.field) : -1);
}

// Needs m_rows to hold the frozen count, not -1. From 10 rows to 7 the views are told that rows 7
// to 9 go; from 7 to 10, that rows 7 to 9 come. m_rows changes between the begin and end calls, as
// Qt expects rowCount to change there, and afterwards the dataset is read directly again.
void TGridColumnsModel::settleRows()
{
    const int rows = m_ds->rowCount();
    if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    m_rows = -1;
    // as after a reset: no current row, no selection, and no signal for it
    m_grid->View()->selectionModel()->reset();
    allChanged();
    m_grid->applySortIndicator();
}

// Shared by both paths of dataSetReset. It runs once the views agree with the dataset on the rows,
// since it makes the first row current.
void TGridColumnsModel::afterReset()
{
    m_grid->dropStaleTicks();
    m_grid->summariesChanged();
    if (rowCount() > 0)
        m_grid->SetCurrentRow(0);   // an opened dataset stands on its first row
}

// Ends the reset that columnsChanging began, so the two must be called as a pair around a change
// of the grid's columns.
void TGridColumnsModel::columnsChanged()
{
    resolveFields();
    m_rows = -1;
    m_closing = false;
    endResetModel();
}

int TGridColumnsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_ds ? 0 : (m_rows >= 0 ? m_rows : m_ds->rowCount());
}

int TGridColumnsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_grid->m_columns.size());
}

void TGridColumnsModel::fetchMore(const QModelIndex& parent)
{
    if (m_ds)
        m_ds->fetchMore(parent);
}

Qt::ItemFlags TGridColumnsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    // Views open an editor only with ItemIsEditable and toggle a tick only with
    // ItemIsUserCheckable. A read-only column keeps the base flags, which hold neither.
    switch (m_grid->m_columns[size_t(index.column())].edit) {
    case TGridColumn::WindowTick:
    case TGridColumn::StoredTick: return f | Qt::ItemIsUserCheckable;
    case TGridColumn::Typed:
        if (m_grid->m_columns[size_t(index.column())].filledByWindow)
            break;   // the window fills it; the clerk reads it
        // a typed check column holds its tick like any typed edit
        return m_grid->m_columns[size_t(index.column())].kind == TGridColumn::Check ? f | Qt::ItemIsUserCheckable
                                                                                  : f | Qt::ItemIsEditable;
    case TGridColumn::ReadOnly: break;
    }
    return f;
}

bool TGridColumnsModel::canFetchMore(const QModelIndex& parent) const { return m_ds && m_ds->canFetchMore(parent); }

bool TGridColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // Only Qt::Checked ticks the cell; a partly checked state counts as unticked.
    if (role == Qt::CheckStateRole)
        return m_grid->SetTicked(index.row(), value.toInt() == Qt::Checked, index.column());
    if (role == Qt::EditRole)
        return m_grid->SetCellText(index.row(), index.column(), value.toString());
    return false;
}

void TGridColumnsModel::allChanged()
{
    // An empty model has no valid corner cells to name, so nothing is sent for it.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant TGridColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_ds)
        return QVariant();
    const int f = fieldOf(index.column());
    const TGridColumn& col = m_grid->m_columns[size_t(index.column())];
    // A check column shows its tick here even when it is read-only; flags decides whether the tick
    // can be changed.
    if (role == Qt::CheckStateRole) {
        if (col.edit == TGridColumn::WindowTick || col.edit == TGridColumn::StoredTick || col.kind == TGridColumn::Check)
            return m_grid->IsTicked(index.row(), index.column()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    }
    // A typed cell's editor starts from the text the cell shows, while other columns hand out the
    // raw field value for this role further down.
    if (role == Qt::EditRole && col.edit == TGridColumn::Typed)
        return m_grid->DisplayText(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return m_grid->DisplayText(index.row(), index.column());
    case Qt::ToolTipRole: {
        // a text cut off by its column shows whole in the tooltip
        const QString text = m_grid->DisplayText(index.row(), index.column());
        // In a column 80 wide, a text measuring more than 72 gets a tooltip.
        const int room = m_grid->View()->columnWidth(index.column()) - 8;
        if (text.isEmpty() || m_grid->View()->fontMetrics().horizontalAdvance(text) <= room)
            return QVariant();
        return text;
    }
    case Qt::EditRole:
    case Qt::UserRole: return f < 0 ? QVariant() : m_ds->Value(index.row(), f);
    case Qt::ForegroundRole: {
        const auto style = m_grid->CellStyle(index.row(), index.column());
        return style && style->text.isValid() ? QVariant(style->text) : QVariant();
    }
    case Qt::FontRole: {
        const auto style = m_grid->CellStyle(index.row(), index.column());
        if (!style || !style->bold)
            return QVariant();
        QFont font = m_grid->View()->font();
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole: {
        const TGridColumn& c = m_grid->m_columns[size_t(index.column())];
        // An automatic column counts as a number only when its field type is Int; other types need
        // the Number or Money kind to stand on the right.
        const bool number = c.kind == TGridColumn::Number || c.kind == TGridColumn::Money
            || (c.kind == TGridColumn::Auto && f >= 0 && m_ds->FieldType(f) == QLatin1String("Int"));
        return int(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return QVariant();
    }
}

QVariant TGridColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        if (role == Qt::DisplayRole)
            return m_grid->ColumnCaption(section);
        if (role == Qt::UserRole)
            return m_grid->m_columns[size_t(section)].field;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TGridColumnsModel::sort(int column, Qt::SortOrder order)
{
    if (!m_ds)
        return;
    const int f = fieldOf(column);
    // A negative column asks for no sorting and clears the keys. A column without a field cannot
    // be sorted and leaves the present order alone.
    if (column < 0 || f < 0) {
        if (column < 0 && !m_ds->SortKeys().empty())
            m_ds->SetSortKeys({});
        return;
    }
    m_ds->SetSortKeys({{f, order == Qt::AscendingOrder}});
    // (a sort stopped by 取消 leaves the header showing the order before)
    if (m_ds->SortKeys().empty() || m_ds->SortKeys().front().field != f
        || m_ds->SortKeys().front().ascending != (order == Qt::AscendingOrder))
        m_grid->applySortIndicator();
}
