// The cleaning history's search field over one batch of 10,000 items: building the index once per source (dates
// spelled, every text folded), and one keystroke, the filtering of that index by a query. Both run on the search
// worker; a keystroke is to publish within one frame of a 60 Hz screen (16 ms).
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchIndex.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace QuorvelDarireri;

std::vector<CleaningHistoryBatchDisplay> historyOf(int count)
{
    CleaningHistoryBatchDisplay batch;
    batch.id = ZazovoruVoda::Uuid::random();
    batch.date = ZazovoruVoda::Date{815'000'000};
    batch.method = ZazovoruVoda::SpaceCleaningMethod::trash;
    for (int i = 0; i < count; ++i) {
        CleaningHistoryItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = "项目资料-" + std::to_string(i) + ".txt";
        item.originalURL = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/dev/文档/归档/" + item.name);
        item.state = i % 7 == 0 ? ZazovoruVoda::SpaceCleaningRecordState::skipped
                                : ZazovoruVoda::SpaceCleaningRecordState::trashed;
        item.statusText = i % 7 == 0 ? "已跳过" : "在废纸篓";
        item.canRestore = item.canPurge = i % 7 != 0;
        batch.items.push_back(std::move(item));
    }
    return {std::move(batch)};
}

void BM_CleaningHistoryIndexBuild(benchmark::State &state)
{
    const auto history = historyOf(QuorvelBench::scaled(10'000));
    for (auto _ : state)
        benchmark::DoNotOptimize(CleaningHistorySearchIndex::build(history, "Asia/Shanghai"));
}
BENCHMARK(BM_CleaningHistoryIndexBuild)->Unit(benchmark::kMillisecond);

void BM_CleaningHistoryKeystroke(benchmark::State &state)
{
    const auto index = CleaningHistorySearchIndex::build(historyOf(QuorvelBench::scaled(10'000)), "Asia/Shanghai");
    const std::vector<std::string> queries{"项", "项目资料-99", "ＬＩＢ", "已跳过 归档", "missing"};
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index->project(queries[next++ % queries.size()]));
}
BENCHMARK(BM_CleaningHistoryKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
