// The cleaning model's results at scale: a scan of the scan benchmark's 200,000-file tree until its results are
// published (against `du -sb` of the same tree in the same run, with the peak memory), and, over an 80,000-row
// index, what a tab switch, a new sort key, a keystroke in the search and a selection change cost the GUI thread
// and how long until the new list is shown. The worker threads are real; the GUI thread's share is the time spent
// inside the model's call, the rest is the wait for the published list.
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/ParallelExecutor.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileOperating.h"

#include "../BenchMeasure.h"
#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "CleaningScanChild.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char **environ;

// A namespace of its own: the benchmarks share translation units, and their helpers their names.
namespace CleaningResultsBench {

using namespace QuorvelDarireri;
using Clock = std::chrono::steady_clock;

/// A model over a temporary home with real workers.
struct BenchModel
{
    QTemporaryDir folder;
    /// The one fixture Trash, set to move nothing: the URL asked for comes back.
    ZazovoruVoda::FakeSpaceCleaningFileOperator mover;
    /// Outlives the executors whose index builds wait on it.
    ZazovoruVoda::ParallelExecutor sortWorkers{CleaningResultsIndex::kSortWorkerCount};
    ZazovoruVoda::SerialExecutor work;
    ZazovoruVoda::SerialExecutor projection;
    std::unique_ptr<SpaceCleaningModel> model;

    explicit BenchModel(const std::filesystem::path &home = {})
    {
        QuorvelBench::benchApplication();
        SpaceCleaningServices services;
        mover.moves = false;
        services.mover = &mover;
        services.workExecutor = &work;
        services.projectionExecutor = &projection;
        services.sortWorkers = &sortWorkers;
        services.toolActivity = [] { return SpaceCleaningToolReading{}; };
        const std::filesystem::path root = folder.path().toStdString();
        model = std::make_unique<SpaceCleaningModel>(root / "SpaceCleaning", home.empty() ? root : home,
                                                     std::move(services));
    }

