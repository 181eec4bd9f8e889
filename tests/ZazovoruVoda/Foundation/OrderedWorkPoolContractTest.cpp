/*
 * Checks a pool that runs numbered jobs in batches and hands back each result by its number. A
 * test gives the pool a work function that fills results for a range of jobs, adds jobs and takes
 * results on its own thread, while atomics or a mutex carry what the work saw to the checks. The
 * parameterised tests repeat for each shape in a table, and the plain ones after them cover the
 * window, the order of taking and the count of usable cores. State that the work refers to is
 * declared before the pool, so that it outlives the pool's threads.
 */
#include "ZazovoruVoda/Foundation/OrderedWorkPool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;

namespace OrderedWorkPoolContractTestCases {

namespace {

using namespace std::chrono_literals;

/// One shape of the pool; every shape the product uses keeps the same contract.
struct ShapeCase
{
    const char *label;
    // In order: threads, jobs per batch, window, and whether the taker runs batches itself. A
    // window of 0 sets no limit.
    OrderedWorkPool<int>::Shape shape;
};

// GoogleTest prints a parameter through this operator; without it a failing row would appear as
// raw bytes instead of its label.
std::ostream &operator<<(std::ostream &stream, const ShapeCase &row)
{
    return stream << row.label;
}

const ShapeCase kShapes[] = {
    {"no thread: the taker runs every batch", {0, 1, 0, true}},
    {"one thread that the taker helps", {1, 1, 0, true}},
    {"one thread, the taker only waits", {1, 3, 0, false}},
    {"eight threads in batches of five", {8, 5, 0, true}},
    {"eight threads within a window of seven", {8, 2, 7, true}},
    {"a window smaller than a batch", {4, 16, 3, false}},
    {"the scan's checks", {7, 64, 2048, false}},
    {"the scan's walk", {8, 1, 16, true}},
};

class OrderedWorkPoolContractTest : public testing::TestWithParam<ShapeCase>
{
protected:
    /// Job `n` gives `n * n`, after a short pause on some jobs so that later batches overtake earlier ones.
    static OrderedWorkPool<int>::Work squares(std::atomic<int> *calls = nullptr)
    {
        // The range is half-open and the result array starts at the batch's own first job, so job
        // 12 of a batch beginning at 10 goes to results[2]. `calls` counts batches, not jobs.
        return [calls](std::size_t first, std::size_t last, int *results, const std::stop_token &) {
            if (calls != nullptr)
                calls->fetch_add(1);
            for (std::size_t job = first; job < last; ++job) {
                if (job % 13 == 0)
                    std::this_thread::sleep_for(200us);
                results[job - first] = static_cast<int>(job * job);
            }
        };
    }
    const OrderedWorkPool<int>::Shape &shape() const { return GetParam().shape; }
};

} // namespace

TEST_P(OrderedWorkPoolContractTest, ResultsComeBackByNumberWhateverThreadFinishesFirst)
{
    OrderedWorkPool<int> pool(shape(), squares());
    pool.add(300);
    for (std::size_t job = 0; job < 300; ++job) {
        const auto result = pool.take(job);
        ASSERT_TRUE(result.has_value()) << job;
        EXPECT_EQ(*result, static_cast<int>(job * job)) << job;
    }
}

TEST_P(OrderedWorkPoolContractTest, JobsAddedLaterFollowTheFirstAndEachBatchRunsOnce)
{
    std::atomic<int> calls{0};
    OrderedWorkPool<int> pool(shape(), squares(&calls));
    pool.add(10);
    for (std::size_t job = 0; job < 10; ++job)
        ASSERT_EQ(pool.take(job), static_cast<int>(job * job));
    // Numbering carries on across additions: these 25 jobs are 10 to 34, though all the earlier
    // results have been taken.
    pool.add(25);
    for (std::size_t job = 10; job < 35; ++job)
        ASSERT_EQ(pool.take(job), static_cast<int>(job * job));
    EXPECT_EQ(pool.jobs(), 35U);
    // Each batch is one call, so there are at least as many calls as batches in either addition and no more than
    // there are jobs.
    const auto batch = static_cast<int>(std::min<std::size_t>(shape().batch, shape().window ? shape().window : 35));
    // Each division rounds up to the fewest batches for one addition, and the sum is lowered by
    // one. Batches of 5 give 2 + 5 - 1 = 6 calls. A batch size of 16 in a window of 3 counts as 3,
    // which gives 4 + 9 - 1 = 12.
    EXPECT_GE(calls.load(), (10 + batch - 1) / batch + (25 + batch - 1) / batch - 1);
    EXPECT_LE(calls.load(), 35);
}

TEST_P(OrderedWorkPoolContractTest, NoMoreThreadsStartThanThereAreBatches)
{
    OrderedWorkPool<int> pool(shape(), squares());
    EXPECT_EQ(pool.threads(), 0U) << "no job, no thread";
    pool.add(2);
    // Rounds up: two jobs make 2 batches at size 1 and a single batch at any larger size. Eight
    // threads with batches of one may thus start min(8, 2) = 2, and a shape without threads none.
    const std::size_t batches = (2 + shape().batch - 1) / shape().batch;
    EXPECT_LE(pool.threads(), std::min<std::size_t>(static_cast<std::size_t>(shape().threads), batches));
    EXPECT_EQ(pool.take(0), 0);
    EXPECT_EQ(pool.take(1), 1);
}

TEST_P(OrderedWorkPoolContractTest, AFailingBatchThrowsToItsTakerAndTheOthersGoOn)
{
    OrderedWorkPool<int> pool(shape(), [](std::size_t first, std::size_t last, int *results, const std::stop_token &) {
        for (std::size_t job = first; job < last; ++job) {
            // The failure belongs to the whole batch, so results already written for jobs before
            // 40 in the same batch are not handed out either.
            if (job == 40)
                throw std::runtime_error("job 40");
            results[job - first] = static_cast<int>(job);
        }
    });
    pool.add(100);
    std::set<std::size_t> failed;
    for (std::size_t job = 0; job < 100; ++job) {
        try {
            const auto result = pool.take(job);
            ASSERT_TRUE(result.has_value()) << job;
            EXPECT_EQ(*result, static_cast<int>(job));
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "job 40");
            failed.insert(job);
        }
    }
    // Every job of the batch that threw gives the failure; none of the others does.
    const std::size_t batch = std::min(shape().batch, shape().window ? shape().window : shape().batch);
    ASSERT_FALSE(failed.empty());
    EXPECT_EQ(failed.count(40), 1U);
    EXPECT_LE(failed.size(), batch);
    // The span from the first to the last failed job must fit one batch as well, which rules out
    // scattered failures. Jobs 40 to 44 at batch size 5 give 44 - 40 + 1 = 5.
    EXPECT_LE(*failed.rbegin() - *failed.begin() + 1, batch);
}

