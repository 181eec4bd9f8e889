// Every page of the workbench in the window of the running program: every module made as the program makes it (over
// fakes of the platform, so nothing of this machine is read), the root view at 1440 × 900 points, on the page of
// each route in turn. One iteration is one frame of the whole window (backdrop, chrome, navigation and the page),
// rendered into an image at device pixel ratio 2. A frame is 16 ms; read the median of five repetitions of a
// release build pinned to one core.
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include "BenchApplication.h"
#include "BenchWindowFrames.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <optional>

namespace WorkbenchPageRepaintBenchCases {

using namespace QuorvelDarireri;

constexpr QSize kPageWindowSize(1440, 900);

struct ComposedWorkbench
{
    ComposedWorkbench()
        : fakes(data.path()), modules(makeWorkbenchModules(data.path() / "Workbench", fakes.platform())),
          workbench(std::make_unique<WorkbenchSceneFixture::Workbench>(modules, kPageWindowSize))
    {
        settle();
    }

    /// Runs what the event loop would, the deletions a page asked for as it left included.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes;
    WorkbenchModules modules;
    std::unique_ptr<WorkbenchSceneFixture::Workbench> workbench;
};

/// Frames of the window on `route` (and, on the settings page, on `tab`).
void repaintPage(benchmark::State &state, ZazovoruVoda::WorkbenchRoute route,
                 std::optional<ZazovoruVoda::WorkbenchSettingsTab> tab)
{
    QuorvelBench::benchApplication();
    ComposedWorkbench composed;
    if (tab)
        composed.workbench->model.setSettingsTab(*tab);
    composed.workbench->model.navigate(route);
    ComposedWorkbench::settle();
    if (composed.workbench->model.route() != route) {
        state.SkipWithError("the workbench did not open the route");
        return;
    }
    QWidget &window = *composed.workbench->root;
    QuorvelBench::renderWindowFrames(state, window, kPageWindowSize);
}

void BM_WorkbenchPageRepaint(benchmark::State &state)
{
    const auto route = static_cast<ZazovoruVoda::WorkbenchRoute>(state.range(0));
    state.SetLabel(std::string(ZazovoruVoda::rawValue(route)));
    repaintPage(state, route, std::nullopt);
}
// The cards route opens the settings page on its widgets tab: it is that tab's case below.
BENCHMARK(BM_WorkbenchPageRepaint)
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::overview))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::device))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::cleaning))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::calendar))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::ai))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::network))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::vault))
    ->Arg(int(ZazovoruVoda::WorkbenchRoute::settings))
    ->Unit(benchmark::kMillisecond);

/// Each tab of the settings page.
void BM_WorkbenchSettingsTabRepaint(benchmark::State &state)
{
    const auto tab = static_cast<ZazovoruVoda::WorkbenchSettingsTab>(state.range(0));
    state.SetLabel(std::string(ZazovoruVoda::rawValue(tab)));
    repaintPage(state, ZazovoruVoda::WorkbenchRoute::settings, tab);
}
BENCHMARK(BM_WorkbenchSettingsTabRepaint)
    ->DenseRange(int(ZazovoruVoda::WorkbenchSettingsTab::general), int(ZazovoruVoda::WorkbenchSettingsTab::audit))
    ->Unit(benchmark::kMillisecond);

} // namespace WorkbenchPageRepaintBenchCases
