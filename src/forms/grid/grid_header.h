#pragma once
#include <QHeaderView>
#include <QSize>

// The grid's column header. It keeps its height while the captions and the
// font stay: a list searched again resets its model, and Qt would otherwise
// measure every caption again before the rows can be painted.
class TGridHeader : public QHeaderView
{
public:
    explicit TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override;

private:
    mutable QSize m_hint;
    mutable size_t m_key = 0;
};
