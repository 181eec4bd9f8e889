// The calendar page as the user meets it daily: opening it and switching the month with 5,000 local reminders and
// 2,000 system events, in a shown 1440 × 900 window on a 2x screen, as the workbench scene places it (the window's
// backdrop, the page canvas in the page scroll under the chrome row). Each case is timed to the end of Qt's
// synchronous repaint of the window into its backing store, so the rebuild from the model, the layout and the
// drawing all count. A frame is 16 ms; read the median of five repetitions of a release build.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchShellMetrics.h"

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"
#include "CalendarBenchFixture.h"

#include <benchmark/benchmark.h>

#include <QScrollArea>
#include <QTemporaryDir>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

const Calendar &kPageBenchZone = QuorvelBench::calendarBenchZone();

/// Events spread over a year around the displayed month, so a month switch meets a full month of them, in five
/// calendars.
std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> pageBenchSystem(int eventCount)
{
    std::vector<CalendarEventItem> events;
    for (int i = 0; i < eventCount; ++i) {
        const Date start = *kPageBenchZone.date(2026, 1 + (i / 28) % 6, 1 + i % 28, 8 + i % 10, 0);
        events.push_back({"E" + std::to_string(i), "日程 " + std::to_string(i), "", start,
                          start.addingSeconds(3600 * (1 + i % 3)), i % 40 == 0, "日历 " + std::to_string(i % 5), "",
                          "cal-" + std::to_string(i % 5)});
    }
    std::vector<CalendarSourceDescriptor> sources;
    for (int i = 0; i < 5; ++i)
        sources.push_back({"cal-" + std::to_string(i), "日历 " + std::to_string(i), "本机"});
    return QuorvelBench::calendarBenchSystem(std::move(events), std::move(sources), {{"list", "任务"}});
}

struct PageBench
{
    QTemporaryDir folder;
    std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    const ZazovoruVoda::FakeWallClock clock{QuorvelBench::calendarBenchNow()};
    std::unique_ptr<CalendarModel> model;
    std::unique_ptr<QWidget> window;
    QWidget *pageArea = nullptr;
    QScrollArea *scroll = nullptr;
    CalendarModuleView *page = nullptr;

    PageBench()
    {
        QuorvelBench::benchApplication();
        ReminderSnapshot snapshot;
        snapshot.reminders = QuorvelBench::calendarBenchReminders(QuorvelBench::scaled(5000));
        snapshot.preferences = {true, true, false};
        const std::filesystem::path directory(folder.path().toStdString());
        ReminderStore(directory).save(snapshot);
        CalendarModelEnvironment environment;
        environment.clock = &clock;
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        model = std::make_unique<CalendarModel>(directory, pageBenchSystem(QuorvelBench::scaled(2000)),
                                                QuorvelBench::calendarBenchNotifications(), environment);
        settle();
        model->connectSource(CalendarPermissionTarget::calendar);
        settle();

        QuorvelBench::PageScene scene = QuorvelBench::makePageScene(ZazovoruVoda::WorkbenchRoute::calendar);
        window = std::move(scene.window);
        pageArea = scene.pageArea;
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

    /// The page as the scene builds it for the calendar route.
    void openPage()
    {
        page = new CalendarModuleView(*model, nullptr, {});
        scroll = new WorkbenchScrollView(new WorkbenchPageCanvas(page), Qt::Vertical, true, pageArea);
        scroll->setGeometry(pageArea->rect());
        scroll->show();
    }

    void closePage()
    {
        delete scroll;
        scroll = nullptr;
        page = nullptr;
    }

    /// One turn of the event loop (queued model changes reach the page), then the window's repaint: one frame, in
    /// which the whole window is painted once. The paint request the event loop would answer during its turn is left
    /// to that repaint, which covers all it would paint; answering both drew the window twice per frame, which the
    /// program never does.
    void frame()
    {
        {
            const QuorvelBench::PaintRequestHold hold(window.get());
            QCoreApplication::processEvents();
        }
        window->repaint();
    }

    /// Holds the window's posted paint requests while it lives; the synchronous repaint that follows paints what they

    /// The window's pixels per point, which its backing store is drawn at: 2 on the benchmarks' screen.
    double backingStoreRatio() const { return window->devicePixelRatioF(); }
};

void BM_CalendarPageOpen(benchmark::State &state)
{
    PageBench bench;
    for (auto _ : state) {
        bench.openPage();
        bench.frame();
        state.PauseTiming();
        bench.closePage();
        bench.settle();
        state.ResumeTiming();
    }
    state.counters["ratio"] = bench.backingStoreRatio();
}
BENCHMARK(BM_CalendarPageOpen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The frame after a click on the month arrow: the model moves the month and publishes, the page rebuilds from the
/// month's agenda and the window repaints. The events of the new month are read on the worker meanwhile (untimed:
/// the interface thread does not wait for them).
void BM_CalendarPageMonthSwitch(benchmark::State &state)
{
    PageBench bench;
    bench.openPage();
    bench.settle();
    bench.frame();
    int direction = 1;
    for (auto _ : state) {
        bench.model->moveDisplayedMonth(direction);
        direction = -direction;
        bench.frame();
        state.PauseTiming();
        bench.settle();
        bench.frame();
        state.ResumeTiming();
    }
    state.counters["ratio"] = bench.backingStoreRatio();
}
BENCHMARK(BM_CalendarPageMonthSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The frame after that: the worker's reading of the new month arrives, the model publishes it and the page
/// rebuilds and repaints again.
void BM_CalendarPageMonthEventsArrive(benchmark::State &state)
{
    PageBench bench;
    bench.openPage();
    bench.settle();
    bench.frame();
    int direction = 1;
    for (auto _ : state) {
        state.PauseTiming();
        bench.model->moveDisplayedMonth(direction);
        direction = -direction;
        bench.frame();
        while (bench.executor->runNext()) {
        }
        state.ResumeTiming();
        bench.frame();
        state.PauseTiming();
        bench.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CalendarPageMonthEventsArrive)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The repaint alone, for telling the rebuild's share of a frame from the drawing's.
void BM_CalendarPageRepaint(benchmark::State &state)
{
    PageBench bench;
    bench.openPage();
    bench.settle();
    bench.frame();
    for (auto _ : state)
        bench.window->repaint();
    state.counters["ratio"] = bench.backingStoreRatio();
}
BENCHMARK(BM_CalendarPageRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
