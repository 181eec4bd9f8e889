/*
 * Checks an executor that runs submitted jobs on its own worker threads or, in manual mode, on the
 * caller one step at a time. submit() returns a task whose get() gives the job's result or
 * rethrows its exception, and each job receives a token that shows cancellation. The tests cover
 * the limit on side-by-side jobs, workers that end when idle, stepping by hand, and destruction
 * with jobs left over.
 */
#include "ZazovoruVoda/Foundation/ParallelExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;

namespace ParallelExecutorTestCases {

namespace {

using namespace std::chrono_literals;

TEST(ParallelExecutorTest, JobsRunSideBySideUpToTheWorkerCountAndNeverMore)
{
    struct Case
    {
        std::size_t workers;
        std::size_t jobs;
    };
    // No row has fewer jobs than workers, since the expected peak could not be reached otherwise.
    for (const Case row : {Case{1, 3}, Case{3, 3}, Case{3, 8}}) {
        SCOPED_TRACE(row.workers);
        std::mutex lock;
        std::condition_variable changed;
        std::size_t running = 0;
        std::size_t started = 0;
        std::size_t most = 0;
        std::set<std::thread::id> threads;
        {
            ParallelExecutor executor(row.workers);
            std::vector<SerialTask<void>> tasks;
            for (std::size_t job = 0; job < row.jobs; ++job)
                tasks.push_back(executor.submit([&](const CancellationToken &) {
                    std::unique_lock guard(lock);
                    threads.insert(std::this_thread::get_id());
                    most = std::max(most, ++running);
                    ++started;
                    // Only a new start can make the wait below come true, so it has to wake the
                    // jobs already waiting; the later decrement needs no notification. With 8 jobs
                    // on 3 workers, the eighth start releases all that are still held.
                    changed.notify_all();
                    // Each job holds its worker until as many jobs as there are workers run at once (or the
                    // last ones of the batch have started), so side-by-side running is seen, not guessed.
                    changed.wait(guard, [&] { return running >= row.workers || started == row.jobs; });
                    --running;
                }));
            for (auto &task : tasks)
                task.get();
            EXPECT_EQ(executor.finishedCount(), row.jobs);
            EXPECT_EQ(executor.pendingCount(), 0u);
        }
        EXPECT_EQ(most, row.workers);
        EXPECT_LE(threads.size(), row.workers);
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "no job runs on the submitting thread";
    }
}

TEST(ParallelExecutorTest, WorkersThatEndWhenIdleAreReplacedForTheNextJob)
{
    // No idle time at all: a worker ends as soon as the queue is empty, so one after another the jobs find their
    // worker gone and are taken by a new one.
    ParallelExecutor executor(2, 0ms);
    for (int job = 0; job < 20; ++job) {
        // Getting each result before the next submission leaves the queue empty in between, so the
        // worker can end. The ids are not compared with each other, because the id of an ended
        // thread may be used again.
        const std::thread::id ran =
            executor.submit([](const CancellationToken &) { return std::this_thread::get_id(); }).get();
        EXPECT_NE(ran, std::this_thread::get_id());
    }
    EXPECT_EQ(executor.finishedCount(), 20u);
}

TEST(ParallelExecutorTest, ManualSteppingRunsNothingUntilAskedThenInSubmissionOrderOnTheCaller)
{
    ParallelExecutor executor{ParallelExecutor::ManualStepping{}};
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    auto first = executor.submit([&](const CancellationToken &) {
        order.push_back(1);
        threads.push_back(std::this_thread::get_id());
        return 10;
    });
    auto second = executor.submit([&](const CancellationToken &) {
        order.push_back(2);
        throw std::runtime_error("second");
        // Never reached; it gives the lambda an int result, where the throw alone would make it
        // void.
        return 20;
    });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(executor.pendingCount(), 2u);
    EXPECT_FALSE(first.isFinished());
    ASSERT_TRUE(executor.runNext());
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    // One job is left after the first step, hence 1. Its exception does not come out here but
    // stays with the task until get().
    EXPECT_EQ(executor.runUntilIdle(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(first.get(), 10);
    EXPECT_THROW(second.get(), std::runtime_error);
    EXPECT_EQ(executor.finishedCount(), 2u);
    EXPECT_FALSE(executor.runNext());

    ParallelExecutor threaded(2);
    EXPECT_FALSE(threaded.runNext()) << "a threaded executor is never stepped";
}

TEST(ParallelExecutorTest, DestructionCancelsWhatIsLeftAndStillRunsItToTheEnd)
{
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        std::latch started(1);
        std::optional<SerialTask<bool>> running;
        std::optional<SerialTask<bool>> queued;
        {
            auto executor = manual ? std::make_unique<ParallelExecutor>(ParallelExecutor::ManualStepping{})
                                   : std::make_unique<ParallelExecutor>(1);
            if (!manual) {
                running = executor->submit([&](const CancellationToken &token) {
                    started.count_down();
                    // Holds its worker until the destruction cancels it; an executor that never cancels hangs
                    // here, and the test's time limit reports it.
                    while (!token.isCancelled())
                        std::this_thread::yield();
                    return token.isCancelled();
                });
                // Without this wait the destruction could come before the job has begun, and no
                // job would be under way when the cancellation arrives.
                started.wait();
            }
            // Cannot start before the destruction, as the single worker is busy and nobody steps
            // the manual executor. Its token must therefore be cancelled from the start.
            queued = executor->submit([](const CancellationToken &token) { return token.isCancelled(); });
            executor.reset();
        }
        if (running) {
            EXPECT_TRUE(running->get()) << "the job under way sees the flag";
        }
        // Asserted before get(), so that a job dropped by the destructor fails here instead of
        // being waited for.
        ASSERT_TRUE(queued->isFinished()) << "the queue runs to its end";
        EXPECT_TRUE(queued->get()) << "and its jobs start cancelled";
    }
}

} // namespace

} // namespace ParallelExecutorTestCases
