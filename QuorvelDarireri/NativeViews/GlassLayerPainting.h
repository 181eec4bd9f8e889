#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QTransform>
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

/// Whether `layer`, drawn at the view's origin over a view of `size`, lands pixel for pixel on the painter's device
/// pixels (no scaling, a whole-pixel offset), so that parts of it can be drawn apart with the same result.
inline bool layerAlignsWithDevice(const QPainter &painter, const QPixmap &layer, const QSize &size)
{
    const qreal ratio = layer.devicePixelRatio();
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio &&
           device.dx() == std::floor(device.dx()) && device.dy() == std::floor(device.dy()) &&
           qreal(layer.width()) == size.width() * ratio && qreal(layer.height()) == size.height() * ratio;
}

/// Draws device rows [`from`, `to`) of `layer` at their place in a view.
inline void drawLayerRows(QPainter &painter, const QPixmap &layer, int from, int to)
{
    if (from >= to)
        return;
    const qreal ratio = layer.devicePixelRatio();
    painter.drawPixmap(QRectF(0, from / ratio, layer.width() / ratio, (to - from) / ratio), layer,
                       QRectF(0, from, layer.width(), to - from));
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
