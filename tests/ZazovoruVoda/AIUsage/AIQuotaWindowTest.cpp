/*
 * Tests a single quota window: range and zone checks, its duration text, remaining share and
 * grade, JSON form and equality. AIQuotaWindow::make() validates and throws AIUsageError, while
 * filling the struct or decoding JSON accepts out-of-range values. Because such values can exist,
 * remainingPercent() and consumptionGrade() are also tested with inputs that make() would refuse.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaWindow.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;

namespace AIQuotaWindowTestCases {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const std::string kRangeMessage = "额度比例应在 0–100 之间，窗口时长必须大于 0。";
const std::string kZoneMessage = "来源时区必须是有效的命名时区。";

// Goes through make(), the checked way to build a window. The reset is left out because it plays
// no part in these cases.
std::string failureOf(double percent, std::int64_t minutes, std::optional<std::string> zone = {})
{
    try {
        AIQuotaWindow::make(percent, minutes, std::nullopt, std::move(zone));
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(AIQuotaWindowTest, InitializerChecksPercentageAndDuration)
{
    struct Case
    {
        const char *name;
        double percent;
        std::int64_t minutes;
        std::optional<std::string> zone;
        std::string message;
    };
    // Both ends of each range are allowed: 0 and 100 percent, 1 and 525600 minutes. NaN needs its
    // own row because comparisons such as NaN < 0 and NaN > 100 are both false, so a plain
    // out-of-range test would let it through. The row with 101 percent and a bad zone fixes the
    // order, range first.
    const Case cases[] = {
        {"full and one year long", 100, 525600, {}, ""},
        {"nothing used, one minute", 0, 1, {}, ""},
        {"negative zero counts as zero", -0.0, 300, {}, ""},
        {"just above 100", 100.0001, 300, {}, kRangeMessage},
        {"negative", -0.5, 300, {}, kRangeMessage},
        {"not a number", kNaN, 300, {}, kRangeMessage},
        {"infinite", kInfinity, 300, {}, kRangeMessage},
        {"zero minutes", 50, 0, {}, kRangeMessage},
        {"negative minutes", 50, -300, {}, kRangeMessage},
        {"one minute over a year", 50, 525601, {}, kRangeMessage},
        {"range is checked before the zone", 101, 300, "Nowhere/Else", kRangeMessage},
        {"valid range, bad zone", 10, 300, "Nowhere/Else", kZoneMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.percent, c.minutes, c.zone), c.message);
    }
    const auto window = AIQuotaWindow::make(42.5, 300, Date{1000}, std::string("Asia/Shanghai"));
    EXPECT_EQ(window, (AIQuotaWindow{42.5, 300, Date{1000}, std::string("Asia/Shanghai")}));
}

TEST(AIQuotaWindowTest, ZoneMustBeANamedZone)
{
    struct Case
    {
        const char *name;
        std::string zone;
        bool accepted;
    };
    // Names must match a listed identifier exactly, including case. Numeric offsets are refused
    // even where they describe a real offset.
    const Case cases[] = {
        {"UTC", "UTC", true},
        {"GMT", "GMT", true},
        {"listed identifier", "Asia/Shanghai", true},
        {"another listed identifier", "America/New_York", true},
        {"unlisted name", "Mars/Olympus_Mons", false},
        {"unlisted abbreviation", "XYZT", false},
        {"numeric offset", "+08:00", false},
        {"custom offset the database can build but does not list", "GMT+08:00", false},
        {"wrong case", "asia/shanghai", false},
        {"empty", "", false},
        {"129 characters", std::string(129, 'A'), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AIQuotaWindow::isAcceptableTimeZoneIdentifier(c.zone), c.accepted);
        // Asks make() as well, so the predicate and the constructor path cannot drift apart.
        EXPECT_EQ(failureOf(10, 300, c.zone), c.accepted ? "" : kZoneMessage);
    }
}

TEST(AIQuotaWindowTest, DurationTextNamesTheWindow)
{
    struct Case
    {
        std::int64_t minutes;
        const char *text;
    };
    // Only 10080 counts as weekly: 20160 is two weeks but reads as 336 hours. Durations that do
    // not divide by 60, such as 45 and 90, stay in minutes.
    const Case cases[] = {
        {10080, "每周额度"}, {60, "1 小时窗口"},  {45, "45 分钟窗口"},     {1500, "25 小时窗口"},
        {300, "5 小时窗口"}, {90, "90 分钟窗口"}, {20160, "336 小时窗口"},
    };
    for (const auto &c : cases)
        EXPECT_EQ((AIQuotaWindow{0, c.minutes, {}, {}}).durationText(), c.text) << c.minutes;
}

TEST(AIQuotaWindowTest, RemainingAndGrade)
{
    struct Case
    {
        const char *name;
        double used;
        double remaining;
        UsageConsumptionLevel grade;
    };
    // Remaining is 100 minus used, held at 0 from below but not capped above, so 120 gives 0 and
    // -5 gives 105. The grade changes at exactly 70 and 90. NaN and infinity give 0 remaining yet
    // grade as normal, so the two results must not be derived from each other.
    const Case cases[] = {
        {"just below warning", 69.999, 100 - 69.999, UsageConsumptionLevel::normal},
        {"warning at 70", 70, 30, UsageConsumptionLevel::warning},
        {"critical at 90", 90, 10, UsageConsumptionLevel::critical},
        {"over 100 from a decoded document", 120, 0, UsageConsumptionLevel::critical},
        {"negative", -5, 105, UsageConsumptionLevel::normal},
        {"not a number", kNaN, 0, UsageConsumptionLevel::normal},
        {"infinite", kInfinity, 0, UsageConsumptionLevel::normal},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AIQuotaWindow window{c.used, 300, {}, {}};
        EXPECT_DOUBLE_EQ(window.remainingPercent(), c.remaining);
        EXPECT_EQ(window.consumptionGrade(), c.grade);
    }
}

TEST(AIQuotaWindowTest, JsonLeavesOutAbsentMembersAndChecksNothing)
{
    // 150 percent and 0 minutes would be refused by make(), but must come back from JSON
    // unchanged.
    const AIQuotaWindow bare{150, 0, {}, {}};
    EXPECT_EQ(encodeJson(bare), Json::parse(R"({"usedPercent":150.0,"durationMinutes":0})"));
    EXPECT_EQ(decodeJson<AIQuotaWindow>(encodeJson(bare)), bare);

    const AIQuotaWindow full{12.5, 300, Date{1234.5}, std::string("Not/AZone")};
    const Json json = encodeJson(full);
    EXPECT_EQ(json.at("resetsAt"), 1234.5);
    EXPECT_EQ(decodeJson<AIQuotaWindow>(json), full);

    // Nulls read as absent members, and the unknown key "x" is ignored.
    const auto withNulls = decodeJson<AIQuotaWindow>(
        Json::parse(R"({"usedPercent":1,"durationMinutes":60,"resetsAt":null,"resetTimeZoneIdentifier":null,"x":1})"));
    EXPECT_EQ(withNulls, (AIQuotaWindow{1, 60, {}, {}}));

    // Percentage and duration are required and must be numbers, the duration a whole one. ISO 8601
    // text is refused as a reset here, because this form stores dates as numbers.
    const char *broken[] = {
        R"({"durationMinutes":60})",
        R"({"usedPercent":null,"durationMinutes":60})",
        R"({"usedPercent":"5","durationMinutes":60})",
        R"({"usedPercent":true,"durationMinutes":60})",
        R"({"usedPercent":5,"durationMinutes":60.5})",
        R"({"usedPercent":5,"durationMinutes":60,"resetsAt":true})",
        R"({"usedPercent":5,"durationMinutes":60,"resetsAt":"2026-10-19T10:00:00Z"})",
    };
    for (const char *document : broken) {
        SCOPED_TRACE(document);
        EXPECT_THROW(decodeJson<AIQuotaWindow>(Json::parse(document)), DecodingError);
    }
}

TEST(AIQuotaWindowTest, EqualityTreatsNotANumberAsUnequal)
{
    const AIQuotaWindow window{kNaN, 300, {}, {}};
    // NaN differs from itself under IEEE rules, so a window holding it is not even equal to
    // itself, while -0.0 and 0.0 compare equal.
    EXPECT_FALSE(window == window);
    EXPECT_EQ((AIQuotaWindow{-0.0, 300, {}, {}}), (AIQuotaWindow{0.0, 300, {}, {}}));
}

} // namespace AIQuotaWindowTestCases
