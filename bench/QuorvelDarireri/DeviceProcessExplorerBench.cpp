// The process explorer with 2,000 processes (a tenth of them in twenty applications), one keystroke in its search
// field measured to the end of a repaint of its visible rows and search text at 1440 × 900 on a 2x screen: the
// projection on the explorer's worker, the list's update from the published rows and the drawing of the visible rows. A
// frame is 16 ms; the interface thread's share (keystroke handling, row update, drawing) is measured apart and should
// stay under 4 ms.
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/Fixtures/FakeApplicationWindowCloser.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessIdentity.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsProcessRereader.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTreeView>

namespace {

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;

std::vector<DeviceProcess> explorerBenchReading(int count)
{
    std::vector<DeviceProcess> processes;
    processes.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        DeviceProcess process;
        process.pid = 100 + index;
        process.name = QuorvelBench::benchApplicationName(index);
        process.executablePath = "/usr/bin/" + process.name.substr(0, 6);
        process.cpuPercent = (index % 37) * 0.7;
        process.residentBytes = std::uint64_t(index % 300 + 1) << 20;
        process.threadCount = 4;
        process.sampledAt = ZazovoruVoda::Date{800'000'000};
        process.startedMicroseconds = 1'700'000'000'000'000ULL + std::uint64_t(index);
        process.parentPID = 1;
        process.ownerUID = 1000;
        if (index % 10 == 0) {
            const int app = (index / 10) % 20;
            process.application = DeviceProcessApplication{
                "/usr/share/applications/app" + std::to_string(app) + ".desktop", "app" + std::to_string(app),
                "应用 " + std::to_string(app), "/opt/app" + std::to_string(app) + "/app"};
        }
        processes.push_back(std::move(process));
    }
    return processes;
}

struct ExplorerBench
{
    ProcfsProcessRereader reader{"/proc"};
    FakeApplicationWindowCloser windows;
    std::unique_ptr<DeviceProcessActionService> service;
    std::unique_ptr<QWidget> host;
    DeviceProcessExplorerView *explorer = nullptr;
    QImage frame{QSize(1440, 900) * 2, QImage::Format_ARGB32_Premultiplied};
    // Typing and erasing one letter after another, so every keystroke changes the query.
    std::vector<QString> keystrokes{QStringLiteral("k"),  QStringLiteral("ka"), QStringLiteral("kar"),
                                    QStringLiteral("ka"), QStringLiteral("k"),  QString()};
    std::size_t next = 0;

    ExplorerBench()
    {
        QuorvelBench::benchApplication();
        frame.setDevicePixelRatio(2);
        service = std::make_unique<DeviceProcessActionService>(
            reader, windows, DeviceProcessActionIdentity{1000, 99, std::nullopt}, PosixProcessIdentity::sendSignal);
        host = std::make_unique<QWidget>();
        WorkbenchEnvironment::apply(host.get(), WorkbenchEnvironmentValues{});
        host->resize(1440, 900);
        explorer = new DeviceProcessExplorerView(*service, {}, {}, host.get());
        explorer->setGeometry(0, 0, 1440, 900);
        explorer->setReading(explorerBenchReading(QuorvelBench::scaled(2000)), 2000);
        explorer->presentation().waitUntilIdle(std::chrono::seconds(60));
        paint();
    }

    void type() { explorer->setQuery(keystrokes[next++ % keystrokes.size()]); }
    void waitForRows() { explorer->presentation().waitUntilIdle(std::chrono::seconds(60)); }
    /// The whole page drawn once, as a full repaint of the window would.
    void paint()
    {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        host->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    /// What a keystroke leaves to repaint: the visible rows of the list and the search field's text.
    void paintRows()
    {
        QPainter painter(&frame);
        for (QWidget *dirty : {static_cast<QWidget *>(explorer->listView()->viewport()),
                               static_cast<QWidget *>(explorer->searchField())})
            dirty->render(&painter, dirty->mapTo(host.get(), QPoint()), QRegion(), QWidget::DrawChildren);
    }
};

/// Keystroke to repainted rows, the worker's projection included.
void BM_ProcessExplorerKeystroke(benchmark::State &state)
{
    ExplorerBench bench;
    for (auto _ : state) {
        bench.type();
        bench.waitForRows();
        bench.paintRows();
    }
}
BENCHMARK(BM_ProcessExplorerKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The interface thread's share of the same: the keystroke, the list's update from the published rows and the
/// drawing; the worker's projection is waited for outside the measurement.
void BM_ProcessExplorerKeystrokeMainThread(benchmark::State &state)
{
    ExplorerBench bench;
    auto &model = bench.explorer->presentation();
    QObject::disconnect(&model, &DeviceProcessPresentationModel::snapshotChanged, bench.explorer, nullptr);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        bench.type();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        bench.waitForRows();
        start = Clock::now();
        bench.explorer->presentationChanged();
        bench.paintRows();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessExplorerKeystrokeMainThread)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

namespace {

/// The drawing alone, for telling the list update's share of a frame from the painting's.
void BM_ProcessExplorerRepaint(benchmark::State &state)
{
    ExplorerBench bench;
    for (auto _ : state)
        bench.paint();
}
BENCHMARK(BM_ProcessExplorerRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
