#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

/// Readies the icons of the launcher's bound keys before the panel shows, so that its first frame draws them from
/// memory: reading and decoding an icon file, scanning its artwork and scaling it to the tile cost more than the
/// rest of the frame. What needs no icon theme (a desktop entry whose `Icon=` is a PNG file) is read, scanned and
/// scaled on the work's thread; an icon only the theme gives is fetched on the GUI thread, one per turn of its event
/// loop, so that no turn waits long. A newer `warm` replaces the one under way. GUI thread only.
class IconWarmup final : public QObject
{
    Q_OBJECT

public:
    /// `executor` none: a worker thread of the warm-up's own.
    explicit IconWarmup(IconCache &cache, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = nullptr,
                        QObject *parent = nullptr);

    /// Readies the icons of `targets` not in the cache yet, with scaled copies for optically fitted squares of
    /// each of `deviceSides` device pixels.
    void warm(const std::vector<ZazovoruVoda::LaunchTarget> &targets, std::vector<double> deviceSides);

    /// True from `warm` until every icon it asked for is in the cache.
    bool busy() const { return m_work.busy(); }
    /// Icons made on the work's thread and on the GUI thread by the last warm-ups (for tests and benches).
    std::size_t preparedCount() const { return m_prepared; }
    std::size_t fetchedCount() const { return m_fetched; }

Q_SIGNALS:
    /// Every icon the last `warm` asked for is in the cache.
    void warmed();

private:
    struct Ready
    {
        ZazovoruVoda::LaunchTarget target;
        QString path;
        std::optional<IconCache::Prepared> prepared;
        std::vector<QImage> scaled;
    };

    void fetchNext(ModelWork::Generation generation);
    void keepScaledCopies(const QImage &image, const QRectF &optical);

    IconCache &m_cache;
    ModelWork m_work;
    std::vector<double> m_deviceSides;
    std::deque<ZazovoruVoda::LaunchTarget> m_onGuiThread;
    std::size_t m_prepared = 0;
    std::size_t m_fetched = 0;
};

} // namespace QuorvelDarireri
