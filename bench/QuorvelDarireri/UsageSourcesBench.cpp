// The usage cards' order and the import of a custom icon.
//
// Order: `sortedEntries` of 128 mixed cards (Chinese, Latin, numbered names of the three kinds) against an ICU
// collator sort of the same cards' precomputed keys, side by side in each iteration; "x_collator" (ours over the
// collator's) must stay within 2: the model's filter and bookkeeping cost little beyond the comparisons.
//
// Import: a 40-megapixel JPEG imported as an icon against a full decode of the same file; "x_full_decode" is the
// import's peak resident growth over the full decode's and must stay at most 0.25: the picture is decoded straight
// to its small size and no full-size bitmap is ever made.

#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/ServiceUsage/UsageCardOrdering.h"

#include "bench/BenchMeasure.h"
#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <unicode/coll.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using QuorvelDarireri::UsagePresentationModel;

class TemporaryRoot
{
public:
    TemporaryRoot()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_path = pattern;
    }
    ~TemporaryRoot()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

std::vector<UsagePresentationModel::Entry> mixedCards(int count)
{
    const char *names[] = {"搬瓦工", "Codex", "智算", "卡", "DeepSeek 主账号", "Claude", "东京节点", "ÉCLAIR", "备用"};
    const char *prefixes[] = {"ai.", "api.", "service."};
    const char *categories[] = {"ai-subscription", "api-balance", "traffic-services"};
    std::vector<UsagePresentationModel::Entry> made;
    for (int index = 0; index < count; ++index) {
        char uuid[37];
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", index);
        const int kind = index % 3;
        made.push_back({std::string(prefixes[kind]) + uuid,
                        std::string(names[index % 9]) + " " + std::to_string(index % 17), categories[kind]});
    }
    return made;
}

void BM_UsageCardOrder(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TemporaryRoot root;
    UsagePresentationModel model(root.path() / "UsagePresentation");
    const auto cards = mixedCards(128);
    const ZazovoruVoda::UsageCardOrdering ordering;
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto &card : cards)
        keys.emplace_back(ordering.key(card.displayName), card.sourceID);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("en_US_POSIX"), status));
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    benchmark::DoNotOptimize(model.sortedEntries(cards)); // the first call spells the names

    double oursSeconds = 0;
    double collatorSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto sorted = model.sortedEntries(cards);
        const auto middle = std::chrono::steady_clock::now();
        auto copy = keys;
        std::sort(copy.begin(), copy.end(), [&collator](const auto &a, const auto &b) {
            UErrorCode error = U_ZERO_ERROR;
            const UCollationResult order = collator->compareUTF8(a.first, b.first, error);
            return order != UCOL_EQUAL ? order == UCOL_LESS : a.second < b.second;
        });
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sorted);
        benchmark::DoNotOptimize(copy);
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        collatorSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["x_collator"] = collatorSeconds > 0 ? oursSeconds / collatorSeconds : 0;
}
BENCHMARK(BM_UsageCardOrder)->Unit(benchmark::kMicrosecond);

void BM_UsageIconImport(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    TemporaryRoot root;
    // 8,000 × 5,000 in the measurement, a hundredth of the pixels in the smoke run.
    const int width = QuorvelBench::smokeRun() ? 800 : 8000;
    const int height = QuorvelBench::smokeRun() ? 500 : 5000;
    QByteArray jpeg;
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(60);
        writer.write(picture);
    }
    const fs::path picked = root.path() / "picked.jpg";
    std::ofstream(picked, std::ios::binary).write(jpeg.constData(), jpeg.size());
    UsagePresentationModel model(root.path() / "UsagePresentation");

    double importGrowth = 0;
    double fullGrowth = 0;
    for (auto _ : state) {
        double start = QuorvelBench::resetPeak();
        benchmark::DoNotOptimize(model.importIcon(picked));
        importGrowth = std::max(importGrowth, QuorvelBench::statusKibibytes("VmHWM") - start);

        start = QuorvelBench::resetPeak();
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            reader.setAllocationLimit(0);
            const QImage full = reader.read();
            benchmark::DoNotOptimize(full.constBits());
            fullGrowth = std::max(fullGrowth, QuorvelBench::statusKibibytes("VmHWM") - start);
        }
    }
    state.counters["import_peak_MiB"] = importGrowth / 1024.0;
    state.counters["full_decode_peak_MiB"] = fullGrowth / 1024.0;
    state.counters["x_full_decode"] = fullGrowth > 0 ? importGrowth / fullGrowth : 0;
    state.counters["jpeg_MiB"] = double(jpeg.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_UsageIconImport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
