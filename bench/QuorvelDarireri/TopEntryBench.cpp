// The top-edge entry's two recurring costs: one poll step of the controller (twenty a second for as long as the
// program runs) and one frame of the island's spring, painted at 978 x 292 points at device pixel ratio 2, which
// must stay well inside the 16.7 ms of a 60 Hz frame. One iteration is one poll or one frame.
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntryIsland.h"
#include "QuorvelDarireri/WorkbenchTopEntryController/WorkbenchNotchSurface.h"
#include "QuorvelDarireri/WorkbenchTopEntryController/WorkbenchTopEntryController.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using namespace QuorvelDarireri;

void BM_TopEntryPollStep(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QTemporaryDir folder;
    FakePointerInput pointer;
    FakeTopEntryIsland::State island;
    WorkbenchTopEntryEnvironment environment;
    environment.configurationFolder = folder.path().toStdString();
    environment.pointer = &pointer;
    environment.screens = [] {
        return std::vector<TopEntryScreen>{{{0, 0, 1512, 982}, 0, 0}, {{1512, 0, 1920, 1080}, 0, 0}};
    };
    environment.heldBack = [] { return false; };
    environment.makeIsland = [&island](TopEntryIslandHandlers) { return std::make_unique<FakeTopEntryIsland>(island); };
    WorkbenchTopEntryController controller(std::move(environment));
    controller.startWithoutTimer(false);
    // A pointer wandering below the top edge: the common case, which never opens anything.
    double x = 0;
    for (auto _ : state) {
        x = x > 3000 ? 0 : x + 7;
        pointer.location = {x, 600};
        pointer.advance(0.05);
        controller.pollPointer();
        benchmark::DoNotOptimize(controller.isEntryPending());
    }
}

void BM_IslandSpringFrame(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    WorkbenchNotchSurface surface({978, 292}, 0, 0);
    QImage image(QSize(978, 292) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
    for (auto _ : state) {
        // Back to the start of the spring whenever it settled, so every frame is a moving one.
        if (!surface.isAnimating()) {
            surface.setPhase(WorkbenchNotchSurface::Phase::closed, false);
            surface.setPhase(WorkbenchNotchSurface::Phase::expanded, true);
        }
        surface.step(1.0 / 60);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        surface.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_TopEntryPollStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IslandSpringFrame)->Unit(benchmark::kMillisecond);
