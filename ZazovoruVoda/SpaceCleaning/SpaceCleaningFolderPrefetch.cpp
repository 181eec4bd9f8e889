#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderPrefetch.h"

#include <algorithm>

namespace ZazovoruVoda {

SpaceCleaningFolderPrefetch::SpaceCleaningFolderPrefetch(int threads)
{
    const int count = std::max(threads, 1);
    m_threads.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        m_threads.emplace_back([this] { run(); });
}

SpaceCleaningFolderPrefetch::~SpaceCleaningFolderPrefetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_work.notify_all();
    for (auto &thread : m_threads)
        thread.join();
}

SpaceCleaningFolderPrefetch::Ticket SpaceCleaningFolderPrefetch::request(std::string path, std::string name,
                                                                         int parentDescriptor,
                                                                         std::shared_ptr<const void> parent,
                                                                         const SpaceCleaningFileIdentity &expected,
                                                                         std::int64_t limit)
{
    Ticket ticket;
    {
        std::lock_guard lock(m_mutex);
        ticket = std::make_shared<Request>(std::move(path), std::move(name), parentDescriptor, std::move(parent),
                                           expected, limit, m_nextSequence++);
        m_queued.push_back(ticket);
    }
    m_work.notify_one();
    return ticket;
}

SpaceCleaningFolderReading *SpaceCleaningFolderPrefetch::claim(const Ticket &ticket)
{
    std::unique_lock lock(m_mutex);
    Request &request = *ticket;
    if (request.m_state == Request::State::queued) {
        request.m_state = Request::State::claimed;
        request.m_parent.reset();
        const auto found = std::lower_bound(
            m_queued.begin(), m_queued.end(), request.m_sequence,
            [](const Ticket &queued, std::uint64_t sequence) { return queued->m_sequence < sequence; });
        if (found != m_queued.end() && found->get() == &request)
            m_queued.erase(found);
        return nullptr;
    }
    m_finished.wait(lock, [&] { return request.m_state != Request::State::reading; });
    if (request.m_state != Request::State::done)
        return nullptr;
    request.m_state = Request::State::claimed;
    request.m_parent.reset();
    m_done.erase(request.m_sequence);
    lock.unlock();
    // Room for one more reading ahead.
    m_work.notify_one();
    return &request.m_reading;
}

void SpaceCleaningFolderPrefetch::run()
{
    std::vector<char> buffer;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_work.wait(lock, [&] {
            return m_stopped || (!m_queued.empty() &&
                                 (m_done.size() < kAhead || m_queued.back()->m_sequence > m_done.begin()->first));
        });
        if (m_stopped)
            return;
        if (m_done.size() >= kAhead) {
            // The oldest reading waiting is the one the walk reaches last: it gives way to a folder pushed since,
            // and waits in the queue to be read again.
            Ticket evicted = std::move(m_done.begin()->second);
            m_done.erase(m_done.begin());
            evicted->m_reading.closeFolder();
            evicted->m_reading.names.clear();
            evicted->m_state = Request::State::queued;
            const auto at = std::lower_bound(
                m_queued.begin(), m_queued.end(), evicted->m_sequence,
                [](const Ticket &queued, std::uint64_t sequence) { return queued->m_sequence < sequence; });
            m_queued.insert(at, std::move(evicted));
        }
        Ticket ticket = std::move(m_queued.back());
        m_queued.pop_back();
        Request &request = *ticket;
        request.m_state = Request::State::reading;
        lock.unlock();
        request.m_reading.read(request.m_path, request.m_name, request.m_parentDescriptor, &request.m_expected,
                               request.m_limit, buffer, nullptr, nullptr);
        lock.lock();
        request.m_state = Request::State::done;
        m_done.emplace(request.m_sequence, std::move(ticket));
        m_finished.notify_all();
    }
}

} // namespace ZazovoruVoda
