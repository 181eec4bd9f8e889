#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/Device/DeviceProcessProjection.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessPresentation;
using ZazovoruVoda::DeviceProcessProjection;

DeviceProcessPresentationKey::DeviceProcessPresentationKey(const std::vector<DeviceProcess> &processes, bool grouped,
                                                           ZazovoruVoda::DeviceProcessFilter filter, std::string query,
                                                           ZazovoruVoda::DeviceProcessSort sort, bool ascending)
    : processCount(static_cast<int>(processes.size())), grouped(grouped), filter(filter), query(std::move(query)),
      sort(sort), ascending(ascending)
{
    if (!processes.empty())
        sampledAt = processes.front().sampledAt;
}

bool DeviceProcessPresentationKey::hasSameOptions(const DeviceProcessPresentationKey &other) const
{
    return grouped == other.grouped && filter == other.filter && query == other.query && sort == other.sort &&
           ascending == other.ascending;
}

/// Projects readings one at a time on an executor of its own, in the order they were asked for. It keeps the
/// grouping of the last reading, so a change of filter, query, sort or direction between two readings only filters
/// and sorts again.
class DeviceProcessPresentationModel::Worker
{
public:
    struct Job
    {
        std::uint64_t request;
        std::shared_ptr<const std::vector<DeviceProcess>> processes;
        DeviceProcessPresentationKey key;
        std::vector<std::string> previousOrder;
        std::stop_token stop;
    };
    using Reply = std::function<void(std::uint64_t, std::shared_ptr<const DeviceProcessPresentation>,
                                     const DeviceProcessPresentationKey &)>;

    explicit Worker(Reply reply) : m_reply(std::move(reply)), m_executor(ModelWork::newExecutor()) {}

    void enqueue(Job job)
    {
        m_executor->submit([this, job = std::move(job)](const ZazovoruVoda::CancellationToken &) {
            m_reply(job.request, project(job), job.key);
        });
    }

private:
    // The result is allocated here, off the interface thread, which then only takes it over.
    std::shared_ptr<const DeviceProcessPresentation> project(const Job &job)
    {
        if (job.stop.stop_requested())
            return nullptr;
        const bool cached = m_projection && m_grouped == job.key.grouped && m_processes &&
                            (m_processes == job.processes || *m_processes == *job.processes);
        if (!cached) {
            m_projection.emplace(*job.processes, job.key.grouped);
            m_processes = job.processes;
            m_grouped = job.key.grouped;
        }
        if (job.stop.stop_requested())
            return nullptr;
        return std::make_shared<const DeviceProcessPresentation>(m_projection->presentation(
            job.key.filter, job.key.query, job.key.sort, job.key.ascending, job.previousOrder));
    }

    Reply m_reply;
    // Touched only by the executor's jobs.
    std::shared_ptr<const std::vector<DeviceProcess>> m_processes;
    bool m_grouped = true;
    std::optional<DeviceProcessProjection> m_projection;
    // Last, so that its queue has run out and its thread ended before the members its jobs use go.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_executor;
};

DeviceProcessPresentationModel::DeviceProcessPresentationModel(QObject *parent) : QObject(parent)
{
    auto empty = std::make_shared<DeviceProcessPresentation>();
    empty->grouped = true;
    m_snapshot = std::move(empty);
    // The reply runs on the worker thread and queues the acceptance on the model's thread. The worker is joined in
    // the destructor before the model goes, so the queued call never outlives the object it is bound to.
    m_worker = std::make_unique<Worker>([this](std::uint64_t request,
                                               std::shared_ptr<const DeviceProcessPresentation> result,
                                               const DeviceProcessPresentationKey &key) {
        QMetaObject::invokeMethod(
            this,
            [this, request, result = std::move(result), key]() mutable { finished(request, std::move(result), key); },
            Qt::QueuedConnection);
    });
}

DeviceProcessPresentationModel::~DeviceProcessPresentationModel()
{
    m_task.request_stop();
    m_worker.reset();
}

void DeviceProcessPresentationModel::update(std::vector<DeviceProcess> processes, bool grouped,
                                            ZazovoruVoda::DeviceProcessFilter filter, std::string query,
                                            ZazovoruVoda::DeviceProcessSort sort, bool ascending, bool resetOrder)
{
    update(std::make_shared<const std::vector<DeviceProcess>>(std::move(processes)), grouped, filter, std::move(query),
           sort, ascending, resetOrder);
}

void DeviceProcessPresentationModel::update(std::shared_ptr<const std::vector<DeviceProcess>> processes, bool grouped,
                                            ZazovoruVoda::DeviceProcessFilter filter, std::string query,
                                            ZazovoruVoda::DeviceProcessSort sort, bool ascending, bool resetOrder)
{
    if (!processes)
        processes = std::make_shared<const std::vector<DeviceProcess>>();
    DeviceProcessPresentationKey key(*processes, grouped, filter, std::move(query), sort, ascending);
    if (resetOrder || !m_displayedKey || !key.hasSameOptions(*m_displayedKey))
        m_needsOrderReset = true;
    std::vector<std::string> previousOrder;
    if (!m_needsOrderReset) {
        previousOrder.reserve(m_snapshot->rows.size());
        for (const auto &row : m_snapshot->rows)
            previousOrder.push_back(row.id);
    }
    ++m_requestID;
    m_task.request_stop();
    m_task = std::stop_source();
    m_worker->enqueue(
        Worker::Job{m_requestID, std::move(processes), std::move(key), std::move(previousOrder), m_task.get_token()});
}

void DeviceProcessPresentationModel::finished(std::uint64_t request,
                                              std::shared_ptr<const DeviceProcessPresentation> result,
                                              const DeviceProcessPresentationKey &key)
{
    m_finishedID = std::max(m_finishedID, request);
    if (result && request == m_requestID && !m_task.stop_requested()) {
        m_displayedKey = key;
        m_needsOrderReset = false;
        m_snapshot = std::move(result);
        Q_EMIT snapshotChanged();
    }
    // Requests end in the order they were made, so every waiter up to this one is done.
    std::vector<Waiter> ready;
    const auto split = std::stable_partition(m_waiters.begin(), m_waiters.end(),
                                             [this](const Waiter &waiter) { return waiter.request > m_finishedID; });
    std::move(split, m_waiters.end(), std::back_inserter(ready));
    m_waiters.erase(split, m_waiters.end());
    for (Waiter &waiter : ready)
        waiter.done();
}

void DeviceProcessPresentationModel::whenIdle(std::function<void()> done)
{
    if (m_finishedID >= m_requestID) {
        done();
        return;
    }
    m_waiters.push_back(Waiter{m_requestID, std::move(done)});
}

bool DeviceProcessPresentationModel::waitUntilIdle(std::chrono::milliseconds timeout)
{
    auto idle = std::make_shared<bool>(false);
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    whenIdle([idle, guard] {
        *idle = true;
        if (guard)
            guard->quit();
    });
    if (*idle)
        return true;
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return *idle;
}

} // namespace QuorvelDarireri
