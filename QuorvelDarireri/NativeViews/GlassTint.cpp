#include "QuorvelDarireri/NativeViews/GlassTint.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QLinearGradient>
#include <QPainter>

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

void GlassTint::paintTint(QPainter &painter, const QRectF &bounds, const QPainterPath &path, GlassSurfaceStyle style,
                          const ThemePalette &palette)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (style) {
    case GlassSurfaceStyle::darireri: {
        painter.save();
        painter.setClipPath(path, Qt::IntersectClip);
        if (const std::optional<QImage> artwork = WorkbenchFluidAssets::image(palette.appearance(), palette.light());
            artwork && artwork->width() > 0 && artwork->height() > 0) {
            const QSizeF imageSize = artwork->deviceIndependentSize();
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

void GlassTint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemePalette palette = Palette::current();
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const auto *glass = qobject_cast<const GlassBackgroundView *>(parentWidget());
    const bool square = glass != nullptr && glass->paintsSquareCorners();
    if (m_customShape && !square) {
        paintTint(painter, bounds, *m_customShape, m_surfaceStyle, palette);
        return;
    }
    const qreal radius = square ? 0 : m_radius;
    GlassPixmapKey key;
    key.layer = 2;
    key.size = size();
    key.radiusMilli = GlassLayerPainting::milli(radius);
    key.style = int(m_surfaceStyle);
    key.appearance = int(palette.appearance());
    key.light = palette.light();
    key.dprMilli = GlassLayerPainting::milli(GlassLayerPainting::deviceRatio(painter));
    painter.drawPixmap(QPointF(0, 0), GlassPixmapCache::fetch(key, [&](QPainter &layer) {
                           paintTint(layer, bounds,
                                     GlassLayerPainting::roundedOutline(bounds, radius, radius > 0 ? 0.5 : 0),
                                     m_surfaceStyle, palette);
                       }));
}

} // namespace QuorvelDarireri
