#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "QuorvelDarireri/DesignKit/InterfaceThread.h"
#include "QuorvelDarireri/DesignKit/PaintedLooks.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace QuorvelDarireri {

WorkbenchMaterialSurface::WorkbenchMaterialSurface(Kind kind, qreal radius, bool behindWindow,
                                                   std::optional<QColor> tint)
    : m_kind(kind), m_radius(radius), m_behindWindow(behindWindow), m_tint(std::move(tint))
{
}

QColor WorkbenchMaterialSurface::backdropMaterial(bool light)
{
    // The desktop's under-window material: a pale grey in light schemes, a deep grey in dark ones.
    return light ? QColor(236, 236, 236) : QColor(30, 30, 30);
}

WorkbenchMaterialSurface::Look WorkbenchMaterialSurface::look(const ThemePalette &palette) const
{
    Look look;
    look.backdropOpacity = palette.light() ? 0.35 : 0.14;
    look.shadowColor = QColor(0, 0, 0, 0);
    switch (m_kind) {
    case Kind::card:
    case Kind::panel:
        look.backdrop = true;
        look.edge = palette.glassHighlight();
        look.sheen = true;
        look.shadowColor = palette.shadow();
        look.shadowBlurRadius = m_kind == Kind::card ? 4 : 16;
        look.shadowYOffset = m_kind == Kind::card ? 2 : 8;
        break;
    case Kind::selected:
        look.backdrop = true;
        look.edge = palette.selectedBorder();
        break;
    case Kind::note:
        look.backdrop = true;
        look.edge = palette.noteBorder();
        break;
    case Kind::chrome:
    case Kind::sidebar:
    case Kind::shell:
    case Kind::control:
        break;
    }
    return look;
}

QBrush WorkbenchMaterialSurface::fill(const ThemePalette &palette, const QRectF &rect) const
{
    switch (m_kind) {
    case Kind::card:
    case Kind::panel:
        if (m_tint) {
            QColor tinted = *m_tint;
            tinted.setAlphaF(palette.light() ? 0.87f : 0.72f);
            return tinted;
        }
        return palette.panelGradient(rect);
    case Kind::chrome:
        return palette.chromeFill();
    case Kind::sidebar:
        return palette.windowBackground();
    case Kind::shell:
        return Qt::NoBrush;
    case Kind::control:
        return palette.controlFill();
    case Kind::selected:
        return palette.selectedGradient(rect);
    case Kind::note:
        return palette.noteFill();
    }
    return Qt::NoBrush;
}

QMarginsF WorkbenchMaterialSurface::shadowMargins(const ThemePalette &palette) const
{
    const Look l = look(palette);
    if (l.shadowColor.alpha() == 0)
        return {};
    const qreal reach = l.shadowBlurRadius / 2;
    return {reach, std::max<qreal>(0, reach - l.shadowYOffset), reach, reach + l.shadowYOffset};
}

namespace {

struct SurfacePictureKey
{
    int kind = 0;
    qreal radius = 0;
    bool behindWindow = false;
    bool tinted = false;
    QRgb tint = 0;
    qreal width = 0;
    qreal height = 0;
    qreal ratio = 0;
    /// Where the surface starts within its first device pixel, in 64ths.
    int offsetX = 0;
    int offsetY = 0;
    int appearance = 0;
    bool light = false;
    /// Of a surface too large for one picture, the band of picture rows this one holds; -1 for a whole picture.
    int band = -1;

