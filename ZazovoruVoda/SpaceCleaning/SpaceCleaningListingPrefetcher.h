#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZazovoruVoda {

/// Reads the folders waiting on a scan walk's stack on a thread of its own, ahead of the walk, so the walk's thread
/// spends its time judging entries while the listings' system calls (an open, a status read per name, a check
/// afterwards) run on another core. Mirrors the stack: the walk reports every folder it pushes and takes the
/// reading of every folder it pops, in the same order. The thread reads the folder pushed last first, the one the
/// walk pops next, and only among the next few the walk pops, so the readings held stay few and recent.
///
/// A folder the thread has not started is read by the walk itself; one it is reading is waited for.
class SpaceCleaningListingPrefetcher
{
public:
    /// Only the folders the walk pops next, this many, are read ahead.
    static constexpr std::size_t kFoldersAhead = 16;
    /// Readings not yet taken are held for at most this many folders (each holds its folder open), or names.
    static constexpr std::size_t kHeldReadings = 256;
    static constexpr std::size_t kNamesAhead = 16384;

    /// Keeps at most `limit` names of a folder; folders deeper than `maximumDepth` are never expanded, so never read.
    SpaceCleaningListingPrefetcher(std::int64_t limit, std::int64_t maximumDepth);
    /// Stops the thread and waits for it; readings not taken are closed.
    ~SpaceCleaningListingPrefetcher();
    SpaceCleaningListingPrefetcher(const SpaceCleaningListingPrefetcher &) = delete;
    SpaceCleaningListingPrefetcher &operator=(const SpaceCleaningListingPrefetcher &) = delete;

    /// The walk pushed `entry` on its stack.
    void pushed(const SpaceCleaningScanWorker::StackEntry &entry);
    /// The walk popped the entry it pushed last and has not popped yet: its reading, or none when the walk should
    /// read the folder itself.
    std::unique_ptr<SpaceCleaningFolderReading> take();

private:
    struct Job
    {
        enum class State { waiting, reading, done };
        SpaceCleaningScanWorker::StackEntry entry;
        State state = State::waiting;
        std::unique_ptr<SpaceCleaningFolderReading> reading;
    };

    void run();
    bool hasRoom() const { return m_doneJobs < kHeldReadings && m_doneNames < kNamesAhead; }
    /// The newest waiting job worth reading among the next `kFoldersAhead` the walk pops; null when none. A reading
    /// further down would be held while the walk goes through everything pushed above it.
    std::shared_ptr<Job> nextJob() const;

    const std::int64_t m_limit;
    const std::int64_t m_maximumDepth;
    std::mutex m_mutex;
    /// The thread waits here for work or room.
    std::condition_variable m_work;
    /// The walk waits here for a folder being read.
    std::condition_variable m_done;
    /// One job per entry on the walk's stack, in stack order.
    std::vector<std::shared_ptr<Job>> m_jobs;
    std::size_t m_doneJobs = 0;
    std::size_t m_doneNames = 0;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace ZazovoruVoda
