// What the update relaunch suite pays: one whole application stack of it (launcher with its panel and update
// controller, the workbench model and window, calendar, device, AI, context and private-space modules, its
// documents written) built in a fresh folder and taken apart again, which each of its four scenarios pays once;
// and the whole suite, its fourteen checks over the four scenarios with their waits, in one run.
#include "QuorvelDarireri/Checks/Harness/QuitCheckFixtures.h"
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUuid>
#include <cstdio>
#include <filesystem>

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
    int next = 0;
    for (auto _ : state) {
        stacks.build("stack-" + std::to_string(next++));
        stacks.tearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RelaunchStackBuildAndTearDown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelaunchSuite(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    std::int64_t failures = 0;
    for (auto _ : state) {
        AppUpdateChecks::RelaunchOptions options;
        options.temporaryFolder = std::filesystem::temp_directory_path();
        // The suite's result lines would crowd the benchmark's table: they go nowhere while it runs.
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        std::FILE *sink = std::freopen("/dev/null", "w", stdout);
        const CheckCounts counts = AppUpdateChecks::runRelaunchChecks(options);
        std::fflush(stdout);
        if (sink != nullptr)
            ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        failures += counts.failures;
    }
    state.counters["failures"] = double(failures);
}
BENCHMARK(BM_RelaunchSuite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
