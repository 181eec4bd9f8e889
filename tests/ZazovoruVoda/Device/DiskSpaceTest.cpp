/*
 * Checks DiskSpace at three levels: turning a volume's block counts into bytes, validating byte
 * figures, and reading a real path. The yardstick is df: used and available may add up to less
 * than the total because of the root reserve, and the percentage is used ÷ (used + available),
 * rounded up. The last comparison runs coreutils' df before and after the reading, so it needs
 * that command on the machine.
 */
#include "ZazovoruVoda/Device/DiskSpace.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace DiskSpaceTestCases {

namespace {

struct BlocksCase
{
    const char *name;
    // In order: blocks, free blocks, blocks available to the user, fragment size, block size.
    DiskSpace::VolumeBlocks volume;
    // None means the counts are rejected, and the row's percent is then not looked at.
    std::optional<DiskSpace> expected;
    // None beside an expected value means that used and available are both 0, so there is no share
    // to compute.
    std::optional<std::uint64_t> percent;
};

TEST(DiskSpaceTest, StatvfsNumbersGiveDfsFigures)
{
    // Byte counts are capped at the largest signed 64-bit value: ~0 blocks of 4096 bytes give this
    // figure for total and used alike instead of wrapping.
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Used is blocks less free, times the unit. With 100 free but 200 available the larger count
    // is taken off, giving 800 used; taking off 100 would give 900, and 900 + 200 would exceed the
    // 1000 blocks.
    const BlocksCase cases[] = {
        // 1000 blocks, 250 of them kept back for root, 450 available: files take 300 of the 750 the user has.
        {"root reserve is neither used nor available",
         {1000, 700, 450, 4096, 4096},
         DiskSpace{4'096'000, 1'228'800, 1'843'200},
         40},
        // The machine's own case: a large reserve made the old figure read 70 % where df reads 26 %.
        {"large reserve",
         {66'053'021, 59'619'491, 18'650'767, 4096, 4096},
         DiskSpace{270'553'174'016, 26'351'738'880, 76'393'541'632},
         26},
        {"no reserve", {1000, 300, 300, 512, 512}, DiskSpace{512'000, 358'400, 153'600}, 70},
        {"a sliver used reads 1 %, not 0", {100'000, 99'999, 99'999, 1, 1}, DiskSpace{100'000, 1, 99'999}, 1},
        {"under a whole percent rounds up", {1000, 991, 991, 1, 1}, DiskSpace{1000, 9, 991}, 1},
        {"a share past a whole percent rounds up", {1000, 739, 739, 1, 1}, DiskSpace{1000, 261, 739}, 27},
        {"exactly a whole percent stays", {100, 99, 99, 1, 1}, DiskSpace{100, 1, 99}, 1},
        {"full to the user with the reserve left", {1000, 50, 0, 4096, 4096}, DiskSpace{4'096'000, 3'891'200, 0}, 100},
        {"full to the last block", {1000, 0, 0, 4096, 4096}, DiskSpace{4'096'000, 4'096'000, 0}, 100},
        {"empty", {1000, 1000, 1000, 4096, 4096}, DiskSpace{4'096'000, 0, 4'096'000}, 0},
        {"all reserve: no share to show", {1000, 1000, 0, 4096, 4096}, DiskSpace{4'096'000, 0, 0}, std::nullopt},
        {"more available than free counts as no reserve",
         {1000, 100, 200, 1000, 1000},
         DiskSpace{1'000'000, 800'000, 200'000},
         80},
        {"fragment size is the unit, not the block size",
         {1000, 100, 100, 1024, 65536},
         DiskSpace{1'024'000, 921'600, 102'400},
         90},
        {"no fragment size falls back to the block size", {10, 5, 5, 0, 512}, DiskSpace{5120, 2560, 2560}, 50},
        {"zero-size volume", {0, 0, 0, 4096, 4096}, std::nullopt, std::nullopt},
        {"no unit at all", {1000, 10, 10, 0, 0}, std::nullopt, std::nullopt},
        {"more free than blocks", {10, 20, 5, 4096, 4096}, std::nullopt, std::nullopt},
        {"more available than blocks", {10, 5, 20, 4096, 4096}, std::nullopt, std::nullopt},
        {"sizes past 64 bits", {~0ULL, 0, 0, 4096, 4096}, DiskSpace{kLargest, kLargest, 0}, 100},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto space = DiskSpace::fromVolumeBlocks(row.volume);
        EXPECT_EQ(space, row.expected);
        // A rejected row is finished once it has matched its expected none; the checks below
        // dereference the value.
        if (!space)
            continue;
        EXPECT_EQ(space->percent(), row.percent);
        EXPECT_LE(space->used + space->available, space->total);
        // The percentage and the fraction must be present or absent together.
        if (row.percent) {
            const auto fraction = space->usedFraction();
            ASSERT_TRUE(fraction);
            EXPECT_GE(*fraction, 0.0);
            EXPECT_LE(*fraction, 1.0);
            // The bar draws the share the percentage names: never more than a percent apart.
            EXPECT_LE(*fraction * 100, static_cast<double>(*row.percent));
            // With the line above this states rounding up: 261 of 1000 is 26.1, which is at most
            // 27, while 27.1 is above it.
            EXPECT_GT(*fraction * 100 + 1, static_cast<double>(*row.percent));
        } else {
            EXPECT_EQ(space->usedFraction(), std::nullopt);
        }
    }
}

// Validity means a total above 0 and used + available no larger than it; 600 + 401 misses by one.
// In the last row the plain 64-bit sum of ~0 and 1 would wrap to 0 and seem to fit, so the check
// can't rest on that sum.
TEST(DiskSpaceTest, ByteFiguresAreCheckedAgainstTheTotal)
{
    struct Case
    {
        const char *name;
        std::uint64_t total, used, available;
        bool valid;
    };
    const Case cases[] = {
        {"with a reserve", 1000, 300, 450, true},
        {"without a reserve", 1000, 300, 700, true},
        {"full", 1000, 1000, 0, true},
        {"zero total", 0, 0, 0, false},
        {"used above total", 1000, 1001, 0, false},
        {"used and available above total", 1000, 600, 401, false},
        {"largest counts do not wrap", ~0ULL, ~0ULL, 1, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DiskSpace::make(row.total, row.used, row.available).has_value(), row.valid) << row.name;
    // Built directly, without make. The sum still fits in 64 bits, but used × 100 would not, so
    // percent must reach 50 without that product wrapping.
    EXPECT_EQ((DiskSpace{~0ULL, ~0ULL / 2, ~0ULL / 2}.percent()), 50u);
}

/// What coreutils' df prints for the volume holding `location`.
struct DfFigures
{
    std::uint64_t used = 0;
    std::uint64_t available = 0;
    std::optional<std::uint64_t> percent;
};

// Gives none when the pipe can't be opened, the output doesn't parse or df exits with an error, so
// a caller never sees half-read figures.
std::optional<DfFigures> dfFigures(const std::filesystem::path &location)
{
    // -B1 makes df count in single bytes, so its figures compare directly with DiskSpace's. The
    // quotes keep a path with spaces in one piece.
    const std::string command = "df -B1 --output=used,avail,pcent -- '" + location.string() + "' 2>/dev/null";
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    // Takes the column titles, which must be consumed before fscanf can meet the numbers.
    char header[256];
    // One byte longer than the %31s below, for the terminator.
    char percent[32] = {};
    // %llu needs exactly this type, and std::uint64_t may be a different one.
    unsigned long long used = 0;
    unsigned long long available = 0;
    const bool read =
        std::fgets(header, sizeof header, pipe) && std::fscanf(pipe, "%llu %llu %31s", &used, &available, percent) == 3;
    // Runs whether or not the parse worked, because it closes the pipe and collects the child's
    // exit status.
    const int status = ::pclose(pipe);
    if (!read || status != 0)
        return std::nullopt;
    DfFigures figures{used, available, std::nullopt};
    // df prints "-" where used + available is 0.
    unsigned long long whole = 0;
    // The result counts conversions: "26%" gives 1, while "-" gives 0 and leaves the percentage at
    // none.
    if (std::sscanf(percent, "%llu%%", &whole) == 1)
        figures.percent = whole;
    return figures;
}

TEST(DiskSpaceTest, ATemporaryFolderReadsAsDfPrintsIt)
{
    const TemporaryFolder folder;
    // DiskSpace gets the file and df the folder above it; both lie on one volume, so the figures
    // must agree.
    const auto file = folder.write("inside/file.txt", "x");
    // Other programs write between the readings: the percentage must be one df printed, the bytes within a few MiB.
    const auto before = dfFigures(folder.path());
    const auto space = DiskSpace::read(file);
    // The second df run has to follow the reading, so that the two runs bracket it.
    const auto after = dfFigures(folder.path());
    ASSERT_TRUE(before && after) << "df -B1 could not be run on " << folder.path();
    ASSERT_TRUE(space) << folder.path();
    if (before->percent == after->percent)
        EXPECT_EQ(space->percent(), before->percent);
    else
        EXPECT_TRUE(space->percent() == before->percent || space->percent() == after->percent)
            << space->percent().value_or(0) << " against df's " << before->percent.value_or(0) << " and "
            << after->percent.value_or(0);
    constexpr std::uint64_t slack = 8ull * 1024 * 1024;
    // The slack is added to the value instead of taken from the lower bound: with 1 MiB left, 1 -
    // 8 MiB would wrap to a huge unsigned number and fail a good reading.
    const auto near = [&](std::uint64_t value, std::uint64_t first, std::uint64_t second) {
        return value + slack >= std::min(first, second) && value <= std::max(first, second) + slack;
    };
    EXPECT_TRUE(near(space->used, before->used, after->used))
        << space->used << " against df's " << before->used << ".." << after->used;
    EXPECT_TRUE(near(space->available, before->available, after->available))
        << space->available << " against df's " << before->available << ".." << after->available;
}

TEST(DiskSpaceTest, UnreadableOrRelativeLocationsGiveNone)
{
    const TemporaryFolder folder;
    // The folder itself exists, so this shows that a missing path is not answered with the figures
    // of its nearest existing parent.
    EXPECT_EQ(DiskSpace::read(folder.path() / "missing" / "deeper"), std::nullopt);
    EXPECT_EQ(DiskSpace::read("relative/folder"), std::nullopt);
    EXPECT_EQ(DiskSpace::read(""), std::nullopt);
}

} // namespace

} // namespace DiskSpaceTestCases
