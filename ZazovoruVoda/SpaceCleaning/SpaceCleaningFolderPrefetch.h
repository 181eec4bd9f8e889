#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// Reads the folders waiting on a scan's walk ahead of it, on threads of its own: the walk's thread then finds the
/// system calls of most listings done and spends its time on what it keeps of them, on another core.
/// The folder pushed last is read first, as the walk takes it first. At most `kAhead` readings wait to be taken or
/// are being made; when a folder pushed later waits too, the reading the walk will reach last is dropped and read
/// again later.
/// A reading handed out may be older than the folder's state when the walk takes it: `SpaceCleaningFolderReading::
/// settle` decides whether it still stands. (Defined beside the reading, in SpaceCleaningFolderReading.cpp.)
class SpaceCleaningFolderPrefetch
{
public:
    /// Readings that may wait to be taken, each holding its folder open.
    static constexpr std::size_t kAhead = 32;
    /// Names one reading ahead keeps at most, whatever its limit: the readings waiting then hold a bounded share of
    /// memory however large the folders. A folder of more names is read by the walk itself.
    static constexpr std::int64_t kAheadNames = 1024;

    /// One folder asked for; the reading is the caller's once `claim` hands it out.
    class Request
    {
    public:
        Request(std::string name, int parentDescriptor, std::shared_ptr<const void> parent,
                const SpaceCleaningFileIdentity &expected, std::int64_t limit, std::uint64_t sequence)
            : m_name(std::move(name)), m_parentDescriptor(parentDescriptor), m_parent(std::move(parent)),
              m_expected(expected), m_limit(limit), m_sequence(sequence)
        {
        }

    private:
        friend class SpaceCleaningFolderPrefetch;
        enum class State { queued, reading, done, claimed };

        /// Opened by its name in the parent, a folder's path is never resolved, so none is kept.
        std::string m_name;
        int m_parentDescriptor;
        /// Keeps the parent's descriptor open until the folder is read.
        std::shared_ptr<const void> m_parent;
        SpaceCleaningFileIdentity m_expected;
        std::int64_t m_limit;
        std::uint64_t m_sequence;
        State m_state = State::queued;
        /// Set with `m_state` becoming `done` (and cleared when it is queued again), so that `claim` may watch it
        /// without the lock.
        std::atomic<bool> m_read = false;
        SpaceCleaningFolderReading m_reading;
    };
    using Ticket = std::shared_ptr<Request>;

    /// Starts `threads` (at least 1) reading threads; as many as the system lets it start, none when it lets none,
    /// and then no folder is read ahead.
    explicit SpaceCleaningFolderPrefetch(int threads);
    /// Stops the threads, cutting short the readings they are in, and waits for them; readings not taken close their
    /// folders with their tickets.
    ~SpaceCleaningFolderPrefetch();
    SpaceCleaningFolderPrefetch(const SpaceCleaningFolderPrefetch &) = delete;
    SpaceCleaningFolderPrefetch &operator=(const SpaceCleaningFolderPrefetch &) = delete;

    /// Asks for the folder `name` of the open folder `parentDescriptor` (kept open by `parent`), which must be the
    /// object `expected` names, with at most `limit` names kept (at least what the walk will ask for then; never more
    /// than `kAheadNames`), as `SpaceCleaningFolderReading::read` reads it without the walk's callbacks. The threads
    /// begin on it at the next `handOut`.
    Ticket request(std::string name, int parentDescriptor, std::shared_ptr<const void> parent,
                   const SpaceCleaningFileIdentity &expected, std::int64_t limit);
    /// Wakes the threads for the folders asked for since the last call, all of a listing's subfolders at once: a
    /// wake per folder cost the walk a system call and a sleeping core's wake-up each, more than a reading saved it.
    /// A folder no thread begins before the walk reaches it is read by the walk.
    void handOut();
    /// The reading of `ticket`, waiting for it while the thread reads it; none when the thread has not begun it, and
    /// then it never will: the caller reads the folder itself. Each ticket is claimed at most once, and by one
    /// thread only: while it waits, the caller reads the folders asked for last itself, as the threads would.
    SpaceCleaningFolderReading *claim(const Ticket &ticket);

private:
    void run();
    /// Reads the request asked for last, with `lock` held on entry and on return and released while reading.
    void readNext(std::unique_lock<std::mutex> &lock, std::vector<char> &buffer);
    /// Another reading may begin without more than `kAhead` readings, done or being made, holding their folders.
    bool hasRoom() const { return m_done.size() + m_reading < kAhead; }
    /// Readings taken between two wakes of the threads: they wake once a quarter of the room is free, and then read
    /// until it is full again.
    static constexpr std::size_t kWakeStep = kAhead / 4;
    /// How long `claim` watches for a reading in progress before it reads ahead itself or sleeps.
    static constexpr std::chrono::microseconds kWatch{200};

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    /// Queued requests in the order they were made; the last is read first.
    std::vector<Ticket> m_queued;
    /// Readings done and not yet taken, by sequence.
    std::map<std::uint64_t, Ticket> m_done;
    std::uint64_t m_nextSequence = 0;
    /// Readings being made, by the threads or by `claim`.
    std::size_t m_reading = 0;
    bool m_stopped = false;
    /// Asked after each name a thread reads: a reading in progress stops with the prefetch, not at its folder's end.
    std::atomic<bool> m_stopping = false;
    const std::function<bool()> m_isStopping = [this] { return m_stopping.load(std::memory_order_relaxed); };
    /// The getdents64 buffer of the readings `claim` makes while it waits.
    std::vector<char> m_claimBuffer;
    std::vector<std::thread> m_threads;
};

} // namespace ZazovoruVoda
