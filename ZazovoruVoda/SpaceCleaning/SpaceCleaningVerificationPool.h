#pragma once

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ZazovoruVoda {

/// Runs the identity re-checks of a scan's pending objects on a few threads, ahead of the scan's own thread, which
/// takes the results one by one in the list's order and judges each object itself. The re-checks are status and
/// open calls, most of a verification's time; judging stays on one thread, so results keep their order.
///
/// The threads run at most `kWindow` objects ahead of the taker, so an object is checked shortly before it is
/// judged and a change made while the scan runs still reaches the objects checked after it.
class SpaceCleaningVerificationPool
{
public:
    using Item = const SpaceCleaningScanWorker::PendingCandidate *;

    /// How far the checking threads may run ahead of the taker.
    static constexpr std::size_t kWindow = 512;

    /// One thread per core the process may run on, at most 8.
    static int defaultThreadCount();

    /// Run by a checking thread after it checked items [first, last) and before their checks are handed out, so
    /// whatever it prepares for those items happens before the taker reads their checks.
    using Preparation = std::function<void(std::size_t first, std::size_t last)>;

    /// Starts `threads` (at least 1) checking `items`, which must outlive the pool.
    SpaceCleaningVerificationPool(const std::vector<Item> &items, int threads, Preparation prepare = {});
    /// Stops the threads and waits for them.
    ~SpaceCleaningVerificationPool();
    SpaceCleaningVerificationPool(const SpaceCleaningVerificationPool &) = delete;
    SpaceCleaningVerificationPool &operator=(const SpaceCleaningVerificationPool &) = delete;

    /// The check of item `index`; items must be taken in order 0, 1, 2, ... Waits for it, asking `isCancelled`
    /// (on this thread) every 10 ms meanwhile; none once cancelled, and the threads stop.
    std::optional<SpaceCleaningScanWorker::ItemCheck> take(std::size_t index, const std::function<bool()> &isCancelled);

private:
    void run();
    void stop();

    const std::vector<Item> &m_items;
    std::mutex m_mutex;
    /// The taker waits here for its item.
    std::condition_variable m_ready;
    /// Checking threads wait here for room in the window.
    std::condition_variable m_room;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    int m_waitingThreads = 0;
    bool m_takerWaiting = false;
    std::vector<std::optional<SpaceCleaningScanWorker::ItemCheck>> m_slots;
    /// Whether each slot holds its check, set with the slot (under the lock) and watched by the taker without it.
    std::unique_ptr<std::atomic<bool>[]> m_filled;
    Preparation m_prepare;
    std::atomic<bool> m_stopped{false};
    std::vector<std::thread> m_threads;
};

} // namespace ZazovoruVoda
