/*
 * Checks a whole quota reading: its validation, the ordering and slotting of its two optional
 * windows, staleness, identity text and JSON form. The window() and snapshot() helpers fill the
 * structs directly without validating, so tests can build readings that break the rules.
 * Validation happens when validate() is called and reports through AIUsageError, while decoding
 * checks types and names and reports through DecodingError. Times are offsets from the fixed kNow,
 * which keeps the boundary cases exact.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;

namespace AIQuotaSnapshotTestCases {

namespace {

const std::string kObservationMessage = "读数需要有效采集时间和至少一个额度窗口。";
const std::string kRangeMessage = "额度比例应在 0–100 之间，窗口时长必须大于 0。";
const std::string kZoneMessage = "来源时区必须是有效的命名时区。";
const std::string kResetMessage = "重置时间不能早于读数采集时间。";

const Date kNow = Date::fromUnixSeconds(1'800'000'000);

// Does no checking, so a percentage of 101, a duration of 0 or a bad zone can be placed in a
// reading.
AIQuotaWindow window(double percent, std::int64_t minutes, std::optional<Date> resetsAt = {},
                     std::optional<std::string> zone = {})
{
    return AIQuotaWindow{percent, minutes, resetsAt, std::move(zone)};
}

// Provider and source are fixed to codex and localSession; tests that need others assign them
// afterwards.
AIQuotaSnapshot snapshot(Date observedAt, std::optional<AIQuotaWindow> shortWindow,
                         std::optional<AIQuotaWindow> weeklyWindow, std::optional<AIAccountPlan> plan = {})
{
    return AIQuotaSnapshot{AIProvider::codex,       observedAt, AIQuotaSource::localSession, std::move(shortWindow),
                           std::move(weeklyWindow), plan};
}

// An empty string means the reading passed validation against kNow.
std::string failureOf(const AIQuotaSnapshot &reading)
{
    try {
        reading.validate(kNow);
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(AIQuotaSnapshotTest, ValidationRefusesTheFirstBrokenRule)
{
    struct Case
    {
        const char *name;
        AIQuotaSnapshot reading;
        std::string message;
    };
    // The order of checks is observation time and window presence, then the short slot, then the
    // weekly slot. Within a window, range comes before zone and zone before reset. Rows with two
    // faults prove this: a bad zone in the short slot wins over 101 percent in the weekly slot.
    // Boundaries are inclusive at 300 seconds ahead and at a reset equal to the observation, but a
    // time of exactly 1970 is refused.
    const Case cases[] = {
        {"valid", snapshot(kNow, window(10, 300), window(20, 10080)), ""},
        {"exactly 300 s in the future", snapshot(kNow.addingSeconds(300), window(10, 300), {}), ""},
        {"301 s in the future", snapshot(kNow.addingSeconds(301), window(10, 300), {}), kObservationMessage},
        {"exactly at 1970", snapshot(Date::fromUnixSeconds(0), window(10, 300), {}), kObservationMessage},
        {"one second after 1970", snapshot(Date::fromUnixSeconds(1), {}, window(10, 300)), ""},
        {"time not a number", snapshot(Date{std::numeric_limits<double>::quiet_NaN()}, window(10, 300), {}),
         kObservationMessage},
        {"no window", snapshot(kNow, {}, {}), kObservationMessage},
        {"time checked before windows", snapshot(kNow.addingSeconds(400), {}, {}), kObservationMessage},
        {"reset equal to observation", snapshot(kNow, window(10, 300, kNow), {}), ""},
        {"reset one second earlier", snapshot(kNow, window(10, 300, kNow.addingSeconds(-1)), {}), kResetMessage},
        {"weekly slot reset earlier", snapshot(kNow, window(10, 300), window(5, 10080, kNow.addingSeconds(-60))),
         kResetMessage},
        {"both windows invalid: short slot decides",
         snapshot(kNow, window(10, 300, {}, std::string("Bad/Zone")), window(101, 10080)), kZoneMessage},
        {"range before reset within a window", snapshot(kNow, window(-1, 300, kNow.addingSeconds(-1)), {}),
         kRangeMessage},
        {"zone before reset within a window",
         snapshot(kNow, window(1, 300, kNow.addingSeconds(-1), std::string("Bad/Zone")), {}), kZoneMessage},
        {"weekly slot out of range", snapshot(kNow, {}, window(50, 0)), kRangeMessage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.reading), c.message);
    }
}

TEST(AIQuotaSnapshotTest, WindowsAreOrderedByDuration)
{
    // The slots are filled the wrong way round on purpose: the order comes from the duration, not
    // from the slot.
    const auto reading = snapshot(kNow, window(1, 10080), window(2, 300));
    const auto windows = reading.windows();
    ASSERT_EQ(windows.size(), 2U);
    EXPECT_EQ(windows[0].durationMinutes, 300);
    EXPECT_EQ(windows[1].durationMinutes, 10080);

    // With equal durations the short slot's window stays first, so the order is predictable.
    const auto equal = snapshot(kNow, window(1, 300), window(2, 300)).windows();
    ASSERT_EQ(equal.size(), 2U);
    EXPECT_EQ(equal[0].usedPercent, 1);
    EXPECT_TRUE(snapshot(kNow, {}, {}).windows().empty());
}

TEST(AIQuotaSnapshotTest, StaleAfterFifteenMinutesOrAPassedReset)
{
    const Date observed = kNow;
    const auto reading = snapshot(observed, window(10, 300, observed.addingSeconds(3600)), {});
    // An age of exactly 900 seconds is still fresh; the limit has to be exceeded.
    EXPECT_FALSE(reading.isStale(observed.addingSeconds(900)));
    EXPECT_TRUE(reading.isStale(observed.addingSeconds(900.001)));
    // A clock 100 seconds behind the reading gives a negative age, which does not count as stale.
    EXPECT_FALSE(reading.isStale(observed.addingSeconds(-100)));
    EXPECT_TRUE(reading.isStale(observed.addingSeconds(3600)));

    // Isolates the reset rule: at 10 seconds the age is far below 900, so the reset alone makes
    // the reading stale, and it does so at the very instant it is reached.
    const auto resetNow = snapshot(observed, {}, window(10, 10080, observed.addingSeconds(10)));
    EXPECT_TRUE(resetNow.isStale(observed.addingSeconds(10)));
    EXPECT_FALSE(resetNow.isStale(observed.addingSeconds(9)));
}

TEST(AIQuotaSnapshotTest, IdentityText)
{
    struct Case
    {
        const char *name;
        AIQuotaSnapshot reading;
        std::string id;
    };
    // The parts are provider, Unix seconds, source, short percentage, weekly percentage and plan.
    // An absent window is written as -1.0, a value no valid percentage can have, and an absent
    // plan leaves nothing after the last colon. Whole numbers keep a ".0".
    const Case cases[] = {
        {"weekly only, no plan", snapshot(Date::fromUnixSeconds(1700000000), {}, window(42.5, 10080)),
         "codex:1700000000.0:localSession:-1.0:42.5:"},
        {"both windows with plan",
         snapshot(Date::fromUnixSeconds(1700000000.25), window(100, 300), window(0.1, 10080), AIAccountPlan::prolite),
         "codex:1700000000.25:localSession:100.0:0.1:prolite"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reading.id(), c.id);
    }
    auto claude = snapshot(Date::fromUnixSeconds(1700000000), window(5, 300, kNow), {});
    claude.provider = AIProvider::claude;
    claude.source = AIQuotaSource::claudeStatusLine;
    EXPECT_EQ(claude.id(), "claude:1700000000.0:claudeStatusLine:5.0:-1.0:");
    // Durations are not part of the id, so readings that differ in duration alone share one. Code
    // that uses the id as a key must allow for that.
    auto otherDuration = claude;
    otherDuration.shortWindow = window(5, 600);
    EXPECT_EQ(otherDuration.id(), claude.id());
}

TEST(AIQuotaSnapshotTest, ShortAndWeeklySlots)
{
    using Slots = std::vector<std::optional<AIQuotaWindow>>;
    struct Case
    {
        const char *name;
        AIQuotaSnapshot reading;
        Slots expected;
    };
    // With no window the list is empty; otherwise it has two places, the second meant for the
    // 10080-minute window. A lone weekly window therefore leaves nullopt in front. Without a
    // weekly window, 300 and 600 are placed by duration. With two weekly windows, the one from the
    // short slot takes the second place.
    const Case cases[] = {
        {"no windows", snapshot(kNow, {}, {}), Slots{}},
        {"only weekly", snapshot(kNow, window(3, 10080), {}), Slots{std::nullopt, window(3, 10080)}},
        {"300 and 600", snapshot(kNow, window(1, 600), window(2, 300)), Slots{window(2, 300), window(1, 600)}},
        {"weekly in the short slot", snapshot(kNow, window(1, 10080), window(2, 300)),
         Slots{window(2, 300), window(1, 10080)}},
        {"one short window", snapshot(kNow, {}, window(7, 300)), Slots{window(7, 300), std::nullopt}},
        {"two weekly windows", snapshot(kNow, window(1, 10080), window(2, 10080)),
         Slots{window(2, 10080), window(1, 10080)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reading.shortAndWeeklyWindows(), c.expected);
    }
}

TEST(AIQuotaSnapshotTest, JsonRoundTripsAndLeavesOutAbsentMembers)
{
    const auto reading = snapshot(Date{800000000}, window(10, 300, Date{800003600}, std::string("Asia/Shanghai")), {},
                                  AIAccountPlan::plus);
    const Json json = encodeJson(reading);
    // Here a date is stored as the plain number Date holds, unlike the ISO 8601 text of the import
    // document.
    EXPECT_EQ(json.at("observedAt"), 800000000.0);
    EXPECT_FALSE(json.contains("weeklyWindow"));
    EXPECT_EQ(json.at("accountPlan"), "plus");
    EXPECT_EQ(decodeJson<AIQuotaSnapshot>(json), reading);

    // Null and missing members decode alike. The result has no window, which validate() would
    // refuse, so decoding alone does not make a reading valid.
    const auto minimal = decodeJson<AIQuotaSnapshot>(
        Json::parse(R"({"provider":"claude","observedAt":5,"source":"manual","shortWindow":null,"accountPlan":null})"));
    EXPECT_EQ(minimal, (AIQuotaSnapshot{AIProvider::claude, Date{5}, AIQuotaSource::manual, {}, {}, {}}));
}

TEST(AIQuotaSnapshotTest, JsonRefusesUnknownTextsAndWrongTypes)
{
    // Covers a missing or unknown provider, an unknown source, a plan in the wrong case, a time
    // that is boolean, null or missing, and a window that is an array. A boolean must not pass as
    // the number 1.
    const char *broken[] = {
        R"({"observedAt":5,"source":"manual"})",
        R"({"provider":"gemini","observedAt":5,"source":"manual"})",
        R"({"provider":"codex","observedAt":5,"source":"web"})",
        R"({"provider":"codex","observedAt":5,"source":"manual","accountPlan":"Plus"})",
        R"({"provider":"codex","observedAt":true,"source":"manual"})",
        R"({"provider":"codex","observedAt":null,"source":"manual"})",
        R"({"provider":"codex","source":"manual"})",
        R"({"provider":"codex","observedAt":5,"source":"manual","shortWindow":[]})",
    };
    for (const char *document : broken) {
        SCOPED_TRACE(document);
        EXPECT_THROW(decodeJson<AIQuotaSnapshot>(Json::parse(document)), DecodingError);
    }
}

TEST(AIQuotaSnapshotTest, PlansAndSourcesByTheirTexts)
{
    EXPECT_EQ(accountPlanFromText("prolite"), AIAccountPlan::prolite);
    // Matching is exact: neither letter case nor a trailing space is forgiven, and a miss gives
    // nullopt instead of an exception.
    EXPECT_EQ(accountPlanFromText("Pro"), std::nullopt);
    EXPECT_EQ(accountPlanFromText("pro "), std::nullopt);
    EXPECT_EQ(displayName(AIAccountPlan::promax), "Pro Max");
    // Adding a plan means updating this count, and the check below it if the new plan is listed
    // last.
    EXPECT_EQ(allCases<AIAccountPlan>().size(), 11U);
    EXPECT_EQ(allCases<AIAccountPlan>().back(), AIAccountPlan::edu);
    EXPECT_EQ(displayName(AIQuotaSource::claudeCLI), "Claude 官方客户端额度");
}

} // namespace AIQuotaSnapshotTestCases
