// The home page as the workbench shows it all day: a repaint of the whole page at 1440 × 900 on a 2x screen after
// each device sample, with 5,000 reminders and 1,000 events in the calendar model and a minute of traffic history.
// A frame is 16 ms. Also the reminders card's entry list and the month grid rebuilt alone, which should stay under
// 2 ms each.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceLiveSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendarMonth.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminderList.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "CalendarBenchFixture.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

// Every date in the fixtures comes from this zone and the fixed instant below it, so a run gives
// the same cards whatever the machine's own date. The zone stands first because the instant's
// initialiser calls it, and objects in one source file are initialised in the order written.
const Calendar kHomeBenchZone("Asia/Shanghai");
const Date kHomeBenchNow = *kHomeBenchZone.date(2026, 3, 12, 9, 0);

// Events spread over February to April 2026: the day runs 1 to 28, then the month moves on, and
// after 84 events the dates repeat. Event 30 gets month 2 + 1, day 1 + 2 and hour 8 + 0, so it
// starts on 3 March at 08:00 and lasts an hour. With 1,000 events each of those 84 dates holds 11
// or 12.
std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> homeBenchSystem(int eventCount)
{
    std::vector<CalendarEventItem> events;
    for (int i = 0; i < eventCount; ++i) {
        // Days stop at 28 so that the date exists in February too; the result is dereferenced with
        // no check.
        const Date start = *kHomeBenchZone.date(2026, 2 + (i / 28) % 3, 1 + i % 28, 8 + i % 10, 0);
        events.push_back({"E" + std::to_string(i), "日程 " + std::to_string(i), "", start, start.addingSeconds(3600),
                          i % 40 == 0, "日历 " + std::to_string(i % 5), "", "cal-" + std::to_string(i % 5)});
    }
    return QuorvelBench::calendarBenchSystem(std::move(events), {}, {});
}

/// A laptop in steady use: full readings with temperatures, fans, battery and memory.
class HomeBenchPerformance final : public DevicePerformanceSampling
{
public:
    // Keeps a reference only, so the clock must outlive this sampler. HomeBench declares its clock
    // earlier for that reason.
    explicit HomeBenchPerformance(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    // The arguments are ignored: apart from the two times taken from the clock, each reading is
    // the same.
    DeviceSnapshot sample(const Uuid &, bool, bool, double, bool) override
    {
        DeviceSnapshot snapshot = DeviceSnapshot::placeholder();
        snapshot.performanceSampledAt = m_clock.now();
        snapshot.thermalSampledAt = m_clock.now();
        snapshot.chipName = "Intel(R) Core(TM) i7-1165G7";
        snapshot.cpuTemperature = 61;
        snapshot.gpuTemperature = 55;
        snapshot.fanRPM = std::vector<std::optional<double>>{2100.0};
        // An empty battery is put in place first, since the arrow writes below need a value to
        // write into.
        snapshot.battery = DeviceBatterySnapshot{};
        snapshot.battery->percent = 81;
        snapshot.battery->isCharging = true;
        snapshot.battery->isPluggedIn = true;
        snapshot.thermalState = DeviceThermalState::nominal;
        return snapshot;
    }

private:
    HandDeviceSamplingClock &m_clock;
};

/// One Ethernet interface whose counters grow on every reading, so each sample has a real rate.
class HomeBenchLive final : public DeviceLiveSampling
{
public:
    explicit HomeBenchLive(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceLiveSample sample(const Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = m_clock.uptime();
        // The floor of 6 decides for short intervals: at the bench's 2 s, 2.5 × 2 = 5 gives way to
        // 6, while 4 s would give 10.
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        sample.cpu = DeviceCPUUsage{10, 5, 15};
        sample.memory = DeviceMemorySnapshot{};
        // The ull suffix makes the shift 64 bits wide; 16 GiB does not fit in an int.
        sample.memory->total = 16ull << 30;
        sample.memory->used = 9ull << 30;
        sample.memory->pressure = DevicePressure::normal;
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "eth0", false, true, true}};
        // The step varies between 200,000 and 380,000 bytes with the remainder by 7. From 0 the
        // counter goes to 200,000, whose remainder is 3, so the next step is 290,000 and brings it
        // to 490,000. It never falls within a run, and received bytes stay three times the sent
        // ones, give or take rounding.
        m_bytes += 200'000 + (m_bytes % 7) * 30'000;
        reading.activeCounters = {{"eth0", {m_bytes, m_bytes / 3}}};
        reading.ethernet = reading.activeCounters;
        sample.network = reading;
        // The measured rate is a constant over the interval asked for and is not worked out from
        // the counters above.
        const DeviceNetworkDelta delta{200'000, 60'000, interval};
        sample.selected = DeviceLiveNetworkRate::Reading::measured(delta);
        sample.all = DeviceLiveNetworkRate::Reading::measured(delta);
        return sample;
    }

private:
    HandDeviceSamplingClock &m_clock;
    std::uint64_t m_bytes = 0;
};

// Mixes the cases the cards must tell apart by taking remainders of the index: even ones have a
// time of day, odd ones only a date, every 25th has no due date and every 13th is completed.
// Reminder 30 falls due on 3 February at 09:30 and is open. Creation times go back one second per
// item, so no two are equal.
std::vector<ReminderItem> homeBenchReminders(int count)
{
    std::vector<ReminderItem> reminders;
    for (int i = 0; i < count; ++i) {
        ReminderItem item;
        item.id = "L" + std::to_string(i);
        item.title = "提醒 " + std::to_string(i);
        ReminderDue due;
        due.year = 2026;
        due.month = 2 + i % 3;
        due.day = 1 + i % 28;
        if (i % 2 == 0) {
            due.hour = 7 + i % 14;
            due.minute = i % 60;
        }
        due.timeZoneIdentifier = "Asia/Shanghai";
        if (i % 25 != 0)
            item.due = due;
        item.isCompleted = i % 13 == 0;
        item.createdAt = kHomeBenchNow.addingSeconds(-i);
        item.updatedAt = item.createdAt;
        reminders.push_back(item);
    }
    return reminders;
}

// Member order matters: members are destroyed in reverse, so the folder, clocks, executors and
// samplers outlive the models that were given pointers to them. The manual executors run work only
// when a settle method or a benchmark steps them, which lets a benchmark choose what falls inside
// its timing.
struct HomeBench
{
    QTemporaryDir folder;
    std::shared_ptr<SerialExecutor> executor = std::make_shared<SerialExecutor>(SerialExecutor::ManualStepping{});
    HandDeviceSamplingClock clock{1000, kHomeBenchNow};
    /// The calendar's time stands at the start while the sampling clock moves on.
    const ZazovoruVoda::FakeWallClock calendarClock{kHomeBenchNow};
    SerialExecutor samplerExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor liveExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor recorderExecutor{SerialExecutor::ManualStepping{}};
    HomeBenchPerformance performance{clock};
    HomeBenchLive live{clock};
    FakeDeviceNotifications notifications;
    std::unique_ptr<CalendarModel> calendar;
    std::unique_ptr<DeviceStatusModel> device;
    std::unique_ptr<WorkbenchOverviewModel> overview;
    std::unique_ptr<QWidget> host;
    // Created with the host as parent, but deleted by the destructor before the model it shows.
    WorkbenchOverview *page = nullptr;
    // 2880 × 1800 pixels, about 20.7 MB, allocated once and reused so that painting does not time
    // an allocation.
    QImage frame{QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied};

    HomeBench()
    {
        // Comes before the first widget is made below, since Qt needs its application object by
        // then.
        QuorvelBench::benchApplication();
        const std::filesystem::path root(folder.path().toStdString());
        ReminderSnapshot snapshot;
        snapshot.reminders = homeBenchReminders(QuorvelBench::scaled(5000));
        snapshot.preferences = {true, true, false};
        // Saved before the calendar model is made on the same folder, so the reminders are already
        // on disk when it starts.
        ReminderStore(root / "Calendar").save(snapshot);
        CalendarModelEnvironment environment;
        environment.clock = &calendarClock;
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        calendar = std::make_unique<CalendarModel>(
            root / "Calendar", homeBenchSystem(QuorvelBench::scaled(1000)),
            std::make_shared<ZazovoruVoda::FakeReminderNotifications>(CalendarAccess::granted, true), environment);
        settleCalendar();
        calendar->connectSource(CalendarPermissionTarget::calendar);
        settleCalendar();
        device = std::make_unique<DeviceStatusModel>(
            root / "Device", DeviceStatusServices{&performance, &samplerExecutor, &live, &liveExecutor,
                                                  &recorderExecutor, &clock, &notifications, nullptr, nullptr});
        // The interval matches the 2 s step of sample(), so thirty steps give the 60 s of history.
        device->startSampling(2);
        // A minute of history for the curve.
        for (int step = 0; step < 30; ++step)
            sample();

        WorkbenchOverviewModel::Models models;
        models.device = &device->glanceSource();
        models.calendar = &calendar->glanceSource();
        models.clock = &clock;
        overview = std::make_unique<WorkbenchOverviewModel>(std::move(models));
        frame.setDevicePixelRatio(2);
        host = std::make_unique<QWidget>();
        WorkbenchEnvironmentValues values;
        values.page.width = 1440 - 48;
        values.page.contentHeight = 900 - 108;
        WorkbenchEnvironment::apply(host.get(), values);
        host->resize(1440, 900);
        page = new WorkbenchOverview(*overview, true, host.get());
        // 24 points of margin on either side leave 1392 of the 1440, the same width as in the
        // environment values; the height follows from that width.
        page->setGeometry(24, 24, 1440 - 48, page->heightForWidth(1440 - 48));
        host->show();
        overview->goToToday();
        // Going to today has the calendar model read the month: that read and its publication belong to opening
        // the page, not to the first device sample timed below.
        settleCalendar();
    }

