#include "QuorvelDarireri/NativeViews/GlassBorder.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QPainter>

namespace QuorvelDarireri {

GlassBorder::GlassBorder(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void GlassBorder::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void GlassBorder::setCustomShape(const std::optional<QPainterPath> &shape)
{
    m_customShape = shape;
    update();
}

void GlassBorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor highlight = Palette::current().glassHighlight();
    const auto *glass = qobject_cast<const GlassBackgroundView *>(parentWidget());
    const bool square = glass != nullptr && glass->paintsSquareCorners();
    if (m_customShape && !square) {
        painter.strokePath(*m_customShape, QPen(highlight, 1));
        return;
    }
    const qreal radius = square ? 0 : m_radius;
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    GlassPixmapKey key;
    key.layer = 3;
    key.size = size();
    key.radiusMilli = GlassLayerPainting::milli(radius);
    key.dprMilli = GlassLayerPainting::milli(GlassLayerPainting::deviceRatio(painter));
    key.detail = std::int64_t(highlight.rgba());
    painter.drawPixmap(QPointF(0, 0), GlassPixmapCache::fetch(key, [&](QPainter &layer) {
                           layer.strokePath(GlassLayerPainting::roundedOutline(bounds, radius, 0.5),
                                            QPen(highlight, 1));
                       }));
}

} // namespace QuorvelDarireri
