// The network page in a shown 1440 × 900 window on a 2x screen, laid out as the workbench scene lays out its
// full-height route, over 400 recorded days of traffic and a minute of live samples of one Ethernet interface. One
// iteration is one repaint of the whole window: the period card with its daily bars, the live card and the note,
// and the same with the budget dialog open over the dimmed page. A frame is 16 ms; read the median of five
// repetitions of a release build pinned to one core.
#include "QuorvelDarireri/DeviceStatus/DeviceLiveSampling.h"
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

namespace NetworkPageBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

// Writes a made-up traffic ledger to disk, starts a device model on it and times repaints of the
// window that holds the network page. The fake samplers take their times from a clock moved by
// hand from this fixed instant, so the dates do not depend on the day of the run. The fixture's
// constructor goes in a set order: ledger file, model, sampling steps, window, page, modal host.
// Work passes through three stepped executors and Qt's event queue, and settle() drains them after
// each step and before the timing starts.
const Date kNetworkBenchNow{790'000'000};

/// `days` recorded days up to today, each with its own traffic, in every scope.
DeviceTrafficLedger recordedDays(Date now, int days)
{
    // The same time zone is given to the calendar and the ledger, so that the day keys written
    // below follow the ledger's own days.
    const auto calendar = DeviceCalendar::ledger("Asia/Shanghai");
    const Date today = *calendar.startOfDay(now);
    // Starts the ledger before its oldest record: for 400 days it begins 401 days back, while the
    // loop reaches 399 days back.
    const Date first = *calendar.adding(DeviceCalendarUnit::day, -days - 1, today);
    DeviceTrafficLedger ledger(first, "Asia/Shanghai");
    for (auto &entry : ledger.scopes) {
        for (int i = 0; i < days; ++i) {
            const Date day = *calendar.adding(DeviceCalendarUnit::day, -i, today);
            DeviceNetworkDay record;
            // The remainders scatter the amounts without a random generator, so the bars are
            // uneven but repeatable. Day 1 gives 7919 % 97 = 62, hence 2,680,000,000 bytes
            // received; the range is 200 million to 4.04 billion. The products are computed as
            // int, and the one for `sent` fits up to i = 20,505.
            record.received = 200'000'000ULL + static_cast<std::uint64_t>((i * 7919) % 97) * 40'000'000ULL;
            record.sent = 30'000'000ULL + static_cast<std::uint64_t>((i * 104729) % 31) * 5'000'000ULL;
            // Between 1 and 5 hours. With the start at ten past midnight, the last sample falls at
            // 05:10 at the latest and stays within its day.
            record.coveredSeconds = 3600 + (i % 9) * 1800;
            record.firstSample = day.addingSeconds(600);
            record.lastSample = day.addingSeconds(600 + record.coveredSeconds);
            entry.second.days[DeviceNetworkLedger::dayKey(day, calendar)] = record;
        }
    }
    return ledger;
}

// Returns a placeholder reading stamped with the hand clock's time and ignores its arguments, so
// the figures that move come from the live sampler.
class NetworkBenchPerformance final : public DevicePerformanceSampling
{
public:
    explicit NetworkBenchPerformance(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceSnapshot sample(const Uuid &, bool, bool, double, bool) override
    {
        DeviceSnapshot snapshot = DeviceSnapshot::placeholder();
        snapshot.performanceSampledAt = m_clock.now();
        snapshot.thermalSampledAt = m_clock.now();
        return snapshot;
    }

private:
    HandDeviceSamplingClock &m_clock;
};

/// One Ethernet interface whose counters grow on every reading.
class NetworkBenchLive final : public DeviceLiveSampling
{
public:
    explicit NetworkBenchLive(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceLiveSample sample(const Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = m_clock.uptime();
        // At the two-second interval used here 2.5 * 2 = 5, so the floor of 6 applies; above 2.4 s
        // the interval decides.
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "eth0", false, true, true}};
        // The growth depends on the total so far and lies between 200,000 and 380,000: the total
        // goes 0, 200,000, 490,000, 690,000. It starts above zero growth, so two readings are
        // never equal.
        m_bytes += 200'000 + (m_bytes % 7) * 30'000;
        reading.activeCounters = {{"eth0", {m_bytes, m_bytes / 3}}};
        reading.ethernet = reading.activeCounters;
        sample.network = reading;
        // Fixed amounts, independent of the counters above: each reading reports the same transfer
        // for its interval.
        const DeviceNetworkDelta delta{200'000, 60'000, interval};
        sample.selected = DeviceLiveNetworkRate::Reading::measured(delta);
        sample.all = DeviceLiveNetworkRate::Reading::measured(delta);
        return sample;
    }

private:
    HandDeviceSamplingClock &m_clock;
    std::uint64_t m_bytes = 0;
};

