#include "QuorvelDarireri/NativeViews/IconLoader.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;

namespace {

/// The copies `drawIcon` draws of `image` (optical square `optical`) in squares of each of `deviceSides` pixels.
std::vector<QImage> iconLoaderScaledCopies(const QImage &image, const QRectF &optical,
                                           const std::vector<double> &deviceSides)
{
    std::vector<QImage> copies;
    for (const double side : deviceSides) {
        const QSize pixels = scaledIconPixels(image.deviceIndependentSize(), optical, side);
        if (!pixels.isEmpty() && pixels != image.size() && pixels.width() <= 4 * image.width())
            copies.push_back(image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return copies;
}

} // namespace

IconLoader::IconLoader(IconCache &cache, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor, QObject *parent)
    : QObject(parent), m_cache(cache), m_work(*this, std::move(executor))
{
    // One generation for the loader's life: a later request never makes an earlier one's answer late.
    m_generation = m_work.begin();
    m_cache.setLoader(this);
}

IconLoader::~IconLoader()
{
    if (m_cache.loader() == this)
        m_cache.setLoader(nullptr);
}

void IconLoader::request(const LaunchTarget &target, const QString &path, double deviceSide)
{
    if (!m_waiting.insert(path).second) {
        // Still to be sent: the other size of the same icon comes along with it.
        const auto queued = std::find_if(m_queued.begin(), m_queued.end(),
                                         [&path](const Request &request) { return request.path == path; });
        if (queued != m_queued.end() && deviceSide > 0 &&
            std::find(queued->deviceSides.begin(), queued->deviceSides.end(), deviceSide) == queued->deviceSides.end())
            queued->deviceSides.push_back(deviceSide);
        return;
    }
    Request request{target, path, {}};
    if (deviceSide > 0)
        request.deviceSides.push_back(deviceSide);
    m_queued.push_back(std::move(request));
    if (!m_sendPosted) {
        m_sendPosted = true;
        QTimer::singleShot(0, this, [this] { sendQueued(); });
    }
}

void IconLoader::sendQueued()
{
    m_sendPosted = false;
    std::vector<Request> requests = std::exchange(m_queued, {});
    if (requests.empty())
        return;
    const IconCache::IconPreparer preparer = m_cache.preparer();
    if (!preparer) {
        for (Request &request : requests)
            m_onGuiThread.push_back(std::move(request));
        fetchNext();
        return;
    }
    // A few icons per answer: each answer's tiles make their icon layers in the frame after it, and one answer for
    // a whole keyboard would put all of them into one frame.
    for (std::size_t first = 0; first < requests.size(); first += kRequestsPerAnswer) {
        const auto begin = requests.begin() + std::ptrdiff_t(first);
        const auto end = requests.begin() + std::ptrdiff_t(std::min(requests.size(), first + kRequestsPerAnswer));
        send(std::vector<Request>(std::make_move_iterator(begin), std::make_move_iterator(end)), preparer);
    }
}

void IconLoader::send(std::vector<Request> requests, const IconCache::IconPreparer &preparer)
{
    m_work.run(
        m_generation,
        [requests = std::move(requests), preparer]() mutable {
            std::vector<Ready> ready;
            ready.reserve(requests.size());
            for (Request &request : requests) {
                Ready item{std::move(request), std::nullopt, {}};
                item.prepared = preparer(item.request.path);
                if (item.prepared) {
                    const QImage &image = item.prepared->image;
                    item.scaled = iconLoaderScaledCopies(
                        image, item.prepared->optical.value_or(QRectF(QPointF(0, 0), image.deviceIndependentSize())),
                        item.request.deviceSides);
                }
                ready.push_back(std::move(item));
            }
            return ready;
        },
        [this](std::vector<Ready> ready) { adopt(std::move(ready)); }, [] {});
}

void IconLoader::adopt(std::vector<Ready> ready)
{
    bool adopted = false;
    for (Ready &item : ready) {
        if (!item.prepared) {
            m_onGuiThread.push_back(std::move(item.request));
            continue;
        }
        ++m_prepared;
        m_cache.adopt(item.request.target, item.request.path, *item.prepared);
        // What the cache holds now, whether this one or one it kept: the copies are made for its pixels.
        const QImage image = m_cache.icon(item.request.target);
        if (image.cacheKey() == item.prepared->image.cacheKey())
            for (const QImage &scaled : item.scaled)
                keepScaledIcon(image, scaled);
        m_waiting.erase(item.request.path);
        adopted = true;
    }
    if (adopted)
        Q_EMIT arrived();
    fetchNext();
}

void IconLoader::fetchNext()
{
    if (m_fetchPosted || m_onGuiThread.empty())
        return;
    m_fetchPosted = true;
    // One icon of the theme per turn of the event loop: no turn, and so no frame, waits for more than one.
    QTimer::singleShot(0, this, [this] {
        m_fetchPosted = false;
        if (m_onGuiThread.empty())
            return;
        const Request request = std::move(m_onGuiThread.front());
        m_onGuiThread.pop_front();
        const QImage image = m_cache.icon(request.target);
        if (!image.isNull()) {
            ++m_fetched;
            for (const QImage &scaled : iconLoaderScaledCopies(
                     image, m_cache.opticalRect(image, IconCache::opticalKey(request.target)), request.deviceSides))
                keepScaledIcon(image, scaled);
        }
        m_waiting.erase(request.path);
        Q_EMIT arrived();
        fetchNext();
    });
}

void IconLoader::repaintOnArrival(QWidget &widget)
{
    connect(this, &IconLoader::arrived, &widget, qOverload<>(&QWidget::update),
            Qt::ConnectionType(Qt::UniqueConnection | Qt::SingleShotConnection));
}

} // namespace QuorvelDarireri
