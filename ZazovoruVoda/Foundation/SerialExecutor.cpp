#include "ZazovoruVoda/Foundation/SerialExecutor.h"

namespace ZazovoruVoda {

SerialExecutor::SerialExecutor() : m_manual(false)
{
    m_worker = std::thread([this] { workerLoop(); });
}

SerialExecutor::SerialExecutor(ManualStepping) : m_manual(true) {}

SerialExecutor::~SerialExecutor()
{
    cancelAllPending();
    if (m_manual) {
        runUntilIdle();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void SerialExecutor::enqueue(Entry entry)
{
    {
        std::lock_guard lock(m_mutex);
        // A job submitted while the executor is going away still runs (the destructor drains the queue), but it
        // starts cancelled like every other job that had not finished.
        if (m_stopping)
            entry.token.cancel();
        m_queue.push_back(std::move(entry));
    }
    m_wakeUp.notify_one();
}

void SerialExecutor::cancelAllPending()
{
    std::lock_guard lock(m_mutex);
    for (const Entry &entry : m_queue)
        entry.token.cancel();
    if (m_running)
        m_running->cancel();
}

void SerialExecutor::runEntry(Entry &entry)
{
    m_jobThread.store(std::this_thread::get_id());
    // The packaged task catches what the job throws and hands it to the caller's future.
    entry.run();
    m_jobThread.store(std::thread::id{});
    std::lock_guard lock(m_mutex);
    m_running.reset();
}

bool SerialExecutor::runNext()
{
    if (!m_manual)
        return false;
    Entry entry;
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty())
            return false;
        entry = std::move(m_queue.front());
        m_queue.pop_front();
        m_running = entry.token;
    }
    runEntry(entry);
    return true;
}

std::size_t SerialExecutor::runUntilIdle()
{
    std::size_t count = 0;
    while (runNext())
        ++count;
    return count;
}

std::size_t SerialExecutor::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool SerialExecutor::isRunningJob() const
{
    return m_jobThread.load() == std::this_thread::get_id();
}

void SerialExecutor::workerLoop()
{
    while (true) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping and drained
            entry = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = entry.token;
        }
        runEntry(entry);
    }
}

} // namespace ZazovoruVoda