    friend bool operator==(const SurfacePictureKey &, const SurfacePictureKey &) = default;
};

struct SurfacePicture
{
    SurfacePictureKey key;
    QImage image;
    /// The picture's top left corner relative to the surface's rectangle, in device pixels (the shadow's reach and
    /// the offset within the first pixel).
    QPointF origin;
    quint64 lastUse = 0;
    /// The look it was last copied in.
    PaintedLooks::Stamp look = 0;
};

struct SurfacePictureCache
{
    std::vector<SurfacePicture> pictures;
    qint64 bytes = 0;
    quint64 clock = 0;
};

qint64 surfacePictureBytes(const QImage &image)
{
    return qint64(image.sizeInBytes());
}

/// Lets go of the pictures `keep` refuses, with their bytes.
template <typename Keep> void forgetSurfacePictures(SurfacePictureCache &cache, const Keep &keep)
{
    std::erase_if(cache.pictures, [&cache, &keep](const SurfacePicture &picture) {
        if (keep(picture))
            return false;
        cache.bytes -= surfacePictureBytes(picture.image);
        return true;
    });
}

SurfacePictureCache &surfacePictureCache()
{
    static SurfacePictureCache cache;
    // The pictures of a look no longer kept (up to the whole budget after a tour of the pages) are never copied
    // again unless it comes back, when they are painted anew.
    [[maybe_unused]] static const bool followsTheLooks = [] {
        PaintedLooks::registerCache([] {
            forgetSurfacePictures(surfacePictureCache(),
                                  [](const SurfacePicture &picture) { return PaintedLooks::kept(picture.look); });
        });
        return true;
    }();
    return cache;
}

/// Above this a copy's destination is not fetched ahead: it would push its own first rows out of the caches.
constexpr qint64 kWarmLargestBytes = 2ll * 1024 * 1024;

/// Asks the processor to fetch the destination rows of `part` (device pixels) of the image being painted before a
/// picture is blended over them. A frame at 2x clears an image larger than the processor's caches before its cards
/// are drawn, so every row a card blends over comes from memory, and the blend asks for each row only as it reaches
/// it: a card's picture spent most of its copy waiting for its rows, a few cache lines at a time. Asked for together
/// ahead of the copy, they arrive side by side. Only a hint to the caches: the pixels are the copy's alone.
void warmDestination(const QPainter &painter, const QRect &part)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return;
    const auto *image = static_cast<const QImage *>(device);
    if (image->depth() != 32)
        return;
    const QRect rows = part & image->rect();
    if (rows.isEmpty() || qint64(rows.width()) * rows.height() * 4 > kWarmLargestBytes)
        return;
    constexpr int kLineBytes = 64;
    const uchar *bits = image->constBits();
    const qsizetype stride = image->bytesPerLine();
    for (int y = rows.top(); y <= rows.bottom(); ++y) {
        const uchar *first = bits + y * stride + qsizetype(rows.left()) * 4;
        const uchar *last = first + qsizetype(rows.width()) * 4 - 1;
        for (const uchar *line = first; line <= last; line += kLineBytes)
            __builtin_prefetch(line, 1, 3);
        __builtin_prefetch(last, 1, 3);
    }
}

} // namespace

int WorkbenchMaterialSurface::cachedPictureCount()
{
    return int(surfacePictureCache().pictures.size());
}

qint64 WorkbenchMaterialSurface::cachedPictureBytes()
{
    return surfacePictureCache().bytes;
}

void WorkbenchMaterialSurface::clearCache()
{
    surfacePictureCache() = SurfacePictureCache{};
}

quint64 WorkbenchMaterialSurface::cacheClock()
{
    return surfacePictureCache().clock;
}

void WorkbenchMaterialSurface::forgetPicturesUnusedSince(quint64 clock)
{
    forgetSurfacePictures(surfacePictureCache(),
                          [clock](const SurfacePicture &picture) { return picture.lastUse > clock; });
}

