// The two large scenarios of the space-cleaning model checks, run as the suites run them, with the longest single
// stretch the GUI thread spends in one go: the 80,000-row result projections (tab switch, selection, a name sort and
// rapid searches, a revisited search, the selected-only view) and the history search's race over one batch of
// 10,000 items (queries typed while the index is built, a cleared query, an emptied history). A stretch is either
// one call the scenario makes into the model or the delivery of one event while it waits (the model publishing a
// worker's answer); over 16 ms the user would see a frame dropped. The workers' own time is left out.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningHistorySearchChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelChecks.h"

#include "BenchApplication.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace SpaceCleaningModelCheckBench {

using namespace QuorvelDarireri;

/// The longest GUI-thread stretches of one run, by kind, and which step or event the longest was.
struct Stretches
{
    double longestMs = 0;
    double longestStepMs = 0;
    double longestEventMs = 0;
    std::string longest;

    void note(double milliseconds, const std::string &what)
    {
        if (milliseconds > longestMs) {
            longestMs = milliseconds;
            longest = what;
        }
    }

    CheckGuiStepObserver observer()
    {
        return [this](const char *step, const std::function<void()> &work) {
            const auto start = std::chrono::steady_clock::now();
            work();
            const double milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longestStepMs = std::max(longestStepMs, milliseconds);
            note(milliseconds, step);
        };
    }

    QuorvelBench::EventTimer eventTimer()
    {
        return [this](const char *receiverClass, int eventType, double milliseconds) {
            longestEventMs = std::max(longestEventMs, milliseconds);
            if (milliseconds > longestMs)
                note(milliseconds, std::string("event ") + std::to_string(eventType) + " to " + receiverClass);
        };
    }

    void report(benchmark::State &state, const CheckCounts &counts) const
    {
        state.counters["longestSliceMs"] = longestMs;
        state.counters["longestStepMs"] = longestStepMs;
        state.counters["longestEventMs"] = longestEventMs;
        state.SetLabel("longest: " + longest);
        if (counts.failures != 0 || counts.checks == 0)
            state.SkipWithError(("the scenario failed " + std::to_string(counts.failures) + " of its " +
                                 std::to_string(counts.checks) + " checks")
                                    .c_str());
    }
};

/// Standard output goes to the null device while a scenario prints its check lines, so that the benchmark's table
/// stays readable; a failure is reported through the benchmark instead.
class QuietOutput
{
public:
    QuietOutput()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
    ~QuietOutput()
    {
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    QuietOutput(const QuietOutput &) = delete;
    QuietOutput &operator=(const QuietOutput &) = delete;

private:
    int m_saved = -1;
};

/// The suite's fixture roots go into a folder of the benchmark's own.
class TemporaryRoot
{
public:
    TemporaryRoot()
    {
        if (const char *value = std::getenv("TMPDIR"))
            m_saved = value;
        ::setenv("TMPDIR", m_folder.path().toLocal8Bit().constData(), 1);
    }
    ~TemporaryRoot()
    {
        if (m_saved.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_saved.c_str(), 1);
    }
    TemporaryRoot(const TemporaryRoot &) = delete;
    TemporaryRoot &operator=(const TemporaryRoot &) = delete;

private:
    QTemporaryDir m_folder;
    std::string m_saved;
};

void BM_SpaceCleaningResultProjectionScenario(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TemporaryRoot root;
    Stretches stretches;
    CheckCounts counts;
    for (auto _ : state) {
        SpaceCleaningModelChecks::Options options;
        options.guiSteps = stretches.observer();
        // The scenario alone: the wind-down's scope-group scenario is not part of what is measured.
        options.scopeGroups = [] { return CheckCounts{}; };
        QuietOutput quiet;
        QuorvelBench::EventTiming timing(stretches.eventTimer());
        counts += SpaceCleaningModelChecks::runFramed(options, &SpaceCleaningModelChecks::checkResultProjections);
    }
    stretches.report(state, counts);
}
BENCHMARK(BM_SpaceCleaningResultProjectionScenario)->Unit(benchmark::kMillisecond);

void BM_SpaceCleaningHistorySearchRace(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    Stretches stretches;
    CheckCounts counts;
    for (auto _ : state) {
        QuietOutput quiet;
        QuorvelBench::EventTiming timing(stretches.eventTimer());
        counts += SpaceCleaningHistorySearchChecks::run(stretches.observer());
    }
    stretches.report(state, counts);
}
BENCHMARK(BM_SpaceCleaningHistorySearchRace)->Unit(benchmark::kMillisecond);

} // namespace SpaceCleaningModelCheckBench
