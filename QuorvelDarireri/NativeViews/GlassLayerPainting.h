#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>

namespace QuorvelDarireri::GlassLayerPainting {

/// The device pixels per point the painter draws at (a widget rendered into a 2x image paints at 2).
inline qreal deviceRatio(const QPainter &painter)
{
    const QTransform transform = painter.deviceTransform();
    return std::max<qreal>(1.0, std::hypot(transform.m11(), transform.m12()));
}

/// The rounded rectangle of `bounds` inset by `inset` with both corner radii `radius` (a plain rectangle for 0).
inline QPainterPath roundedOutline(const QRectF &bounds, qreal radius, qreal inset)
{
    QPainterPath path;
    const QRectF rect = bounds.adjusted(inset, inset, -inset, -inset);
    if (radius <= 0)
        path.addRect(rect);
    else
        path.addRoundedRect(rect, radius, radius);
    return path;
}

/// Runs `draw` once for each rectangle of `region` (the part of the view a paint event repaints), the painter clipped
/// to that rectangle alone. Clipped to several rectangles at once, Qt blends a picture line by line, handing the lines
/// to its thread pool and waiting for them; within one rectangle it blends the picture in one pass on this thread.
/// The pixels are the same either way.
inline void drawWithinEachRectangle(QPainter &painter, const QRegion &region, const std::function<void()> &draw)
{
    if (region.rectCount() <= 1) {
        draw();
        return;
    }
    for (const QRect &rectangle : region) {
        painter.save();
        painter.setClipRect(rectangle, Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

inline std::int64_t milli(qreal value)
{
    return std::llround(value * 1000.0);
}

} // namespace QuorvelDarireri::GlassLayerPainting
