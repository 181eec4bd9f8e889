// The network page as it follows the machine: one live sample every two seconds taken through the device model (its
// samplers and traffic recorder answering at once on stepped workers) to the end of a repaint of the page, 1100 ×
// 1000 on a 2x screen: the model's announcements, the period and live cards taking the sample's figures, and the
// drawing. The repaint alone is measured beside it, on a page whose figures stand still.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>

namespace NetworkPageSampleBenchCases {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

// Drives a device model with fake samplers and a hand-moved clock, and draws the network page that
// follows it into an image in memory. The live sampler supplies changing network figures, while
// this one returns a placeholder. In the fixture, advance() moves the clock from deadline to
// deadline, settle() runs the queued work and Qt events that follow, and repaint() draws the
// result. One benchmark times advance() and repaint() together, the other stops sampling and times
// repaint() alone, so the difference between them is roughly the cost of taking in a sample.
class NetworkBenchSampler final : public DevicePerformanceSampling
{
public:
    DeviceSnapshot sample(const Uuid &, bool, bool, double, bool) override { return DeviceSnapshot::placeholder(); }
};

/// One Ethernet interface whose counters grow by a varying amount per sample, so every sample brings new rates.
class NetworkBenchLiveSampler final : public DeviceLiveSampling
{
public:
    explicit NetworkBenchLiveSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceLiveSample sample(const Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = m_clock.uptime();
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        // Constant, with 12 + 6 = 18, so that the network figures are what changes from sample to
        // sample.
        sample.cpu = DeviceCPUUsage{12, 6, 18};
        // The counter is raised here and reused on the next line, so the order of the two lines
        // matters. Sample 1 gives 207,000 received and 43,000 sent; sample 13 falls back to
        // 200,000 received. As 13 and 7 share no factor, the pair of amounts repeats only after 91
        // samples.
        const std::uint64_t received = 200'000 + 7'000 * (++m_count % 13);
        const std::uint64_t sent = 40'000 + 3'000 * (m_count % 7);
        m_received += received;
        m_sent += sent;
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "eth0", false, true, true}};
        reading.activeCounters = {{"eth0", {m_received, m_sent}}};
        reading.ethernet = reading.activeCounters;
        sample.network = reading;
        // Built from the same amounts that were just added to the totals, so the delta agrees with
        // the growth of the counters.
        const DeviceNetworkDelta delta{received, sent, interval};
        sample.selected = DeviceLiveNetworkRate::Reading::measured(delta);
        sample.all = DeviceLiveNetworkRate::Reading::measured(delta);
        return sample;
    }

private:
    HandDeviceSamplingClock &m_clock;
    std::uint64_t m_count = 0;
    std::uint64_t m_received = 0;
    std::uint64_t m_sent = 0;
};

// The clock, executors and fakes are declared before the model because it is given pointers to
// them, and the live sampler after the clock it refers to.
struct NetworkPageBench
{
    QTemporaryDir folder;
    HandDeviceSamplingClock clock;
    SerialExecutor samplerExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor liveExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor recorderExecutor{SerialExecutor::ManualStepping{}};
    NetworkBenchSampler sampler;
    NetworkBenchLiveSampler liveSampler{clock};
    FakeDeviceNotifications notifications;
    std::unique_ptr<DeviceStatusModel> model;
    std::unique_ptr<QWidget> window;
    NetworkMonitorView *view = nullptr;
    // 2200 x 2000 pixels, allocated once and reused, so that the timed repaints do not include
    // creating an image.
    QImage frame{QSize(1100, 1000) * 2, QImage::Format_ARGB32_Premultiplied};

    NetworkPageBench()
    {
        QuorvelBench::benchApplication();
        frame.setDevicePixelRatio(2);
        // The temporary folder is new, so the model starts without recorded traffic.
        model = std::make_unique<DeviceStatusModel>(std::filesystem::path(folder.path().toStdString()) / "Device",
                                                    DeviceStatusServices{&sampler, &samplerExecutor, &liveSampler,
                                                                         &liveExecutor, &recorderExecutor, &clock,
                                                                         &notifications, nullptr, nullptr});
        model->setShowingNetworkHistory(false);
        model->setWindowVisible(true);
        window = std::make_unique<QWidget>();
        WorkbenchEnvironmentValues look;
        // Sets the look explicitly on the window before the page is built, so the drawing is not
        // left to the desktop's theme.
        look.appearance = DarireriAppearance::dark;
        look.systemLight = false;
        WorkbenchEnvironment::apply(window.get(), look);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = new NetworkMonitorView(*model, {});
        // Adding the view to the layout makes the window its parent and owner; `view` is a plain
        // pointer to it. With no margins it fills the window, which has the size of the frame.
        layout->addWidget(view);
        window->resize(1100, 1000);
        // Has to be set before show(): Qt then treats the window as shown and lays it out without
        // putting it on the screen.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        model->startSampling(2);
        // Covers three sampling intervals, so the page has figures before a benchmark starts
        // timing.
        advance(6);
    }

    // Takes the window down before the model its view refers to, then runs the leftover work while
    // the executors still exist.
    ~NetworkPageBench()
    {
        window.reset();
        model.reset();
        settle();
    }

    // Needs three passes in a row without executor work, since Qt events can queue more. These
    // empty passes are part of the time measured through advance().
    void settle()
    {
        for (int quiet = 0; quiet < 3;) {
            clock.advance(0);
            const std::size_t ran =
                samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle() + recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }

    /// Moves the clock by `seconds`, settling at every deadline on the way: the samples due on the way are taken.
    void advance(double seconds)
    {
        // The target is fixed before any step. From 10 with 2 seconds to go and deadlines at 11.5
        // and 13, the clock stops at 11.5, settles, sees that 13 lies past 12 and moves the last
        // 0.5.
        const double target = clock.continuousNow() + seconds;
        settle();
        // Asked again after every settle(), because the work just run may have set a new deadline.
        // No deadline at all ends the loop.
        while (const auto next = clock.nextDeadline()) {
            if (*next > target)
                break;
            // A deadline already past gives a step of 0, so the clock is not moved backwards.
            clock.advance(std::max(0.0, *next - clock.continuousNow()));
            settle();
        }
        clock.advance(target - clock.continuousNow());
        settle();
    }

    // Clears the reused frame first so that frames do not blend. The painter ends as the function
    // returns, which completes the drawing within the timed call.
    void repaint()
    {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

void BM_NetworkPageSampleToRepaint(benchmark::State &state)
{
    NetworkPageBench bench;
    const std::size_t before = bench.model->history().size();
    for (auto _ : state) {
        // Equals the interval passed to startSampling(), so each iteration is meant to bring one
        // new sample.
        bench.advance(2);
        bench.repaint();
    }
    // Guards the meaning of the result: with 3 entries before the loop and 100 iterations, fewer
    // than 103 means some repaints had no new sample, and the run is reported as an error.
    if (bench.model->history().size() < before + std::size_t(state.iterations()))
        state.SkipWithError("the model took fewer samples than iterations");
}
BENCHMARK(BM_NetworkPageSampleToRepaint)->Unit(benchmark::kMillisecond);

void BM_NetworkPageStillRepaint(benchmark::State &state)
{
    NetworkPageBench bench;
    // Stopping and then settling lets work already queued finish before the loop, so the figures
    // from the constructor's samples stay still while the repaints are timed.
    bench.model->stopSampling();
    bench.settle();
    for (auto _ : state)
        bench.repaint();
}
BENCHMARK(BM_NetworkPageStillRepaint)->Unit(benchmark::kMillisecond);

} // namespace NetworkPageSampleBenchCases
