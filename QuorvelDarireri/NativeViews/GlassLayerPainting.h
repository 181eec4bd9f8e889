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
#include <optional>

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

/// Whether a layer of `pixels` device pixels at `ratio`, drawn at the view's origin over a view of `size`, would land
/// pixel for pixel on the painter's device pixels (`layerAlignsWithDevice`), before any such layer is painted.
inline bool viewAlignsWithDevice(const QPainter &painter, qreal ratio, const QSize &pixels, const QSize &size)
{
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio &&
           device.dx() == std::floor(device.dx()) && device.dy() == std::floor(device.dy()) &&
           qreal(pixels.width()) == size.width() * ratio && qreal(pixels.height()) == size.height() * ratio;
}

/// `part`, in device pixels of a layer drawn at `ratio`, in the view's points.
inline QRectF pointsOf(const QRect &part, qreal ratio)
{
    return QRectF(part.x() / ratio, part.y() / ratio, part.width() / ratio, part.height() / ratio);
}

/// Draws `part` of `layer` (in its device pixels) at its place in a view, within `within`: the whole layer clipped
/// to one rectangle, so that Qt blends or copies it unscaled in one pass. (A part of it named as a source rectangle
/// goes through the painter's scale, and a clip of several rectangles line by line through Qt's thread pool.)
inline void drawLayerPart(QPainter &painter, const QPixmap &layer, const QRect &within, const QRect &part)
{
    if (part.isEmpty())
        return;
    const QRectF area = pointsOf(part, layer.devicePixelRatio()) & QRectF(within);
    if (area.isEmpty())
        return;
    painter.save();
    // The repaint's own clip (the system clip) still holds under a replaced one.
    painter.setClipRect(area);
    painter.drawPixmap(QPointF(0, 0), layer);
    painter.restore();
}

/// Copies `part` of `layer` (in its device pixels), which must align with the device (`layerAlignsWithDevice`),
/// over what lies beneath within `within`, as a draw in `CompositionMode_Source` would. Into an image the pixels are
/// copied on this thread, clipped to the repaint's own clip: Qt's copy of a picture that large is split among its
/// thread pool while this thread waits, which costs more than the copy on a loaded machine. Elsewhere it is that draw.
inline void copyLayerPart(QPainter &painter, const QPixmap &layer, const QRect &within, const QRect &part)
{
    if (part.isEmpty())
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
        drawLayerPart(painter, layer, within, part);
        painter.restore();
        return;
    }
    const int offsetX = int(transform.dx());
    const int offsetY = int(transform.dy());
    // The part in device pixels, within the rectangle, the layer and the image; then within the repaint's clip.
    const QRect pixels = (part & source.rect()).translated(offsetX, offsetY) &
                         transform.mapRect(QRectF(within)).toAlignedRect() & target->rect();
    QRegion area(pixels);
    if (!engine->systemClip().isEmpty())
        area &= engine->systemClip();
    // The memory the painter draws into: `bits()` could detach the image from it (or copy a read-only one).
    auto *bits = const_cast<uchar *>(target->constBits());
    const qsizetype targetLine = target->bytesPerLine();
    for (const QRect &rectangle : area) {
        const std::size_t bytes = std::size_t(rectangle.width()) * 4;
        for (int y = rectangle.top(); y <= rectangle.bottom(); ++y)
            std::memcpy(bits + y * targetLine + qsizetype(rectangle.left()) * 4,
                        source.constScanLine(y - offsetY) + qsizetype(rectangle.left() - offsetX) * 4, bytes);
    }
}

/// How far in from the edges of a layer its opaque interior lies, in device pixels: `rows` at the top and at the
/// bottom, `columns` at the left and at the right. Every pixel inside is opaque.
struct OpaqueMargins
{
    int rows = 0;
    int columns = 0;
    friend bool operator==(const OpaqueMargins &, const OpaqueMargins &) = default;
};

/// The opaque interior of `image` (premultiplied or not): the columns the middle row leaves see-through at either
/// end, and the rows at the top and at the bottom not opaque across the columns between; none when a pixel between
/// those lets what lies beneath through, or when nothing is left between them.
inline std::optional<OpaqueMargins> opaqueMarginsOf(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    if (!image.hasAlphaChannel())
        return OpaqueMargins{};
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    const auto opaqueAt = [&image](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) == 255;
    };
    const int middle = height / 2;
    int left = 0;
    while (left < width && !opaqueAt(left, middle))
        ++left;
    int right = 0;
    while (right < width - left && !opaqueAt(width - 1 - right, middle))
        ++right;
    const int columns = std::max(left, right);
    if (2 * columns >= width)
        return std::nullopt;
    const auto rowIsOpaque = [&](int row) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        return std::all_of(pixels + columns, pixels + width - columns, [](QRgb pixel) { return qAlpha(pixel) == 255; });
    };
    int top = 0;
    while (top < height && !rowIsOpaque(top))
        ++top;
    int bottom = 0;
    while (bottom < height - top && !rowIsOpaque(height - 1 - bottom))
        ++bottom;
    const int rows = std::max(top, bottom);
    if (2 * rows >= height)
        return std::nullopt;
    for (int row = rows; row < height - rows; ++row)
        if (!rowIsOpaque(row))
            return std::nullopt;
    return OpaqueMargins{rows, columns};
}

/// Runs `paint` for each part of a layer of `size` device pixels around its opaque interior `margins`: the rows
/// above and below it across the whole width, the columns either side of it between them, then the interior itself
/// (`interior` true). Empty parts are left out.
inline void forEachPartAround(const QSize &size, const OpaqueMargins &margins,
                              const std::function<void(const QRect &part, bool interior)> &paint)
{
    const int width = size.width();
    const int height = size.height();
    const int between = height - 2 * margins.rows;
    const QRect parts[] = {QRect(0, 0, width, margins.rows), QRect(0, height - margins.rows, width, margins.rows),
                           QRect(0, margins.rows, margins.columns, between),
                           QRect(width - margins.columns, margins.rows, margins.columns, between)};
    for (const QRect &part : parts)
        if (!part.isEmpty())
            paint(part, false);
    if (const QRect interior(margins.columns, margins.rows, width - 2 * margins.columns, between); !interior.isEmpty())
        paint(interior, true);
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
