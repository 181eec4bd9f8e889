#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystem.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
namespace fs = std::filesystem;

namespace {

constexpr int kItemCount = 1'000;

int itemCount()
{
    return QuorvelBench::scaled(kItemCount);
}

/// The Linux calls, counting the flushes to stable storage (every fsync of a file or folder).
class CountingSystemCalls : public LinuxSpaceCleaningSystemCalls
{
public:
    int synchronize(int descriptor) const override
    {
        m_synchronizations.fetch_add(1, std::memory_order_relaxed);
        return LinuxSpaceCleaningSystemCalls::synchronize(descriptor);
    }
    long long synchronizations() const { return m_synchronizations.load(); }

private:
    mutable std::atomic<long long> m_synchronizations{0};
};

SpaceCleaningFileIdentity identityOf(const fs::path &path, const SpaceCleaningSystemCalls &calls)
{
    const auto identity = SpaceCleaningFilesystem::identity(SpaceCleaningURL::fileURL(path.string()), calls);
    if (!identity)
        std::abort();
    return *identity;
}

/// A private folder for one run: a scan root with 1,000 small cache folders (two files of a few bytes each), the
/// Trash and the cleaning history beside it; removed at the end.
class Workspace
{
public:
    explicit Workspace(const SpaceCleaningSystemCalls &calls)
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-cleaning-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_top = pattern;
        fs::create_directories(root() / "caches");
        fs::create_directories(m_top / "data/Quorvel/Darireri/SpaceCleaning");
        for (int index = 0; index < itemCount(); ++index) {
            const auto item = root() / "caches" / ("item-" + std::to_string(index));
            fs::create_directory(item);
            std::ofstream(item / "index.bin") << "entry " << index;
            std::ofstream(item / "data.bin") << std::string(512, static_cast<char>('a' + index % 26));
        }
        // The candidates as a scan reports them: identities read now, the chain from the scan root down.
        const SpaceCleaningPathIdentity rootIdentity{SpaceCleaningURL::fileURL(root().string()),
                                                     identityOf(root(), calls)};
        const SpaceCleaningPathIdentity cachesIdentity{SpaceCleaningURL::fileURL((root() / "caches").string()),
                                                       identityOf(root() / "caches", calls)};
        for (int index = 0; index < itemCount(); ++index) {
            const auto item = root() / "caches" / ("item-" + std::to_string(index));
            SpaceCleaningCandidate candidate;
            candidate.id = Uuid::random();
            candidate.scopeID = Uuid::random();
            candidate.url = SpaceCleaningURL::fileURL(item.string());
            candidate.rootURL = rootIdentity.url;
            candidate.rootIdentity = rootIdentity.identity;
            candidate.identity = identityOf(item, calls);
            candidate.ancestorIdentities = {rootIdentity, cachesIdentity};
            candidate.kind = SpaceCleaningKind::browserCache;
            candidate.group = SpaceCleaningGroup::rebuildable;
            candidate.title = item.filename().string();
            candidate.reason = "浏览器缓存。";
            candidate.impact = "浏览器会重新下载。";
            candidate.logicalBytes = 520;
            candidate.isDirectory = true;
            candidate.sizeIsComplete = true;
            m_candidates.push_back(std::move(candidate));
        }
    }
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(m_top, ignored);
    }

    fs::path root() const { return m_top / "root"; }
    fs::path trash() const { return m_top / "data/Trash"; }
    SpaceCleaningURL historyURL() const
    {
        return SpaceCleaningURL::fileURL((m_top / "data/Quorvel/Darireri/SpaceCleaning/history.json").string());
    }
    const std::vector<SpaceCleaningCandidate> &candidates() const { return m_candidates; }

private:
    fs::path m_top;
    std::vector<SpaceCleaningCandidate> m_candidates;
};

/// Cleans 1,000 small folders one after another, as the workflow's per-item worker does: each through the whole
/// transaction (proof, intent, isolation, re-proof, Trash move or deletion), each step saved in the real history.
void cleanThousand(benchmark::State &state, SpaceCleaningMethod method)
{
    long long items = 0;
    long long synchronizations = 0;
    long long failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CountingSystemCalls calls;
        auto workspace = std::make_unique<Workspace>(calls);
        auto history = std::make_unique<SpaceCleaningHistoryStore>(workspace->historyURL(), calls);
        auto environment = FreedesktopTrashEnvironment::current();
        environment.homeTrashPath = workspace->trash().string();
        FreedesktopTrashFileOperator mover(FreedesktopTrash(environment, calls));
        const SpaceCleaningTransaction::Persist persist = [&history](const SpaceCleaningRecord &record) {
            history->record(record);
        };
        const SpaceCleaningTransaction::CancellationCheck never = [] { return false; };
        const SpaceCleaningTransaction::PolicyCheck allow = [](const SpaceCleaningCandidate &) {
            return std::optional<std::string>();
        };
        const SpaceCleaningTransaction::ActivityCheck idle =
            [](const SpaceCleaningCandidate &, const SpaceCleaningURL &) { return std::optional<std::string>(); };
        const Uuid operationID = Uuid::random();
        const long long before = calls.synchronizations();
        state.ResumeTiming();

        for (const auto &candidate : workspace->candidates()) {
            const auto record = SpaceCleaningTransaction::execute(candidate, operationID, method, true, mover, never,
                                                                  allow, idle, persist, calls);
            const auto expected = method == SpaceCleaningMethod::trash ? SpaceCleaningRecordState::trashed
                                                                       : SpaceCleaningRecordState::deleted;
            failures += record.state == expected ? 0 : 1;
            benchmark::DoNotOptimize(record);
        }

        state.PauseTiming();
        items += itemCount();
        synchronizations += calls.synchronizations() - before;
        history.reset();
        workspace.reset();
        state.ResumeTiming();
    }
    state.counters["items_per_s"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
    state.counters["fsync_per_item"] = items > 0 ? static_cast<double>(synchronizations) / items : 0;
    state.counters["unfinished_items"] = static_cast<double>(failures);
}

void BM_CleanThousandSmallItemsToTrash(benchmark::State &state)
{
    cleanThousand(state, SpaceCleaningMethod::trash);
}

void BM_CleanThousandSmallItemsPermanently(benchmark::State &state)
{
    cleanThousand(state, SpaceCleaningMethod::permanent);
}

BENCHMARK(BM_CleanThousandSmallItemsToTrash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CleanThousandSmallItemsPermanently)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
