#include "QuorvelDarireri/NativeViews/GlassPixmapCache.h"

#include <QCache>
#include <QHash>
#include <QPainter>

namespace QuorvelDarireri {

size_t qHash(const GlassPixmapKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.layer, key.size.width(), key.size.height(), key.radiusMilli, key.style, key.appearance,
                      key.light, key.dprMilli, key.detail);
}

namespace {

// About four full-screen 2x backdrops with their layers; a panel needs three layers of one size.
constexpr qsizetype kGlassCacheBytes = 96 * 1024 * 1024;

struct GlassCacheStore
{
    QCache<GlassPixmapKey, QPixmap> pixmaps{kGlassCacheBytes / 1024};
    GlassPixmapCache::Statistics statistics;
    bool enabled = true;
};

GlassCacheStore &glassCacheStore()
{
    static GlassCacheStore store;
    return store;
}

QPixmap paintGlassPixmap(const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint)
{
    const qreal ratio = qreal(key.dprMilli) / 1000.0;
    QPixmap pixmap(key.size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    paint(painter);
    return pixmap;
}

} // namespace

QPixmap GlassPixmapCache::fetch(const GlassPixmapKey &key, const std::function<void(QPainter &)> &paint)
{
    GlassCacheStore &store = glassCacheStore();
    if (key.size.isEmpty())
        return {};
    if (!store.enabled)
        return paintGlassPixmap(key, paint);
    if (const QPixmap *found = store.pixmaps.object(key)) {
        ++store.statistics.hits;
        return *found;
    }
    ++store.statistics.misses;
    QPixmap pixmap = paintGlassPixmap(key, paint);
    const qsizetype kilobytes = qsizetype(pixmap.width()) * pixmap.height() * 4 / 1024 + 1;
    store.pixmaps.insert(key, new QPixmap(pixmap), kilobytes);
    return pixmap;
}

std::optional<QPixmap> GlassPixmapCache::peek(const GlassPixmapKey &key)
{
    GlassCacheStore &store = glassCacheStore();
    if (!store.enabled || key.size.isEmpty())
        return std::nullopt;
    if (const QPixmap *found = store.pixmaps.object(key))
        return *found;
    return std::nullopt;
}

void GlassPixmapCache::clear()
{
    glassCacheStore().pixmaps.clear();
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
}

bool GlassPixmapCache::isEnabled()
{
    return glassCacheStore().enabled;
}

} // namespace QuorvelDarireri
