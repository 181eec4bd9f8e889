#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The cores this process may run on (its affinity mask, not the machine's cores), at least 1: confined to fewer,
/// more threads than that only take turns on them and wake each other.
int availableCores();

/// Runs numbered jobs on a few threads while one taking thread takes their results by number. Jobs are handed out
/// in batches in the order they were added (a batch is one call of the work, so whatever its jobs share is done once
/// and the lock is taken once per batch, not per job); each batch's results are kept apart until taken, so the
/// threads share nothing but the counter of the next batch.
///
/// - With a window, the threads run at most that many jobs ahead of the first one not yet taken, so at most that
///   many results wait; jobs are then taken in order. Without one, any added job may be taken at any time.
/// - With no thread, or while the job asked for is not there and the taker may help, the taker runs batches no
///   thread has begun itself: on one core a thread only takes turns with the taker.
/// - What the work throws for a batch is thrown to whoever takes a job of that batch; the other batches go on.
/// - `cancel` (or the destructor) stops handing out batches and asks the running ones to stop through the token
///   they are given; jobs not done then give no result.
///
/// Only the thread that made the pool adds and takes; any thread may cancel it. The work runs on the pool's threads
/// and on the taker's.
/// `Result` is default-constructible (each batch's results are made before its work fills them) and movable.
template <class Result> class OrderedWorkPool
{
public:
    /// Fills `results[0 .. last - first)` with the results of jobs [first, last); `stop` is asked to stop early.
    using Work = std::function<void(std::size_t first, std::size_t last, Result *results, const std::stop_token &stop)>;

    struct Shape
    {
        /// Threads started at most (none: the taker runs every batch); never more than there are batches.
        int threads = 0;
        /// Jobs handed out at a time, at least 1.
        std::size_t batch = 1;
        /// How far the threads may run ahead of the taker, in jobs; 0 for no bound.
        std::size_t window = 0;
        /// While the job it asks for is not there, the taker runs batches no thread has begun itself.
        bool takerHelps = true;
    };

    OrderedWorkPool(Shape shape, Work work) : m_shape(normalised(shape)), m_work(std::move(work))
    {
        if (m_shape.window > 0)
            m_ring = std::make_unique<Slot[]>(m_shape.window);
    }
    /// Cancels what is left and waits for the threads.
    ~OrderedWorkPool()
    {
        cancel();
        for (auto &thread : m_threads)
            thread.join();
    }
    OrderedWorkPool(const OrderedWorkPool &) = delete;
    OrderedWorkPool &operator=(const OrderedWorkPool &) = delete;

    /// Adds jobs [jobs(), jobs() + count), handed out after those added before; starts threads as they find work.
    void add(std::size_t count)
    {
        if (count == 0)
            return;
        std::size_t wanted = 0;
        {
            std::lock_guard lock(m_mutex);
            const std::size_t jobs = m_jobs.load(std::memory_order_relaxed) + count;
            // One by one: a slot holds an atomic, so it never moves, and a deque never moves what it holds.
            while (!m_ring && m_all.size() < jobs)
                m_all.emplace_back();
            m_jobs.store(jobs, std::memory_order_relaxed);
            const std::size_t batches = (jobs + m_shape.batch - 1) / m_shape.batch;
            wanted = std::min(static_cast<std::size_t>(m_shape.threads), batches);
            m_room.notify_all();
        }
        while (m_threads.size() < wanted)
            m_threads.emplace_back([this] { run(); });
    }

    std::size_t jobs() const { return m_jobs.load(std::memory_order_relaxed); }
    /// Threads started so far.
    std::size_t threads() const { return m_threads.size(); }

    /// The result of job `index` (added before) once it is there, waiting at most `timeout`; none when it is not there
    /// by then or the pool was cancelled (see `cancelled`). Throws what the work threw for the job's batch.
    std::optional<Result> tryTake(std::size_t index, std::chrono::steady_clock::duration timeout)
    {
        Slot &slot = slotOf(index);
        // A result already there is taken without the lock: the taker takes one for every job, and the threads
        // take the lock for every batch they claim and fill.
        if (!holds(slot, index) && !waitUntilHeld(slot, index, std::chrono::steady_clock::now() + timeout))
            return std::nullopt;
        std::optional<Result> result = std::move(slot.result);
        std::exception_ptr failure = std::move(slot.failure);
        slot.result.reset();
        slot.failure = nullptr;
        slot.state.store(kEmpty, std::memory_order_relaxed);
        if (m_ring) {
            m_taken.store(index + 1, std::memory_order_release);
            // The waiting threads wake once a quarter of the window is free and then run until it is full again:
            // a wake for every batch taken cost the taker a system call per batch, more than the batch's own work.
            const std::size_t step = std::max<std::size_t>(1, m_shape.window / 4);
            if ((index + 1) % step == 0 || index + 1 == m_jobs.load(std::memory_order_relaxed)) {
                std::lock_guard lock(m_mutex);
                if (m_idle > 0)
                    m_room.notify_all();
            }
        }
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }

    /// `tryTake` until the result is there, asking `isCancelled` (on this thread) every `poll`; none once cancelled,
    /// and then the pool is cancelled.
    std::optional<Result> take(std::size_t index, const std::function<bool()> &isCancelled = {},
                               std::chrono::milliseconds poll = std::chrono::milliseconds(10))
    {
        while (true) {
            if (auto result = tryTake(index, poll))
                return result;
            if (cancelled())
                return std::nullopt;
            if (isCancelled && isCancelled()) {
                cancel();
                return std::nullopt;
            }
        }
    }

    /// Stops handing out batches, asks those running to stop and wakes the taker; from any thread.
    void cancel()
    {
        m_stop.request_stop();
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_room.notify_all();
        m_ready.notify_all();
    }
    bool cancelled() const
    {
        std::lock_guard lock(m_mutex);
        return m_stopped;
    }
    /// The token the work is given, for work that is to stop with the pool.
    std::stop_token stopToken() const { return m_stop.get_token(); }

private:
    enum : int { kEmpty = 0, kDone = 1 };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    static constexpr std::chrono::microseconds kWatch{200};

    struct Slot
    {
        std::atomic<int> state{kEmpty};
        /// The job whose result the slot holds: in a ring, a job asked for beyond the window shares its slot with
        /// a job inside it.
        std::size_t job = 0;
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    static Shape normalised(Shape shape)
    {
        shape.threads = std::max(0, shape.threads);
        shape.batch = std::max<std::size_t>(1, shape.batch);
        return shape;
    }

    Slot &slotOf(std::size_t index) { return m_ring ? m_ring[index % m_shape.window] : m_all[index]; }
    static bool holds(const Slot &slot, std::size_t index)
    {
        return slot.state.load(std::memory_order_acquire) == kDone && slot.job == index;
    }

    /// With the lock held.
    bool claimable() const
    {
        return !m_stopped && m_next < m_jobs.load(std::memory_order_relaxed) &&
               (!m_ring || m_next < m_taken.load(std::memory_order_acquire) + m_shape.window);
    }
    /// With the lock held and `claimable`.
    std::pair<std::size_t, std::size_t> claim()
    {
        const std::size_t first = m_next;
        std::size_t last = std::min(first + m_shape.batch, m_jobs.load(std::memory_order_relaxed));
        if (m_ring)
            last = std::min(last, m_taken.load(std::memory_order_acquire) + m_shape.window);
        m_next = last;
        return {first, last};
    }

    /// Waits until `slot` holds job `index` (true) or the deadline passes or the pool is cancelled (false); runs
    /// batches no thread has begun itself where it may.
    bool waitUntilHeld(Slot &slot, std::size_t index, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        while (!holds(slot, index)) {
            if (m_stopped)
                return false;
            // While its job is not there, the taker runs batches no thread has begun rather than sleep: a sleeping
            // taker is woken for every batch it waits for, and on a busy machine each wake costs more than a batch.
            if ((m_threads.empty() || m_shape.takerHelps) && claimable()) {
                const auto [first, last] = claim();
                lock.unlock();
                runBatch(first, last, m_takerResults);
                lock.lock();
                continue;
            }
            // A job is mostly a few system calls from done: the taker watches for it a little while first. Put to
            // sleep, it waits for the wake of a sleeping core, on a virtual machine longer than the job.
            if (index < m_next) {
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kWatch;
                for (int turn = 1; !holds(slot, index); ++turn)
                    if (turn % 64 == 0 && std::chrono::steady_clock::now() >= until)
                        break;
                lock.lock();
                if (holds(slot, index))
                    break;
            } else {
                m_room.notify_one();
            }
            m_awaited = index;
            const bool ready = m_ready.wait_until(lock, deadline, [&] { return m_stopped || holds(slot, index); });
            m_awaited = kNone;
            if (!ready)
                return false;
        }
        return true;
    }

    /// Runs jobs [first, last) into their slots, without the lock. A batch claimed before the pool was cancelled but
    /// not begun by then never begins: its jobs give no result, as those never claimed.
    void runBatch(std::size_t first, std::size_t last, std::vector<Result> &results)
    {
        if (m_stop.stop_requested())
            return;
        results.clear();
        results.resize(last - first);
        std::exception_ptr failure;
        try {
            m_work(first, last, results.data(), m_stop.get_token());
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(m_mutex);
        for (std::size_t index = first; index < last; ++index) {
            Slot &slot = slotOf(index);
            slot.job = index;
            if (failure)
                slot.failure = failure;
            else
                slot.result.emplace(std::move(results[index - first]));
            slot.state.store(kDone, std::memory_order_release);
        }
        // Only the job the taker waits for wakes it: a wake for every batch costs it two switches of threads.
        if (m_awaited != kNone && m_awaited >= first && m_awaited < last)
            m_ready.notify_one();
    }

    void run()
    {
        std::vector<Result> results;
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_idle;
            m_room.wait(lock, [&] { return m_stopped || claimable(); });
            --m_idle;
            if (m_stopped)
                return;
            const auto [first, last] = claim();
            lock.unlock();
            runBatch(first, last, results);
            lock.lock();
        }
    }

    const Shape m_shape;
    const Work m_work;
    mutable std::mutex m_mutex;
    /// The taker waits here for its job.
    std::condition_variable m_ready;
    /// Threads wait here for a batch to claim.
    std::condition_variable m_room;
    /// Jobs added; written with the lock held, read by the taker without it.
    std::atomic<std::size_t> m_jobs{0};
    /// The first job not handed out.
    std::size_t m_next = 0;
    /// With a window: the jobs before this one are taken. Written by the taker without the lock, after it moved
    /// the results out, so a thread that sees it may fill their slots again.
    std::atomic<std::size_t> m_taken{0};
    std::size_t m_awaited = kNone;
    int m_idle = 0;
    bool m_stopped = false;
    std::stop_source m_stop;
    /// The slots: a ring of the window's size, or one per job added.
    std::unique_ptr<Slot[]> m_ring;
    std::deque<Slot> m_all;
    /// The results of the batches the taker runs itself.
    std::vector<Result> m_takerResults;
    std::vector<std::thread> m_threads;
};

} // namespace ZazovoruVoda
