// The calendar model's main-thread share of a refresh of a busy month (2,000 events, 1,000 system tasks) with its
// longest single stretch (a stall the user would see past 16 ms), and the derived views and the notification plan
// over 5,000 local reminders. The provider's reading runs on the worker and is left out of the timing: only what
// the interface thread does counts.
#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "CalendarBenchFixture.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

const Calendar &kShanghai = QuorvelBench::calendarBenchZone();
const Date kNow = QuorvelBench::calendarBenchNow();
const ZazovoruVoda::FakeWallClock kClock{kNow};

/// A busy store: `eventCount` events spread over March (one in 50 all-day, one in 11 in no calendar) and
/// `taskCount` system tasks in one list, read through the shared fake that grants everything and keeps no write.
struct BenchStore
{
    std::vector<CalendarEventItem> events;
    std::shared_ptr<FakeCalendarSystem> system;
    std::size_t renamed = 0;

    BenchStore(int eventCount, int taskCount)
    {
        for (int i = 0; i < eventCount; ++i) {
            const Date start = *kShanghai.date(2026, 3, 1 + i % 31, 8 + i % 10, 0);
            events.push_back({"E" + std::to_string(i), "日程 " + std::to_string(i), "", start,
                              start.addingSeconds(3600), i % 50 == 0, "日历 " + std::to_string(i % 7), "",
                              i % 11 == 0 ? std::nullopt : std::optional("cal-" + std::to_string(i % 7))});
        }
        std::vector<ReminderItem> tasks;
        for (int i = 0; i < taskCount; ++i) {
            ReminderItem task;
            task.id = "T" + std::to_string(i);
            task.origin = ReminderOrigin::system;
            task.calendarID = "list";
            task.title = "任务 " + std::to_string(i);
            task.createdAt = kNow;
            task.updatedAt = kNow;
            tasks.push_back(task);
        }
        system = QuorvelBench::calendarBenchSystem(events, {{"cal-0", "日历 0", "本机"}}, {{"list", "任务"}});
        system->setReminders(std::move(tasks));
    }

    /// One event renamed, as after a change in the store: the events' prepared keys are built again on the next
    /// read.
    void renameOne()
    {
        if (events.empty())
            return;
        events[renamed++ % events.size()].title += "+";
        system->setEvents(events);
    }
};

/// A model over a folder whose document already holds `reminders` and whose both sources are connected.
struct BenchModel
{
    QTemporaryDir folder;
    std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    std::unique_ptr<CalendarModel> model;

    BenchModel(int events, int tasks, const std::vector<ReminderItem> &reminders)
        : BenchModel(BenchStore(events, tasks).system, reminders)
    {
    }

    BenchModel(std::shared_ptr<FakeCalendarSystem> store, const std::vector<ReminderItem> &reminders)
    {
        QuorvelBench::benchApplication();
        ReminderSnapshot snapshot;
        snapshot.reminders = reminders;
        snapshot.preferences = {true, true, true};
        const std::filesystem::path directory(folder.path().toStdString());
        ReminderStore(directory).save(snapshot);
        CalendarModelEnvironment environment;
        environment.clock = &kClock;
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        model = std::make_unique<CalendarModel>(directory, std::move(store), QuorvelBench::calendarBenchNotifications(),
                                                environment);
        settle();
    }

    void settle()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::processEvents();
            if (executor->runUntilIdle() == 0 && executor->pendingCount() == 0)
                break;
        }
    }
};

void BM_CalendarRefreshMainThread(benchmark::State &state)
{
    BenchStore store(QuorvelBench::scaled(2000), QuorvelBench::scaled(1000));
    const bool renames = state.range(0) != 0;
    BenchModel bench(store.system, {});
    // The longest single stretch the interface thread spends: starting the refresh, or publishing its result
    // together with the page's first read of the month agenda that follows it. Wall time is what the user waits;
    // the thread's own processor time leaves out what other processes of a busy machine took meanwhile.
    double longestSlice = 0;
    double longestSliceCpu = 0;
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    const auto slice = [&](auto &&work) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadSeconds();
        work();
        longestSliceCpu = std::max(longestSliceCpu, (threadSeconds() - startCpu) * 1000.0);
        longestSlice = std::max(
            longestSlice, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    for (auto _ : state) {
        slice([&] { bench.model->refresh(); });
        state.PauseTiming();
        if (renames)
            store.renameOne();
        bench.executor->runNext(); // the provider's reading, on the worker in the product
        state.ResumeTiming();
        slice([&] {
            QCoreApplication::processEvents(); // publishing the result
            benchmark::DoNotOptimize(bench.model->monthAgenda()->days().size());
        });
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(bench.model->events().size());
    state.counters["longestSliceMs"] = longestSlice;
    state.counters["longestSliceCpuMs"] = longestSliceCpu;
}
BENCHMARK(BM_CalendarRefreshMainThread)->ArgName("changedStore")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalendarDerivedViews(benchmark::State &state)
{
    BenchModel bench(QuorvelBench::scaled(200), 0, QuorvelBench::calendarBenchReminders(QuorvelBench::scaled(5000)));
    const int view = int(state.range(0));
    for (auto _ : state) {
        switch (view) {
        case 0:
            benchmark::DoNotOptimize(bench.model->monthEntries());
            break;
        case 1:
            benchmark::DoNotOptimize(bench.model->visibleReminders());
            break;
        default:
            benchmark::DoNotOptimize(bench.model->todayEntries());
            break;
        }
    }
}
BENCHMARK(BM_CalendarDerivedViews)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CalendarNotificationPlan(benchmark::State &state)
{
    const auto reminders = QuorvelBench::calendarBenchReminders(QuorvelBench::scaled(5000));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReminderNotificationPlan::pending(reminders, kNow, 61));
}
BENCHMARK(BM_CalendarNotificationPlan)->Unit(benchmark::kMillisecond);

} // namespace
