#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <algorithm>

namespace QuorvelDarireri::WorkbenchShapes {

namespace {

// Where the corner curve leaves the straight edge, and how far its control points sit from the corner, as
// multiples of the radius. With these the curve's midpoint lies about as deep as a circular arc's (0.293 r), so a
// continuous corner looks as round as an ordinary one of the same radius, only smoother.
constexpr qreal kExtent = 1.28195;
constexpr qreal kHandle = 0.354;

} // namespace

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (radius <= 0 || r.isEmpty()) {
        path.addRect(r);
        return path;
    }
    const qreal limit = std::min(r.width(), r.height()) / 2;
    const qreal extent = std::min(radius * kExtent, limit);
    const qreal handle = extent * (kHandle / kExtent);
    const qreal left = r.left();
    const qreal right = r.right();
    const qreal top = r.top();
    const qreal bottom = r.bottom();

    path.moveTo(left + extent, top);
    path.lineTo(right - extent, top);
    path.cubicTo(right - handle, top, right, top + handle, right, top + extent);
    path.lineTo(right, bottom - extent);
    path.cubicTo(right, bottom - handle, right - handle, bottom, right - extent, bottom);
    path.lineTo(left + extent, bottom);
    path.cubicTo(left + handle, bottom, left, bottom - handle, left, bottom - extent);
    path.lineTo(left, top + extent);
    path.cubicTo(left, top + handle, left + handle, top, left + extent, top);
    path.closeSubpath();
    return path;
}

QPainterPath continuousRoundedBorder(const QRectF &rect, qreal radius, qreal lineWidth)
{
    const qreal inset = lineWidth / 2;
    return continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset));
}

} // namespace QuorvelDarireri::WorkbenchShapes
