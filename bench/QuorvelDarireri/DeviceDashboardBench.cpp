// The device dashboard as it follows the machine: one sample taken through the device model (its sampler and live
// sampler answering at once on stepped workers) to the end of a repaint of the whole dashboard with all eight cards
// visible, 1440 × 900 on a 2x screen: the model's change, the relayout of every tile and the drawing. A frame is
// 16 ms. The tiles carry the real card widgets (`DeviceCards::factory()`): figures, meters and trend charts. The
// detail pages likewise: a sample through the model to the repaint of the open detail page it updates in place.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceSystemReading.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace ZazovoruVoda;
using namespace QuorvelDarireri;

class DashboardBenchSampler final : public DevicePerformanceSampling
{
public:
    explicit DashboardBenchSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceSnapshot sample(const Uuid &, bool full, bool, double, bool) override
    {
        DeviceSnapshot snapshot = DeviceSnapshot::placeholder();
        snapshot.cpuTemperature = 48 + double(++m_count % 20);
        snapshot.thermalSampledAt = m_clock.now();
        if (full)
            snapshot.performanceSampledAt = m_clock.now();
        return snapshot;
    }

private:
    HandDeviceSamplingClock &m_clock;
    int m_count = 0;
};

class DashboardBenchLiveSampler final : public DeviceLiveSampling
{
public:
    explicit DashboardBenchLiveSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}
    DeviceLiveSample sample(const Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = m_clock.uptime();
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        sample.cpu = DeviceCPUUsage{12, 6, 18};
        sample.memory = DeviceMemorySnapshot{};
        sample.memory->total = 16ULL << 30;
        sample.memory->used = 9ULL << 30;
        return sample;
    }

private:
    HandDeviceSamplingClock &m_clock;
};

/// The device model over stepped samplers, and a dark window of 1440 × 900 on a 2x frame for one page.
struct DeviceBenchModel
{
    QTemporaryDir folder;
    HandDeviceSamplingClock clock;
    SerialExecutor samplerExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor liveExecutor{SerialExecutor::ManualStepping{}};
    SerialExecutor recorderExecutor{SerialExecutor::ManualStepping{}};
    DashboardBenchSampler sampler{clock};
    DashboardBenchLiveSampler liveSampler{clock};
    FakeDeviceNotifications notifications;
    std::unique_ptr<DeviceStatusModel> model;
    std::unique_ptr<QWidget> window;
    QImage frame{QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied};

    DeviceBenchModel()
    {
        QuorvelBench::benchApplication();
        frame.setDevicePixelRatio(2);
        model = std::make_unique<DeviceStatusModel>(std::filesystem::path(folder.path().toStdString()) / "Device",
                                                    DeviceStatusServices{&sampler, &samplerExecutor, &liveSampler,
                                                                         &liveExecutor, &recorderExecutor, &clock,
                                                                         &notifications, nullptr, nullptr});
        window = std::make_unique<QWidget>();
        WorkbenchEnvironmentValues look;
        look.appearance = DarireriAppearance::dark;
        look.systemLight = false;
        WorkbenchEnvironment::apply(window.get(), look);
        window->resize(1440, 900);
    }

