/*
 * Fills an icon cache ahead of painting, in two stages that share one queue of targets. `warm`
 * sorts the targets on the GUI thread: those that resolve to a path go to the work's thread to be
 * read and scaled, the rest wait in `m_onGuiThread`. The answer comes back to the GUI thread,
 * which puts the prepared images into the cache and queues those the preparer could not make.
 * `fetchNext` then empties the queue one icon per turn and emits `warmed` once it is empty.
 */
#include "QuorvelDarireri/NativeViews/IconWarmup.h"

#include <QTimer>
#include <set>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

IconWarmup::IconWarmup(IconCache &cache, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor, QObject *parent)
    : QObject(parent), m_cache(cache), m_work(*this, std::move(executor))
{
}

void IconWarmup::warm(const std::vector<LaunchTarget> &targets, std::vector<double> deviceSides)
{
    // Taken before the queue is touched: a `fetchNext` still posted by an earlier `warm` carries
    // the old generation and returns without taking a target from the new queue.
    const ModelWork::Generation generation = m_work.begin();
    m_deviceSides = std::move(deviceSides);
    m_onGuiThread.clear();
    // Paths are resolved here: the resolver's bookmarks and memory belong to the GUI thread.
    std::vector<std::pair<LaunchTarget, QString>> files;
    std::set<QString> seen;
    for (const LaunchTarget &target : targets) {
        if (target.iconData) {
            // Decoded from the binding itself, in memory: nothing to read.
            m_onGuiThread.push_back(target);
            continue;
        }
        if (target.kind != TargetKind::app && target.kind != TargetKind::file && target.kind != TargetKind::folder)
            continue;
        const auto path = m_cache.resolvedPath(target);
        // Two keys bound to the same application resolve to one path, which is read once, for the
        // first of them.
        if (!path || !seen.insert(*path).second)
            continue;
        files.emplace_back(target, *path);
    }
    const IconCache::IconPreparer preparer = m_cache.preparer();
    // Without a preparer every file target joins the GUI queue. The work below still runs with an
    // empty list, since its answer is what starts `fetchNext`.
    if (!preparer) {
        for (auto &[target, path] : files)
            m_onGuiThread.push_back(std::move(target));
        files.clear();
    }
    // A copy for the work's thread, because a later `warm` may replace `m_deviceSides` meanwhile.
    const std::vector<double> sides = m_deviceSides;
    m_work.run(
        generation,
        [files = std::move(files), preparer, sides] {
            std::vector<Ready> ready;
            ready.reserve(files.size());
            for (const auto &[target, path] : files) {
                Ready item{target, path, preparer(path), {}};
                if (item.prepared) {
                    const QImage &image = item.prepared->image;
                    const QRectF optical =
                        item.prepared->optical.value_or(QRectF(QPointF(0, 0), image.deviceIndependentSize()));
                    for (const double side : sides) {
                        const QSize pixels = scaledIconPixels(image.deviceIndependentSize(), optical, side);
                        // An image already of the wanted size needs no copy, and enlarging stops
                        // at four times the width: a 48-pixel image gets a copy 192 wide, but none
                        // at 193.
                        if (!pixels.isEmpty() && pixels != image.size() && pixels.width() <= 4 * image.width())
                            item.scaled.push_back(
                                image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                    }
                }
                ready.push_back(std::move(item));
            }
            return ready;
        },
        [this, generation](std::vector<Ready> ready) {
            for (Ready &item : ready) {
                if (!item.prepared) {
                    m_onGuiThread.push_back(std::move(item.target));
                    continue;
                }
                ++m_prepared;
                m_cache.adopt(item.target, item.path, *item.prepared);
                // What the cache holds now, whether this one or one it kept: the copies are made for its pixels.
                const QImage image = m_cache.icon(item.target);
                if (image.cacheKey() == item.prepared->image.cacheKey())
                    for (const QImage &scaled : item.scaled)
                        keepScaledIcon(image, scaled);
            }
            fetchNext(generation);
        },
        [] {});
}

void IconWarmup::fetchNext(ModelWork::Generation generation)
{
    if (!m_work.isCurrent(generation))
        return;
    if (m_onGuiThread.empty()) {
        // Finished before the signal, so that a slot calling `warm` again does not have its new
        // generation finished here.
        m_work.finish();
        Q_EMIT warmed();
        return;
    }
    const LaunchTarget target = std::move(m_onGuiThread.front());
    m_onGuiThread.pop_front();
    const QImage image = m_cache.icon(target);
    if (!image.isNull()) {
        ++m_fetched;
        keepScaledCopies(image, m_cache.opticalRect(image, IconCache::opticalKey(target)));
    }
    // Posted even after a null image, so one missing icon does not hold up the rest.
    QTimer::singleShot(0, this, [this, generation] { fetchNext(generation); });
}

void IconWarmup::keepScaledCopies(const QImage &image, const QRectF &optical)
{
    for (const double side : m_deviceSides) {
        const QSize pixels = scaledIconPixels(image.deviceIndependentSize(), optical, side);
        if (!pixels.isEmpty() && pixels != image.size() && pixels.width() <= 4 * image.width())
            keepScaledIcon(image, image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

} // namespace QuorvelDarireri