TEST_P(OrderedWorkPoolContractTest, CancellingStopsTheRunningWorkAndLeavesTheRestWithoutResult)
{
    std::atomic<int> started{0};
    std::atomic<bool> runningFirst{false};
    std::atomic<bool> sawStop{false};
    OrderedWorkPool<int> pool(shape(),
                              [&](std::size_t first, std::size_t last, int *results, const std::stop_token &stop) {
                                  started.fetch_add(1);
                                  for (std::size_t job = first; job < last; ++job) {
                                      // Job 0 runs until the pool asks it to stop; the others take a while each.
                                      if (job == 0)
                                          runningFirst = true;
                                      while (job == 0 && !stop.stop_requested())
                                          std::this_thread::sleep_for(100us);
                                      if (job == 0)
                                          sawStop = true;
                                      std::this_thread::sleep_for(1ms);
                                      // Job 0 gets here after the stop too, so a value handed out
                                      // for it is 0.
                                      results[job - first] = static_cast<int>(job);
                                  }
                              });
    pool.add(1000);
    // From another thread, as a stop request of the caller's comes, once job 0 runs (on a busy machine no worker may
    // have begun it within any fixed time, and then no work would be running to stop); the taker may be running job
    // 0 itself. The bounds below only keep a pool that never runs or never stops it from hanging the test.
    const auto holdsWithin = [](const std::atomic<bool> &flag) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!flag.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100us);
        return flag.load();
    };
    std::thread canceller([&] {
        // The answer is not looked at: cancel() has to follow even when the wait ran out, because
        // job 0 ends only when asked to stop.
        holdsWithin(runningFirst);
        pool.cancel();
    });
    // May give a value or nothing, depending on whether the end of the work or the cancellation
    // reaches the taker first; both are accepted below.
    const auto first = pool.take(0);
    canceller.join();
    EXPECT_TRUE(pool.cancelled());
    // The thread running job 0 may see the request a moment after the taker was told.
    EXPECT_TRUE(holdsWithin(sawStop));
    if (first) {
        EXPECT_EQ(*first, 0) << "a job the work ended early gives what the work left";
    }
    EXPECT_FALSE(pool.tryTake(999, 0ms).has_value()) << "a job not begun has no result once cancelled";
    const int startedAtCancel = started.load();
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(started.load(), startedAtCancel) << "no batch begins after the cancellation";
}

TEST_P(OrderedWorkPoolContractTest, ATakerAskedToStopCancelsThePool)
{
    // Job 0 on a thread of the pool, never ending by itself: only the taker's question ends the wait.
    OrderedWorkPool<int> pool({std::max(1, shape().threads), shape().batch, shape().window, false},
                              [](std::size_t first, std::size_t last, int *results, const std::stop_token &stop) {
                                  while (first == 0 && !stop.stop_requested())
                                      std::this_thread::sleep_for(100us);
                                  for (std::size_t job = first; job < last; ++job)
                                      results[job - first] = 1;
                              });
    pool.add(3);
    int polls = 0;
    // The pool above has at least one thread and a taker that does not help, since a taker busy
    // with job 0 could not ask its question. With a 1 ms interval the question says no twice and
    // yes the third time, which ends the wait without a result and cancels the whole pool, not
    // just this take.
    EXPECT_FALSE(pool.take(
                         0, [&] { return ++polls >= 3; }, 1ms)
                     .has_value());
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(pool.cancelled());
    EXPECT_TRUE(pool.stopToken().stop_requested());
}