    /// Sleeps in the event loop until `done` holds: everything that ends a wait (a published projection, a
    /// finished scan) arrives as a queued call, so each wake-up is a reason to look again. A loop that polled
    /// instead would take the core the workers run on, and the figures would include it.
    template <class Condition> void waitFor(Condition done)
    {
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

std::shared_ptr<const CleaningResultsIndex> rowsIndex(int count)
{
    std::vector<CleaningItemDisplay> rows;
    rows.reserve(static_cast<std::size_t>(count));
    CleaningIDSet recommended;
    for (int i = 0; i < count; ++i) {
        CleaningItemDisplay row;
        row.id = ZazovoruVoda::Uuid::random();
        row.name = "项目文件-" + std::to_string(i * 7919 % count) + ".log";
        const std::string folder = "/home/dev/work/area-" + std::to_string(i % 97);
        row.url = ZazovoruVoda::SpaceCleaningURL::fileURL(folder + "/" + row.name);
        row.subtitle = folder;
        row.bytes = static_cast<std::uint64_t>(i % 5000) * 4096;
        row.allocatedBytes = row.bytes;
        row.sizeIsComplete = true;
        row.group = i % 10 == 0 ? CleaningResultGroup::protected_ : CleaningResultGroup::review;
        row.isSelectable = row.group != CleaningResultGroup::protected_;
        row.modifiedDate = ZazovoruVoda::Date{static_cast<double>(i)};
        if (i % 2000 == 1)
            recommended.insert(row.id);
        rows.push_back(std::move(row));
    }
    // Sorted side by side as the program's root sorts them.
    static ZazovoruVoda::ParallelExecutor sortWorkers(CleaningResultsIndex::kSortWorkerCount);
    return std::make_shared<const CleaningResultsIndex>(std::move(rows), recommended, std::function<bool()>(),
                                                        &sortWorkers);
}

void BM_CleaningResultsIndexBuild(benchmark::State &state)
{
    const int count = QuorvelBench::scaled(80'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(rowsIndex(count));
}

/// One change of the list's inputs: the GUI thread's share and the time until the list is published.
/// `prepare` runs before each change, outside the measured time.
template <class Change, class Prepare> void listChange(benchmark::State &state, Change change, Prepare prepare)
{
    BenchModel bench;
    const auto index = rowsIndex(QuorvelBench::scaled(80'000));
    bench.model->results().installResultIndex(index);
    bench.waitFor([&] { return !bench.model->results().isUpdatingResults(); });
    double guiSeconds = 0;
    double publishedSeconds = 0;
    int step = 0;
    for (auto _ : state) {
        prepare(*bench.model, index);
        bench.waitFor([&] { return !bench.model->results().isUpdatingResults(); });
        const auto start = Clock::now();
        change(*bench.model, step++);
        const auto returned = Clock::now();
        bench.waitFor([&] { return !bench.model->results().isUpdatingResults(); });
        guiSeconds += std::chrono::duration<double>(returned - start).count();
        publishedSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    // Targets: published within one 16 ms frame, the GUI thread's share under 1 ms.
    state.counters["gui_ms"] = guiSeconds / iterations * 1000;
    state.counters["published_ms"] = publishedSeconds / iterations * 1000;
}

template <class Change> void listChange(benchmark::State &state, Change change)
{
    listChange(state, change, [](SpaceCleaningModel &, const std::shared_ptr<const CleaningResultsIndex> &) {});
}

void BM_CleaningTabSwitch(benchmark::State &state)
{
    listChange(state, [](SpaceCleaningModel &model, int step) {
        model.results().selectTab(step % 2 ? CleaningResultTab::reviewable : CleaningResultTab::protected_);
    });
}

void BM_CleaningSortKey(benchmark::State &state)
{
    listChange(state, [](SpaceCleaningModel &model, int step) {
        model.results().selectTab(CleaningResultTab::reviewable);
        model.results().setSortKey(step % 2 ? CleaningSortKey::name : CleaningSortKey::modified);
    });
}

/// The same with the projection cache emptied before each change, so every sort is computed.
void BM_CleaningSortKeyUncached(benchmark::State &state)
{
    listChange(
        state,
        [](SpaceCleaningModel &model, int step) {
            model.results().setSortKey(step % 2 ? CleaningSortKey::name : CleaningSortKey::modified);
        },
        [](SpaceCleaningModel &model, const std::shared_ptr<const CleaningResultsIndex> &index) {
            model.results().installResultIndex(index);
            model.results().selectTab(CleaningResultTab::reviewable);
        });
}

void BM_CleaningSearchKeystroke(benchmark::State &state)
{
    listChange(state, [](SpaceCleaningModel &model, int step) {
        model.results().selectTab(CleaningResultTab::reviewable);
        // A new query each time: the cache never answers.
        model.results().setSearchText("文件-" + std::to_string(step % 1000));
    });
}

void BM_CleaningSelectAllOfTab(benchmark::State &state)
{
    listChange(state, [](SpaceCleaningModel &model, int step) {
        CleaningIDSet ids;
        if (step % 2 == 0)
            for (const auto &row : model.results().otherItems())
                ids.insert(row.id);
        model.testing().setSelectedIDs(std::move(ids));
    });
}

/// The select-all box of a tab: every visible row of the 72,000 reviewable ones, then none again.
void BM_CleaningToggleVisibleSelection(benchmark::State &state)
{
    listChange(state, [](SpaceCleaningModel &model, int) {
        model.results().selectTab(CleaningResultTab::reviewable);
        model.results().toggleVisibleSelection();
    });
}

using QuorvelBench::duSeconds;
using QuorvelBench::PinnedCores;
using QuorvelBench::resetPeak;
using QuorvelBench::statusKibibytes;

/// What one scan of the page measured.
struct ScanFigures
{
    double publishedSeconds = 0;
    double discoverySeconds = 0;
    double peakKibibytes = 0;
    double addedKibibytes = 0;
    double rows = 0;
};

/// One scan of `tree` as the cleaning page scans it (the model's scan with its classification, progress and result
/// index) until its results are published, in this process.
ScanFigures scanOnce(const std::filesystem::path &home, const std::filesystem::path &tree)
{
    // A fresh model: the scan a user starts on opening the page, with no earlier results held.
    auto bench = std::make_unique<BenchModel>(home);
    SpaceCleaningModel &model = *bench->model;
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL(tree.string(), true)});
    model.scan().applyScopeDraft();
    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    model.scan().applySizePreset("0.000001", CleaningFileSizeUnit::mb);
    bench->waitFor([&] { return !model.results().isUpdatingResults(); });
    const double baseline = resetPeak();
    const auto start = Clock::now();
    auto verifying = start;
    bool discovering = true;
    model.scan().startScan();
    // The end of discovery as the page learns it, from the progress it publishes.
    bench->waitFor([&] {
        if (discovering && model.scan().scanPhase() != ZazovoruVoda::SpaceCleaningScanPhase::discovering) {
            discovering = false;
            verifying = Clock::now();
        }
        return !model.isBusy() && !model.results().isUpdatingResults();
    });
    const auto end = Clock::now();
    ScanFigures figures;
    figures.publishedSeconds = std::chrono::duration<double>(end - start).count();
    figures.discoverySeconds = std::chrono::duration<double>((discovering ? end : verifying) - start).count();
    figures.peakKibibytes = statusKibibytes("VmHWM");
    figures.addedKibibytes = figures.peakKibibytes - baseline;
    figures.rows = static_cast<double>(model.results().items().size());
    return figures;
}

constexpr const char *kFiguresPrefix = "cleaning-scan-figures";

/// `scanOnce` in a process of its own (this executable again, on the cores this one may use), read from its output.
ScanFigures scanInFreshProcess(const std::filesystem::path &home)
{
    int out[2];
    if (::pipe(out) != 0)
        std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string homeSetting = std::string(QuorvelBench::kCleaningScanChildVariable) + "=" + home.string();
    std::vector<char *> environment;
    for (char **entry = environ; *entry != nullptr; ++entry)
        environment.push_back(*entry);
    environment.push_back(const_cast<char *>(homeSetting.c_str()));
    environment.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    char *arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data()) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t read = 0; (read = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(read));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ScanFigures figures;
    const std::size_t line = output.find(kFiguresPrefix);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line == std::string::npos ||
        std::sscanf(output.c_str() + line + std::strlen(kFiguresPrefix), "%lf %lf %lf %lf %lf",
                    &figures.publishedSeconds, &figures.discoverySeconds, &figures.peakKibibytes,
                    &figures.addedKibibytes, &figures.rows) != 5)
        std::abort();
    return figures;
}

/// The scan benchmark's tree: folders of ten small files in groups of a hundred, in a home of its own, scanned as
/// the cleaning page scans it until its results are published, on the number of cores the argument gives (the scan
/// and its `du` alike). Each scan runs in a process of its own, started for it: the program as a user starts it,
/// with nothing held from the scans before (the earlier core counts left some megabytes of heap and mapped pages
/// in one long process, which a user never meets).
void BM_CleaningScanToPublishedResults(benchmark::State &state)
{
    static QTemporaryDir home;
    static const std::filesystem::path tree = std::filesystem::path(home.path().toStdString()) / "Tree";
    static const bool made = [] {
        const int folders = QuorvelBench::scaled(20'000);
        for (int folder = 0; folder < folders; ++folder) {
            const auto directory =
                tree / ("group-" + std::to_string(folder / 100)) / ("folder-" + std::to_string(folder));
            std::filesystem::create_directories(directory);
            for (int file = 0; file < 10; ++file)
                std::ofstream(directory / ("file-" + std::to_string(file) + ".txt")) << "content " << folder;
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
    const PinnedCores pinned(static_cast<int>(state.range(0)));
    double du = 0;
    double scan = 0;
    double discovery = 0;
    double peakKibibytes = 0;
    double addedKibibytes = 0;
    double rows = 0;
    for (auto _ : state) {
        du += duSeconds(tree);
        const ScanFigures figures = scanInFreshProcess(home.path().toStdString());
        scan += figures.publishedSeconds;
        discovery += figures.discoverySeconds;
        peakKibibytes = std::max(peakKibibytes, figures.peakKibibytes);
        addedKibibytes = std::max(addedKibibytes, figures.addedKibibytes);
        rows = figures.rows;
    }
    const double iterations = static_cast<double>(state.iterations());
    // Targets: never slower with more cores; at most 2 x du on two cores and 1 x du on eight; the peak at most
    // 100 MiB at every count.
    state.counters["cores"] = pinned.cores();
    state.counters["du_ms"] = du / iterations * 1000;
    state.counters["published_ms"] = scan / iterations * 1000;
    state.counters["discovery_ms"] = discovery / iterations * 1000;
    state.counters["scan_vs_du"] = du > 0 ? scan / du : 0;
    state.counters["rows"] = rows;
    // The peak resident size of the process that scanned.
    state.counters["peak_rss_MiB"] = peakKibibytes / 1024.0;
    // What the scan itself adds: the peak less what the process held just before it started (the program, Qt and
    // the model at rest).
    state.counters["scan_added_MiB"] = addedKibibytes / 1024.0;
}

} // namespace CleaningResultsBench

int QuorvelBench::runCleaningScanChild(const char *home)
{
    const std::filesystem::path folder(home);
    const CleaningResultsBench::ScanFigures figures = CleaningResultsBench::scanOnce(folder, folder / "Tree");
    std::printf("%s %.9f %.9f %.1f %.1f %.0f\n", CleaningResultsBench::kFiguresPrefix, figures.publishedSeconds,
                figures.discoverySeconds, figures.peakKibibytes, figures.addedKibibytes, figures.rows);
    std::fflush(stdout);
    return 0;
}

using namespace CleaningResultsBench;

BENCHMARK(BM_CleaningResultsIndexBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningTabSwitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningSortKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningSortKeyUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningSearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningSelectAllOfTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleaningToggleVisibleSelection)->Unit(benchmark::kMillisecond);
// The argument is the number of cores the scan (and its `du`) may use.
BENCHMARK(BM_CleaningScanToPublishedResults)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
