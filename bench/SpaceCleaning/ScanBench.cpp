#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

extern char **environ;

using namespace ZazovoruVoda;

namespace {

/// A generated tree under a home folder of its own, so that no rule of the real home applies: `folders` folders in
/// groups of 100, each holding `filesPerFolder` small files.
class GeneratedTree
{
public:
    GeneratedTree(int folders, int filesPerFolder)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-scan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_home = pattern;
        m_scope = m_home / "Documents" / "Tree";
        for (int folder = 0; folder < folders; ++folder) {
            const auto directory =
                m_scope / ("group-" + std::to_string(folder / 100)) / ("folder-" + std::to_string(folder));
            std::filesystem::create_directories(directory);
            for (int file = 0; file < filesPerFolder; ++file)
                std::ofstream(directory / ("file-" + std::to_string(file) + ".txt"))
                    << "content " << folder << ':' << file;
        }
    }
    ~GeneratedTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
    GeneratedTree(const GeneratedTree &) = delete;
    GeneratedTree &operator=(const GeneratedTree &) = delete;

    const std::filesystem::path &home() const { return m_home; }
    const std::filesystem::path &scope() const { return m_scope; }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_scope;
};

/// Kilobytes of one "VmRSS:"/"VmHWM:" line of /proc/self/status; 0 when absent.
double statusKibibytes(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr);
    return 0;
}

/// Starts a new peak-memory window: freed heap goes back to the system and the high-water mark drops to the
/// current resident size, so the next reading is the peak of what runs in between.
double resetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKibibytes("VmRSS");
}

/// Wall seconds of `du -sb folder`, its output thrown away; the yardstick of a plain walk of the same tree.
double duSeconds(const std::filesystem::path &folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "du";
    std::string flags = "-sb";
    std::string path = folder.string();
    char *arguments[] = {program.data(), flags.data(), path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (::posix_spawnp(&child, "du", &actions, nullptr, arguments, environ) != 0)
        std::abort();
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return std::chrono::duration<double>(end - start).count();
}

/// Confines the process (and the `du` it starts) to `count` cores while it lives, as `taskset` would: the scanner
/// sizes its threads by the cores it may use, and each core count is measured on the same cores as its `du`. The
/// cores are taken in order from those the process may use, from core 4 on where that leaves enough (the first
/// cores of a machine take most of its interrupts), else from the first; where it may use fewer, all of them. The
/// previous set comes back afterwards.
class PinnedCores
{
public:
    explicit PinnedCores(int count)
    {
        CPU_ZERO(&m_previous);
        if (::sched_getaffinity(0, sizeof m_previous, &m_previous) != 0)
            return;
        int fromFour = 0;
        for (int core = 4; core < CPU_SETSIZE; ++core)
            fromFour += CPU_ISSET(core, &m_previous) ? 1 : 0;
        const int first = fromFour >= count ? 4 : 0;
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int core = first; core < CPU_SETSIZE && CPU_COUNT(&pinned) < count; ++core)
            if (CPU_ISSET(core, &m_previous))
                CPU_SET(core, &pinned);
        m_pinned = CPU_COUNT(&pinned) > 0 && ::sched_setaffinity(0, sizeof pinned, &pinned) == 0;
        m_cores = m_pinned ? CPU_COUNT(&pinned) : CPU_COUNT(&m_previous);
    }
    ~PinnedCores()
    {
        if (m_pinned)
            ::sched_setaffinity(0, sizeof m_previous, &m_previous);
    }
    PinnedCores(const PinnedCores &) = delete;
    PinnedCores &operator=(const PinnedCores &) = delete;

    int cores() const { return m_cores; }

private:
    cpu_set_t m_previous;
    bool m_pinned = false;
    int m_cores = 0;
};

/// Scans the tree as a custom scope in cleanup mode, with `du -sb` of the same tree timed in the same iteration,
/// so the ratios cancel the machine's speed and load.
void scanAgainstDu(benchmark::State &state, const GeneratedTree &generated, int cores)
{
    SpaceCleaningContext context;
    context.homeDirectory = SpaceCleaningURL::fileURL(generated.home().string(), true);
    const std::vector<SpaceCleaningScope> scopes{
        SpaceCleaningScope{Uuid::random(), SpaceCleaningURL::fileURL(generated.scope().string(), true),
                           SpaceCleaningScopeKind::custom, "Tree"}};
    const auto options = SpaceCleaningOptions::make(SpaceCleaningOptions::kEntriesCeiling, std::nullopt, 32, 2'592'000,
                                                    SpaceCleaningScanMode::cleanup, 1, std::nullopt);
    const PinnedCores pinned(cores);
    double du = 0;
    double discoverySeconds = 0;
    double scanSeconds = 0;
    double peakKibibytes = 0;
    double growthKibibytes = 0;
    std::int64_t candidates = 0;
    for (auto _ : state) {
        du += duSeconds(generated.scope());
        const double baseline = resetPeak();
        const auto start = std::chrono::steady_clock::now();
        auto verifyingStart = start;
        bool verifying = false;
        auto report = std::make_unique<SpaceCleaningReport>(SpaceCleaningScanner::scan(
            scopes, context, options, Date::now(), [] { return false; },
            [&](const SpaceCleaningProgress &progress) {
                if (!verifying && progress.phase != SpaceCleaningScanPhase::discovering) {
                    verifying = true;
                    verifyingStart = std::chrono::steady_clock::now();
                }
            }));
        const auto end = std::chrono::steady_clock::now();
        const double peak = statusKibibytes("VmHWM");
        peakKibibytes = std::max(peakKibibytes, peak);
        growthKibibytes = std::max(growthKibibytes, peak - baseline);
        candidates = static_cast<std::int64_t>(report->candidates.size());
        benchmark::DoNotOptimize(report->candidates.data());
        report.reset();
        discoverySeconds += std::chrono::duration<double>(verifyingStart - start).count();
        scanSeconds += std::chrono::duration<double>(end - start).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["du_ms"] = du / iterations * 1000.0;
    state.counters["discovery_ms"] = discoverySeconds / iterations * 1000.0;
    state.counters["scan_ms"] = scanSeconds / iterations * 1000.0;
    // Targets: never slower with more cores; on two cores discovery at most 1.5 x du and the whole scan at most
    // 2 x du, on eight the whole scan at most 1 x du; the peak at most 100 MiB at every count.
    state.counters["cores"] = pinned.cores();
    state.counters["discovery_vs_du"] = du > 0 ? discoverySeconds / du : 0;
    state.counters["scan_vs_du"] = du > 0 ? scanSeconds / du : 0;
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["peak_rss_MiB"] = peakKibibytes / 1024.0;
    state.counters["peak_bytes_per_candidate"] =
        candidates > 0 ? growthKibibytes * 1024.0 / static_cast<double>(candidates) : 0;
}

void BM_ScanTwoHundredThousandFiles(benchmark::State &state)
{
    static const GeneratedTree generated(QuorvelBench::scaled(20'000), 10);
    scanAgainstDu(state, generated, static_cast<int>(state.range(0)));
}

/// A home-sized tree just inside the discovery bound (990,000 files and folders): memory must stay bounded.
void BM_ScanNineHundredThousandFiles(benchmark::State &state)
{
    static const GeneratedTree generated(QuorvelBench::scaled(90'000), 10);
    scanAgainstDu(state, generated, 2);
}

// The argument is the number of cores the scan (and its `du`) may use.
BENCHMARK(BM_ScanTwoHundredThousandFiles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanNineHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
