// What the self-checks pay for their fixtures, on a 2x screen: one hit-test isolation scenario (its 1120×758
// window with the production select and slider built, shown, laid out and torn down; the goal is under 20 ms, and
// 40 of them in a row must leave the memory where it was), and one appearance render (a fixture drawn at device
// pixel ratio 2, as the appearance suite draws its blocks; the goal is under 30 ms), apart from writing that drawing
// as a PNG artifact; and one Mini appearance fixture (the 978 × 292 island surface with the production panel built,
// laid out and drawn at 2x; the goal is within two 60 Hz frames, 33 ms); and the isolated program the top-entry
// switches run against (launcher, workbench window, modules, Mini and the real entry), built and torn down within
// three 60 Hz frames (50 ms), the memory flat over 20 rounds.
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniAppearanceChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitRoot.h"
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace QuorvelDarireri;

/// The resident set of the process in KiB, from /proc/self/statm.
double checkFixtureResidentKiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1024.0;
}

/// One scenario's window, root and hosting view, as the control-hit suite mounts them.
struct CheckFixtureScenario
{
    NativeControlHitState state;
    std::unique_ptr<QWidget> window;

    explicit CheckFixtureScenario(const NativeControlHitScenario &scenario)
    {
        window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                        Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setWindowOpacity(0);
        window->resize(1120, 758);
        auto *root = new NativeControlHitRoot(&state, scenario);
        auto *hosting = new NativeControlHitHostingView(root, scenario.movable, window.get());
        auto *content = new QVBoxLayout(window.get());
        content->setContentsMargins(0, 0, 0, 0);
        content->addWidget(hosting);
    }
};

void BM_CheckFixtureIsolationScenario(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const std::vector<NativeControlHitScenario> scenarios = NativeControlHitScenario::all();
    std::size_t next = 0;
    for (auto _ : state) {
        CheckFixtureScenario fixture(scenarios[next++ % scenarios.size()]);
        fixture.window->show();
        CheckOffscreenLayout::layoutSubtree(fixture.window.get());
        QCoreApplication::processEvents();
        fixture.window->hide();
        fixture.window->close();
        fixture.window.reset();
        // What the suite's teardown leaves for the event loop (deferred deletes) belongs to the scenario.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_CheckFixtureIsolationScenario)->Unit(benchmark::kMillisecond)->UseRealTime();

/// All 40 scenarios in a row, after one warm-up round: the growth of the resident set over the 40 is reported as
/// `rss_growth_kib` and should stay near 0 (a few pages of allocator slack), not grow with every round.
void BM_CheckFixtureFortyScenariosMemory(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const std::vector<NativeControlHitScenario> scenarios = NativeControlHitScenario::all();
    const auto round = [&] {
        for (const NativeControlHitScenario &scenario : scenarios) {
            CheckFixtureScenario fixture(scenario);
            fixture.window->show();
            CheckOffscreenLayout::layoutSubtree(fixture.window.get());
            QCoreApplication::processEvents();
            fixture.window->close();
            fixture.window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    round();
    double growth = 0;
    for (auto _ : state) {
        const double before = checkFixtureResidentKiB();
        round();
        growth = checkFixtureResidentKiB() - before;
    }
    state.counters["rss_growth_kib"] = growth;
}
BENCHMARK(BM_CheckFixtureFortyScenariosMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 3);

/// The drawing of an appearance block: the fixture laid out and drawn at device pixel ratio 2 (goal under 30 ms).
void BM_CheckFixtureAppearanceRender(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    CheckFixtureScenario fixture(NativeControlHitScenario::all().back());
    for (auto _ : state) {
        const QImage image = WorkbenchAppearanceChecks::renderImage(fixture.window.get());
        if (image.isNull())
            state.SkipWithError("nothing was drawn");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_CheckFixtureAppearanceRender)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Writing that drawing as a PNG artifact, which happens only when QUORVEL_APPEARANCE_OUTPUT names a folder.
void BM_CheckFixtureAppearancePNG(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    CheckFixtureScenario fixture(NativeControlHitScenario::all().back());
    const QImage image = WorkbenchAppearanceChecks::renderImage(fixture.window.get());
    for (auto _ : state) {
        const std::optional<QByteArray> png = WorkbenchAppearanceChecks::encodePNG(image);
        if (!png)
            state.SkipWithError("the image could not be encoded");
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_CheckFixtureAppearancePNG)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One Mini appearance fixture as the suite makes it for each page it measures: the frameless window with the island's
/// surface and the production panel over the sample, laid out, then its surface drawn at 2x and torn down (goal
/// within 33 ms).
void BM_CheckFixtureMiniBuildLayoutGrab(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    for (auto _ : state) {
        WorkbenchMiniAppearanceChecks::Fixture fixture(false, WorkbenchMiniAppearanceChecks::Variant::normal, false,
                                                       978, 32, 220, 0.7);
        const QImage image = fixture.render();
        if (image.isNull() || image.width() != 978 * 2 || image.height() != 292 * 2)
            state.SkipWithError("the Mini fixture was not drawn at 978 x 292 @2x");
        benchmark::DoNotOptimize(image.constBits());
        fixture.tearDown();
    }
}
BENCHMARK(BM_CheckFixtureMiniBuildLayoutGrab)->Unit(benchmark::kMillisecond)->UseRealTime();

/// One isolated top-entry stack as `--top-entry-check` and `--mini-activation-check` build it, then torn down with
/// its folder; what the teardown leaves for the event loop belongs to the round. False when it could not be built.
bool buildAndTearDownTopEntryStack()
{
    CheckCounts counts;
    bool built = false;
    {
        WorkbenchTopEntryStack stack;
        built = stack.build(counts);
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return built && counts.failures == 0;
}

/// The top-entry stack built and torn down (goal within three 60 Hz frames, 50 ms).
void BM_CheckFixtureTopEntryStack(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    if (!buildAndTearDownTopEntryStack()) {
        state.SkipWithError("the top-entry stack could not be built");
        return;
    }
    for (auto _ : state)
        if (!buildAndTearDownTopEntryStack()) {
            state.SkipWithError("the top-entry stack could not be built");
            break;
        }
}
BENCHMARK(BM_CheckFixtureTopEntryStack)->Unit(benchmark::kMillisecond)->UseRealTime();

/// 20 rounds of it after the warm-up one: the growth of the resident set over them, `rss_growth_kib`, should stay
/// near 0 rather than grow with every round.
void BM_CheckFixtureTopEntryStackMemory(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const int rounds = QuorvelBench::smokeRun() ? 2 : 20;
    bool built = buildAndTearDownTopEntryStack();
    double growth = 0;
    for (auto _ : state) {
        const double before = checkFixtureResidentKiB();
        for (int round = 0; round < rounds && built; ++round)
            built = buildAndTearDownTopEntryStack();
        growth = checkFixtureResidentKiB() - before;
    }
    if (!built)
        state.SkipWithError("the top-entry stack could not be built");
    state.counters["rss_growth_kib"] = growth;
}
BENCHMARK(BM_CheckFixtureTopEntryStackMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 3);

} // namespace
