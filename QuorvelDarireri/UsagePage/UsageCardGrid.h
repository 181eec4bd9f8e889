#pragma once

#include <QLayout>
#include <QList>

namespace QuorvelDarireri {

/// The usage overview's grid: cards of one fixed height, one to three to a row by the width, in the order they
/// were added (row by row). The cards' own size hints do not count; every card gets the column's width and 236.
class UsageCardGrid : public QLayout
{
public:
    static constexpr qreal kCardHeight = 236;
    static constexpr qreal kSpacing = 12;
    static constexpr qreal kRowPitch = kCardHeight + kSpacing;
    static constexpr qreal kSmallestWidth = 248;

    /// 1 for a width that is not a positive finite number, else floor((width + 12) / 260) within 1 to 3: under 508
    /// one column, from 508 two, from 768 three.
    static int columnCount(qreal width);
    /// The width each card gets in `width`: the columns share what the gaps leave, 0 at the least.
    static qreal cardWidth(qreal width);
    /// The height `count` cards take in `width` (raised to 248 when narrower): rows × 236 and the gaps between.
    static qreal heightFor(int count, qreal width);
    /// Where card `index` goes in `bounds` (one column per the bounds' own width, not raised).
    static QRectF cardRect(int index, const QRectF &bounds);

    explicit UsageCardGrid(QWidget *parent = nullptr);
    ~UsageCardGrid() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> m_items;
};

} // namespace QuorvelDarireri
