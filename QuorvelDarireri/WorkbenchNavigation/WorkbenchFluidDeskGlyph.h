#pragma once

#include <QPainterPath>
#include <QRectF>

namespace QuorvelDarireri {

/// The brand mark of the top bar: a monitor on a desk, as an outline to be stroked (1.2 points, round caps and
/// joins). Scaled uniformly to the rectangle, 0.6 points inside its left edge and centred vertically.
class WorkbenchFluidDeskGlyph
{
public:
    static QPainterPath path(const QRectF &rect);
    static constexpr double kLineWidth = 1.2;
};

} // namespace QuorvelDarireri
