/*
 * Runs a GLib loop on a dedicated thread and feeds it jobs from other threads. Each job becomes a
 * one-shot source on the private context, and stopping is itself a posted job, so it comes after
 * the jobs queued before it.
 */
#include "QuorvelDarireri/Platform/Linux/GMainContextThread.h"

#include <future>

namespace QuorvelDarireri {

namespace {

gboolean runPostedJob(gpointer data)
{
    (*static_cast<std::function<void()> *>(data))();
    return G_SOURCE_REMOVE;
}

void deletePostedJob(gpointer data)
{
    delete static_cast<std::function<void()> *>(data);
}

} // namespace

GMainContextThread::GMainContextThread() : m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, FALSE))
{
    std::promise<void> started;
    auto running = started.get_future();
    m_thread = std::thread([this, &started] {
        g_main_context_push_thread_default(m_context);
        started.set_value();
        run();
        g_main_context_pop_thread_default(m_context);
    });
    // Waiting keeps `started`, captured by reference, alive and ensures the context is the
    // thread's default before the constructor returns.
    running.wait();
}

GMainContextThread::~GMainContextThread()
{
    stop();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

void GMainContextThread::post(std::function<void()> job)
{
    GSource *source = g_idle_source_new();
    // Idle sources start at a lower priority, where busier sources could starve the job.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, runPostedJob, new std::function<void()>(std::move(job)), deletePostedJob);
    g_source_attach(source, m_context);
    g_source_unref(source);
}

void GMainContextThread::stop(std::function<void()> lastJob)
{
    if (m_stopped)
        return;
    m_stopped = true;
    post([this, lastJob = std::move(lastJob)] {
        if (lastJob)
            lastJob();
        g_main_loop_quit(m_loop);
    });
    // A thread cannot join itself, so a job must not call this.
    m_thread.join();
}

void GMainContextThread::run()
{
    g_main_loop_run(m_loop);
    // Sources finalised by the quit (a client's last reply, an idle callback) still run here, on their own thread.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
}

} // namespace QuorvelDarireri
