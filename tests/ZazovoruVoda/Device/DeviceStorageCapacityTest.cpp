/*
 * Checks how a volume's size, free and available space are worked out and when they are refused.
 * The figures arrive by three routes: make() takes raw numbers, fromVolumeBlocks() takes block
 * counts with their unit, and read() takes a location on disk. Contradictory figures give no
 * capacity at all, while an unusable optional figure is merely dropped. Two tests compare against
 * the running system, through statvfs and through df, so they need a real file system and a HOME
 * folder.
 */
#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"

#include "Support/ScopedWorkingDirectory.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ScopedWorkingDirectory;
using ZazovoruVodaTests::TemporaryFolder;

namespace DeviceStorageCapacityTestCases {

namespace {

using Figure = std::optional<std::int64_t>;

// An empty expected value means that make() must refuse the figures.
struct FiguresCase
{
    const char *name;
    Figure total, free, important;
    std::optional<DeviceStorageCapacity> expected;
};

// Total must be above zero and free must lie between zero and total, otherwise there is no result.
// The important figure counts only from free up to total, both included. It then becomes the
// available space, and its excess over free is the reclaimable estimate: 300 against 200 free
// gives 100. Outside that range available falls back to free and the estimate is empty, which is
// different from an estimate of 0.
TEST(DeviceStorageCapacityTest, FiguresAreCheckedAndCombined)
{
    const auto capacity = [](std::uint64_t total, std::uint64_t free, std::uint64_t available,
                             std::optional<std::uint64_t> reclaimable) {
        return DeviceStorageCapacity{total, free, available, reclaimable, std::string("Data")};
    };
    const FiguresCase cases[] = {
        {"important figure accepted", 1000, 200, 300, capacity(1000, 200, 300, 100)},
        {"important equal to free", 1000, 200, 200, capacity(1000, 200, 200, 0)},
        {"important equal to total", 1000, 200, 1000, capacity(1000, 200, 1000, 800)},
        {"important below free", 1000, 200, 199, capacity(1000, 200, 200, std::nullopt)},
        {"important above total", 1000, 200, 1001, capacity(1000, 200, 200, std::nullopt)},
        {"important missing", 1000, 200, std::nullopt, capacity(1000, 200, 200, std::nullopt)},
        {"important negative", 1000, 200, -1, capacity(1000, 200, 200, std::nullopt)},
        {"free equal to total", 1000, 1000, std::nullopt, capacity(1000, 1000, 1000, std::nullopt)},
        {"nothing free", 1000, 0, std::nullopt, capacity(1000, 0, 0, std::nullopt)},
        {"free above total", 1000, 1001, 1000, std::nullopt},
        {"total zero", 0, 0, 0, std::nullopt},
        {"total negative", -5, 0, std::nullopt, std::nullopt},
        {"total missing", std::nullopt, 0, 0, std::nullopt},
        {"free negative", 1000, -1, 500, std::nullopt},
        {"free missing", 1000, std::nullopt, 500, std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DeviceStorageCapacity::make(row.total, row.free, row.important, "Data"), row.expected) << row.name;
}

// Used is total minus available, not total minus free: 500 less 100 thousand million leaves 400,
// or 80 %. Counting from the 50 that are free would give 90 %.
TEST(DeviceStorageCapacityTest, UsedBytesAndPercentCountWhatIsNotAvailable)
{
    const auto capacity = DeviceStorageCapacity::make(500'000'000'000, 50'000'000'000, 100'000'000'000, std::nullopt);
    ASSERT_TRUE(capacity);
    EXPECT_EQ(capacity->usedBytes(), 400'000'000'000u);
    EXPECT_EQ(capacity->space().percent(), 80u);
    EXPECT_EQ(capacity->reclaimableEstimate, 50'000'000'000u);
    EXPECT_EQ(capacity->volumeName, std::nullopt);
}

TEST(DeviceStorageCapacityTest, ReadsTheVolumeOfARealFolder)
{
    const TemporaryFolder folder;
    const auto file = folder.write("inside/file.txt", "x");
    struct statvfs info
    {
    };
    ASSERT_EQ(::statvfs(folder.path().c_str(), &info), 0);
    // A file inside the folder must give the same volume as the folder itself.
    for (const auto &location : {folder.path(), file}) {
        const auto capacity = DeviceStorageCapacity::read(location);
        ASSERT_TRUE(capacity) << location;
        // f_blocks counts in units of f_frsize. The cast widens it before the multiplication, so
        // the product is worked out in 64 bits. Total is compared exactly because writes by other
        // programs do not normally change it, while free space is only checked for consistency.
        EXPECT_EQ(capacity->total, static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize);
        EXPECT_LE(capacity->immediatelyFree, capacity->total);
        EXPECT_EQ(capacity->available, capacity->immediatelyFree);
        EXPECT_EQ(capacity->reclaimableEstimate, std::nullopt);
    }
}

/// What coreutils' df prints for the volume holding `location`, in bytes and whole percent.
struct DfFigures
{
    std::uint64_t size = 0;
    std::uint64_t used = 0;
    std::uint64_t available = 0;
    std::uint64_t percent = 0;
};

/// df's figures for `location`; none when df cannot be run.
std::optional<DfFigures> dfFigures(const std::filesystem::path &location)
{
    // The -B1 option makes df print bytes, and the fixed column list sets the order that the scan
    // below relies on. The -- keeps a location from being taken as an option.
    const std::string command = "df -B1 --output=size,used,avail,pcent -- '" + location.string() + "' 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    char header[256];
    unsigned long long size = 0;
    unsigned long long used = 0;
    unsigned long long available = 0;
    unsigned long long percent = 0;
    // The header line has to be consumed first, or the number scan would stop at its text. The &&
    // guarantees that order and skips the scan when there is no output.
    const bool read = std::fgets(header, sizeof header, pipe) &&
                      std::fscanf(pipe, "%llu %llu %llu %llu%%", &size, &used, &available, &percent) == 4;
    // The pipe is closed before the result is judged, so a failed parse does not leak it. The exit
    // status also counts: numbers from a df that reported failure are not used.
    const int status = ::pclose(pipe);
    if (!read || status != 0)
        return std::nullopt;
    return DfFigures{size, used, available, percent};
}

TEST(DeviceStorageCapacityTest, TheHomeVolumeReadsAsDfShowsIt)
{
    // The card shows the volume of the home folder; df is an independent reader of the same statvfs figures.
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // df runs on both sides of the read, so the capacity's figures can be bracketed even while the
    // volume is in use.
    const auto before = dfFigures(home);
    const auto capacity = DeviceStorageCapacity::read(home);
    const auto after = dfFigures(home);
    ASSERT_TRUE(before && after) << "df -B1 could not be run on " << home;
    ASSERT_TRUE(capacity) << home;
    EXPECT_EQ(capacity->total, before->size);
    // Other programs write meanwhile: each reading lies between df's two readings, give or take a few megabytes.
    constexpr std::uint64_t slack = 64ull * 1024 * 1024;
    const auto between = [&](std::uint64_t value, std::uint64_t first, std::uint64_t second) {
        // The slack is added to the value and not taken from the lower bound, because these are
        // unsigned and a bound under 64 MiB would wrap round to a huge number.
        return value + slack >= std::min(first, second) && value <= std::max(first, second) + slack;
    };
    EXPECT_TRUE(between(capacity->available, before->available, after->available))
        << capacity->available << " against df's " << before->available << ".." << after->available;
    // Used is what files take (f_blocks − f_bfree): the blocks kept back for root are neither used nor available.
    EXPECT_TRUE(between(capacity->usedBytes(), before->used, after->used))
        << capacity->usedBytes() << " against df's " << before->used << ".." << after->used;
    const auto percent = capacity->space().percent();
    ASSERT_TRUE(percent);
    // One point of leeway on either side covers a change that crosses a rounding step between the
    // readings. Adding 1 on the left avoids subtracting from an unsigned 0.
    EXPECT_GE(*percent + 1, std::min(before->percent, after->percent));
    EXPECT_LE(*percent, std::max(before->percent, after->percent) + 1);
    // Only when nothing moved between the two df runs can the percentage be compared exactly. It
    // is then computed from df's own figures, which tests the rounding alone.
    if (before->used == after->used && before->available == after->available) {
        EXPECT_EQ((DiskSpace{before->size, before->used, before->available}.percent()), before->percent);
    }
}

// The volume lists total, free and available blocks, then fragment size and block size. Percent is
// used over used plus available, rounded up: 250 of 950 is 26.3, so 27. One block in 100,000 still
// gives 1. With 50 free blocks all held in reserve, 950 of 950 is 100. When available exceeds
// free, used is taken from available: 1000 less 200 leaves 800, so 80.
TEST(DeviceStorageCapacityTest, UsedSpaceLeavesOutTheRootReserveAndRoundsUpAsDfDoes)
{
    using Blocks = DeviceStorageCapacity::VolumeBlocks;
    struct Case
    {
        const char *name;
        Blocks volume;
        std::uint64_t used;
        std::uint64_t percent;
    };
    const Case cases[] = {
        // 1000 blocks, 50 kept back for root, 700 available: files take 250, a quarter of the 950 the user has.
        {"root reserve is neither used nor available", {1000, 750, 700, 1000, 1000}, 250'000, 27},
        {"no reserve", {1000, 300, 300, 1000, 1000}, 700'000, 70},
        {"a sliver used still shows 1%", {100'000, 99'999, 99'999, 1, 1}, 1, 1},
        {"full to the user, reserve left", {1000, 50, 0, 1000, 1000}, 950'000, 100},
        {"more available than free is no reserve", {1000, 100, 200, 1000, 1000}, 800'000, 80},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto capacity = DeviceStorageCapacity::fromVolumeBlocks(row.volume);
        ASSERT_TRUE(capacity);
        EXPECT_EQ(capacity->usedBytes(), row.used);
        EXPECT_EQ(capacity->space().percent(), row.percent);
        // Both ways of building the space from blocks must agree, so that the same volume does not
        // show two different percentages.
        EXPECT_EQ(capacity->space(), DiskSpace::fromVolumeBlocks(row.volume));
    }
}

// Free space comes from the available count, so 250 blocks of 4096 give 1,024,000 although 300 are
// free. The unit is the fragment size, and the block size serves only when that is 0. A product
// too large for a signed 64-bit count is held at its maximum instead of wrapping.
TEST(DeviceStorageCapacityTest, FiguresComeFromTheBlocksAnOrdinaryUserCanWrite)
{
    using Blocks = DeviceStorageCapacity::VolumeBlocks;
    struct Case
    {
        const char *name;
        Blocks volume;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> expected; // total, available
    };
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    const Case cases[] = {
        {"root reserve is not free to the user", {1000, 300, 250, 4096, 4096}, {{4'096'000, 1'024'000}}},
        {"fragment size is the unit, not the block size", {1000, 100, 100, 1024, 65536}, {{1'024'000, 102'400}}},
        {"no fragment size falls back to the block size", {10, 5, 5, 0, 512}, {{5120, 2560}}},
        {"full volume", {10, 0, 0, 4096, 4096}, {{40960, 0}}},
        {"empty volume figures give none", {0, 0, 0, 4096, 4096}, std::nullopt},
        {"more available than total gives none", {10, 20, 20, 4096, 4096}, std::nullopt},
        {"figures too large are held to the largest count", {~0ULL, 0, 1, 4096, 4096}, {{kLargest, 4096}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto capacity = DeviceStorageCapacity::fromVolumeBlocks(row.volume);
        // This has to stop the test on a mismatch, since the lines below read both optionals. Rows
        // where both are empty leave through the continue.
        ASSERT_EQ(capacity.has_value(), row.expected.has_value());
        if (!capacity)
            continue;
        EXPECT_EQ(capacity->total, row.expected->first);
        EXPECT_EQ(capacity->immediatelyFree, row.expected->second);
        EXPECT_EQ(capacity->available, row.expected->second);
        EXPECT_EQ(capacity->reclaimableEstimate, std::nullopt);
        EXPECT_EQ(capacity->volumeName, std::nullopt);
    }
}

TEST(DeviceStorageCapacityTest, UnreadableOrRelativeLocationsGiveNone)
{
    const TemporaryFolder folder;
    folder.write("here/file.txt", "x");
    EXPECT_EQ(DeviceStorageCapacity::read(folder / "missing" / "deeper"), std::nullopt);
    // A relative location stands for one that is not a file: it is refused before the file system is asked, even
    // when it names a real folder from the working directory.
    const ScopedWorkingDirectory inside(folder.path());
    EXPECT_EQ(DeviceStorageCapacity::read("here"), std::nullopt);
    EXPECT_EQ(DeviceStorageCapacity::read("https://example.com/disk"), std::nullopt);
    EXPECT_EQ(DeviceStorageCapacity::read(""), std::nullopt);
}

} // namespace

} // namespace DeviceStorageCapacityTestCases
