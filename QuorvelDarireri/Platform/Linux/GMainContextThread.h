#pragma once

#include <glib.h>

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace QuorvelDarireri {

/// A thread of its own running a GLib main loop on a private `GMainContext`, which it makes the thread-default
/// context. GLib-based clients created inside its jobs deliver their signals and D-Bus replies on that thread, so
/// they never touch the Qt main thread or the global default context.
///
/// It is a thread of its own rather than a `SerialExecutor` of the root's: the GLib loop holds its thread for the
/// thread's whole life, and GLib answers a client only on the thread that iterates the context the client was made
/// under, so no job could hand the thread back between turns.
class GMainContextThread
{
public:
    GMainContextThread();
    GMainContextThread(const GMainContextThread &) = delete;
    GMainContextThread &operator=(const GMainContextThread &) = delete;
    /// Runs `shutdown` (when given to `stop`) on the thread, quits the loop and joins it.
    ~GMainContextThread();

    GMainContext *context() const { return m_context; }
    bool isCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    /// Queues `job` on the thread without waiting.
    void post(std::function<void()> job);

    /// Runs `job` on the thread and waits for its result; rethrows what it threw. Called on the thread itself, it
    /// runs at once.
    template <class F> auto invoke(F &&job) -> std::invoke_result_t<F &>
    {
        using Result = std::invoke_result_t<F &>;
        if (isCurrentThread())
            return job();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(job));
        std::future<Result> future = task->get_future();
        post([task] { (*task)(); });
        return future.get();
    }

    /// Quits the loop after running `lastJob` on the thread, and joins it. Idempotent.
    void stop(std::function<void()> lastJob = {});

private:
    void run();

    GMainContext *m_context = nullptr;
    GMainLoop *m_loop = nullptr;
    std::thread m_thread;
    bool m_stopped = false;
};

} // namespace QuorvelDarireri
