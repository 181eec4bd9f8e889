// Every sub-page, dialog and sheet the workbench's registrations name, in the window of the running program: every
// module made as the program makes it (over fakes of the platform), the root view at 1440 × 900 points, the route's
// page entered into the state step by step as a person reaches it. One iteration is one frame of the whole window
// with the state shown (the dimmed page under a dialog included), rendered into an image at device pixel ratio 2.
// A frame is 16 ms; read the median of five repetitions of a release build pinned to one core.
#include "bench/QuorvelDarireri/WorkbenchLookStateBench.h"

#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "BenchApplication.h"
#include "BenchWindowFrames.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace WorkbenchLookStateBenchCases {

using namespace QuorvelDarireri;
using WorkbenchSceneFixture::Workbench;

constexpr QSize kLookStateWindowSize(1440, 900);
constexpr const char *kLookStateBenchmark = "BM_WorkbenchLookStateRepaint";

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// The program's modules over fakes of the platform, in the window; the system calendar can be connected, as the
/// calendar's state of its listed calendars needs.
struct LookStateWorkbench
{
    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes{data.path()};
    const WorkbenchModules modules =
        makeWorkbenchModules(data.path() / "Workbench", fakes.platformWithConnectableCalendar());
    Workbench w{modules, kLookStateWindowSize};

    LookStateWorkbench()
    {
        // States are measured at rest: with reduced motion a tab or a dialog takes its place at once.
        w.owner.currentSettings.reduceMotion = true;
        w.model.setReduceMotion(true);
        settle();
    }
    ~LookStateWorkbench() { w.model.shutdown(); }

    /// The registrations whose states show on `route`: the route's own, and on the first page those of the modules
    /// without a page, whose dialogs every route shows.
    std::vector<const WorkbenchModuleRegistration *> registrationsOn(ZazovoruVoda::WorkbenchRoute route) const
    {
        std::vector<const WorkbenchModuleRegistration *> found;
        for (const WorkbenchModuleRegistration &registration : w.model.modules())
            if (!registration.lookStates.empty() &&
                (registration.descriptor.route == route ||
                 (!registration.descriptor.route && route == ZazovoruVoda::WorkbenchRoute::overview)))
                found.push_back(&registration);
        return found;
    }
};

/// Large files for the cleaning page's scan to find, made again for each pass over the route's states because the
/// cleanup's state moves them to the Trash.
void fillScannedFolder(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder / "旅行");
    const std::string block(2 * 1024 * 1024 + 17, 'q');
    for (const char *name : {"旅行/海边.mp4", "安装盘.iso", "project-archive.tar"}) {
        std::ofstream out(folder / std::filesystem::u8path(name), std::ios::binary);
        out << block;
    }
}

/// The private space made and open with one text, as a person who created it sees it.
bool openVault(VaultModel &vault)
{
    const QString password = QStringLiteral("潮汐与灯塔-2026");
    std::optional<bool> done;
    vault.sessionModel().createVault(password, password, QStringLiteral("灯塔"), [&](bool ok) { done = ok; });
    if (!CheckWait::until([&] { return done.has_value(); }, std::chrono::seconds(60)) || !*done)
        return false;
    vault.documentsModel().newDocument();
    vault.documentsModel().setSelectedDocumentTitle(QStringLiteral("家里的路由器"));
    vault.documentsModel().setSelectedDocumentBody(QStringLiteral("管理地址 192.168.1.1\n账号 admin，密码见纸条。"));
    const bool saved = vault.documentsModel().savePendingChanges();
    settle();
    return saved;
}

std::string benchName(ZazovoruVoda::WorkbenchRoute route, const std::string &state)
{
    std::string name = state;
    std::replace(name.begin(), name.end(), ' ', '-');
    return std::string(kLookStateBenchmark) + "/" + std::string(ZazovoruVoda::rawValue(route)) + "/" + name;
}

/// The workbench the last measured route's states were shown on, with the folder its scan finds and, on the
/// private space's route, the space open. A route's states are entered and left one after another on it, as a
/// person moves through a running program (and as the contrast walk does), instead of composing the program anew
/// for each state, which cost about half a second a state and most of a run that measures each once.
struct RouteWorkbench
{
    explicit RouteWorkbench(ZazovoruVoda::WorkbenchRoute shown) : route(shown) {}

    /// Leaves the state shown now, if one is.
    void leaveShown()
    {
        if (shown == nullptr)
            return;
        WorkbenchLookStateContext context;
        context.scene = &made.w.scene();
        context.folder = scanned;
        context.page = made.w.scene().page();
        if (shown->leave)
            shown->leave(context);
        shown = nullptr;
        settle();
    }

    ZazovoruVoda::WorkbenchRoute route;
    LookStateWorkbench made;
    std::filesystem::path scanned = made.data.path() / "Scanned";
    /// The state entered last and not left yet. It stays shown through the further runs of its row (the run that
    /// finds the number of iterations, then each repetition): entered again each run, a state that cleans files
    /// would add one more batch to the cleaning history per run, and the history's states after it would show a
    /// list that depends on how many runs the row took.
    const WorkbenchLookState *shown = nullptr;
    /// Where the state entered last stands in the route's order of states. The contrast walk fills the scanned
    /// folder before each pass over the states in that order (the states after the cleanup, such as restoring its
    /// batch, find the files gone); here too a pass starts, and the folder is filled, with the workbench and
    /// whenever a state comes at or before the last one, as a run that interleaves its rows brings them.
    std::optional<std::size_t> lastEntered;
};

