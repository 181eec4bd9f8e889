#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"

#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>

namespace QuorvelDarireri {

namespace {

/// How far a continuous corner reaches along each edge, as a multiple of its radius (see WorkbenchShapes).
constexpr qreal kShadowNinePatchCornerExtent = 1.28195;
/// Logical width of the uniform middle strip the nine-patch keeps between its corners.
constexpr int kShadowNinePatchMiddle = 4;
/// Looks change with the appearance and the kinds in view; a window shows a handful. Past this many the cache
/// starts over rather than keeping pictures of appearances no longer shown.
constexpr std::size_t kShadowNinePatchCacheLimit = 48;

struct ShadowNinePatchKey
{
    qreal radius;
    QRgb color;
    qreal blur;
    qreal devicePixelRatio;
    /// The logical size of the shape for a whole shadow (corners that meet); empty for a nine-patch.
    QSizeF whole;

    friend bool operator==(const ShadowNinePatchKey &, const ShadowNinePatchKey &) = default;
};

struct ShadowNinePatchKeyHash
{
    std::size_t operator()(const ShadowNinePatchKey &key) const
    {
        std::size_t seed = std::hash<qreal>()(key.radius);
        const auto mix = [&seed](std::size_t value) {
            seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        };
        mix(std::hash<QRgb>()(key.color));
        mix(std::hash<qreal>()(key.blur));
        mix(std::hash<qreal>()(key.devicePixelRatio));
        mix(std::hash<qreal>()(key.whole.width()));
        mix(std::hash<qreal>()(key.whole.height()));
        return seed;
    }
};

struct ShadowNinePatch
{
    QImage image;
    /// Logical side of each corner square; everything that varies lies within it of the outer edge.
    int corner = 0;
    /// The uniform shade of the middle, filled as a colour rather than stretched from the image.
    QColor middle;
};

std::unordered_map<ShadowNinePatchKey, ShadowNinePatch, ShadowNinePatchKeyHash> &shadowNinePatchCache()
{
    static std::unordered_map<ShadowNinePatchKey, ShadowNinePatch, ShadowNinePatchKeyHash> cache;
    return cache;
}

/// The corner square must hold the outermost ring's curve and the depth over which the rings step from clear to
/// full, so that the edges vary only across and the middle not at all.
int shadowNinePatchCorner(qreal radius, qreal blur)
{
    const qreal curve = kShadowNinePatchCornerExtent * (std::max<qreal>(0, radius) + blur / 2);
    return static_cast<int>(std::ceil(std::max(curve, blur))) + 1;
}

/// The part of the painter's coordinates that a paint can change: the system clip of a widget's repaint (the
/// region being repainted, in device pixels) and the painter's own clip. None when nothing limits it.
std::optional<QRectF> shadowNinePatchPaintedArea(QPainter &painter)
{
    std::optional<QRectF> area;
    if (const QPaintEngine *engine = painter.paintEngine()) {
        const QRegion system = engine->systemClip();
        bool invertible = false;
        const QTransform toLogical = painter.deviceTransform().inverted(&invertible);
        if (!system.isEmpty() && invertible)
            area = toLogical.mapRect(QRectF(system.boundingRect()));
    }
    if (painter.hasClipping()) {
        const QRectF own = painter.clipBoundingRect();
        area = area ? (*area & own) : own;
    }
    return area;
}

/// The whole shadow of a shape too small for a nine-patch, drawn once at its size: a short dialog repaints its
/// shadow on every frame, and its thirty antialiased rings cost more than the rest of the dialog.
ShadowNinePatch makeWholeShadow(const ShadowNinePatchKey &key)
{
    ShadowNinePatch patch;
    const QSizeF outer = key.whole + QSizeF(key.blur, key.blur);
    patch.image =
        QImage(static_cast<int>(std::ceil(outer.width() * key.devicePixelRatio)),
               static_cast<int>(std::ceil(outer.height() * key.devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    patch.image.setDevicePixelRatio(key.devicePixelRatio);
    patch.image.fill(Qt::transparent);
    QPainter painter(&patch.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal reach = key.blur / 2;
    WorkbenchShadowNinePatch::paintRings(painter, QRectF(QPointF(reach, reach), key.whole), key.radius,
                                         QColor::fromRgba(key.color), key.blur, 0);
    return patch;
}

ShadowNinePatch makeShadowNinePatch(const ShadowNinePatchKey &key)
{
    if (!key.whole.isEmpty())
        return makeWholeShadow(key);
    ShadowNinePatch patch;
    patch.corner = shadowNinePatchCorner(key.radius, key.blur);
    const int outer = 2 * patch.corner + kShadowNinePatchMiddle;
    const int pixels = static_cast<int>(std::ceil(outer * key.devicePixelRatio));
    patch.image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    patch.image.setDevicePixelRatio(key.devicePixelRatio);
    patch.image.fill(Qt::transparent);
    QPainter painter(&patch.image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal reach = key.blur / 2;
    const QRectF shape(reach, reach, outer - key.blur, outer - key.blur);
    WorkbenchShadowNinePatch::paintRings(painter, shape, key.radius, QColor::fromRgba(key.color), key.blur, 0);
    painter.end();
    patch.middle = QColor::fromRgba(qUnpremultiply(patch.image.pixel(pixels / 2, pixels / 2)));
    return patch;
}

const ShadowNinePatch &shadowNinePatchFor(const ShadowNinePatchKey &key)
{
    auto &cache = shadowNinePatchCache();
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    if (cache.size() >= kShadowNinePatchCacheLimit)
        cache.clear();
    return cache.emplace(key, makeShadowNinePatch(key)).first->second;
}

} // namespace

void WorkbenchShadowNinePatch::paintRings(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                                          qreal blur, qreal yOffset)
{
    if (color.alpha() == 0)
        return;
    const int steps = std::max(1, static_cast<int>(std::ceil(blur)));
    QColor ring = color;
    ring.setAlphaF(color.alphaF() / static_cast<float>(steps));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    const QRectF shadowRect = rect.translated(0, yOffset);
    for (int step = steps; step >= 1; --step) {
        const qreal spread = blur * step / steps - blur / 2;
        painter.drawPath(WorkbenchShapes::continuousRoundedRect(shadowRect.adjusted(-spread, -spread, spread, spread),
                                                                std::max<qreal>(0, radius + spread)));
    }
    painter.restore();
}

void WorkbenchShadowNinePatch::paint(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                                     qreal blur, qreal yOffset)
{
    if (color.alpha() == 0 || rect.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    const bool plainScale = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22();
    const qreal ratio = device.m11();
    const qreal reach = std::max<qreal>(0, blur) / 2;
    const QRectF outer = rect.translated(0, yOffset).adjusted(-reach, -reach, reach, reach);
    const int corner = shadowNinePatchCorner(radius, blur);
    // A whole number of device pixels per corner keeps every slice on the pixel grid; past that, or when the
    // corners would meet, the rings are the exact answer.
    const qreal cornerPixels = corner * ratio;
    if (!plainScale || std::abs(cornerPixels - std::round(cornerPixels)) > 1e-6) {
        paintRings(painter, rect, radius, color, blur, yOffset);
        return;
    }
    // Snap the outer rectangle's origin to the device grid, as the rings of an integral rectangle would lie.
    const QPointF origin((std::round(outer.left() * ratio + device.dx()) - device.dx()) / ratio,
                         (std::round(outer.top() * ratio + device.dy()) - device.dy()) / ratio);
    if (outer.width() < 2 * corner || outer.height() < 2 * corner) {
        // Corners that meet leave no uniform middle to stretch; the shadow is kept whole at this size instead.
        const ShadowNinePatch &whole =
            shadowNinePatchFor(ShadowNinePatchKey{radius, color.rgba(), blur, ratio, rect.size()});
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(origin, whole.image);
        painter.restore();
        return;
    }

    const ShadowNinePatch &patch = shadowNinePatchFor(ShadowNinePatchKey{radius, color.rgba(), blur, ratio, QSizeF()});

    const QRectF target(origin, outer.size());
    const qreal xs[4] = {target.left(), target.left() + corner, target.right() - corner, target.right()};
    const qreal ys[4] = {target.top(), target.top() + corner, target.bottom() - corner, target.bottom()};
    const qreal side = patch.image.width();
    const qreal sources[4] = {0, cornerPixels, side - cornerPixels, side};

    // A repaint of a field inside a dialog would otherwise blend every edge of the dialog's shadow through the
    // clip, each piece a full pass over its rows; pieces wholly outside what is being repainted change nothing.
    // The bound is widened by a pixel against rounding between logical and device coordinates.
    std::optional<QRectF> painted = shadowNinePatchPaintedArea(painter);
    if (painted)
        painted = painted->adjusted(-1, -1, 1, 1);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF to(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            if (to.width() <= 0 || to.height() <= 0)
                continue;
            if (painted && !painted->intersects(to))
                continue;
            if (row == 1 && column == 1) {
                WorkbenchBandedFill::fillRect(painter, to, patch.middle);
                continue;
            }
            const QRectF from(QPointF(sources[column], sources[row]), QPointF(sources[column + 1], sources[row + 1]));
            // The side edges run the full height of the shape, their rows all alike.
            if (row == 1)
                WorkbenchBandedFill::drawUniformRows(painter, to, patch.image, from);
            else
                painter.drawImage(to, patch.image, from);
        }
    }
    painter.restore();
}

int WorkbenchShadowNinePatch::cachedImageCount()
{
    return static_cast<int>(shadowNinePatchCache().size());
}

void WorkbenchShadowNinePatch::clearCache()
{
    shadowNinePatchCache().clear();
}

} // namespace QuorvelDarireri
