#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include "QuorvelDarireri/DesignKit/PaintedLooks.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace QuorvelDarireri {

size_t qHash(const GlassPixmapKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.layer, key.size.width(), key.size.height(), key.radiusMilli, key.style, key.appearance,
                      key.light, key.dprMilli, key.detail, key.bandRows, key.bandColumns);
}

namespace {

// About four full-screen 2x backdrops with their layers; a panel needs three layers of one size.
constexpr qsizetype kGlassCacheBytes = 96 * 1024 * 1024;

// Painting without the cache still needs somewhere to paint: a few pixmaps are kept for their memory only and
// painted anew every time. Taking fresh memory for three full-size layers in every frame cost more in page faults
// than painting them.
constexpr std::size_t kScratchPixmaps = 4;

struct GlassScratch
{
    int layer = 0;
    QSize pixels;
    std::int64_t dprMilli = 0;
    QPixmap pixmap;
};

struct KeptGlass
{
    QPixmap pixmap;
    PaintedLooks::Stamp look = 0;
};

struct GlassCacheStore
{
    GlassCacheStore()
    {
        // A layer of glass over a look's artwork (some megabytes at 2x) is drawn in that look alone.
        PaintedLooks::registerCache([this] {
            const QList<GlassPixmapKey> keys = pixmaps.keys();
            for (const GlassPixmapKey &key : keys)
                if (!PaintedLooks::kept(pixmaps.object(key)->look))
                    pixmaps.remove(key);
        });
    }

    QCache<GlassPixmapKey, KeptGlass> pixmaps{kGlassCacheBytes / 1024};
    GlassPixmapCache::Statistics statistics;
    bool enabled = true;
    std::vector<GlassScratch> scratch;
};

GlassCacheStore &glassCacheStore()
{
    static GlassCacheStore store;
    return store;
}

void paintGlassLayer(QPixmap &pixmap, const std::function<void(QPainter &)> &paint)
{
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paint(painter);
}

/// The device pixels of the layer `key` names: the whole layer, or its two bands one above the other.
QSize glassLayerPixels(const GlassPixmapKey &key)
{
    const QSize whole = key.size * (qreal(key.dprMilli) / 1000.0);
    if (key.bandRows > 0)
        return QSize(whole.width(), 2 * key.bandRows);
    if (key.bandColumns > 0)
        return QSize(2 * key.bandColumns, whole.height());
    return whole;
}

/// Paints the top and the bottom `key.bandRows` rows of the whole layer into `pixmap`, one above the other (or its
/// left and right `key.bandColumns` columns side by side). Each band is the whole layer moved by whole device pixels
/// and clipped to whole rows or columns: the same pixels, row for row.
void paintGlassBands(QPixmap &pixmap, const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint)
{
    const qreal ratio = qreal(key.dprMilli) / 1000.0;
    const QSize whole = key.size * ratio;
    const bool rows = key.bandRows > 0;
    const int band = rows ? key.bandRows : key.bandColumns;
    pixmap.setDevicePixelRatio(1);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const int second : {0, 1}) {
        painter.save();
        painter.setClipRect(rows ? QRect(0, second * band, pixmap.width(), band)
                                 : QRect(second * band, 0, band, pixmap.height()));
        // The second band's first row (or column) is the whole layer's `whole - band`.
        if (second == 1) {
            if (rows)
                painter.translate(0, -(whole.height() - 2 * band));
            else
                painter.translate(-(whole.width() - 2 * band), 0);
        }
        painter.scale(ratio, ratio);
        paint(painter);
        painter.restore();
    }
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
}

QPixmap paintGlassPixmap(const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint)
{
    const qreal ratio = qreal(key.dprMilli) / 1000.0;
    QPixmap pixmap(glassLayerPixels(key));
    if (key.bandRows > 0 || key.bandColumns > 0) {
        paintGlassBands(pixmap, key, paint);
        return pixmap;
    }
    pixmap.setDevicePixelRatio(ratio);
    paintGlassLayer(pixmap, paint);
    return pixmap;
}

/// Paints the layer anew into a kept pixmap of its layer and size that nobody else holds, or into a new one kept
/// in place of the oldest.
QPixmap paintGlassScratch(GlassCacheStore &store, const GlassPixmapKey &key,
                          const std::function<void(QPainter &)> &paint)
{
    const QSize pixels = glassLayerPixels(key);
    std::vector<GlassScratch> &scratch = store.scratch;
    const auto found = std::find_if(scratch.begin(), scratch.end(), [&](GlassScratch &kept) {
        return kept.layer == key.layer && kept.pixels == pixels && kept.dprMilli == key.dprMilli &&
               kept.pixmap.isDetached();
    });
    if (found != scratch.end()) {
        std::rotate(scratch.begin(), found, found + 1);
        if (key.bandRows > 0 || key.bandColumns > 0)
            paintGlassBands(scratch.front().pixmap, key, paint);
        else
            paintGlassLayer(scratch.front().pixmap, paint);
        return scratch.front().pixmap;
    }
    QPixmap pixmap = paintGlassPixmap(key, paint);
    if (scratch.size() >= kScratchPixmaps)
        scratch.pop_back();
    scratch.insert(scratch.begin(), GlassScratch{key.layer, pixels, key.dprMilli, pixmap});
    return pixmap;
}

} // namespace

QPixmap GlassPixmapCache::fetch(const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint)
{
    GlassCacheStore &store = glassCacheStore();
    if (key.size.isEmpty())
        return {};
    if (!store.enabled)
        return paintGlassScratch(store, key, paint);
    if (KeptGlass *found = store.pixmaps.object(key)) {
        ++store.statistics.hits;
        found->look = PaintedLooks::current();
        return found->pixmap;
    }
    ++store.statistics.misses;
    QPixmap pixmap = paintGlassPixmap(key, paint);
    const qsizetype kilobytes = qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024 + 1;
    store.pixmaps.insert(key, new KeptGlass{pixmap, PaintedLooks::current()}, kilobytes);
    return pixmap;
}

QPixmap GlassPixmapCache::fetchBands(const GlassPixmapKey &key, int rows, const std::function<void(QPainter &)> &paint)
{
    GlassPixmapKey bands = key;
    bands.bandRows = std::max(1, rows);
    bands.bandColumns = 0;
    return fetch(bands, paint);
}

QPixmap GlassPixmapCache::fetchSideBands(const GlassPixmapKey &key, int columns,
                                         const std::function<void(QPainter &)> &paint)
{
    GlassPixmapKey bands = key;
    bands.bandRows = 0;
    bands.bandColumns = std::max(1, columns);
    return fetch(bands, paint);
}

std::optional<QPixmap> GlassPixmapCache::peek(const GlassPixmapKey &key)
{
    GlassCacheStore &store = glassCacheStore();
    if (!store.enabled || key.size.isEmpty())
        return std::nullopt;
    if (const KeptGlass *found = store.pixmaps.object(key))
        return found->pixmap;
    return std::nullopt;
}

void GlassPixmapCache::clear()
{
    glassCacheStore().pixmaps.clear();
    glassCacheStore().scratch.clear();
}

GlassPixmapCache::Statistics GlassPixmapCache::statistics()
{
    return glassCacheStore().statistics;
}

void GlassPixmapCache::setEnabled(bool enabled)
{
    glassCacheStore().enabled = enabled;
    if (!enabled)
        glassCacheStore().pixmaps.clear();
    else
        glassCacheStore().scratch.clear();
}

bool GlassPixmapCache::isEnabled()
{
    return glassCacheStore().enabled;
}

} // namespace QuorvelDarireri