std::unique_ptr<RouteWorkbench> &keptRouteWorkbench()
{
    static std::unique_ptr<RouteWorkbench> kept;
    return kept;
}

void dropRouteWorkbench()
{
    keptRouteWorkbench().reset();
    settle();
}

/// The workbench for `route`, made when the last one was another route's (or dropped); none when it could not be
/// made ready.
RouteWorkbench *routeWorkbench(ZazovoruVoda::WorkbenchRoute route)
{
    std::unique_ptr<RouteWorkbench> &kept = keptRouteWorkbench();
    if (kept && kept->route == route)
        return kept.get();
    dropRouteWorkbench();
    auto made = std::make_unique<RouteWorkbench>(route);
    fillScannedFolder(made->scanned);
    if (route == ZazovoruVoda::WorkbenchRoute::vault && !openVault(made->made.modules.vault->model()))
        return nullptr;
    kept = std::move(made);
    return kept.get();
}

/// Enters the state `name` of `route` on `kept`, leaving the one shown before; the error when it could not be
/// reached (the workbench is dropped then), none when it shows.
const char *enterLookState(RouteWorkbench &kept, ZazovoruVoda::WorkbenchRoute route, const std::string &name)
{
    kept.leaveShown();
    Workbench &w = kept.made.w;
    w.model.navigate(route);
    settle();
    const WorkbenchLookState *look = nullptr;
    std::size_t position = 0;
    for (const WorkbenchModuleRegistration *registration : kept.made.registrationsOn(route))
        for (const WorkbenchLookState &candidate : registration->lookStates) {
            if (look == nullptr && candidate.name == name)
                look = &candidate;
            else if (look == nullptr)
                ++position;
        }
    if (look == nullptr)
        return "no registration names this state any more";
    if (kept.lastEntered && position <= *kept.lastEntered)
        fillScannedFolder(kept.scanned);
    kept.lastEntered = position;
    WorkbenchLookStateContext context;
    context.scene = &w.scene();
    context.folder = kept.scanned;
    for (const WorkbenchLookStep &step : look->enter) {
        context.page = w.scene().page();
        if (step.act)
            step.act(context);
        settle();
        if (step.reached && !CheckWait::until([&] { return step.reached(context); }, std::chrono::seconds(20))) {
            dropRouteWorkbench();
            return "the state never showed";
        }
        settle();
    }
    kept.shown = look;
    return nullptr;
}

void repaintLookState(benchmark::State &state, ZazovoruVoda::WorkbenchRoute route, const std::string &name)
{
    QuorvelBench::benchApplication();
    RouteWorkbench *kept = routeWorkbench(route);
    if (kept == nullptr) {
        state.SkipWithError("the private space did not open");
        return;
    }
    if (kept->shown == nullptr || kept->shown->name != name)
        if (const char *error = enterLookState(*kept, route, name)) {
            state.SkipWithError(error);
            return;
        }
    QuorvelBench::renderWindowFrames(state, *kept->made.w.root, kLookStateWindowSize);
}

/// Whether the run's filter can select one of these benchmarks at all: it names them, or its pattern matches the
/// start of their names (a negative filter is taken to select them).
bool filterMaySelect()
{
    const std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all" || filter.front() == '-' ||
        filter.find("WorkbenchLookState") != std::string::npos)
        return true;
    try {
        return std::regex_search(std::string(kLookStateBenchmark) + "/", std::regex(filter));
    } catch (const std::regex_error &) {
        return true;
    }
}

} // namespace WorkbenchLookStateBenchCases

namespace QuorvelBench {

void registerWorkbenchLookStateBenchmarks()
{
    using namespace WorkbenchLookStateBenchCases;
    if (!filterMaySelect())
        return;
    benchApplication();
    std::vector<std::pair<ZazovoruVoda::WorkbenchRoute, std::string>> states;
    {
        LookStateWorkbench made;
        for (const auto &[route, raw] : ZazovoruVoda::EnumCases<ZazovoruVoda::WorkbenchRoute>::values) {
            (void)raw;
            for (const QuorvelDarireri::WorkbenchModuleRegistration *registration : made.registrationsOn(route))
                for (const QuorvelDarireri::WorkbenchLookState &look : registration->lookStates)
                    states.emplace_back(route, look.name);
        }
    }
    settle();
    for (const auto &[route, name] : states)
        benchmark::RegisterBenchmark(benchName(route, name).c_str(), [route = route,
                                                                      name = name](benchmark::State &state) {
            repaintLookState(state, route, name);
        })->Unit(benchmark::kMillisecond);
}

void releaseWorkbenchLookStateBenchmarks()
{
    WorkbenchLookStateBenchCases::dropRouteWorkbench();
}

} // namespace QuorvelBench
