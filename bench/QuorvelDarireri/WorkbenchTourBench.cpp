// The workbench as a person uses it all day: every module made as the program makes it (over fakes of the platform,
// so nothing of this machine is read), its pages toured in turn, 200 times (QUORVEL_BENCH_TOURS). Reports the
// resident size after the first and the last tour and their ratio, which should stay within 1.1, with the figure
// after each quarter of the tours; and the share of a core each page costs while it is shown and left alone for a
// minute (a tenth of a second a page in the smoke run), with the resident size before and after those minutes. The
// harness runs the deletions pages ask for as they go, as the program's event loop does.
#include "QuorvelDarireri/Fakes/FakeWorkbenchModulePlatform.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace QuorvelDarireri;
using QuorvelDarireri::WorkbenchSceneFixture::Workbench;

/// Resident size from /proc/self/statm, in megabytes.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &value) { return double(value.tv_sec) + double(value.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Runs what the event loop would: posted events, and the deletions a page asked for as it left, which Qt runs only
/// from an event loop or when asked by name.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// The workbench over every module, as the program composes it.
struct TouredWorkbench
{
    TouredWorkbench() : fakes(data.path()), modules(makeWorkbenchModules(data.path() / "Workbench", fakes.platform()))
    {
        workbench = std::make_unique<Workbench>(modules, QSize(1120, 758));
        for (const WorkbenchModuleRegistration &registration : workbench->model.modules())
            if (registration.descriptor.route && registration.makePage)
                routes.push_back(*registration.descriptor.route);
        settle();
    }

    ZazovoruVodaTests::TemporaryFolder data;
    QuorvelDarireriTests::FakeWorkbenchModulePlatform fakes;
    WorkbenchModules modules;
    std::unique_ptr<Workbench> workbench;
    std::vector<ZazovoruVoda::WorkbenchRoute> routes;
};

std::string routeName(ZazovoruVoda::WorkbenchRoute route)
{
    return std::string(ZazovoruVoda::rawValue(route));
}

/// The tours driven: QUORVEL_BENCH_TOURS (default 200, as a day's use; 2 in the smoke run), so that CI runs a few.
int tourCount()
{
    if (const char *value = std::getenv("QUORVEL_BENCH_TOURS"); value != nullptr && std::atoi(value) > 0)
        return std::atoi(value);
    return QuorvelBench::smokeRun() ? 2 : 200;
}

void BM_WorkbenchPageTourResidentSize(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TouredWorkbench toured;
    const int tours = tourCount();
    const int checkpoint = std::max(1, tours / 4);
    for (auto _ : state) {
        // The first tour loads what any first showing of a page loads (faces, pictures); growth counts from there.
        double first = 0;
        double last = 0;
        for (int tour = 1; tour <= tours; ++tour) {
            for (const ZazovoruVoda::WorkbenchRoute route : toured.routes) {
                toured.workbench->model.navigate(route);
                settle();
            }
            last = residentMegabytes();
            if (tour == 1)
                first = last;
            if (tour % checkpoint == 0)
                state.counters["rss_MB_after_" + std::to_string(tour)] = last;
        }
        state.counters["rss_MB_first"] = first;
        state.counters["rss_MB_last"] = last;
        state.counters["rss_last_over_first"] = first > 0 ? last / first : 0.0;
        state.counters["rss_growth_percent"] = first > 0 ? (last - first) / first * 100.0 : 0.0;
    }
    state.counters["pages"] = double(toured.routes.size());
    state.counters["tours"] = tours;
}
BENCHMARK(BM_WorkbenchPageTourResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WorkbenchPageIdleCpu(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TouredWorkbench toured;
    const int idleMilliseconds = QuorvelBench::smokeRun() ? 100 : 60'000;
    // Every page once first, so that what its first showing loads (faces, pictures) is not counted as growth.
    for (const ZazovoruVoda::WorkbenchRoute route : toured.routes) {
        toured.workbench->model.navigate(route);
        settle();
    }
    for (auto _ : state) {
        // What the minutes alone add: samples, histories and records kept while each page is left shown.
        state.counters["rss_MB_before_idle"] = residentMegabytes();
        for (const ZazovoruVoda::WorkbenchRoute route : toured.routes) {
            toured.workbench->model.navigate(route);
            settle();
            QEventLoop idle;
            QTimer::singleShot(idleMilliseconds, &idle, &QEventLoop::quit);
            QElapsedTimer wall;
            wall.start();
            const double before = cpuSeconds();
            idle.exec();
            const double used = cpuSeconds() - before;
            state.counters["idle_cpu_percent_" + routeName(route)] = used / (double(wall.elapsed()) / 1000.0) * 100.0;
        }
        state.counters["rss_MB_after_idle"] = residentMegabytes();
    }
}
BENCHMARK(BM_WorkbenchPageIdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
