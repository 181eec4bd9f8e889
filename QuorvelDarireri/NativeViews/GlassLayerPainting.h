#pragma once

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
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

/// Draws device rows [`from`, `to`) of `layer` at their place in a view, within `within`: the whole layer clipped to
/// one rectangle, so that Qt blends or copies it unscaled in one pass. (A part of it named as a source rectangle
/// goes through the painter's scale, and a clip of several rectangles line by line through Qt's thread pool.)
inline void drawLayerRows(QPainter &painter, const QPixmap &layer, const QRect &within, int from, int to)
{
    if (from >= to)
        return;
    const qreal ratio = layer.devicePixelRatio();
    const QRectF rows = QRectF(0, from / ratio, layer.width() / ratio, (to - from) / ratio) & QRectF(within);
    if (rows.isEmpty())
        return;
    painter.save();
    // The repaint's own clip (the system clip) still holds under a replaced one.
    painter.setClipRect(rows);
    painter.drawPixmap(QPointF(0, 0), layer);
    painter.restore();
}

/// Copies device rows [`from`, `to`) of `layer`, which must align with the device (`layerAlignsWithDevice`), over
/// what lies beneath within `within`, as a draw in `CompositionMode_Source` would. Into an image the rows are copied
/// on this thread, clipped to the repaint's own clip: Qt's copy of a picture that large is split among its thread
/// pool while this thread waits, which costs more than the copy on a loaded machine. Elsewhere it is that draw.
inline void copyLayerRows(QPainter &painter, const QPixmap &layer, const QRect &within, int from, int to)
{
    if (from >= to)
        return;
    // The engine's device: a widget's painter names the widget, while its engine draws into the backing store's
    // image (or the image a render is made into).
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine != nullptr ? engine->paintDevice() : nullptr;
    auto *target = device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage *>(device) : nullptr;
    const QImage source = target != nullptr ? layer.toImage() : QImage();
    const QTransform transform = painter.deviceTransform();
    const bool direct = target != nullptr && painter.opacity() == 1.0 && source.format() == target->format() &&
                        source.depth() == 32 && transform.type() <= QTransform::TxScale &&
                        transform.m11() == layer.devicePixelRatio() && transform.m22() == layer.devicePixelRatio() &&
                        transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy());
    if (!direct) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        drawLayerRows(painter, layer, within, from, to);
        painter.restore();
        return;
    }
    const int offsetX = int(transform.dx());
    const int offsetY = int(transform.dy());
    // The layer's rows in device pixels, within the rectangle and the image; then within the repaint's clip.
    const QRect rows = QRect(offsetX, offsetY + from, source.width(), to - from) &
                       transform.mapRect(QRectF(within)).toAlignedRect() & target->rect();
    QRegion area(rows);
    if (!engine->systemClip().isEmpty())
        area &= engine->systemClip();
    // The memory the painter draws into: `bits()` could detach the image from it (or copy a read-only one).
    auto *bits = const_cast<uchar *>(target->constBits());
    const qsizetype targetLine = target->bytesPerLine();
    for (const QRect &part : area) {
        const std::size_t bytes = std::size_t(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(bits + y * targetLine + qsizetype(part.left()) * 4,
                        source.constScanLine(y - offsetY) + qsizetype(part.left() - offsetX) * 4, bytes);
    }
}

/// Runs `draw` once for each rectangle of `region` (the part of a view of `bounds` a paint event repaints), the
/// painter clipped to that rectangle alone. Clipped to several rectangles at once, Qt blends a picture line by line,
/// handing the lines to its thread pool and waiting for them; within one rectangle it blends the picture in one pass
/// on this thread. The pixels are the same either way.
inline void drawWithinEachRectangle(QPainter &painter, const QRegion &region, const QRect &bounds,
                                    const std::function<void(const QRect &)> &draw)
{
    const QRegion area = region.isEmpty() ? QRegion(bounds) : region & bounds;
    for (const QRect &rectangle : area) {
        painter.save();
        painter.setClipRect(rectangle);
        draw(rectangle);
        painter.restore();
    }
}

inline std::int64_t milli(qreal value)
{
    return std::llround(value * 1000.0);
}

} // namespace QuorvelDarireri::GlassLayerPainting
