/*
 * Lays out items in two weighted columns whose height depends on the width. Measuring and placing
 * both go through columnWidths and round widths down the same way, so an item gets exactly the
 * width its height was measured for. The layout owns its items and deletes them at the end.
 */
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

AIWeightedColumns::AIWeightedColumns(double ratio, double gap, QWidget *parent)
    : QLayout(parent), m_ratio(ratio), m_gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

AIWeightedColumns::~AIWeightedColumns()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

AIWeightedColumns::Widths AIWeightedColumns::columnWidths(double width, double ratio, double gap)
{
    const double available = width - gap;
    // Written as a negation so that a NaN width is caught as well as a negative one; both columns
    // then get width 0.
    if (!(available >= 0))
        return {};
    double left = available * 0.5;
    // With a gap of 16, a width of 864 leaves 848. Ratio 2 gives the left column 565.3 and the
    // right 282.7. Ratio 3 would give 636, but the cap of 848 - 235 leaves 613 and 235. With only
    // 400 left, ratio 3 falls back to 200 and 200.
    if (ratio != 1)
        left = std::min(available * ratio / (ratio + 1), available - std::min(available * 0.5, kRightFloor));
    return {left, available - left};
}

void AIWeightedColumns::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *AIWeightedColumns::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *AIWeightedColumns::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int AIWeightedColumns::itemHeight(QLayoutItem *item, double width) const
{
    const int columnWidth = int(std::floor(width));
    if (item->hasHeightForWidth())
        return std::max(item->heightForWidth(columnWidth), item->minimumSize().height());
    return std::max(item->sizeHint().height(), item->minimumSize().height());
}

int AIWeightedColumns::heightForWidth(int width) const
{
    const Widths widths = columnWidths(width, m_ratio, m_gap);
    int height = 0;
    for (int index = 0; index < m_items.size(); ++index)
        height = std::max(height, itemHeight(m_items.at(index), index == 0 ? widths.left : widths.right));
    return height;
}

QSize AIWeightedColumns::sizeHint() const
{
    return {int(kUnproposedWidth), heightForWidth(int(kUnproposedWidth))};
}

QSize AIWeightedColumns::minimumSize() const
{
    // Lets the columns shrink freely instead of passing the items' minimum widths up; their
    // minimum heights still count in itemHeight.
    return {0, 0};
}

void AIWeightedColumns::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const Widths widths = columnWidths(rect.width(), m_ratio, m_gap);
    for (int index = 0; index < m_items.size(); ++index) {
        const bool first = index == 0;
        const double x = first ? rect.x() : rect.x() + widths.left + m_gap;
        const double width = first ? widths.left : widths.right;
        m_items.at(index)->setGeometry(QRect(int(std::round(x)), rect.y(), int(std::floor(width)), rect.height()));
    }
}

} // namespace QuorvelDarireri
