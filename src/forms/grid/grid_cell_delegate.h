#pragma once
#include <QStyledItemDelegate>

class TDataGrid;

// The grid's cell drawing and the editors of typed cells: a list offers the
// column's items.
class TGridCellDelegate : public QStyledItemDelegate
{
public:
    explicit TGridCellDelegate(TDataGrid* grid);

    // A plain text cell (no tick, no picture) is drawn here: its background
    // and focus by the style, its one line of text straight. The style's
    // general item drawing lays every text out for pictures, ticks and
    // wrapping, and makes a screen of cells cost several times as much.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TDataGrid* m_grid;
};