    // Tears down from the user to the used: the page, then its model, then the device model. Work
    // left on the device executors is drained last, while those executors and the samplers still
    // exist.
    ~HomeBench()
    {
        delete page;
        overview.reset();
        device.reset();
        settleDevice();
    }

    // Alternates Qt events with executor work, because either may queue more of the other. It
    // stops at the first round in which the executor ran nothing and has nothing pending; 50
    // rounds is the upper bound, so it cannot spin forever.
    void settleCalendar()
    {
        for (int round = 0; round < 50; ++round) {
            QCoreApplication::processEvents();
            if (executor->runUntilIdle() == 0 && executor->pendingCount() == 0)
                break;
        }
    }

    // Ends after three quiet rounds in a row, as delivering posted events may queue new executor
    // work. If the rounds run 4, 0, 0 and 0 jobs, the fourth is the last. There is no upper bound,
    // so work that keeps requeuing itself would hang here.
    void settleDevice()
    {
        for (int quiet = 0; quiet < 3;) {
            clock.advance(0);
            const std::size_t ran =
                samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle() + recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }

    /// Two seconds on, with the samples due by then taken and published.
    void sample()
    {
        clock.advance(2);
        settleDevice();
    }

    void paint()
    {
        // The image is reused, so the previous frame is cleared or translucent parts would build
        // up over it.
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        host->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

/// A device sample lands: the page's model derives the cards' figures, then the whole window is drawn. The
/// samplers' own reading is off the interface thread in the program and is not timed.
void BM_HomePageRepaintAfterDeviceSample(benchmark::State &state)
{
    HomeBench bench;
    // The first paint is done outside the loop, so one-time work of a first showing is not
    // counted.
    bench.paint();
    for (auto _ : state) {
        state.PauseTiming();
        // The steps of sample() are spelled out here because sample() also delivers the posted
        // events, and that delivery is what should be timed.
        bench.clock.advance(2);
        bench.samplerExecutor.runUntilIdle();
        bench.liveExecutor.runUntilIdle();
        state.ResumeTiming();
        // The samples' answers publish on the interface thread: the model, the page's derivation and the cards.
        QCoreApplication::sendPostedEvents();
        bench.paint();
        state.PauseTiming();
        // Finishes what the sample left behind, recorder work included, so that it does not leak
        // into the next iteration's timing.
        bench.settleDevice();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomePageRepaintAfterDeviceSample)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// The reminders card's entries from 5,000 reminders and a week of events.
void BM_HomeReminderEntriesRebuild(benchmark::State &state)
{
    // The fixture and the input are built once before the loop; only the list's make() is timed.
    HomeBench bench;
    WorkbenchHomeReminderList::Input input;
    input.reminders = bench.calendar->allReminders();
    input.overviewEvents = bench.calendar->visibleOverviewEvents();
    input.window = bench.calendar->upcomingInterval();
    input.loaded = bench.calendar->overviewLoadedInterval();
    input.now = kHomeBenchNow;
    const Calendar calendar = homeDisplayCalendar("Asia/Shanghai");
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbenchHomeReminderList::make(input, calendar));
}
BENCHMARK(BM_HomeReminderEntriesRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The calendar card's 42 days with their marks, from the same models.
void BM_HomeMonthGridRebuild(benchmark::State &state)
{
    HomeBench bench;
    const std::vector<ReminderItem> reminders = bench.calendar->allReminders();
    // The three event lists are merged ahead of the loop, so the timing covers the grid and its
    // marks but not this merge.
    const std::vector<CalendarEventItem> events =
        WorkbenchHomeCalendarMonth::homeEvents(bench.calendar->visibleEvents(), bench.calendar->visibleOverviewEvents(),
                                               bench.calendar->visibleEvents(bench.calendar->todayEvents()));
    const Calendar calendar = homeDisplayCalendar("Asia/Shanghai");
    for (auto _ : state)
        benchmark::DoNotOptimize(WorkbenchHomeCalendarMonth::make(kHomeBenchNow, std::nullopt, kHomeBenchNow, events,
                                                                  reminders, true, calendar));
}
BENCHMARK(BM_HomeMonthGridRebuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
