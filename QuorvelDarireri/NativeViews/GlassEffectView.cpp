#include "QuorvelDarireri/NativeViews/GlassEffectView.h"

#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QPainter>

namespace QuorvelDarireri {

GlassEffectView::GlassEffectView(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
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

void GlassEffectView::paintEvent(QPaintEvent *)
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
    painter.drawPixmap(QPointF(0, 0), GlassPixmapCache::fetch(key, [&](QPainter &layer) {
                           layer.fillPath(GlassLayerPainting::roundedOutline(QRectF(QPointF(0, 0), area), radius, 0),
                                          color);
                       }));
}

} // namespace QuorvelDarireri
