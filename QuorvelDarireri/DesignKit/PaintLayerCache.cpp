#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"

#include "QuorvelDarireri/DesignKit/InterfaceThread.h"
#include "QuorvelDarireri/DesignKit/PaintBands.h"
#include "QuorvelDarireri/DesignKit/PaintedLooks.h"

#include <QCache>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QThread>
#include <algorithm>
#include <bit>
#include <cmath>

namespace QuorvelDarireri {
namespace {

// A launcher screen at 2x holds a few hundred cells of a few layers each, some tens of kilobytes a layer.
constexpr qsizetype kLayerCacheKilobytes = 24 * 1024;
// A layer is one cell's or control's operation (the search bar's rim is some 1,300 device pixels wide at 2x):
// anything larger is drawn directly.
constexpr int kLargestLayerPixels = 2048;

struct KeptLayer
{
    QImage image;
    PaintedLooks::Stamp look = 0;
};

struct LayerCacheStore
{
    LayerCacheStore()
    {
        // A layer holds the colours of the look it was drawn in: one no look kept uses is never drawn again. (The
        // reading touches each layer's place in the recency order: those of the new look, painted next, go last.)
        PaintedLooks::registerCache([this] {
            const QList<QString> keys = layers.keys();
            for (const QString &key : keys)
                if (!PaintedLooks::kept(layers.object(key)->look))
                    layers.remove(key);
        });
    }

