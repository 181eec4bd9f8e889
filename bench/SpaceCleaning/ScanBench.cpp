#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

using namespace ZazovoruVoda;

namespace {

constexpr int kFolderCount = 20'000;
constexpr int kFilesPerFolder = 10;

/// One generated tree for the whole run: 20,000 folders (200 groups of 100) holding 10 small files each, under a
/// home folder of its own so that no rule of the real home applies.
class GeneratedTree
{
public:
    GeneratedTree()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-scan-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_home = pattern;
        m_scope = m_home / "Documents" / "Tree";
        for (int folder = 0; folder < QuorvelBench::scaled(kFolderCount); ++folder) {
            const auto directory = m_scope / ("group-" + std::to_string(folder / 100)) / ("folder-" + std::to_string(folder));
            std::filesystem::create_directories(directory);
            for (int file = 0; file < kFilesPerFolder; ++file)
                std::ofstream(directory / ("file-" + std::to_string(file) + ".txt")) << "content " << folder << ':' << file;
        }
    }
    ~GeneratedTree()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    const std::filesystem::path &home() const { return m_home; }
    const std::filesystem::path &scope() const { return m_scope; }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_scope;
};

const GeneratedTree &tree()
{
    static const GeneratedTree generated;
    return generated;
}

void BM_ScanTwoHundredThousandFiles(benchmark::State &state)
{
    const auto &generated = tree();
    SpaceCleaningContext context;
    context.homeDirectory = SpaceCleaningURL::fileURL(generated.home().string(), true);
    const std::vector<SpaceCleaningScope> scopes{SpaceCleaningScope{
        Uuid::random(), SpaceCleaningURL::fileURL(generated.scope().string(), true), SpaceCleaningScopeKind::custom, "Tree"}};
    const auto options = SpaceCleaningOptions::make(1'000'000, std::nullopt, 32, 2'592'000, SpaceCleaningScanMode::cleanup,
                                                    1, std::nullopt);
    std::int64_t discovered = 0;
    std::int64_t verified = 0;
    double discoverySeconds = 0;
    double verificationSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto verifyingStart = start;
        bool verifying = false;
        std::int64_t discoveryEntries = 0;
        const auto report = SpaceCleaningScanner::scan(scopes, context, options, Date::now(), [] { return false; },
                                                       [&](const SpaceCleaningProgress &progress) {
                                                           if (!verifying && progress.phase != SpaceCleaningScanPhase::discovering) {
                                                               verifying = true;
                                                               verifyingStart = std::chrono::steady_clock::now();
                                                               discoveryEntries = progress.checkedEntries;
                                                           }
                                                       });
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(report.candidates.size());
        discovered += discoveryEntries;
        verified += static_cast<std::int64_t>(report.candidates.size());
        discoverySeconds += std::chrono::duration<double>(verifyingStart - start).count();
        verificationSeconds += std::chrono::duration<double>(end - verifyingStart).count();
    }
    state.counters["discovery_entries_per_s"] = discoverySeconds > 0 ? discovered / discoverySeconds : 0;
    state.counters["verification_entries_per_s"] = verificationSeconds > 0 ? verified / verificationSeconds : 0;
    state.counters["candidates"] = static_cast<double>(verified) / static_cast<double>(state.iterations());
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_ScanTwoHundredThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
