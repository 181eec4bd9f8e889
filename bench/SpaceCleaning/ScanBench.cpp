#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "bench/BenchMeasure.h"
#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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

using QuorvelBench::duSeconds;
using QuorvelBench::PinnedCores;
using QuorvelBench::resetPeak;
using QuorvelBench::statusKibibytes;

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
