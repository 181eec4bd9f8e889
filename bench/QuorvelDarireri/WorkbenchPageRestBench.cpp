// What each page of the workbench window costs while nobody touches it: the real window over every module the
// program makes (over fakes of the platform, save the device readers: the machine's own /proc and /sys, read at the
// program's pace, since reading every process is a large part of what a resting page costs), shown, active and left
// alone on each page in turn. Reports, per page, the CPU time the whole process spent per second of rest
// (as a share of one core, all threads counted) and the paints and timer events per second that the main thread
// delivered, which show where the time went. The goal is at most 0.5 % of a core on every page.
//
// The rest per page is QUORVEL_BENCH_REST_SECONDS (default 30 s; a tenth of a second in the smoke run);
// QUORVEL_BENCH_REST_PAGES limits the run to the pages it names.
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/DeviceReaders/ProcfsLiveReader.h"
#include "ZazovoruVoda/DeviceReaders/ProcfsProcessListReader.h"
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "Support/TemporaryFolder.h"
#include "WorkbenchBenchOwner.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WorkbenchPageRestBenchCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::WorkbenchRoute;

double restSeconds()
{
    if (const char *value = std::getenv("QUORVEL_BENCH_REST_SECONDS"); value != nullptr && std::atof(value) > 0)
        return std::atof(value);
    return QuorvelBench::smokeRun() ? 0.1 : 30;
}

/// User and system time of every thread of the process, in seconds.
double processCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &value) { return double(value.tv_sec) + double(value.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Runs what the event loop would, the deletions asked for included.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Serves the event loop for `milliseconds`, as the program's own loop would.
void serve(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// The machine's own device readers, as the program makes them.
struct MachineDeviceReaders
{
    explicit MachineDeviceReaders(const std::filesystem::path &home) : performance("/", home.string()) {}

    ZazovoruVoda::ProcfsProcessListReader processes{"/proc"};
    ZazovoruVoda::ProcfsLiveReader live{"/"};
    ZazovoruVoda::SysfsPerformanceReader performance;
};

WorkbenchModulePlatform restingPlatform(QuorvelDarireriTests::FakeWorkbenchModulePlatform &fakes,
                                        MachineDeviceReaders &machine)
{
    WorkbenchModulePlatform platform = fakes.platform();
    platform.processList = &machine.processes;
    platform.deviceLiveReader = &machine.live;
    platform.devicePerformanceReader = &machine.performance;
    return platform;
}

/// The workbench window over every module as the program composes them, shown at the program's first size.
struct RestingWorkbench
{
    RestingWorkbench()
        : fakes(data.path()), machine(data.path()),
          modules(makeWorkbenchModules(data.path() / "Workbench", restingPlatform(fakes, machine))),
          owner(std::make_shared<QuorvelBench::WorkbenchBenchOwner>(data.path() / "Workbench")),
          controller(owner,
                     std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules), false,
                                                         WorkbenchAppModelEnvironment{}),
                     QuorvelBench::workbenchBenchWindowEnvironment(), false)
    {
        controller.show(WorkbenchRoute::overview, std::nullopt);
        window = controller.activeWindow();
        window->resize(1120, 758);
        window->show();
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QDeadlineTimer deadline(5000);
        while (QGuiApplication::applicationState() != Qt::ApplicationActive && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        settle();
    }
    ~RestingWorkbench()
    {
        QThreadPool::globalInstance()->waitForDone();
        settle();
    }
    RestingWorkbench(const RestingWorkbench &) = delete;
    RestingWorkbench &operator=(const RestingWorkbench &) = delete;

    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes;
    MachineDeviceReaders machine;
    WorkbenchModules modules;
    std::shared_ptr<QuorvelBench::WorkbenchBenchOwner> owner;
    WorkbenchWindowController controller;
    QWidget *window = nullptr;
};

void BM_WorkbenchWindowPageRestCpu(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    RestingWorkbench resting;
    std::vector<WorkbenchRoute> routes;
    for (const WorkbenchModuleRegistration &registration : resting.controller.model().modules())
        if (registration.descriptor.route && registration.makePage)
            routes.push_back(*registration.descriptor.route);
    // The desktop cards' page is a tab of the settings page, reached by its own route.
    if (std::find(routes.begin(), routes.end(), WorkbenchRoute::cards) == routes.end())
        routes.push_back(WorkbenchRoute::cards);
    // QUORVEL_BENCH_REST_PAGES names the pages to rest on ("overview,device"), for a profile of one page.
    if (const char *pages = std::getenv("QUORVEL_BENCH_REST_PAGES"); pages != nullptr && *pages != '\0') {
        const std::string wanted = std::string(",") + pages + ",";
        std::erase_if(routes, [&wanted](WorkbenchRoute route) {
            return wanted.find("," + std::string(ZazovoruVoda::rawValue(route)) + ",") == std::string::npos;
        });
    }
    const int restMilliseconds = int(restSeconds() * 1000);
    // The smoke run only checks the path: its pages settle for a moment, not for a page's arrival.
    const int arrivalMilliseconds = QuorvelBench::smokeRun() ? 50 : 1500;
    const int firstShowingMilliseconds = QuorvelBench::smokeRun() ? 10 : 200;
    // Every page once first, so that what its first showing loads (faces, pictures) is not counted as rest.
    for (const WorkbenchRoute route : routes) {
        resting.controller.model().navigate(route);
        serve(firstShowingMilliseconds);
    }
    int frames = 0;
    int timers = 0;
    QuorvelBench::EventTiming timing([&frames, &timers](const char *, int type, double) {
        if (type == QEvent::UpdateRequest)
            ++frames;
        else if (type == QEvent::Timer)
            ++timers;
    });
    double worst = 0;
    for (auto _ : state) {
        for (const WorkbenchRoute route : routes) {
            resting.controller.model().navigate(route);
            // The page's own arrival (its build, its first frames, a fade) is not rest.
            serve(arrivalMilliseconds);
            frames = 0;
            timers = 0;
            QElapsedTimer wall;
            wall.start();
            const double before = processCpuSeconds();
            serve(restMilliseconds);
            const double used = processCpuSeconds() - before;
            const double seconds = double(wall.elapsed()) / 1000.0;
            const std::string name(ZazovoruVoda::rawValue(route));
            const double percent = used / seconds * 100.0;
            worst = std::max(worst, percent);
            state.counters["core_percent_" + name] = percent;
            state.counters["frames_per_s_" + name] = frames / seconds;
            state.counters["timers_per_s_" + name] = timers / seconds;
        }
    }
    state.counters["core_percent_worst"] = worst;
    state.counters["rest_s"] = restSeconds();
}
BENCHMARK(BM_WorkbenchWindowPageRestCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace WorkbenchPageRestBenchCases
