/*
 * Pins down how jobs handed to a serial executor are ordered, cancelled and answered. Most tests
 * step the executor by hand, so order and counts are exact without a second thread; the last two
 * use the threaded form and latches to force the interleaving they need. In both forms, submitting
 * gives back a task, and its `get()` yields the job's return value or rethrows its exception.
 * Cancelling only marks the token a job receives: the job still runs and must look at the token
 * itself.
 */
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;

namespace SerialExecutorTestCases {

namespace {

TEST(SerialExecutorTest, ManualSteppingRunsJobsOneAtATimeInSubmissionOrder)
{
    SerialExecutor executor{SerialExecutor::ManualStepping{}};
    std::vector<int> order;
    auto first = executor.submit([&](const CancellationToken &) {
        order.push_back(1);
        return 10;
    });
    // Submitting only queues: both jobs stay pending until a step below runs them on the test's
    // own thread.
    auto second = executor.submit([&](const CancellationToken &) {
        order.push_back(2);
        return 20;
    });

    EXPECT_TRUE(order.empty()) << "a manually stepped executor runs nothing on its own";
    EXPECT_EQ(executor.pendingCount(), 2u);
    // `runNext()` reports whether it ran a job, so it is true here and false further down, once
    // the queue is empty.
    ASSERT_TRUE(executor.runNext());
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    // The count covers only this call: the first job was already stepped, so one of the two is
    // left.
    EXPECT_EQ(executor.runUntilIdle(), 1u);
    EXPECT_FALSE(executor.runNext());
    EXPECT_EQ(first.get(), 10);
    EXPECT_EQ(second.get(), 20);
}

TEST(SerialExecutorTest, JobsSubmittedByAJobRunAfterIt)
{
    SerialExecutor executor{SerialExecutor::ManualStepping{}};
    std::vector<std::string> order;
    executor.submit([&](const CancellationToken &) {
        order.push_back("outer start");
        // Submitting from inside a running job must neither deadlock nor run the new job at once.
        // It joins the end of the queue, behind the job that was queued before the stepping began.
        executor.submit([&](const CancellationToken &) { order.push_back("inner"); });
        order.push_back("outer end");
    });
    executor.submit([&](const CancellationToken &) { order.push_back("queued before inner"); });
    // Counts three because the run goes on until the queue is empty, including the job added while
    // it was running.
    EXPECT_EQ(executor.runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"outer start", "outer end", "queued before inner", "inner"}));
}

TEST(SerialExecutorTest, CancellationReachesQueuedAndRunningJobsButEveryJobStillAnswers)
{
    SerialExecutor executor{SerialExecutor::ManualStepping{}};
    bool sawCancelWhileRunning = false;
    auto running = executor.submit([&](const CancellationToken &token) {
        const bool before = token.isCancelled();
        // Called from within the job itself, so the token turns from not cancelled to cancelled
        // while the job runs.
        executor.cancelAllPending();
        sawCancelWhileRunning = !before && token.isCancelled();
        return std::string("running");
    });
    // Already queued when the first job cancels everything. It is still run, with its token
    // marked, so `get()` has an answer instead of waiting for a dropped job.
    auto queued = executor.submit(
        [](const CancellationToken &token) { return std::string(token.isCancelled() ? "cancelled" : "ran"); });
    executor.runUntilIdle();
    EXPECT_TRUE(sawCancelWhileRunning);
    EXPECT_EQ(running.get(), "running");
    EXPECT_EQ(queued.get(), "cancelled");

    // A job submitted after the cancellation is not affected by it.
    auto later = executor.submit([](const CancellationToken &token) { return token.isCancelled(); });
    executor.runUntilIdle();
    EXPECT_FALSE(later.get());
}

TEST(SerialExecutorTest, CancellingOneTaskLeavesTheOthersAlone)
{
    SerialExecutor executor{SerialExecutor::ManualStepping{}};
    auto first = executor.submit([](const CancellationToken &token) { return token.isCancelled(); });
    auto second = executor.submit([](const CancellationToken &token) { return token.isCancelled(); });
    // Cancelled before any stepping, so the job starts with its token already marked; the first
    // task's token is a separate one.
    second.cancel();
    executor.runUntilIdle();
    EXPECT_FALSE(first.get());
    EXPECT_TRUE(second.get());
}

TEST(SerialExecutorTest, AJobsExceptionReachesItsCallerAndTheExecutorGoesOn)
{
    SerialExecutor executor{SerialExecutor::ManualStepping{}};
    // The exception is kept for this task's `get()`; it must not escape from `runUntilIdle()`, or
    // the next job would not be reached.
    auto failing = executor.submit([](const CancellationToken &) -> int { throw std::runtime_error("boom"); });
    auto next = executor.submit([](const CancellationToken &) { return 7; });
    executor.runUntilIdle();
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(next.get(), 7);
}

