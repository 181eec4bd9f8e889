// What the update relaunch suite pays: one whole application stack of it (launcher with its panel and update
// controller, the workbench model and window, calendar, device, AI, context and private-space modules, its
// documents written) built in a fresh folder and taken apart again, which each of its four scenarios pays once;
// and the whole suite, its fourteen checks over the four scenarios with their waits, in one run; and the flow suite
// that runs before it.
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUuid>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using namespace QuorvelDarireri;

std::filesystem::path relaunchBenchRoot()
{
    return std::filesystem::temp_directory_path() /
           ("quorvel-update-relaunch-bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
}

void BM_RelaunchStackBuildAndTearDown(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    QuitCheckStacks stacks(relaunchBenchRoot());
    // The first stack of a process also loads fonts, styles and the time zones: that is the process's, not a
    // stack's.
    stacks.build("warm-up");
    stacks.tearDown();
    int next = 0;
    for (auto _ : state) {
        stacks.build("stack-" + std::to_string(next++));
        stacks.tearDown();
        // The windows and views the teardown hands to deferred deletion go with the stack.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RelaunchStackBuildAndTearDown)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Runs a suite with its result lines sent nowhere (they would crowd the benchmark's table); its failures.
std::int64_t quietly(const std::function<CheckCounts()> &suite)
{
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    std::FILE *sink = std::freopen("/dev/null", "w", stdout);
    const CheckCounts counts = suite();
    std::fflush(stdout);
    if (sink != nullptr)
        ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    return counts.failures;
}

void BM_RelaunchSuite(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    std::int64_t failures = 0;
    for (auto _ : state) {
        AppUpdateChecks::RelaunchOptions options;
        options.temporaryFolder = std::filesystem::temp_directory_path();
        failures += quietly([&options] { return AppUpdateChecks::runRelaunchChecks(options); });
    }
    state.counters["failures"] = double(failures);
}
BENCHMARK(BM_RelaunchSuite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

/// The flow suite before it: its 64 checks over the real controller and scripted engines, no stack.
void BM_UpdateFlowSuite(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    std::int64_t failures = 0;
    for (auto _ : state)
        failures += quietly([] { return AppUpdateChecks::runWith({}); });
    state.counters["failures"] = double(failures);
}
BENCHMARK(BM_UpdateFlowSuite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