TEST_P(OrderedWorkPoolContractTest, EndingWithJobsNotTakenStopsAndJoinsEveryThread)
{
    std::atomic<int> running{0};
    {
        OrderedWorkPool<int> pool(shape(),
                                  [&](std::size_t first, std::size_t last, int *results, const std::stop_token &stop) {
                                      running.fetch_add(1);
                                      // Looking at the stop before each job keeps the pool's
                                      // destructor from waiting long; a full batch of 64 would
                                      // sleep for at least 6.4 ms.
                                      for (std::size_t job = first; job < last && !stop.stop_requested(); ++job) {
                                          std::this_thread::sleep_for(100us);
                                          results[job - first] = 1;
                                      }
                                      running.fetch_sub(1);
                                  });
        pool.add(10'000);
        ASSERT_EQ(pool.take(0), 1);
    }
    EXPECT_EQ(running.load(), 0);
}

TEST_P(OrderedWorkPoolContractTest, AWaitThatTimesOutLeavesTheResultForTheNextTake)
{
    std::atomic<bool> release{false};
    OrderedWorkPool<int> pool({std::max(1, shape().threads), shape().batch, shape().window, false},
                              [&](std::size_t first, std::size_t last, int *results, const std::stop_token &stop) {
                                  while (!release && !stop.stop_requested())
                                      std::this_thread::sleep_for(100us);
                                  for (std::size_t job = first; job < last; ++job)
                                      results[job - first] = 7;
                              });
    pool.add(1);
    // Unlike a taker whose question says yes, a wait that merely runs out leaves the pool
    // uncancelled and the job still there to take.
    EXPECT_FALSE(pool.tryTake(0, 2ms).has_value());
    EXPECT_FALSE(pool.cancelled());
    release = true;
    EXPECT_EQ(pool.take(0), 7);
}

// Runs each TEST_P above once per row. The number at the end of a test's name is the row's index
// from 0, so 3 is "eight threads in batches of five".
INSTANTIATE_TEST_SUITE_P(Shapes, OrderedWorkPoolContractTest, testing::ValuesIn(kShapes));

TEST(OrderedWorkPool, TheThreadsRunAtMostTheWindowAheadOfTheTaker)
{
    std::mutex mutex;
    std::size_t highest = 0;
    OrderedWorkPool<int> pool({6, 2, 10, false},
                              [&](std::size_t first, std::size_t last, int *results, const std::stop_token &) {
                                  std::lock_guard lock(mutex);
                                  // Noted on entry, so it shows how far batches have begun, not
                                  // finished.
                                  highest = std::max(highest, last - 1);
                                  for (std::size_t job = first; job < last; ++job)
                                      results[job - first] = static_cast<int>(job);
                              });
    pool.add(200);
    for (std::size_t job = 0; job < 200; ++job) {
        {
            // Before job 0 is taken nothing beyond job 9 may have begun, and before job 50 nothing
            // beyond 59. The lock must be gone before take(), because the work needs the same
            // mutex and the two would wait for each other.
            std::lock_guard lock(mutex);
            EXPECT_LT(highest, job + 10) << "begun beyond the window before job " << job << " was taken";
        }
        ASSERT_EQ(pool.take(job), static_cast<int>(job));
    }
}

TEST(OrderedWorkPool, WithoutAWindowAnyJobAddedMayBeTakenFirst)
{
    OrderedWorkPool<std::string> pool(
        {3, 1, 0, false}, [](std::size_t first, std::size_t last, std::string *results, const std::stop_token &) {
            for (std::size_t job = first; job < last; ++job)
                results[job - first] = "job " + std::to_string(job);
        });
    pool.add(50);
    EXPECT_EQ(pool.take(42), "job 42");
    EXPECT_EQ(pool.take(3), "job 3");
    EXPECT_EQ(pool.take(49), "job 49");
}

TEST(OrderedWorkPool, TheCoresFollowTheAffinityOfTheProcess)
{
    cpu_set_t previous;
    CPU_ZERO(&previous);
    // Process id 0 stands for the calling thread, so the mask read here and the one set below
    // belong to the thread that calls availableCores().
    ASSERT_EQ(::sched_getaffinity(0, sizeof previous, &previous), 0);
    EXPECT_EQ(availableCores(), CPU_COUNT(&previous));
    int first = 0;
    while (!CPU_ISSET(first, &previous))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    // Held in a local so that the old mask is back before the check and later tests are not
    // confined to one core.
    const int confined = availableCores();
    ::sched_setaffinity(0, sizeof previous, &previous);
    EXPECT_EQ(confined, 1);
}

} // namespace OrderedWorkPoolContractTestCases
