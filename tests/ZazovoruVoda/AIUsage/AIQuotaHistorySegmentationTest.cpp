/*
 * Checks how quota readings are cut into segments, runs of points that can be drawn as one
 * unbroken line. Readings are built at minute offsets from a fixed start, passed to
 * AIQuotaHistorySegmentation::segments with a provider and a maximum gap in seconds, and the
 * result is compared in a compact text form. A table covers the single reasons for a break, a
 * second test covers segment ids and repeated windows, and the last one checks general rules over
 * a long generated series.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaHistorySegmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace AIQuotaHistorySegmentationTestCases {

namespace {

constexpr double kStart = 1790000000; // since 1970
constexpr double kHour = 3600;
const Date kFiveHourReset = Date::fromUnixSeconds(kStart + 5 * kHour);
const Date kWeeklyReset = Date::fromUnixSeconds(kStart + 5 * 86400);

// Builds one snapshot from minutes and percentages; leaving out a percentage leaves out that
// window. The short window's reset stays the same unless a test passes another, so readings belong
// to one window by default. The weekly reset is fixed.
AIQuotaSnapshot reading(double minutesAfterStart, std::optional<double> shortPercent,
                        std::optional<double> weeklyPercent = std::nullopt,
                        AIQuotaSource source = AIQuotaSource::localSession, AIProvider provider = AIProvider::codex,
                        std::optional<Date> shortReset = kFiveHourReset)
{
    AIQuotaSnapshot snapshot;
    snapshot.provider = provider;
    snapshot.observedAt = Date::fromUnixSeconds(kStart + minutesAfterStart * 60);
    snapshot.source = source;
    if (shortPercent)
        snapshot.shortWindow = AIQuotaWindow{*shortPercent, 300, shortReset, std::nullopt};
    if (weeklyPercent)
        snapshot.weeklyWindow = AIQuotaWindow{*weeklyPercent, 10080, kWeeklyReset, std::nullopt};
    return snapshot;
}

/// Each segment as "minutes:percent" points, e.g. {"0:10", "10:20"}.
std::vector<std::vector<std::string>> shape(const std::vector<AIQuotaHistorySegment> &segments)
{
    // Times and percentages are rounded to whole numbers, so a reading at 60 + 1/60 minutes
    // appears as "60". Expected values must be written in rounded form.
    std::vector<std::vector<std::string>> result;
    for (const auto &segment : segments) {
        std::vector<std::string> points;
        for (const auto &point : segment.points)
            points.push_back(std::to_string(std::lround((point.date.unixSeconds() - kStart) / 60)) + ":" +
                             std::to_string(std::lround(point.usedPercent)));
        result.push_back(points);
    }
    return result;
}

using Shape = std::vector<std::vector<std::string>>;

// The expected shape lists segments in the order they are returned, and maximumGap is in seconds.
struct SegmentationCase
{
    const char *name;
    std::vector<AIQuotaSnapshot> readings;
    double maximumGap;
    Shape expected;
};

TEST(AIQuotaHistorySegmentationTest, SegmentsBreakWhereTheWindowCannotHaveRunOnUnbroken)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    AIQuotaSnapshot notFinite = reading(15, 5);
    // NaN compares false with everything, so this reading has no place in a time order. It must be
    // left out without ending the segment around it, unlike a reading with a bad percentage, which
    // does end its segment.
    notFinite.observedAt = Date{nan};
    // A point joins a segment only if it is strictly later, at most maximumGap away and not lower
    // in percentage. With a gap of 3600 seconds, 60 minutes still joins, while 3601 seconds does
    // not. Where a case breaks at short distances, something else is the reason: in the missing
    // weekly window case, 0:40 and 20:50 are only 20 minutes apart, but the reading between them
    // has no weekly window. In the same way a manual reading at minute 5 separates the local ones
    // at 0 and 10.
    const SegmentationCase cases[] = {
        {"no readings", {}, kHour, {}},
        {"rising readings form one segment",
         {reading(0, 10), reading(10, 20), reading(20, 30)},
         kHour,
         {{"0:10", "10:20", "20:30"}}},
        {"input order does not matter",
         {reading(20, 30), reading(0, 10), reading(10, 20)},
         kHour,
         {{"0:10", "10:20", "20:30"}}},
        {"a fall starts a new segment",
         {reading(0, 10), reading(10, 30), reading(20, 20)},
         kHour,
         {{"0:10", "10:30"}, {"20:20"}}},
        {"equal percentages continue", {reading(0, 10), reading(10, 10)}, kHour, {{"0:10", "10:10"}}},
        {"a gap of exactly the maximum continues", {reading(0, 10), reading(60, 20)}, kHour, {{"0:10", "60:20"}}},
        {"one second more opens a new segment",
         {reading(0, 10), reading(60 + 1.0 / 60, 20)},
         kHour,
         {{"0:10"}, {"60:20"}}},
        {"the same instant twice does not extend", {reading(0, 10), reading(0, 10)}, kHour, {{"0:10"}, {"0:10"}}},
        {"a window without reset never continues",
         {reading(0, 10, {}, AIQuotaSource::localSession, AIProvider::codex, std::nullopt),
          reading(10, 20, {}, AIQuotaSource::localSession, AIProvider::codex, std::nullopt)},
         kHour,
         {{"0:10"}, {"10:20"}}},
        {"a new reset moment is a new window",
         {reading(0, 10), reading(10, 20, {}, AIQuotaSource::localSession, AIProvider::codex,
                                  Date::fromUnixSeconds(kStart + 10 * kHour))},
         kHour,
         {{"0:10"}, {"10:20"}}},
        {"a missing weekly window ends the weekly segment",
         {reading(0, 10, 40), reading(10, 20), reading(20, 30, 50)},
         kHour,
         {{"0:10", "10:20", "20:30"}, {"0:40"}, {"20:50"}}},
        {"a reading at a time that is not a number is ignored and ends nothing",
         {reading(0, 10), notFinite, reading(30, 20)},
         kHour,
         {{"0:10", "30:20"}}},
        {"a percentage above 100 is skipped and ends its segment",
         {reading(0, 10), reading(10, 100.5), reading(20, 30)},
         kHour,
         {{"0:10"}, {"20:30"}}},
        {"a reset before the observation is skipped and ends its segment",
         {reading(0, 10),
          reading(10, 20, {}, AIQuotaSource::localSession, AIProvider::codex, Date::fromUnixSeconds(kStart)),
          reading(20, 30)},
         kHour,
         {{"0:10"}, {"20:30"}}},
        {"sources never merge, and a reading of one source ends the other's segment",
         {reading(0, 10), reading(5, 12, {}, AIQuotaSource::manual), reading(10, 20),
          reading(15, 25, {}, AIQuotaSource::manual)},
         kHour,
         {{"0:10"}, {"5:12"}, {"10:20"}, {"15:25"}}},
        {"runs of one source continue across its own readings",
         {reading(0, 10), reading(5, 12), reading(10, 14, {}, AIQuotaSource::manual),
          reading(15, 16, {}, AIQuotaSource::manual)},
         kHour,
         {{"0:10", "5:12"}, {"10:14", "15:16"}}},
        {"other providers are ignored",
         {reading(0, 10), reading(10, 20, {}, AIQuotaSource::localSession, AIProvider::claude)},
         kHour,
         {{"0:10"}}},
        {"negative zero is a valid reading of nothing used",
         {reading(0, -0.0), reading(10, 0)},
         kHour,
         {{"0:0", "10:0"}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(
            shape(AIQuotaHistorySegmentation::segments(testCase.readings, AIProvider::codex, testCase.maximumGap)),
            testCase.expected);
    }
}

TEST(AIQuotaHistorySegmentationTest, SegmentsNameTheirWindowSourceAndOpeningPosition)
{
    const auto segments = AIQuotaHistorySegmentation::segments({reading(0, 10), reading(10, 30), reading(20, 20)},
                                                               AIProvider::codex, kHour);
    ASSERT_EQ(segments.size(), 2u);
    // The third number is the reset time, 1790000000 + 5 × 3600 = 1790018000. The ids below add
    // the time of the segment's first point and a position. The second segment opens at minute 20,
    // hence 1790001200, and ends in 1 although it begins with the third reading, so the position
    // counts segments and not readings.
    const std::string key = "codex:300:1790018000.0:localSession";
    EXPECT_EQ(segments[0].id, key + ":1790000000.0:0");
    EXPECT_EQ(segments[1].id, key + ":1790001200.0:1");
    EXPECT_EQ(segments[1].window, (AIQuotaWindowIdentity{AIProvider::codex, 300, kFiveHourReset}));
    EXPECT_EQ(segments[1].source, AIQuotaSource::localSession);

    // Two equal windows in one reading: the first wins, the second adds no segment.
    AIQuotaSnapshot twice = reading(0, 10);
    // Puts a window with the same duration and reset into the other slot, so both have one
    // identity. The 10 from the short slot is kept and the 50 is dropped.
    twice.weeklyWindow = AIQuotaWindow{50, 300, kFiveHourReset, std::nullopt};
    const auto deduplicated = AIQuotaHistorySegmentation::segments({twice}, AIProvider::codex, kHour);
    ASSERT_EQ(deduplicated.size(), 1u);
    EXPECT_EQ(deduplicated[0].points[0].usedPercent, 10);
}

TEST(AIQuotaHistorySegmentationTest, PointsAreOrderedAndNeverFallWithinASegment)
{
    // A jagged series over a day with three sources and resets every five hours.
    std::vector<AIQuotaSnapshot> readings;
    const AIQuotaSource sources[] = {AIQuotaSource::localSession, AIQuotaSource::claudeCLI, AIQuotaSource::manual};
    for (int i = 0; i < 300; ++i) {
        const double minutes = i * 5;
        // Rounds up to the next five-hour mark, so a reset always lies after its observation:
        // minute 295 gives 5 hours and minute 300 already gives 10. A reset that came too early
        // would make the window invalid and spoil the count below.
        const Date reset = Date::fromUnixSeconds(kStart + (std::floor(minutes / 300) + 1) * 5 * kHour);
        // The remainders keep the percentages within 0 to 100 and 0 to 89, so the windows stay
        // valid while the values jump up and down.
        readings.push_back(reading(minutes, (i * 37) % 101, (i * 11) % 90, sources[i % 3], AIProvider::codex, reset));
    }
    const auto segments = AIQuotaHistorySegmentation::segments(readings, AIProvider::codex, 20 * 60);
    std::size_t points = 0;
    std::vector<std::string> ids;
    for (const auto &segment : segments) {
        ASSERT_FALSE(segment.points.empty());
        points += segment.points.size();
        ids.push_back(segment.id);
        for (std::size_t i = 1; i < segment.points.size(); ++i) {
            // Dates must strictly increase, while equal percentages may follow each other.
            EXPECT_LT(segment.points[i - 1].date, segment.points[i].date);
            EXPECT_LE(segment.points[i - 1].usedPercent, segment.points[i].usedPercent);
            EXPECT_LE(segment.points[i].date.secondsSinceReferenceDate -
                          segment.points[i - 1].date.secondsSinceReferenceDate,
                      20 * 60);
        }
    }
    // 300 readings with two windows each give 600 points; a lost or repeated point would change
    // the sum.
    EXPECT_EQ(points, 600u) << "every usable window lands in exactly one segment";
    // Sorting brings equal ids next to each other, which is what adjacent_find needs to detect a
    // repeat.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "ids are unique";
}

} // namespace

} // namespace AIQuotaHistorySegmentationTestCases
