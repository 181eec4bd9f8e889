#pragma once

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// Runs submitted jobs side by side on up to a fixed number of worker threads, for work whose jobs must not wait
/// behind each other (programs that run for as long as they like, the sort keys of one index). Jobs start in
/// submission order as workers come free; a worker left idle for a while ends, and a new one starts when needed.
///
/// A manually stepped executor starts no thread: its jobs run one at a time on the thread that calls `runNext()` or
/// `runUntilIdle()`, which lets tests see what was handed to it and when it runs.
///
/// Every job receives its `CancellationToken` and always runs, even when cancelled before it started. Destruction
/// cancels every job not yet finished, runs the queue to its end and joins every worker.
class ParallelExecutor
{
public:
    struct ManualStepping
    {
    };

    explicit ParallelExecutor(std::size_t maximumWorkers,
                              std::chrono::milliseconds idleExpiry = std::chrono::milliseconds(5000));
    explicit ParallelExecutor(ManualStepping);
    ParallelExecutor(const ParallelExecutor &) = delete;
    ParallelExecutor &operator=(const ParallelExecutor &) = delete;
    ~ParallelExecutor();

    /// Queues `job`, callable as `job(const CancellationToken &)`; it starts as soon as a worker is free.
    template <class F> auto submit(F &&job) -> SerialTask<std::invoke_result_t<F &, const CancellationToken &>>
    {
        using Result = std::invoke_result_t<F &, const CancellationToken &>;
        CancellationToken token;
        // Counted before the caller's task is ready: whoever saw the result also sees the job counted.
        auto task = std::make_shared<std::packaged_task<Result()>>(
            [this, job = std::forward<F>(job), token]() mutable -> Result {
                const Finishing counted{*this};
                return job(token);
            });
        std::future<Result> future = task->get_future();
        enqueue(Entry{[task] { (*task)(); }, token});
        return SerialTask<Result>(std::move(future), std::move(token));
    }

    /// Sets the cancellation flag of every job not yet finished: the queued ones and those running.
    void cancelAllPending();

    /// Manual stepping only: runs the oldest queued job on the calling thread. False when nothing was queued (or
    /// the executor is threaded).
    bool runNext();
    /// Manual stepping only: runs jobs until the queue is empty, including jobs they submit; returns how many ran.
    std::size_t runUntilIdle();

    /// Jobs queued and not started.
    std::size_t pendingCount() const;
    /// Jobs run to their end so far.
    std::size_t finishedCount() const;
    std::size_t maximumWorkers() const { return m_maximumWorkers; }

private:
    struct Finishing
    {
        ParallelExecutor &executor;
        ~Finishing() { executor.noteFinished(); }
    };
    struct Entry
    {
        std::function<void()> run;
        CancellationToken token;
    };

    void enqueue(Entry entry);
    void workerLoop();
    void runEntry(Entry &entry, std::uint64_t serial);
    void joinExited(std::unique_lock<std::mutex> &lock);
    void noteFinished();

    const bool m_manual;
    const std::size_t m_maximumWorkers;
    const std::chrono::milliseconds m_idleExpiry;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::deque<Entry> m_queue;
    std::map<std::uint64_t, CancellationToken> m_running;
    std::uint64_t m_nextSerial = 0;
    std::size_t m_finished = 0;
    std::size_t m_idleWorkers = 0;
    bool m_stopping = false;
    std::map<std::thread::id, std::thread> m_workers;
    /// Workers that ended after their idle time; joined by the next submission or by the destructor.
    std::vector<std::thread> m_exited;
};

} // namespace ZazovoruVoda