TEST(SerialExecutorTest, DestroyingAManualExecutorRunsWhatIsQueuedAsCancelled)
{
    // Nothing steps this executor, and it is destroyed as the lambda returns, so only its
    // destructor can have run the job. The task outlives the executor and still holds the answer.
    SerialTask<bool> task = [] {
        SerialExecutor executor{SerialExecutor::ManualStepping{}};
        return executor.submit([](const CancellationToken &token) { return token.isCancelled(); });
    }();
    EXPECT_TRUE(task.get());
}

TEST(SerialExecutorTest, ThreadedExecutorRunsJobsOffTheCallerThreadNeverTwoAtOnce)
{
    // `order` and `jobThread` are written by the jobs without a lock, which relies on the very
    // property under test: one job at a time. Only the two values that detect an overlap are
    // atomic.
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::thread::id jobThread;
    std::vector<SerialTask<void>> tasks;
    {
        // Scoped so that the executor is destroyed, and its worker joined, before the results are
        // read below.
        SerialExecutor executor;
        // Four submitting threads; each job checks that no other job is inside at the same time.
        std::latch start(4);
        std::vector<std::thread> submitters;
        std::mutex tasksMutex;
        for (int t = 0; t < 4; ++t) {
            // `t` is copied because the loop changes it while the submitters are running.
            submitters.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int i = 0; i < 50; ++i) {
                    auto task = executor.submit([&, t, i](const CancellationToken &) {
                        // `fetch_add` returns the earlier value, so anything but 0 means another
                        // job has entered and not yet left.
                        if (inside.fetch_add(1) != 0)
                            overlapped = true;
                        // Packs submitter and sequence into one number: submitter 2's job 7 is
                        // 2007, taken apart below as 2007 / 1000 = 2 and 2007 % 1000 = 7. This
                        // holds while `i` stays under 1000.
                        order.push_back(t * 1000 + i);
                        jobThread = std::this_thread::get_id();
                        EXPECT_TRUE(executor.isRunningJob());
                        inside.fetch_sub(1);
                    });
                    // The lock guards only the shared vector; the submit above stays outside it,
                    // so that the four threads really submit concurrently.
                    std::lock_guard lock(tasksMutex);
                    tasks.push_back(std::move(task));
                }
            });
        }
        // The submitters must be joined first, since the loop after this reads `tasks` without the
        // lock.
        for (auto &thread : submitters)
            thread.join();
        for (auto &task : tasks)
            task.get();
        EXPECT_FALSE(executor.isRunningJob());
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(order.size(), 200u);
    EXPECT_NE(jobThread, std::this_thread::get_id());
    // Each submitter's own jobs keep their order.
    for (int t = 0; t < 4; ++t) {
        // Starts below the first sequence number, 0, so that the first job passes the strict
        // comparison.
        int last = -1;
        for (int value : order)
            if (value / 1000 == t) {
                EXPECT_GT(value % 1000, last);
                last = value % 1000;
            }
    }
}

TEST(SerialExecutorTest, DestroyingAThreadedExecutorCancelsWhatIsLeftAndJoins)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::latch started(1);
    // Placeholders without a result, replaced by the real tasks below. They are declared out here
    // because they are read after the executor is gone.
    SerialTask<bool> blocked{std::future<bool>{}, CancellationToken{}};
    SerialTask<bool> queued{std::future<bool>{}, CancellationToken{}};
    std::thread destroyer;
    {
        auto executor = std::make_unique<SerialExecutor>();
        blocked = executor->submit([&](const CancellationToken &token) {
            started.count_down();
            released.wait();
            return token.isCancelled();
        });
        queued = executor->submit([](const CancellationToken &token) { return token.isCancelled(); });
        // Makes sure the first job is running, not merely queued, when the destruction begins; the
        // second then has to be waiting behind it.
        started.wait();
        // The destructor blocks until the running job ends, so it runs on another thread while this one releases
        // the job once the cancellation has reached it.
        std::latch destroying(1);
        // Ownership passes to the thread through the raw pointer, so leaving this block does not
        // destroy the executor a second time.
        destroyer = std::thread([&, raw = executor.release()] {
            destroying.count_down();
            delete raw;
        });
        destroying.wait();
    }
    // Releasing the job earlier could let it finish before the destructor marks its token, and it
    // would then answer false.
    while (!blocked.token().isCancelled())
        std::this_thread::yield();
    // Must come before the join: the destroying thread waits for the job, and the job waits for
    // this value.
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(blocked.get());
    EXPECT_TRUE(queued.get());
}

} // namespace

} // namespace SerialExecutorTestCases
