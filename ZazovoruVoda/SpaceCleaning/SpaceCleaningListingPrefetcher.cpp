#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningListingPrefetcher.h"

#include <algorithm>

namespace ZazovoruVoda {

SpaceCleaningListingPrefetcher::SpaceCleaningListingPrefetcher(std::int64_t limit, std::int64_t maximumDepth)
    : m_limit(limit), m_maximumDepth(maximumDepth), m_thread([this] { run(); })
{
}

SpaceCleaningListingPrefetcher::~SpaceCleaningListingPrefetcher()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_work.notify_all();
    m_thread.join();
}

void SpaceCleaningListingPrefetcher::pushed(const SpaceCleaningScanWorker::StackEntry &entry)
{
    auto job = std::make_shared<Job>();
    job->entry = entry;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_work.notify_one();
}

std::unique_ptr<SpaceCleaningFolderReading> SpaceCleaningListingPrefetcher::take()
{
    std::unique_lock lock(m_mutex);
    if (m_jobs.empty())
        return nullptr;
    const std::shared_ptr<Job> job = std::move(m_jobs.back());
    m_jobs.pop_back();
    if (job->state == Job::State::waiting)
        return nullptr;
    m_done.wait(lock, [&] { return job->state == Job::State::done; });
    m_doneJobs -= 1;
    m_doneNames -= job->reading->names.size();
    lock.unlock();
    m_work.notify_one();
    return std::move(job->reading);
}

std::shared_ptr<SpaceCleaningListingPrefetcher::Job> SpaceCleaningListingPrefetcher::nextJob() const
{
    const std::size_t window = std::min(m_jobs.size(), kFoldersAhead);
    for (auto job = m_jobs.rbegin(); job != m_jobs.rbegin() + static_cast<std::ptrdiff_t>(window); ++job)
        if ((*job)->state == Job::State::waiting && (*job)->entry.depth <= m_maximumDepth)
            return *job;
    return nullptr;
}

void SpaceCleaningListingPrefetcher::run()
{
    std::vector<char> buffer;
    std::unique_lock lock(m_mutex);
    while (true) {
        std::shared_ptr<Job> job;
        m_work.wait(lock, [&] { return m_stopped || (hasRoom() && (job = nextJob()) != nullptr); });
        if (m_stopped)
            return;
        job->state = Job::State::reading;
        lock.unlock();
        auto reading = std::make_unique<SpaceCleaningFolderReading>();
        const auto &entry = job->entry;
        const SpaceCleaningScanWorker::HeldFolder *parent = entry.parent.get();
        reading->read(entry.directory.path(), parent ? entry.directory.lastPathComponent() : std::string(),
                      parent ? parent->descriptor() : -1,
                      parent && !entry.ancestors.empty() ? &entry.ancestors.back().identity : nullptr, m_limit, buffer,
                      nullptr, nullptr);
        lock.lock();
        m_doneJobs += 1;
        m_doneNames += reading->names.size();
        job->reading = std::move(reading);
        job->state = Job::State::done;
        m_done.notify_all();
    }
}

} // namespace ZazovoruVoda
