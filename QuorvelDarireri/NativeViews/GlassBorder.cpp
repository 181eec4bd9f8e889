#include "QuorvelDarireri/NativeViews/GlassBorder.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"
#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

GlassBorder::GlassBorder(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A painted layer of the glass: nothing to read or stop on.
    WorkbenchDecoration::hideFromAccessibility(this);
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
    // A custom outline is followed in either case: on an opaque window its owner gives it square corners, and the
    // window's shape follows it.
    if (m_customShape) {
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
    const auto paintOutline = [&](QPainter &layer) {
        layer.strokePath(GlassLayerPainting::roundedOutline(bounds, radius, 0.5), QPen(highlight, 1));
    };
    // Only the bands along the edges hold the outline; the inside is transparent. Blending the whole picture over a
    // panel-sized border cost more than everything else it covers, so only the four bands are copied.
    const int band = int(std::ceil(radius)) + 2;
    const int w = width();
    const int h = height();
    const qreal ratio = qreal(key.dprMilli) / 1000.0;
    if (w <= 2 * band || h <= 2 * band) {
        painter.drawPixmap(QPointF(0, 0), GlassPixmapCache::fetch(key, paintOutline));
        return;
    }
    const QRect pieces[] = {QRect(0, 0, w, band), QRect(0, h - band, w, band), QRect(0, band, band, h - 2 * band),
                            QRect(w - band, band, band, h - 2 * band)};
    const QSize whole = size() * ratio;
    const qreal bandPixels = band * ratio;
    // Only the bands are kept, too, where they lie on whole device pixels of the layer: the whole layer at a panel's
    // size is megabytes the launcher would hold all the while it is hidden, for a line along its edge.
    if (bandPixels == std::floor(bandPixels) && qreal(whole.width()) == w * ratio &&
        qreal(whole.height()) == h * ratio) {
        const int rows = int(bandPixels);
        const QPixmap across = GlassPixmapCache::fetchBands(key, rows, paintOutline);
        const QPixmap sides = GlassPixmapCache::fetchSideBands(key, rows, paintOutline);
        // Each piece's pixels in the kept bands: the bottom band right under the top one, the right beside the left.
        const QRectF sources[] = {QRectF(0, 0, w * ratio, rows), QRectF(0, rows, w * ratio, rows),
                                  QRectF(0, bandPixels, rows, (h - 2 * band) * ratio),
                                  QRectF(rows, bandPixels, rows, (h - 2 * band) * ratio)};
        for (int piece = 0; piece < 4; ++piece)
            painter.drawPixmap(QRectF(pieces[piece]), piece < 2 ? across : sides, sources[piece]);
        return;
    }
    const QPixmap outline = GlassPixmapCache::fetch(key, paintOutline);
    for (const QRect &piece : pieces)
        painter.drawPixmap(QRectF(piece), outline,
                           QRectF(piece.x() * ratio, piece.y() * ratio, piece.width() * ratio, piece.height() * ratio));
}

} // namespace QuorvelDarireri
