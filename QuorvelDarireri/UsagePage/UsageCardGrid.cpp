#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {
namespace {

/// The items a card takes: a hidden widget is left out, as every other layout leaves it out.
bool takesPlace(const QLayoutItem *item)
{
    return !item->isEmpty();
}

} // namespace

int UsageCardGrid::columnCount(qreal width)
{
    if (!std::isfinite(width) || width <= 0)
        return 1;
    const double columns = std::floor((width + kSpacing) / (kSmallestWidth + kSpacing));
    return int(std::clamp(columns, 1.0, 3.0));
}

qreal UsageCardGrid::cardWidth(qreal width)
{
    const int columns = columnCount(width);
    return std::max<qreal>(0, (width - (columns - 1) * kSpacing) / columns);
}

qreal UsageCardGrid::heightFor(int count, qreal width)
{
    if (count <= 0)
        return 0;
    const qreal reported = std::isfinite(width) ? std::max(width, kSmallestWidth) : kSmallestWidth;
    const int columns = columnCount(reported);
    const int rows = (count + columns - 1) / columns;
    return rows * kCardHeight + (rows - 1) * kSpacing;
}

QRectF UsageCardGrid::cardRect(int index, const QRectF &bounds)
{
    const int columns = columnCount(bounds.width());
    const qreal width = cardWidth(bounds.width());
    const int column = index % columns;
    const int row = index / columns;
    return QRectF(bounds.x() + column * (width + kSpacing), bounds.y() + row * kRowPitch, width, kCardHeight);
}

UsageCardGrid::UsageCardGrid(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

UsageCardGrid::~UsageCardGrid()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void UsageCardGrid::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *UsageCardGrid::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *UsageCardGrid::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int UsageCardGrid::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int shown = int(std::count_if(m_items.begin(), m_items.end(), takesPlace));
    const int inner = width - margins.left() - margins.right();
    return int(std::ceil(heightFor(shown, inner))) + margins.top() + margins.bottom();
}

QSize UsageCardGrid::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = int(kSmallestWidth) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize UsageCardGrid::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return QSize(int(kSmallestWidth) + margins.left() + margins.right(), margins.top() + margins.bottom());
}

void UsageCardGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = contentsRect();
    const int columns = columnCount(bounds.width());
    // Every card gets the same whole width, so a card that moves to another column on a filter change only moves:
    // a width one pixel off would lay out its whole content again. The gaps stay 12 exactly; the pixels a whole
    // width leaves over (fewer than one a column) stay after the last column.
    const int width = int(std::floor(cardWidth(bounds.width())));
    int index = 0;
    for (QLayoutItem *item : m_items) {
        if (!takesPlace(item))
            continue;
        const QRectF card = cardRect(index, bounds);
        const int column = index % columns;
        const int left = bounds.x() + column * (width + int(kSpacing));
        item->setGeometry(QRect(left, qRound(card.top()), width, int(kCardHeight)));
        ++index;
    }
}

} // namespace QuorvelDarireri
