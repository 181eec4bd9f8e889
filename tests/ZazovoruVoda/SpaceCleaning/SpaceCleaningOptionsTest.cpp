/*
 * Feeds SpaceCleaningOptions::make with ordinary, missing and extreme inputs and compares the
 * fields that come back, so the expected numbers fix both the limits and the order in which they
 * apply. A table drives the counts and the depth, a small lambda drives age and file sizes, and
 * the last two tests cover equality and the raw texts of the enums. Nothing here touches the disk,
 * and the tests share no state.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningProgress.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace SpaceCleaningOptionsTestCases {

namespace {

// Rows are filled by position, inputs first and expected values after them, so reordering the
// fields would silently swap numbers of the same type.
struct ClampCase
{
    const char *name;
    std::int64_t entries;
    std::optional<std::int64_t> verification;
    std::int64_t depth;
    std::int64_t expectedEntries;
    std::int64_t expectedVerification;
    std::int64_t expectedDepth;
};

} // namespace

TEST(SpaceCleaningOptionsTest, BoundsAreClampedIntoTheirRanges)
{
    // A missing verification limit becomes five times the entries after clamping: 0 entries become
    // 1, giving 5. Multiplying first would overflow for the smallest input. A given limit is
    // raised to at least the clamped entries (10 becomes 100) and capped at 5'000'000.
    const ClampCase cases[] = {
        {"zero entries", 0, std::nullopt, 10, 1, 5, 10},
        {"too many entries", 2'000'000, std::nullopt, 10, 1'000'000, 5'000'000, 10},
        {"default verification", 300'000, std::nullopt, 10, 300'000, 1'500'000, 10},
        {"verification below entries", 100, 10, 10, 100, 100, 10},
        {"verification above ceiling", 100, 9'000'000, 10, 100, 5'000'000, 10},
        {"negative everything", -5, -5, -5, 1, 1, 1},
        {"largest inputs", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max(), 1'000'000, 5'000'000, 128},
        {"smallest inputs", std::numeric_limits<std::int64_t>::min(), std::nullopt,
         std::numeric_limits<std::int64_t>::min(), 1, 5, 1},
        {"depth 0", 10, std::nullopt, 0, 10, 50, 1},
        {"depth 500", 10, std::nullopt, 500, 10, 50, 128},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto options = SpaceCleaningOptions::make(row.entries, row.verification, row.depth, 0,
                                                        SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        EXPECT_EQ(options.maximumEntries, row.expectedEntries);
        EXPECT_EQ(options.maximumVerificationEntries, row.expectedVerification);
        EXPECT_EQ(options.maximumDepth, row.expectedDepth);
        // The bulk limit is the same in every row, so it must not be derived from the entries.
        EXPECT_EQ(options.maximumBulkEntries, 5'000'000);
    }
}

TEST(SpaceCleaningOptionsTest, AgeAndFileSizeRange)
{
    const auto make = [](double age, std::uint64_t minimum, std::optional<std::uint64_t> maximum) {
        return SpaceCleaningOptions::make(10, std::nullopt, 10, age, SpaceCleaningScanMode::largeFiles, minimum,
                                          maximum);
    };
    // A finite negative age becomes 0, yet negative infinity gives the same 2'592'000 as NaN. The
    // check for finite values therefore has to come before the lower bound.
    EXPECT_EQ(make(-1, 1, std::nullopt).diagnosticMinimumAge, 0);
    EXPECT_EQ(make(std::numeric_limits<double>::infinity(), 1, std::nullopt).diagnosticMinimumAge, 2'592'000);
    EXPECT_EQ(make(-std::numeric_limits<double>::infinity(), 1, std::nullopt).diagnosticMinimumAge, 2'592'000);
    EXPECT_EQ(make(std::numeric_limits<double>::quiet_NaN(), 1, std::nullopt).diagnosticMinimumAge, 2'592'000);
    EXPECT_EQ(make(86400.5, 1, std::nullopt).diagnosticMinimumAge, 86400.5);
    EXPECT_EQ(make(0, 0, std::nullopt).minimumFileBytes, 1U);
    EXPECT_EQ(make(0, 10, 5).maximumFileBytes, 10U);
    // The minimum is raised from 0 to 1 first, and only then is the maximum lifted to that
    // minimum. Comparing the raw values would leave 0.
    EXPECT_EQ(make(0, 0, 0).maximumFileBytes, 1U);
    EXPECT_EQ(make(0, 10, 50).maximumFileBytes, 50U);
    EXPECT_FALSE(make(0, 10, std::nullopt).maximumFileBytes);
    EXPECT_EQ(make(0, 1, std::nullopt).mode, SpaceCleaningScanMode::largeFiles);
}

TEST(SpaceCleaningOptionsTest, EqualityFollowsTheClampedFields)
{
    // The raw arguments of the two differ, but both end up with 1 entry, depth 1, age 0 and a
    // 1-byte minimum.
    const auto a = SpaceCleaningOptions::make(0, std::nullopt, 0, -3, SpaceCleaningScanMode::cleanup, 0, std::nullopt);
    const auto b =
        SpaceCleaningOptions::make(-7, std::nullopt, -9, -1, SpaceCleaningScanMode::cleanup, 1, std::nullopt);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, SpaceCleaningOptions::make(2, std::nullopt, 0, 0, SpaceCleaningScanMode::cleanup, 1, std::nullopt));
    EXPECT_NE(a, SpaceCleaningOptions::make(1, std::nullopt, 0, 0, SpaceCleaningScanMode::largeFiles, 1, std::nullopt));
}

TEST(SpaceCleaningOptionsTest, ModeAndPhaseReadOnlyTheirRawTexts)
{
    EXPECT_EQ(allCases<SpaceCleaningScanMode>(),
              (std::vector{SpaceCleaningScanMode::cleanup, SpaceCleaningScanMode::largeFiles}));
    EXPECT_EQ(enumFromRawValue<SpaceCleaningScanMode>("largeFiles"), SpaceCleaningScanMode::largeFiles);
    EXPECT_FALSE(enumFromRawValue<SpaceCleaningScanMode>("large"));
    EXPECT_EQ(enumFromRawValue<SpaceCleaningScanPhase>("verifying"), SpaceCleaningScanPhase::verifying);
    EXPECT_FALSE(enumFromRawValue<SpaceCleaningScanPhase>("Verifying"));
    SpaceCleaningProgress progress;
    EXPECT_FALSE(progress.totalItems);
    auto other = progress;
    // An unknown total and a known total of zero must stay distinguishable.
    other.totalItems = 0;
    EXPECT_NE(progress, other);
}

} // namespace SpaceCleaningOptionsTestCases
