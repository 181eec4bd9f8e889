#include "QuorvelDarireri/NativeViews/GlassEffectView.h"

#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"
#include "QuorvelDarireri/NativeViews/GlassTint.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

GlassEffectView::GlassEffectView(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A painted layer of the glass: nothing to read or stop on.
    WorkbenchDecoration::hideFromAccessibility(this);
    setFocusPolicy(Qt::NoFocus);
}

void GlassEffectView::setMaterial(GlassMaterial material)
{
    if (m_material == material)
        return;
    m_material = material;
    update();
}

void GlassEffectView::setBlendingMode(GlassBlendingMode mode)
{
    if (m_blendingMode == mode)
        return;
    m_blendingMode = mode;
    update();
}

void GlassEffectView::setAlpha(double alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    update();
}

void GlassEffectView::setDrawsLight(bool light)
{
    if (m_drawsLight == light)
        return;
    m_drawsLight = light;
    update();
}

void GlassEffectView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QColor GlassEffectView::materialColor(GlassMaterial material, bool light)
{
    switch (material) {
    case GlassMaterial::underWindowBackground:
        return light ? QColor(236, 238, 240, 209) : QColor(30, 31, 34, 209);
    case GlassMaterial::popover:
        return light ? QColor(246, 247, 248, 219) : QColor(44, 44, 48, 219);
    case GlassMaterial::hudWindow:
        return light ? QColor(214, 216, 220, 204) : QColor(22, 22, 24, 214);
    }
    return {};
}

QColor GlassEffectView::paintedColor(GlassMaterial material, bool light, double alpha, bool opaque)
{
    QColor color = materialColor(material, light);
    if (opaque)
        color.setAlpha(255);
    else
        color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(alpha, 0.0, 1.0)));
    return color;
}

void GlassEffectView::paintEvent(QPaintEvent *event)
{
    const auto *glass = qobject_cast<const GlassBackgroundView *>(parentWidget());
    const bool opaque = glass != nullptr && glass->paintsOpaque();
    const QColor color = paintedColor(m_material, m_drawsLight, m_alpha, opaque);
    QPainter painter(this);
    if (const std::optional<QPainterPath> shape = glass != nullptr ? glass->paintedShape() : std::nullopt) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(*shape, color);
        return;
    }
    const qreal radius = glass != nullptr ? glass->paintedRadius() : m_cornerRadius;
    const QSizeF area = size();
    GlassPixmapKey key;
    key.layer = 1;
    key.size = size();
    key.radiusMilli = GlassLayerPainting::milli(radius);
    key.light = m_drawsLight;
    key.dprMilli = GlassLayerPainting::milli(GlassLayerPainting::deviceRatio(painter));
    key.detail = std::int64_t(color.rgba());
    const auto paintOutline = [&](QPainter &layerPainter) {
        layerPainter.fillPath(GlassLayerPainting::roundedOutline(QRectF(QPointF(0, 0), area), radius, 0), color);
    };
    // The layer is one colour inside its outline, so between the rows of its rounded corners it is that colour
    // across the whole width. Where its device pixels fall exactly on the painter's, those rows are filled with the
    // colour itself, and only the rows of the corners are kept: the whole layer at a panel's size is megabytes the
    // launcher would hold all the while it is hidden.
    const qreal ratio = qreal(key.dprMilli) / 1000.0;
    const QSize pixels = size() * ratio;
    const int band = int(std::ceil(std::max<qreal>(0, radius) * ratio));
    if (GlassLayerPainting::viewAlignsWithDevice(painter, ratio, pixels, size()) && 2 * band < pixels.height()) {
        const QPixmap bands = band > 0 ? GlassPixmapCache::fetchBands(key, band, paintOutline) : QPixmap();
        GlassLayerPainting::drawWithinEachRectangle(painter, event->region(), rect(), [&](const QRect &within) {
            paintBands(painter, bands, ratio, pixels, band, color, within);
        });
        return;
    }
    const QPixmap layer = GlassPixmapCache::fetch(key, paintOutline);
    GlassLayerPainting::drawWithinEachRectangle(painter, event->region(), rect(),
                                                [&](const QRect &) { painter.drawPixmap(QPointF(0, 0), layer); });
}

void GlassEffectView::paintBands(QPainter &painter, const QPixmap &bands, qreal ratio, const QSize &pixels, int band,
                                 const QColor &color, const QRect &within) const
{
    // Where the tint in front is opaque nothing of the layer shows, and it is not painted there at all. The middle
    // rows go in bands of rows: a part as tall as the panel (a side column beside the tint's opaque interior) would
    // otherwise be handed to Qt's thread pool at every repaint.
    const int rows = pixels.height();
    // The bottom band stands in the kept pixmap right under the top one: drawn that many rows higher up.
    const qreal bottomOffset = qreal(rows - 2 * band) / ratio;
    const auto drawBand = [&](const QRect &part, qreal offset) {
        if (part.isEmpty() || bands.isNull())
            return;
        const QRectF place = GlassLayerPainting::pointsOf(part, ratio) & QRectF(within);
        if (place.isEmpty())
            return;
        painter.save();
        painter.setClipRect(place);
        painter.drawPixmap(QPointF(0, offset), bands);
        painter.restore();
    };
    const auto paintPart = [&](const QRect &part) {
        drawBand(part & QRect(0, 0, pixels.width(), band), 0);
        if (const QRect middle = part & QRect(0, band, pixels.width(), rows - 2 * band); !middle.isEmpty())
            WorkbenchBandedFill::fillRect(painter, GlassLayerPainting::pointsOf(middle, ratio) & QRectF(within), color);
        drawBand(part & QRect(0, rows - band, pixels.width(), band), bottomOffset);
    };
    const auto *glass = qobject_cast<const GlassBackgroundView *>(parentWidget());
    const GlassTint *tint = glass != nullptr ? glass->tint() : nullptr;
    const std::optional<GlassLayerPainting::OpaqueMargins> hidden =
        tint != nullptr && tint->geometry() == geometry() && graphicsEffect() == nullptr ? tint->opaqueMargins(ratio)
                                                                                         : std::nullopt;
    if (!hidden) {
        paintPart(QRect(QPoint(0, 0), pixels));
        return;
    }
    GlassLayerPainting::forEachPartAround(pixels, *hidden, [&](const QRect &part, bool interior) {
        if (!interior)
            paintPart(part);
    });
}

} // namespace QuorvelDarireri
