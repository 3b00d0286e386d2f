#pragma once
#include <QFont>
#include <QHash>
#include <QStaticText>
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
    // The text's layout in the font, elided to the width when wider; null
    // for a text drawn the general way.
    const QStaticText* laidOut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) const;

    TDataGrid* m_grid;
    // Cell texts laid out once (glyphs and width) in the grid's font: the
    // same cells are painted again and again (a list searched again,
    // scrolled back, shown again), and laying a text out costs more than
    // drawing it.
    mutable QHash<QString, QStaticText> m_laid;
    mutable QFont m_laidFont;
};