bool WorkbenchMaterialSurface::paintCached(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                           const QRectF *exposed) const
{
    // Only a picture drawn one image pixel to one device pixel gives the same pixels as the layers: a painter that
    // rotates, shears or scales unevenly, fades or blends otherwise paints the layers.
    if (!onInterfaceThread())
        return false;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
        return false;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const qreal ratio = device.m11();
    const QMarginsF margins = shadowMargins(palette);
    const QRectF outer = rect.marginsAdded(margins);
    const QPointF corner(outer.left() * ratio + device.dx(), outer.top() * ratio + device.dy());
    const QPointF pixel(std::floor(corner.x()), std::floor(corner.y()));
    const int offsetX = std::clamp(int(std::lround((corner.x() - pixel.x()) * 64)), 0, 63);
    const int offsetY = std::clamp(int(std::lround((corner.y() - pixel.y()) * 64)), 0, 63);
    const QSize pixels(int(std::ceil(outer.width() * ratio + offsetX / 64.0)),
                       int(std::ceil(outer.height() * ratio + offsetY / 64.0)));
    if (pixels.isEmpty())
        return false;
    const bool whole = qint64(pixels.width()) * pixels.height() * 4 <= kCacheLargestBytes;
    // A surface beyond the largest picture is kept in bands of rows, and only where it is repainted: a card longer
    // than the window shows a window's height of it at most.
    if (!whole && (exposed == nullptr || qint64(pixels.width()) * kCacheBandRows * 4 > kCacheLargestBytes))
        return false;

    SurfacePictureKey key{int(m_kind),
                          m_radius,
                          m_behindWindow,
                          m_tint.has_value(),
                          m_tint ? m_tint->rgba() : 0,
                          rect.width(),
                          rect.height(),
                          ratio,
                          offsetX,
                          offsetY,
                          int(palette.appearance()),
                          palette.light()};
    const QPointF origin(offsetX / 64.0 + margins.left() * ratio, offsetY / 64.0 + margins.top() * ratio);
    // The picture (or band) of `key`, painted now if none is kept: `rows` of the whole picture's rows from `top`.
    const auto picture = [&](const SurfacePictureKey &wanted, int top, int rows) -> const SurfacePicture & {
        SurfacePictureCache &cache = surfacePictureCache();
        auto found = std::find_if(cache.pictures.begin(), cache.pictures.end(),
                                  [&wanted](const SurfacePicture &kept) { return kept.key == wanted; });
        if (found == cache.pictures.end()) {
            SurfacePicture made;
            made.key = wanted;
            made.image = QImage(QSize(pixels.width(), rows), QImage::Format_ARGB32_Premultiplied);
            made.image.fill(Qt::transparent);
            made.origin = origin;
            QPainter layers(&made.image);
            // A band is the whole picture moved up by whole device pixels: the same pixels, row for row.
            layers.translate(0, -top);
            layers.scale(ratio, ratio);
            paintDirect(layers, QRectF(origin / ratio, rect.size()), palette);
            layers.end();
            made.image.setDevicePixelRatio(ratio);
            cache.bytes += surfacePictureBytes(made.image);
            cache.pictures.push_back(std::move(made));
            // The least recently drawn go first; the one just made stays whatever its size.
            while (cache.bytes > kCacheBudgetBytes && cache.pictures.size() > 1) {
                const auto oldest = std::min_element(
                    cache.pictures.begin(), cache.pictures.end() - 1,
                    [](const SurfacePicture &a, const SurfacePicture &b) { return a.lastUse < b.lastUse; });
                cache.bytes -= surfacePictureBytes(oldest->image);
                cache.pictures.erase(oldest);
            }
            found = cache.pictures.end() - 1;
        }
        found->lastUse = ++cache.clock;
        found->look = PaintedLooks::current();
        return *found;
    };

    // The picture's first pixel lies on the device pixel holding the surface's outer corner.
    QRect target(pixel.toPoint(), pixels);
    if (exposed) {
        const QRectF area = device.mapRect(*exposed);
        target &= QRect(QPoint(int(std::floor(area.left())), int(std::floor(area.top()))),
                        QPoint(int(std::ceil(area.right())) - 1, int(std::ceil(area.bottom())) - 1));
        if (target.isEmpty())
            return true;
    }
    const auto copy = [&](const QImage &image, const QRect &part, int top) {
        const QRectF source(part.left() - pixel.x(), part.top() - pixel.y() - top, part.width(), part.height());
        const QRectF logical((part.left() - device.dx()) / ratio, (part.top() - device.dy()) / ratio,
                             part.width() / ratio, part.height() / ratio);
        warmDestination(painter, part);
        WorkbenchBandedFill::drawImage(painter, logical, image, source);
    };
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (whole) {
        copy(picture(key, 0, pixels.height()).image, target, 0);
    } else {
        const int firstBand = (target.top() - int(pixel.y())) / kCacheBandRows;
        const int lastBand = (target.bottom() - int(pixel.y())) / kCacheBandRows;
        for (int band = firstBand; band <= lastBand; ++band) {
            const int top = band * kCacheBandRows;
            const int rows = std::min(kCacheBandRows, pixels.height() - top);
            const QRect part = target & QRect(QPoint(target.left(), int(pixel.y()) + top), QSize(target.width(), rows));
            if (part.isEmpty())
                continue;
            key.band = band;
            const SurfacePicture &kept = picture(key, top, rows);
            copy(kept.image, part, top);
        }
    }
    painter.restore();
    return true;
}

void WorkbenchMaterialSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const
{
    if (rect.isEmpty())
        return;
    if (paintCached(painter, rect, palette, nullptr))
        return;
    paintDirect(painter, rect, palette);
}