// Member order matters: the samplers hold a reference to `clock`, and the model is given pointers
// to the samplers, executors, clock and notifications, so these are declared before it.
struct NetworkPageBench
{
    QTemporaryDir folder;
    HandDeviceSamplingClock clock{1000, kNetworkBenchNow};
    SerialExecutor samplerExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor liveExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor recorderExecutor{SerialExecutor::ManualStepping{}};
    NetworkBenchPerformance performance{clock};
    NetworkBenchLive live{clock};
    FakeDeviceNotifications notifications;
    std::unique_ptr<DeviceStatusModel> model;
    WorkbenchModalCoordinator modals;
    QuorvelBench::PageScene scene;
    // Owned by Qt through its parent, scene.pageArea; not to be deleted here.
    NetworkMonitorView *page = nullptr;

    NetworkPageBench()
    {
        QuorvelBench::benchApplication();
        const std::filesystem::path directory = std::filesystem::path(folder.path().toStdString()) / "Device";
        // An ofstream does not create missing folders, so the directory has to exist before the
        // file is opened.
        std::filesystem::create_directories(directory);
        {
            // The enclosing braces close the stream, and so flush the file, before the model is
            // created on the same directory.
            std::ofstream out(directory / "device-traffic.json", std::ios::binary);
            const std::string bytes = recordedDays(kNetworkBenchNow, QuorvelBench::scaled(400)).encode();
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        model = std::make_unique<DeviceStatusModel>(
            directory, DeviceStatusServices{&performance, &samplerExecutor, &live, &liveExecutor, &recorderExecutor,
                                            &clock, &notifications, nullptr, nullptr});
        model->startSampling(2);
        // A minute of live readings, and the recorder's answers with the stored days.
        for (int step = 0; step < 30; ++step) {
            // Each step moves the clock by one sampling interval and then lets the resulting work
            // finish before the next.
            clock.advance(2);
            settle();
        }
        scene = QuorvelBench::makePageScene(WorkbenchRoute::network);
        WorkbenchModalEnvironment::setCoordinator(scene.window.get(), &modals);
        NetworkMonitorView::Services services;
        services.modals = &modals;
        page = new NetworkMonitorView(*model, std::move(services), scene.pageArea);
        page->setGeometry(scene.pageArea->rect());
        page->show();
        // Created after the page as a child of the window and sized to all of it, so a dialog can
        // dim and cover the page.
        auto *host = new WorkbenchModalHost(modals, scene.window.get());
        host->setGeometry(scene.window->rect());
        host->show();
        settle();
    }

    // The window goes first because its page refers to the model. The last settle() runs what is
    // still queued while the clock, executors and fakes are alive.
    ~NetworkPageBench()
    {
        scene.window.reset();
        model.reset();
        settle();
    }

    // Work on an executor can post Qt events, and events can queue new work, so one empty pass
    // proves little. The loop ends after three in a row: if the first pass runs two tasks and the
    // rest none, it makes four passes.
    void settle()
    {
        for (int quiet = 0; quiet < 3;) {
            clock.advance(0);
            // Adding the counts makes all three executors run in each pass, where `||` would stop
            // at the first that had work. C++ does not fix the order of the operands, so nothing
            // may rely on it.
            const std::size_t ran =
                samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle() + recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }
};

void BM_NetworkPageRepaint(benchmark::State &state)
{
    NetworkPageBench bench;
    const bool budgetOpen = state.range(0) != 0;
    if (budgetOpen) {
        bench.page->pageModel().openBudget();
        bench.settle();
        // Without this check a dialog that failed to open would leave the plain page being timed
        // as the dialog case.
        if (bench.page->budgetDialog() == nullptr) {
            state.SkipWithError("the budget dialog did not open");
            return;
        }
    }
    // One untimed repaint takes the cost of the first painting out of the measurement. repaint()
    // draws at once, whereas update() would just schedule it.
    bench.scene.window->repaint();
    for (auto _ : state)
        bench.scene.window->repaint();
    // Counted in the model, not taken from the number requested, so the report shows how many days
    // were really loaded. One scope is enough, as recordedDays fills them alike.
    state.counters["days"] = double(bench.model->trafficLedger().scopes.begin()->second.days.size());
    state.counters["ratio"] = bench.scene.window->devicePixelRatioF();
}
// Argument 0 times the page alone, 1 the page under the budget dialog.
BENCHMARK(BM_NetworkPageRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace NetworkPageBenchCases
