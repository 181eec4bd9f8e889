#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <memory>
#include <set>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

/// Brings in the icons the tiles ask for while they paint, so that no frame waits for an icon file: while a loader
/// is attached to its cache, a draw that finds no current icon draws the kind's placeholder and asks here, and the
/// tile paints again on `arrived`. The requests of one turn of the event loop go to the work's thread together once
/// that turn is over (the frame is not shared with a decode); what only the icon theme gives is fetched on the GUI
/// thread, one per later turn. Attaches itself to the cache for as long as it lives. GUI thread only.
class IconLoader final : public QObject
{
    Q_OBJECT

public:
    /// `executor` none: a worker thread of the loader's own.
    explicit IconLoader(IconCache &cache, std::shared_ptr<ZazovoruVoda::SerialExecutor> executor = nullptr,
                        QObject *parent = nullptr);
    ~IconLoader() override;

    /// Asks for the icon of `target`, which resolves to `path`, with a scaled copy for an optically fitted square of
    /// `deviceSide` device pixels (none for 0); a path already asked for and not yet in is asked once.
    void request(const ZazovoruVoda::LaunchTarget &target, const QString &path, double deviceSide);

    /// True while an icon asked for is not in the cache yet.
    bool busy() const { return !m_waiting.empty(); }
    /// Icons made on the work's thread and on the GUI thread since the loader was made (for tests and benches).
    std::size_t preparedCount() const { return m_prepared; }
    std::size_t fetchedCount() const { return m_fetched; }

    /// Paints `widget` again once when the next icons are in: for a view that drew a placeholder in their place.
    void repaintOnArrival(QWidget &widget);

Q_SIGNALS:
    /// Icons asked for are in the cache now (or known to have none).
    void arrived();

private:
    struct Request
    {
        ZazovoruVoda::LaunchTarget target;
        QString path;
        std::vector<double> deviceSides;
    };
    struct Ready
    {
        Request request;
        std::optional<IconCache::Prepared> prepared;
        std::vector<QImage> scaled;
    };

    /// Icons read on the work's thread for one answer at most.
    static constexpr std::size_t kRequestsPerAnswer = 8;

    void sendQueued();
    void send(std::vector<Request> requests, const IconCache::IconPreparer &preparer);
    void adopt(std::vector<Ready> ready);
    void fetchNext();

    IconCache &m_cache;
    ModelWork m_work;
    ModelWork::Generation m_generation = 0;
    std::set<QString> m_waiting;
    std::vector<Request> m_queued;
    std::deque<Request> m_onGuiThread;
    bool m_sendPosted = false;
    bool m_fetchPosted = false;
    std::size_t m_prepared = 0;
    std::size_t m_fetched = 0;
};

} // namespace QuorvelDarireri