void WorkbenchMaterialSurface::paintDirect(QPainter &painter, const QRectF &rect, const ThemePalette &palette) const
{
    if (rect.isEmpty())
        return;
    const Look l = look(palette);
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(rect, m_radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // From a cached nine-patch: a page of cards repaints dozens of these per frame.
    WorkbenchShadowNinePatch::paint(painter, rect, m_radius, l.shadowColor, l.shadowBlurRadius, l.shadowYOffset);

    painter.setPen(Qt::NoPen);
    if (l.backdrop) {
        QColor frost = backdropMaterial(palette.light());
        frost.setAlphaF(static_cast<float>(l.backdropOpacity));
        painter.fillPath(shape, frost);
    }
    const QBrush brush = fill(palette, rect);
    if (brush.style() != Qt::NoBrush)
        painter.fillPath(shape, brush);

    if (l.edge.isValid()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(l.edge, 1));
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, m_radius, 1));
    }
    if (l.sheen) {
        // Along the straight part of the top edge only.
        const QRectF line(rect.left() + m_radius, rect.top(), rect.width() - 2 * m_radius, 1);
        if (line.width() > 0) {
            QLinearGradient gradient(line.topLeft(), line.topRight());
            gradient.setColorAt(0, QColor(255, 255, 255, 0));
            gradient.setColorAt(0.5, palette.sheen());
            gradient.setColorAt(1, QColor(255, 255, 255, 0));
            painter.fillRect(line, gradient);
        }
    }
    painter.restore();
}

void WorkbenchMaterialSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                     const QRectF &exposed) const
{
    // Inside this inset every pixel is fully covered by the shape, away from the corner curves (which leave the
    // edges 1.28 radii from the corner), from the antialiased border line and from the sheen along the top edge.
    const qreal inset = std::max<qreal>(2 * m_radius, 2);
    if (rect.isEmpty())
        return;
    if (exposed.isEmpty()) {
        paint(painter, rect, palette);
        return;
    }
    // A cached picture gives the exposed rows by copying just them.
    if (paintCached(painter, rect, palette, &exposed))
        return;
    if (!rect.adjusted(inset, inset, -inset, -inset).contains(exposed)) {
        paintDirect(painter, rect, palette);
        return;
    }
    const Look l = look(palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The shadow's middle lies under the shape too and shows through a translucent fill.
    WorkbenchShadowNinePatch::paint(painter, rect, m_radius, l.shadowColor, l.shadowBlurRadius, l.shadowYOffset);
    if (l.backdrop) {
        QColor frost = backdropMaterial(palette.light());
        frost.setAlphaF(static_cast<float>(l.backdropOpacity));
        WorkbenchBandedFill::fillRect(painter, exposed, frost);
    }
    const QBrush brush = fill(palette, rect);
    if (brush.style() != Qt::NoBrush)
        WorkbenchBandedFill::fillRect(painter, exposed, brush);
    painter.restore();
}

namespace {

/// A frosted kind that blends behind the window asks the compositor to blur there, within its shape.
void markSurfaceFrost(WorkbenchMaterialSurfaceWidget &widget)
{
    using Kind = WorkbenchMaterialSurface::Kind;
    const Kind kind = widget.surface().kind();
    const bool frosted = widget.surface().behindWindow() &&
                         (kind == Kind::card || kind == Kind::panel || kind == Kind::selected || kind == Kind::note);
    if (frosted)
        WorkbenchBlurBehind::setFrosted(widget, [&widget] {
            return WorkbenchShapes::continuousRoundedRect(widget.shapeRect(), widget.surface().radius());
        });
    else
        WorkbenchBlurBehind::setFrosted(widget, {});
}

} // namespace

WorkbenchMaterialSurfaceWidget::WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface surface, QWidget *parent)
    : QWidget(parent), m_surface(std::move(surface))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    markSurfaceFrost(*this);
}

void WorkbenchMaterialSurfaceWidget::setSurface(const WorkbenchMaterialSurface &surface)
{
    m_surface = surface;
    markSurfaceFrost(*this);
    update();
}

void WorkbenchMaterialSurfaceWidget::setShadowRoom(bool shadowRoom)
{
    if (m_shadowRoom == shadowRoom)
        return;
    m_shadowRoom = shadowRoom;
    markSurfaceFrost(*this);
    update();
}

QRectF WorkbenchMaterialSurfaceWidget::shapeRect() const
{
    const QRectF whole = QRectF(rect());
    if (!m_shadowRoom)
        return whole;
    return whole.marginsRemoved(m_surface.shadowMargins(WorkbenchEnvironment::paletteOf(this)));
}

void WorkbenchMaterialSurfaceWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_surface.paint(painter, shapeRect(), WorkbenchEnvironment::paletteOf(this));
}

bool WorkbenchMaterialSurfaceWidget::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
