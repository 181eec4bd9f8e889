#include "QuorvelDarireri/DesignKit/PaintBands.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/AngledGradient.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconLoader.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

QString placeholderSymbol(TargetKind kind)
{
    return TargetKindStyle::placeholderSymbol(kind);
}

QRectF opticalDestination(const QSizeF &imageSize, const QRectF &optical, const QRectF &rect)
{
    if (optical.width() <= 0)
        return rect;
    const double scale = rect.width() / optical.width();
    return QRectF(rect.left() - optical.left() * scale, rect.top() - optical.top() * scale, imageSize.width() * scale,
                  imageSize.height() * scale);
}

void drawIconPlaceholder(QPainter &painter, TargetKind kind, const QRectF &rect, double alpha)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 0.22 * rect.width();
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    const bool shortcut = kind == TargetKind::shortcut;
    const QColor from = shortcut ? QColor::fromRgbF(0.48f, 0.53f, 0.70f, float(alpha))
                                 : QColor::fromRgbF(0.58f, 0.67f, 0.61f, float(alpha));
    const QColor to = shortcut ? QColor::fromRgbF(0.32f, 0.39f, 0.40f, float(alpha))
                               : QColor::fromRgbF(0.32f, 0.43f, 0.37f, float(alpha));
    // Each of the three layers is one operation painted once per look, scale and sub-pixel place: a page of
    // results without icons fills and strokes these antialiased paths at every keystroke otherwise.
    const QString shape = QStringLiteral("placeholder:") + PaintLayerCache::rectKey(rect) + QLatin1Char(':');
    // 60 degrees counter-clockwise from the right edge, as the artwork's light falls: from the lower left upwards.
    PaintLayerCache::draw(painter, rect,
                          shape + QStringLiteral("fill:") + PaintLayerCache::colourKey(from) + QLatin1Char(':') +
                              PaintLayerCache::colourKey(to),
                          [&](QPainter &target) { target.fillPath(path, angledGradient(rect, -60, from, to)); });
    // The rim keeps its strength whatever the opacity, so a dimmed placeholder still reads as a tile.
    const QPen rim(QColor::fromRgbF(1, 1, 1, 0.23f), 1.0);
    const auto strokeRim = [&](QPainter &target) {
        target.setPen(rim);
        target.setBrush(Qt::NoBrush);
        target.drawPath(path);
    };
    if (PaintLayerCache::layersStroke(painter, rim))
        PaintLayerCache::draw(painter, rect, shape + QStringLiteral("rim"), strokeRim);
    else
        strokeRim(painter);
    QColor ink = Palette::ink();
    ink.setAlphaF(float(ink.alphaF() * alpha));
    const QRectF symbolRect =
        rect.adjusted(0.21 * rect.width(), 0.21 * rect.height(), -0.21 * rect.width(), -0.21 * rect.height());
    const QString symbol = placeholderSymbol(kind);
    PaintLayerCache::draw(painter, symbolRect,
                          shape + QStringLiteral("symbol:") + symbol + QLatin1Char(':') +
                              PaintLayerCache::colourKey(ink),
                          [&](QPainter &target) { drawSymbol(target, symbol, symbolRect, ink); });
    painter.restore();
}

namespace {

QString scaledIconKey(const QImage &image, const QSize &pixels)
{
    return QStringLiteral("qz.icon:%1:%2x%3").arg(image.cacheKey()).arg(pixels.width()).arg(pixels.height());
}

/// Whether `drawScaledIcon` draws `image` at `pixels` from a scaled copy (not too large a stretch, a real change).
bool drawsScaledCopy(const QImage &image, const QSize &pixels)
{
    return !pixels.isEmpty() && pixels != image.size() && pixels.width() <= 4 * image.width();
}

/// Draws `image` into `destination`, from a copy scaled once to the destination's size in device pixels: scaling a
/// 160-pixel icon smoothly at every paint costs more than all the rest of a tile.
void drawScaledIcon(QPainter &painter, const QImage &image, const QRectF &destination)
{
    const QTransform transform = painter.combinedTransform();
    if (transform.isRotating() || destination.isEmpty()) {
        painter.drawImage(destination, image, QRectF(image.rect()));
        return;
    }
    const QRectF device = transform.mapRect(destination);
    const QSize pixels(int(std::lround(device.width())), int(std::lround(device.height())));
    if (!drawsScaledCopy(image, pixels)) {
        painter.drawImage(destination, image, QRectF(image.rect()));
        return;
    }
    const QString key = scaledIconKey(image, pixels);
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        scaled = QPixmap::fromImage(image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QPixmapCache::insert(key, scaled);
    }
    // In bands: the smooth draw onto a sub-pixel place makes three spans a row, and a whole icon's rows in one
    // blend go to Qt's thread pool.
    PaintBands::draw(painter, destination, 3,
                     [&](QPainter &target) { target.drawPixmap(destination, scaled, QRectF(scaled.rect())); });
}

} // namespace

QSize scaledIconPixels(const QSizeF &imageSize, const QRectF &optical, double deviceSide)
{
    const QRectF destination = opticalDestination(imageSize, optical, QRectF(0, 0, deviceSide, deviceSide));
    return {int(std::lround(destination.width())), int(std::lround(destination.height()))};
}

void repaintOnIconArrival(QWidget &widget, IconCache &cache)
{
    if (IconLoader *loader = cache.loader())
        loader->repaintOnArrival(widget);
}

void keepScaledIcon(const QImage &image, const QImage &scaled)
{
    if (image.isNull() || scaled.isNull() || !drawsScaledCopy(image, scaled.size()))
        return;
    const QString key = scaledIconKey(image, scaled.size());
    QPixmap kept;
    if (!QPixmapCache::find(key, &kept))
        QPixmapCache::insert(key, QPixmap::fromImage(scaled));
}

bool drawIcon(QPainter &painter, IconCache &cache, const LaunchTarget &target, bool optical, const QRectF &rect,
              double alpha)
{
    const QTransform transform = painter.combinedTransform();
    const double deviceSide = optical && !transform.isRotating() ? transform.mapRect(rect).width() : 0;
    const std::optional<QImage> ready = cache.readyIcon(target, deviceSide);
    if (!ready || ready->isNull()) {
        drawIconPlaceholder(painter, target.kind, rect, alpha);
        return ready.has_value();
    }
    const QImage &image = *ready;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(painter.opacity() * alpha);
    const QRectF destination = optical
                                   ? opticalDestination(image.deviceIndependentSize(),
                                                        cache.opticalRect(image, IconCache::opticalKey(target)), rect)
                                   : rect;
    // From a layer: the smooth draw of the scaled icon onto its sub-pixel place is handed to Qt's thread pool at every
    // paint otherwise. The image's cache key names its pixels; a reloaded icon is another image.
    PaintLayerCache::draw(painter, destination,
                          QStringLiteral("icon:") + QString::number(image.cacheKey()) + QLatin1Char(':') +
                              PaintLayerCache::rectKey(destination),
                          [&](QPainter &layer) { drawScaledIcon(layer, image, destination); });
    painter.restore();
    return true;
}

bool drawIcon(QPainter &painter, const LaunchTarget &target, bool optical, const QRectF &rect, double alpha)
{
    return drawIcon(painter, IconCache::shared(), target, optical, rect, alpha);
}

} // namespace QuorvelDarireri