    QCache<QString, KeptLayer> layers{kLayerCacheKilobytes};
    PaintLayerCache::Statistics statistics;
    bool enabled = true;
    /// Live `DirectScope`s of the interface thread.
    int directScopes = 0;
};

LayerCacheStore &layerCacheStore()
{
    static LayerCacheStore store;
    return store;
}

/// A scale that moves no bit of a coordinate (a power of two), so that a coordinate moved by whole pixels maps
/// to the same sub-pixel place as the coordinate itself.
bool exactScale(double scale)
{
    int exponent = 0;
    return scale > 0 && std::frexp(scale, &exponent) == 0.5 && std::abs(exponent) < 8;
}

/// An offset on the rasteriser's grid of 1/64 pixel, well inside the range where that is exact.
bool exactOffset(double offset)
{
    return std::abs(offset) < 65536 && std::floor(offset * 64) == offset * 64;
}

/// Appends `value` in lower-case hex digits, as `QString::number(value, 16)` writes it, without a string of its own:
/// a launcher frame makes some thousand layer keys.
void appendHex(QString &key, quint64 value)
{
    // Written from the end of a buffer and appended at once: a character at a time was a tenth of a page's frame.
    char16_t digits[16];
    int first = 16;
    do {
        digits[--first] = char16_t("0123456789abcdef"[value & 15]);
        value >>= 4;
    } while (value != 0);
    key.append(QStringView(digits + first, 16 - first));
}

/// Appends a non-negative `value` in decimal digits, as `QString::number(value)` writes it.
void appendDecimal(QString &key, int value)
{
    char16_t digits[12];
    int first = 12;
    auto rest = unsigned(value);
    do {
        digits[--first] = char16_t('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    key.append(QStringView(digits + first, 12 - first));
}

/// A double's bits in hex: exact, and far cheaper to format than its digits (keys are made at every paint).
void appendExact(QString &key, double value)
{
    appendHex(key, std::bit_cast<quint64>(value));
}

void drawDirectly(QPainter &painter, const std::function<void(QPainter &)> &paint)
{
    ++layerCacheStore().statistics.direct;
    painter.save();
    paint(painter);
    painter.restore();
}

} // namespace

PaintLayerCache::DirectScope::DirectScope(bool active) : m_active(active && onInterfaceThread())
{
    if (m_active)
        ++layerCacheStore().directScopes;
}

PaintLayerCache::DirectScope::~DirectScope()
{
    if (m_active)
        --layerCacheStore().directScopes;
}

bool PaintLayerCache::layersStroke(const QPainter &painter, const QPen &pen)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = std::min(std::abs(device.m11()), std::abs(device.m22()));
    return !pen.isCosmetic() && pen.widthF() * scale > 1;
}

QString PaintLayerCache::colourKey(const QColor &colour)
{
    const QRgba64 value = colour.rgba64();
    return QString::number(quint64(value), 16);
}

QString PaintLayerCache::rectKey(const QRectF &rect)
{
    QString key;
    key.reserve(68);
    appendExact(key, rect.x());
    key.append(QLatin1Char(','));
    appendExact(key, rect.y());
    key.append(QLatin1Char(','));
    appendExact(key, rect.width());
    key.append(QLatin1Char(','));
    appendExact(key, rect.height());
    return key;
}

void PaintLayerCache::draw(QPainter &painter, const QRectF &bounds, const QString &key,
                           const std::function<void(QPainter &)> &paint)
{
    LayerCacheStore &store = layerCacheStore();
    const QTransform device = painter.deviceTransform();
    const QPaintEngine *engine = painter.paintEngine();
    // The kit's controls may also be painted into an image off the interface thread, where the store is not theirs.
    if (!onInterfaceThread()) {
        painter.save();
        paint(painter);
        painter.restore();
        return;
    }
    if (!store.enabled || store.directScopes > 0 || engine == nullptr || engine->type() != QPaintEngine::Raster ||
        device.type() > QTransform::TxScale || !exactScale(device.m11()) || !exactScale(device.m22()) ||
        !exactOffset(device.dx()) || !exactOffset(device.dy()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || bounds.isEmpty()) {
        drawDirectly(painter, paint);
        return;
    }
    // Two pixels of margin: antialiasing reaches half a pixel past the bounds, a stroke's join a little more.
    const QRectF deviceBounds = device.mapRect(bounds).adjusted(-2, -2, 2, 2);
    const QPoint origin(int(std::floor(deviceBounds.left())), int(std::floor(deviceBounds.top())));
    const QSize size(int(std::ceil(deviceBounds.right())) - origin.x(),
                     int(std::ceil(deviceBounds.bottom())) - origin.y());
    if (size.isEmpty() || size.width() > kLargestLayerPixels || size.height() > kLargestLayerPixels) {
        drawDirectly(painter, paint);
        return;
    }
    // The painter's own transform, moved by whole device pixels: the operation lands on the same sub-pixel places.
    const QTransform layerTransform(device.m11(), 0, 0, device.m22(), device.dx() - origin.x(),
                                    device.dy() - origin.y());

    // The blend: a painter whose whole transform is the move to the layer's device origin.
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted() *
                              painter.worldTransform());
    const QTransform blend = painter.deviceTransform();
    if (blend.type() > QTransform::TxTranslate || blend.dx() != origin.x() || blend.dy() != origin.y()) {
        painter.restore();
        drawDirectly(painter, paint);
        return;
    }

    QString fullKey;
    fullKey.reserve(key.size() + 120);
    fullKey.append(key);
    fullKey.append(QLatin1Char('|'));
    appendHex(fullKey, quint64(int(painter.renderHints())));
    fullKey.append(QLatin1Char('|'));
    appendExact(fullKey, painter.opacity());
    fullKey.append(QLatin1Char('|'));
    appendExact(fullKey, layerTransform.m11());
    fullKey.append(QLatin1Char(','));
    appendExact(fullKey, layerTransform.m22());
    fullKey.append(QLatin1Char(','));
    appendExact(fullKey, layerTransform.dx());
    fullKey.append(QLatin1Char(','));
    appendExact(fullKey, layerTransform.dy());
    fullKey.append(QLatin1Char('|'));
    appendDecimal(fullKey, size.width());
    fullKey.append(QLatin1Char('x'));
    appendDecimal(fullKey, size.height());
    KeptLayer *layer = store.layers.object(fullKey);
    if (layer != nullptr) {
        ++store.statistics.hits;
    } else {
        ++store.statistics.misses;
        auto *painted = new KeptLayer{QImage(size, QImage::Format_ARGB32_Premultiplied)};
        painted->image.fill(Qt::transparent);
        {
            QPainter layerPainter(&painted->image);
            layerPainter.setRenderHints(painter.renderHints());
            layerPainter.setOpacity(painter.opacity());
            layerPainter.setTransform(layerTransform);
            paint(layerPainter);
        }
        const qsizetype kilobytes = qsizetype(size.width()) * size.height() * 4 / 1024 + 1;
        layer = painted;
        if (!store.layers.insert(fullKey, painted, kilobytes)) {
            // Larger than the whole cache: QCache has deleted it; draw this one directly.
            painter.restore();
            drawDirectly(painter, paint);
            return;
        }
    }
    layer->look = PaintedLooks::current();
    // A plain copy: no opacity (the layer holds it) and no smoothing of a move by whole pixels.
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), layer->image);
    painter.restore();
}

void PaintLayerCache::drawFill(QPainter &painter, const QRectF &bounds, const QString &key, const QColor &colour,
                               const std::function<void(QPainter &)> &paint)
{
    // An antialiased fill of more than about thirty device rows is one blend that Qt splits for its thread pool.
    if (colour.alpha() < 255)
        draw(painter, bounds, key + QLatin1Char('|') + rectKey(bounds) + QLatin1Char('|') + colourKey(colour), paint);
    else
        PaintBands::draw(painter, bounds, 3, paint);
}

int PaintLayerCache::keptLayerCount()
{
    return int(layerCacheStore().layers.count());
}

qsizetype PaintLayerCache::keptKilobytes()
{
    return layerCacheStore().layers.totalCost();
}

void PaintLayerCache::clear()
{
    layerCacheStore().layers.clear();
}

PaintLayerCache::Statistics PaintLayerCache::statistics()
{
    return layerCacheStore().statistics;
}

void PaintLayerCache::setEnabled(bool enabled)
{
    layerCacheStore().enabled = enabled;
    if (!enabled)
        layerCacheStore().layers.clear();
}

bool PaintLayerCache::isEnabled()
{
    return layerCacheStore().enabled;
}

} // namespace QuorvelDarireri
