#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

/// A two-colour linear gradient across `rect` at `degrees` (0 runs left to right, 90 top to bottom in the
/// launcher's top-left coordinates), spanning the rectangle so that its corners take the end colours.
inline QLinearGradient angledGradient(const QRectF &rect, double degrees, const QColor &from, const QColor &to)
{
    const double radians = degrees * M_PI / 180.0;
    const QPointF direction(std::cos(radians), std::sin(radians));
    const QPointF centre = rect.center();
    double lowest = 0;
    double highest = 0;
    for (const QPointF &corner : {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()}) {
        const QPointF offset = corner - centre;
        const double along = offset.x() * direction.x() + offset.y() * direction.y();
        lowest = std::min(lowest, along);
        highest = std::max(highest, along);
    }
    QLinearGradient gradient(centre + direction * lowest, centre + direction * highest);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    return gradient;
}

} // namespace QuorvelDarireri
