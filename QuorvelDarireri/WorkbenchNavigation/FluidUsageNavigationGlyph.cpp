/*
 * Builds the three bars as separate open lines, mapping each grid point onto the given rectangle.
 */
#include "QuorvelDarireri/WorkbenchNavigation/FluidUsageNavigationGlyph.h"

namespace QuorvelDarireri {

QPainterPath FluidUsageNavigationGlyph::path(const QRectF &rect)
{
    const double unitX = rect.width() / 24.0;
    const double unitY = rect.height() / 24.0;
    // In a 48 by 24 rectangle at the origin, (6, 14) lands on (12, 14).
    const auto at = [&](double x, double y) { return QPointF(rect.left() + x * unitX, rect.top() + y * unitY); };
    QPainterPath bars;
    bars.moveTo(at(6, 14));
    bars.lineTo(at(6, 21));
    bars.moveTo(at(12, 7));
    bars.lineTo(at(12, 21));
    bars.moveTo(at(18, 3));
    bars.lineTo(at(18, 21));
    return bars;
}

} // namespace QuorvelDarireri