    void settle()
    {
        for (int quiet = 0; quiet < 2;) {
            std::size_t ran =
                samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle() + recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }

    void sampleAndRepaint()
    {
        clock.advance(1);
        model->requestSample();
        settle();
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
};

struct DashboardBench : DeviceBenchModel
{
    DeviceDashboardView *grid = nullptr;

    explicit DashboardBench(bool realCards = true)
    {
        DeviceDashboardLayout everything;
        for (auto &card : everything.cards)
            card.visible = true;
        model->applyLayout(everything);
        grid = new DeviceDashboardView(realCards ? DeviceCards::factory() : DeviceCardFactory(), window.get());
        grid->setGeometry(0, 0, 1440, 900);
        grid->configure(model.get(), false, false, DarireriTheme::qingbiMist, DarireriAppearance::dark, true);
        window->show();
        settle();
    }
};

void BM_DeviceDashboardSampleToRepaint(benchmark::State &state)
{
    DashboardBench bench;
    if (bench.grid->cards().size() != 8)
        state.SkipWithError("the dashboard does not show all eight cards");
    for (auto _ : state)
        bench.sampleAndRepaint();
}
BENCHMARK(BM_DeviceDashboardSampleToRepaint)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The two halves apart: the sample with the relayout it causes, and the repaint of an unchanged dashboard.
void BM_DeviceDashboardSampleOnly(benchmark::State &state)
{
    DashboardBench bench;
    for (auto _ : state) {
        bench.clock.advance(1);
        bench.model->requestSample();
        bench.settle();
    }
}
BENCHMARK(BM_DeviceDashboardSampleOnly)->Unit(benchmark::kMillisecond);

void BM_DeviceDashboardRepaintOnly(benchmark::State &state)
{
    DashboardBench bench;
    for (auto _ : state) {
        bench.frame.fill(Qt::transparent);
        QPainter painter(&bench.frame);
        bench.window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_DeviceDashboardRepaintOnly)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The grid's own share: the same repaint with the tiles' plain surfaces in place of the card widgets.
void BM_DeviceDashboardRepaintPlainTiles(benchmark::State &state)
{
    DashboardBench bench(false);
    for (auto _ : state) {
        bench.frame.fill(Qt::transparent);
        QPainter painter(&bench.frame);
        bench.window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
}
BENCHMARK(BM_DeviceDashboardRepaintPlainTiles)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// An open detail page as it follows the machine: a sample updates the page in place (its readings, fan rows,
/// power line, storage bar and trend chart), then the whole window repaints.
struct DetailBench : DeviceBenchModel
{
    DeviceModuleView *view = nullptr;
    std::optional<DeviceCardID> requested;

    explicit DetailBench(DeviceCardID card)
    {
        DeviceModulePageInputs inputs;
        inputs.requestedDetail = [this] { return requested; };
        inputs.setRequestedDetail = [this](std::optional<DeviceCardID> detail) { requested = detail; };
        DeviceModuleViewEnvironment environment;
        // Outlives every page, which the window of the base closes after this object's members are gone.
        static const FakeDeviceSystemReading facts = [] {
            FakeDeviceSystemReading made;
            made.system = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
            made.mounted = {{"/", "系统", "EXT4", "系统卷"}};
            made.screens = {QStringLiteral("内建显示器")};
            return made;
        }();
        environment.system = &facts;
        environment.timeZone = [] { return std::string("Asia/Shanghai"); };
        model->setWindowVisible(true);
        model->startSampling(2);
        view = new DeviceModuleView(*model, std::move(inputs), std::move(environment), window.get());
        view->setGeometry(0, 0, 1440, 900);
        view->page().appear();
        if (card == DeviceCardID::network || card == DeviceCardID::traffic) {
            requested = card;
            view->page().requestedDetailChanged();
        } else {
            view->page().openCard(card);
        }
        view->synchronize();
        window->show();
        for (int warm = 0; warm < 8; ++warm)
            sampleAndRepaint();
    }
};

void BM_DeviceDetailSampleToRepaint(benchmark::State &state)
{
    const auto card = static_cast<DeviceCardID>(state.range(0));
    DetailBench bench(card);
    state.SetLabel(std::string(ZazovoruVoda::rawValue(card)));
    if (bench.view->page().detail() != card)
        state.SkipWithError("the detail page did not open");
    for (auto _ : state)
        bench.sampleAndRepaint();
}
BENCHMARK(BM_DeviceDetailSampleToRepaint)
    ->Arg(int(DeviceCardID::profile))
    ->Arg(int(DeviceCardID::cpu))
    ->Arg(int(DeviceCardID::memory))
    ->Arg(int(DeviceCardID::thermal))
    ->Arg(int(DeviceCardID::network))
    ->Arg(int(DeviceCardID::storage))
    ->Unit(benchmark::kMillisecond);

} // namespace
