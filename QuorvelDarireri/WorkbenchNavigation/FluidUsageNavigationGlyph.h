#pragma once

#include <QPainterPath>
#include <QRectF>

namespace QuorvelDarireri {

/// The icon of the usage page's pill: three ascending bars as open lines on a 24-unit grid, stretched to the
/// rectangle (x and y separately); stroked with 1.1 points, round caps and mitre joins.
class FluidUsageNavigationGlyph
{
public:
    static QPainterPath path(const QRectF &rect);
    static constexpr double kLineWidth = 1.1;
};

} // namespace QuorvelDarireri
