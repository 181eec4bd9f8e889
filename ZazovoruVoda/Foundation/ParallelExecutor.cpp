#include "ZazovoruVoda/Foundation/ParallelExecutor.h"

#include <algorithm>

namespace ZazovoruVoda {

ParallelExecutor::ParallelExecutor(std::size_t maximumWorkers, std::chrono::milliseconds idleExpiry)
    : m_manual(false), m_maximumWorkers(std::max<std::size_t>(1, maximumWorkers)), m_idleExpiry(idleExpiry)
{
}

ParallelExecutor::ParallelExecutor(ManualStepping)
    : m_manual(true), m_maximumWorkers(1), m_idleExpiry(std::chrono::milliseconds(0))
{
}

ParallelExecutor::~ParallelExecutor()
{
    cancelAllPending();
    if (m_manual) {
        runUntilIdle();
        return;
    }
    std::map<std::thread::id, std::thread> workers;
    std::vector<std::thread> exited;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    // Workers drain the queue before they end; none is added once stopping is set.
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
        exited.swap(m_exited);
    }
    for (auto &[id, worker] : workers)
        if (worker.joinable())
            worker.join();
    for (std::thread &worker : exited)
        if (worker.joinable())
            worker.join();
    // A worker that expired while the others were joined moved itself to the exited list.
    std::lock_guard lock(m_mutex);
    for (std::thread &worker : m_exited)
        if (worker.joinable())
            worker.join();
}

void ParallelExecutor::joinExited(std::unique_lock<std::mutex> &lock)
{
    if (m_exited.empty())
        return;
    std::vector<std::thread> exited;
    exited.swap(m_exited);
    lock.unlock();
    for (std::thread &worker : exited)
        if (worker.joinable())
            worker.join();
    lock.lock();
}

void ParallelExecutor::enqueue(Entry entry)
{
    std::unique_lock lock(m_mutex);
    joinExited(lock);
    // A job submitted while the executor is going away still runs (the destructor drains the queue), but it
    // starts cancelled like every other job that had not finished.
    if (m_stopping)
        entry.token.cancel();
    m_queue.push_back(std::move(entry));
    if (m_manual)
        return;
    if (m_idleWorkers >= m_queue.size()) {
        m_wakeUp.notify_one();
        return;
    }
    if (m_workers.size() < m_maximumWorkers && !m_stopping) {
        // Inserted under the lock the new worker takes first, so it always finds itself in the map.
        std::thread worker([this] { workerLoop(); });
        const std::thread::id id = worker.get_id();
        m_workers.emplace(id, std::move(worker));
        return;
    }
    m_wakeUp.notify_one();
}

void ParallelExecutor::cancelAllPending()
{
    std::lock_guard lock(m_mutex);
    for (const Entry &entry : m_queue)
        entry.token.cancel();
    for (const auto &[serial, token] : m_running)
        token.cancel();
}

void ParallelExecutor::runEntry(Entry &entry, std::uint64_t serial)
{
    // The packaged task catches what the job throws and hands it to the caller's future.
    entry.run();
    entry = Entry{};
    std::lock_guard lock(m_mutex);
    m_running.erase(serial);
}

void ParallelExecutor::noteFinished()
{
    std::lock_guard lock(m_mutex);
    ++m_finished;
}

bool ParallelExecutor::runNext()
{
    if (!m_manual)
        return false;
    Entry entry;
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        entry = std::move(m_queue.front());
        m_queue.pop_front();
        serial = m_nextSerial++;
        m_running.emplace(serial, entry.token);
    }
    runEntry(entry, serial);
    return true;
}

std::size_t ParallelExecutor::runUntilIdle()
{
    std::size_t count = 0;
    while (runNext())
        ++count;
    return count;
}

std::size_t ParallelExecutor::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::size_t ParallelExecutor::finishedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void ParallelExecutor::workerLoop()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_idleWorkers;
        const bool woken = m_wakeUp.wait_for(lock, m_idleExpiry, [this] { return m_stopping || !m_queue.empty(); });
        --m_idleWorkers;
        if (m_queue.empty()) {
            if (m_stopping)
                return; // drained; the destructor joins this worker
            if (!woken) {
                // Idle too long: this worker ends and hands its thread to whoever joins next.
                const auto self = m_workers.find(std::this_thread::get_id());
                if (self != m_workers.end()) {
                    m_exited.push_back(std::move(self->second));
                    m_workers.erase(self);
                }
                return;
            }
            continue;
        }
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        const std::uint64_t serial = m_nextSerial++;
        m_running.emplace(serial, entry.token);
        lock.unlock();
        runEntry(entry, serial);
        lock.lock();
    }
}

} // namespace ZazovoruVoda
