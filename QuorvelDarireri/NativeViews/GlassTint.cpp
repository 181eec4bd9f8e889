/*
 * Draws the colour wash of a glass surface. The setters store a value and schedule a repaint. At
 * each paint `layer` turns the current state and palette into a cache key, and the shared pixmap
 * cache runs `paintTint` where it has no pixmap for that key. A custom outline has no key and is
 * painted directly. `opaqueMargins` reads only what is already in the cache, so `paintEvent`
 * fetches the layer before it asks for them.
 */
#include "QuorvelDarireri/NativeViews/GlassTint.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// The two-colour wash at 45 degrees, from the top-left corner (panel background) to the bottom-right one.
QLinearGradient glassTintGradient(const QRectF &bounds, const ThemePalette &palette)
{
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, palette.panelBackground());
    gradient.setColorAt(1, palette.windowBackground());
    return gradient;
}

} // namespace

GlassTint::GlassTint(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A painted layer of the glass: nothing to read or stop on.
    WorkbenchDecoration::hideFromAccessibility(this);
    setFocusPolicy(Qt::NoFocus);
}

void GlassTint::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void GlassTint::setSurfaceStyle(GlassSurfaceStyle style)
{
    m_surfaceStyle = style;
    update();
}

void GlassTint::setCustomShape(const std::optional<QPainterPath> &shape)
{
    m_customShape = shape;
    update();
}

// Needs no widget state, so the cached and the direct painting share it. The antialiasing hint it
// sets stays on the painter afterwards.
void GlassTint::paintTint(QPainter &painter, const QRectF &bounds, const QPainterPath &path, GlassSurfaceStyle style,
                          const ThemePalette &palette)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (style) {
    case GlassSurfaceStyle::darireri: {
        painter.save();
        // Intersecting keeps a clip the caller has set; replacing it would let the artwork paint
        // outside it.
        painter.setClipPath(path, Qt::IntersectClip);
        if (const std::optional<QImage> artwork = WorkbenchFluidAssets::image(palette.appearance(), palette.light());
            artwork && artwork->width() > 0 && artwork->height() > 0) {
            const QSizeF imageSize = artwork->deviceIndependentSize();
            // The larger ratio makes the artwork cover the bounds without distortion. A 200 by 200
            // image in 400 by 300 bounds has ratios 2 and 1.5, so it is drawn 400 by 400 from y =
            // -50, and the clip cuts off 50 at the top and the bottom.
            const qreal scale = std::max(bounds.width() / imageSize.width(), bounds.height() / imageSize.height());
            const QSizeF drawn = imageSize * scale;
            const QRectF target(bounds.center().x() - drawn.width() / 2, bounds.center().y() - drawn.height() / 2,
                                drawn.width(), drawn.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(target, *artwork);
        }
        painter.fillPath(path, glassTintGradient(bounds, palette));
        painter.restore();
        break;
    }
    case GlassSurfaceStyle::panel:
    case GlassSurfaceStyle::workbench:
        painter.fillPath(path, palette.neutralWindowBackground());
        break;
    case GlassSurfaceStyle::workbenchPanel:
        painter.fillPath(path, glassTintGradient(bounds, palette));
        break;
    }
}

std::optional<QPixmap> GlassTint::layer(qreal ratio, bool paint) const
{
    const ThemePalette palette = Palette::current();
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const auto *glass = qobject_cast<const GlassBackgroundView *>(parentWidget());
    const bool square = glass != nullptr && glass->paintsSquareCorners();
    // With `paint` set this is the sole way to get none, and `paintEvent` relies on it when it
    // dereferences `m_customShape`. Square corners override the custom outline.
    if (m_customShape && !square)
        return std::nullopt;
    const qreal radius = square ? 0 : m_radius;
    GlassPixmapKey key;
    key.layer = 2;
    key.size = size();
    key.radiusMilli = GlassLayerPainting::milli(radius);
    key.style = int(m_surfaceStyle);
    // The palette enters the key through its appearance and lightness alone. Anything else
    // `paintTint` comes to depend on must be added to the key, or an outdated pixmap is returned.
    key.appearance = int(palette.appearance());
    key.light = palette.light();
    key.dprMilli = GlassLayerPainting::milli(ratio);
    if (!paint)
        return GlassPixmapCache::peek(key);
    // The lambda captures locals by reference, which holds because `fetch` runs it before
    // returning.
    return GlassPixmapCache::fetch(key, [&](QPainter &target) {
        paintTint(target, bounds, GlassLayerPainting::roundedOutline(bounds, radius, radius > 0 ? 0.5 : 0),
                  m_surfaceStyle, palette);
    });
}

std::optional<GlassLayerPainting::OpaqueMargins> GlassTint::opaqueMargins(qreal ratio) const
{
    // An effect changes the pixels on their way to the screen and a hidden tint covers nothing, so
    // the cached layer says nothing about what is hidden beneath.
    if (graphicsEffect() != nullptr || isHidden())
        return std::nullopt;
    // Only a layer already painted is read: until the tint has painted once, the material beneath paints whole.
    const std::optional<QPixmap> pixmap = layer(ratio, false);
    if (!pixmap || pixmap->isNull())
        return std::nullopt;
    // The same pixmap has the same pixels: it is read once, not at every repaint.
    if (pixmap->cacheKey() != m_scannedLayer) {
        // A result of none is remembered as well, so a layer without an opaque interior is not
        // scanned again either.
        m_scannedLayer = pixmap->cacheKey();
        m_opaqueMargins = GlassLayerPainting::opaqueMarginsOf(pixmap->toImage());
    }
    return m_opaqueMargins;
}

void GlassTint::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const std::optional<QPixmap> pixmap = layer(GlassLayerPainting::deviceRatio(painter), true);
    if (!pixmap) {
        paintTint(painter, QRectF(QPointF(0, 0), QSizeF(size())), *m_customShape, m_surfaceStyle, Palette::current());
        return;
    }
    // Pixels known to be opaque are copied rather than blended: over them the blend would give the same pixels.
    const std::optional<GlassLayerPainting::OpaqueMargins> margins =
        GlassLayerPainting::layerAlignsWithDevice(painter, *pixmap, size()) ? opaqueMargins(pixmap->devicePixelRatio())
                                                                            : std::nullopt;
    GlassLayerPainting::drawWithinEachRectangle(painter, event->region(), rect(), [&](const QRect &within) {
        if (!margins) {
            GlassLayerPainting::drawLayerPart(painter, *pixmap, within, pixmap->rect());
            return;
        }
        // The edge parts must be blended: copying them would replace the material under the
        // rounded corners with transparent pixels.
        GlassLayerPainting::forEachPartAround(pixmap->size(), *margins, [&](const QRect &part, bool interior) {
            if (interior)
                GlassLayerPainting::copyLayerPart(painter, *pixmap, within, part);
            else
                GlassLayerPainting::drawLayerPart(painter, *pixmap, within, part);
        });
    });
}

} // namespace QuorvelDarireri
