#pragma once
#include <QLayout>
#include <QList>

// A layout that places its items left to right and starts a new row where
// the width runs out, so a filter bar wraps in a narrow window instead of
// widening it. Its height follows the width (heightForWidth). A widget whose
// "flowBreak" property is true starts a row; one whose "flowStretch" property
// is true takes a share of the room its row leaves, up to its maximum width.
class TFlowLayout : public QLayout
{
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int hSpacing = 6, int vSpacing = 3);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> m_items;
    int m_hSpacing;
    int m_vSpacing;
};
