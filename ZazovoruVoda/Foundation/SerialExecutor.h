#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace ZazovoruVoda {

/// A cancellation flag shared between whoever asked for a job and the job itself. Copies share one flag; once
/// cancelled it stays cancelled. Jobs poll it at the points where stopping leaves their state consistent.
class CancellationToken
{
public:
    CancellationToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const noexcept { m_flag->store(true, std::memory_order_release); }
    bool isCancelled() const noexcept { return m_flag->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

/// The caller's handle on one submitted job: its result (or the exception it threw) and its cancellation flag.
template <class T> class SerialTask
{
public:
    SerialTask(std::future<T> future, CancellationToken token) : m_future(std::move(future)), m_token(std::move(token))
    {
    }

    /// Blocks until the job has run; rethrows what the job threw. Call once.
    T get() { return m_future.get(); }
    void wait() const { m_future.wait(); }
    bool isFinished() const { return m_future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    /// Asks the job to stop. A job still queued runs anyway and sees the flag set from its start.
    void cancel() const noexcept { m_token.cancel(); }
    const CancellationToken &token() const noexcept { return m_token; }

private:
    std::future<T> m_future;
    CancellationToken m_token;
};

/// Runs submitted jobs one at a time in submission order, so that an object owning mutable state (an actor) can
/// be used from any thread without locks of its own: every operation on the state is a job on its executor.
///
/// A threaded executor runs jobs on one thread of its own. A manually stepped executor starts no thread; its jobs
/// run only when the owner calls `runNext()` or `runUntilIdle()`, which lets tests interleave submissions and
/// cancellations deterministically.
///
/// Every job receives its `CancellationToken` and always runs, even when cancelled before it started: a job
/// decides itself what a cancelled run returns, so every `SerialTask` gets a result. Destruction cancels every
/// job not yet finished, runs the queue to its end and joins the thread.
class SerialExecutor
{
public:
    struct ManualStepping
    {
    };

    SerialExecutor();
    explicit SerialExecutor(ManualStepping);
    SerialExecutor(const SerialExecutor &) = delete;
    SerialExecutor &operator=(const SerialExecutor &) = delete;
    ~SerialExecutor();

    /// Queues `job`, callable as `job(const CancellationToken &)`, behind every job submitted before it. Jobs may
    /// submit further jobs; they run after the current one.
    template <class F> auto submit(F &&job) -> SerialTask<std::invoke_result_t<F &, const CancellationToken &>>
    {
        using Result = std::invoke_result_t<F &, const CancellationToken &>;
        CancellationToken token;
        auto task = std::make_shared<std::packaged_task<Result()>>(
            [job = std::forward<F>(job), token]() mutable -> Result { return job(token); });
        std::future<Result> future = task->get_future();
        enqueue(Entry{[task] { (*task)(); }, token});
        return SerialTask<Result>(std::move(future), std::move(token));
    }

    /// Sets the cancellation flag of every job not yet finished: the queued ones and the one running.
    void cancelAllPending();

    /// Manual stepping only: runs the oldest queued job on the calling thread. False when nothing was queued (or
    /// the executor is threaded).
    bool runNext();
    /// Manual stepping only: runs jobs until the queue is empty, including jobs they submit; returns how many ran.
    std::size_t runUntilIdle();

    /// Jobs queued and not started.
    std::size_t pendingCount() const;
    /// True inside a job of this executor.
    bool isRunningJob() const;

private:
    struct Entry
    {
        std::function<void()> run;
        CancellationToken token;
    };

    void enqueue(Entry entry);
    void workerLoop();
    void runEntry(Entry &entry);

    const bool m_manual;
    mutable std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::deque<Entry> m_queue;
    std::optional<CancellationToken> m_running;
    bool m_stopping = false;
    std::atomic<std::thread::id> m_jobThread{};
    std::thread m_worker;
};

} // namespace ZazovoruVoda
