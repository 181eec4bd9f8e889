/*
 * Computes the tooltip's rectangle from its anchor and the container's width, with no state beyond
 * the anchor.
 */
#include "QuorvelDarireri/NetworkPage/NetworkTrafficTooltipPlacement.h"

#include <algorithm>

namespace QuorvelDarireri {

QSizeF NetworkTrafficTooltipPlacement::sizeThatFits(QSizeF proposal)
{
    return {proposal.width() < 0 ? 10 : proposal.width(), proposal.height() < 0 ? 10 : proposal.height()};
}

QRectF NetworkTrafficTooltipPlacement::tooltipFrame(const QRectF &anchor, QSizeF containerSize, QSizeF tooltipSize)
{
    const double containerWidth = containerSize.width();
    const double width = std::min(tooltipSize.width(), containerWidth);
    const double height = tooltipSize.height();
    double x = anchor.center().x() - width / 2;
    x = std::max(x, 0.0);
    // The width was capped to the container's, so this bound is never below 0. With container 300
    // and width 80, a centre at 290 gives 250, then 220.
    x = std::min(x, containerWidth - width);
    const double y = anchor.top() - gap - height;
    return {x, y, width, height};
}

} // namespace QuorvelDarireri
