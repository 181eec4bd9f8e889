// Reading hostile binary property lists: objects shared many times over, whose decoded form would be far larger
// than the document. Refusing one over the caps costs time in proportion to the document; one under them costs
// its decoded size, with each shared text converted once.

#include "ZazovoruVoda/Fixtures/BinaryPropertyListBuilder.h"
#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using ZazovoruVoda::PropertyListReader::parse;

/// `levels` arrays each holding the next one twice, the innermost holding a single-byte text of 1,000 bytes above
/// 0x7F (read as Latin-1) twice: 2^levels uses of the one text.
std::string doublySharedArrays(int levels)
{
    ZazovoruVodaTests::BinaryPropertyListBuilder builder;
    std::size_t inner = builder.ascii(std::string(1000, '\xE9'));
    for (int level = 0; level < levels; ++level)
        inner = builder.array({inner, inner});
    return builder.build(inner);
}

void BM_PropertyListRefusesSixtyLevelsOfSharing(benchmark::State &state)
{
    const std::string document = doublySharedArrays(60);
    for (auto _ : state)
        benchmark::DoNotOptimize(parse(document));
}
BENCHMARK(BM_PropertyListRefusesSixtyLevelsOfSharing);

void BM_PropertyListReadsSharedTextUnderTheCaps(benchmark::State &state)
{
    // 2^12 uses of 2,000 counted bytes each: 8 MiB, half the cap (a hundredth as many for the smoke run).
    const std::string document = doublySharedArrays(QuorvelBench::smokeRun() ? 5 : 12);
    for (auto _ : state) {
        const auto read = parse(document);
        if (!read)
            state.SkipWithError("the document under the caps was refused");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_PropertyListReadsSharedTextUnderTheCaps)->Unit(benchmark::kMillisecond);

} // namespace
