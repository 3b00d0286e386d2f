/*
 * Paints plain text cells from cached layouts and supplies the editors of list columns. paint
 * takes a short path through laidOut, which keeps laid-out texts for one font at a time; cells
 * with ticks, pictures or wrapping go to the base class. An edit runs createEditor, setEditorData
 * and setModelData in turn, and the last two recognise a list column by the combo box the first
 * one made.
 */
#include "forms/grid/grid_cell_delegate.h"

#include "forms/grid/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

TGridCellDelegate::TGridCellDelegate(TDataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
                        | QStyleOptionViewItem::WrapText)) {
        // The base class gets option, not opt, because it runs initStyleOption on a copy of its
        // own.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    // A static text is drawn from a point, not into a rectangle, so the clip keeps it from running
    // into neighbouring cells.
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                              ? QPalette::Normal
                                                                              : QPalette::Inactive;
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                      : QPalette::Text));
        painter->setFont(opt.font);
        // The same inset goes off both sides: with a style margin of 2 it is 3, and a cell 80 wide
        // leaves 74 for its text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        if (const QStaticText* laid = laidOut(opt.text, opt.font, textRect.width(), opt.textElideMode)) {
            // drawn from its layout, placed in the cell as the plain drawing
            // places it
            const QSizeF size = laid->size();
            // Turns the logical alignment into a left or right one for the cell's layout
            // direction. A text 50 wide in a room of 74 then starts 24 further right when aligned
            // right, 12 when centred.
            const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
            qreal x = textRect.x(), y = textRect.y();
            if (align & Qt::AlignRight)
                x += textRect.width() - size.width();
            else if (align & Qt::AlignHCenter)
                x += (textRect.width() - size.width()) / 2;
            if (align & Qt::AlignBottom)
                y += textRect.height() - size.height();
            else if (align & Qt::AlignVCenter)
                y += (textRect.height() - size.height()) / 2;
            painter->drawStaticText(QPointF(x, y), *laid);
        } else {
            QString line = opt.text;
            line.replace(QLatin1Char('\n'), QChar::LineSeparator);
            const QFontMetrics fm(opt.font);
            painter->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine,
                              fm.elidedText(line, opt.textElideMode, textRect.width()));
        }
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption part the two option types share, such as the state and
        // palette; the rectangle is replaced on the next line.
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color((opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                                                  (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

// The pointer returned points into m_laid, so it holds only until the next insert or clear. paint
// draws from it at once and does not keep it.
const QStaticText* TGridCellDelegate::laidOut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) const
{
    // one line only: a text with line breaks is drawn on one line, elided
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator))
        return nullptr;
    // The keys do not name the font, so layouts made for another font must go before any lookup.
    if (font != m_laidFont) {
        m_laid.clear();
        m_laidFont = font;
    }
    // Lays out and stores one text. It may empty the whole cache first, so iterators found earlier
    // must not be used after a call.
    const auto lay = [&](const QString& key, const QString& shown) {
        // a bound on what a long session keeps
        if (m_laid.size() >= 8192)
            m_laid.clear();
        QStaticText laid(shown);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        return m_laid.insert(key, laid);
    };
    auto it = m_laid.find(text);
    if (it == m_laid.end())
        it = lay(text, text);
    // The full layout is kept whatever the column's width, so a column made wider finds it again.
    if (it->size().width() <= width)
        return &*it;
    // too wide: the text elided to the width, kept under the text and width
    const QString key = text + QChar(0x1f) + QString::number(width) + QChar(0x1f) + QString::number(int(mode));
    // The separators keep keys apart: without them the text A1 at width 20 and the text A at width
    // 120 would both give A120.
    auto elided = m_laid.find(key);
    if (elided == m_laid.end())
        elided = lay(key, QFontMetrics(font).elidedText(text, mode, width));
    return &*elided;
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TGridColumn& c = m_grid->Column(index.column());
    if (c.kind == TGridColumn::List) {
        auto* box = new QComboBox(parent);
        box->addItems(c.items);
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // findText gives -1 for a value that is not among the items, which leaves the box without a
    // choice.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // a stored value outside the list shows no choice; leaving the cell
        // without choosing keeps it
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentText(), Qt::EditRole);
    } else
        QStyledItemDelegate::setModelData(editor, model, index);
}
