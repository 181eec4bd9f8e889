/*
 * Checks which provider readings are accepted, how their derived figures are computed and how they
 * are written to and read from JSON. The tests start from one valid shared reading, alter the
 * fields in question and compare the result, with outcomeOf turning a thrown error into a short
 * text. Validation is given the current time as an argument, so its limits on future readings can
 * be tested to the second. Day texts are also put to the stricter check for stored observations,
 * because a reading may carry a text that an observation may not.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageResetObservation.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageSnapshotTestCases {

namespace {

// Comparisons such as less-than and greater-than are false for NaN, so a range check written as
// "refuse if too large" would let it through. It has to be refused on purpose.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kMax = ProviderUsageSnapshot::maximumBytes;

// One edit to a valid reading, and whether the result still passes.
struct ReadingCase
{
    const char *name;
    std::function<void(ProviderUsageSnapshot &)> change;
    bool accepted;
};

// Limits are tested on both sides of the boundary: 300 s ahead passes and 301 s does not, and
// 253402300799 is the last second of the year 9999 in UTC. Usage above the limit is accepted
// because an account can be overdrawn, and a reset in the past is accepted too. Zone names must
// match a known zone in exact case; the long one has 5 plus 124 characters, 129 in all.
const ReadingCase kReadingCases[] = {
    {"unchanged", [](ProviderUsageSnapshot &) {}, true},
    {"limit 0", [](ProviderUsageSnapshot &s) { s.limitBytes = 0; }, false},
    {"limit 1",
     [](ProviderUsageSnapshot &s) {
         s.limitBytes = 1;
         s.usedBytes = 0;
     },
     true},
    {"limit at the maximum", [](ProviderUsageSnapshot &s) { s.limitBytes = kMax; }, true},
    {"limit one byte above the maximum", [](ProviderUsageSnapshot &s) { s.limitBytes = kMax + 1; }, false},
    {"used above the limit", [](ProviderUsageSnapshot &s) { s.usedBytes = 150 * kGB; }, true},
    {"used at the maximum", [](ProviderUsageSnapshot &s) { s.usedBytes = kMax; }, true},
    {"used above the maximum", [](ProviderUsageSnapshot &s) { s.usedBytes = kMax + 1; }, false},
    {"remaining at the maximum", [](ProviderUsageSnapshot &s) { s.remainingBytes = kMax; }, true},
    {"remaining above the maximum", [](ProviderUsageSnapshot &s) { s.remainingBytes = kMax + 1; }, false},
    {"observed 300 s ahead", [](ProviderUsageSnapshot &s) { s.observedAt = kNow.addingSeconds(300); }, true},
    {"observed 301 s ahead", [](ProviderUsageSnapshot &s) { s.observedAt = kNow.addingSeconds(301); }, false},
    {"observed at 1970-01-01", [](ProviderUsageSnapshot &s) { s.observedAt = Date::fromUnixSeconds(0); }, true},
    {"observed before 1970", [](ProviderUsageSnapshot &s) { s.observedAt = Date::fromUnixSeconds(-1); }, false},
    {"observed at NaN", [](ProviderUsageSnapshot &s) { s.observedAt = Date{kNaN}; }, false},
    {"resets in year 9999", [](ProviderUsageSnapshot &s) { s.resetsAt = Date::fromUnixSeconds(253402300799.0); }, true},
    {"resets after year 9999", [](ProviderUsageSnapshot &s) { s.resetsAt = Date::fromUnixSeconds(253402300800.0); },
     false},
    {"resets in the past", [](ProviderUsageSnapshot &s) { s.resetsAt = Date::fromUnixSeconds(1); }, true},
    {"resets at infinity", [](ProviderUsageSnapshot &s) { s.resetsAt = Date{std::numeric_limits<double>::infinity()}; },
     false},
    {"zone UTC", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "UTC"; }, true},
    {"zone GMT", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "GMT"; }, true},
    {"zone Asia/Shanghai", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "Asia/Shanghai"; }, true},
    {"zone America/Los_Angeles", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "America/Los_Angeles"; },
     true},
    {"unknown zone", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "Mars/Olympus_Mons"; }, false},
    {"empty zone", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = ""; }, false},
    {"zone in the wrong case", [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "asia/shanghai"; }, false},
    {"zone of 129 characters",
     [](ProviderUsageSnapshot &s) { s.resetTimeZoneIdentifier = "Asia/" + std::string(124, 'x'); }, false},
    {"description of 160 characters", [](ProviderUsageSnapshot &s) { s.sourceDescription = std::string(160, 'd'); },
     true},
    {"description of 161 characters", [](ProviderUsageSnapshot &s) { s.sourceDescription = std::string(161, 'd'); },
     false},
    {"empty description", [](ProviderUsageSnapshot &s) { s.sourceDescription.clear(); }, false},
    {"description with a line break", [](ProviderUsageSnapshot &s) { s.sourceDescription = "搬瓦工\nKiWi"; }, false},
    {"description with a zero-width joiner", [](ProviderUsageSnapshot &s) { s.sourceDescription = "a\u200db"; }, false},
    {"no day text", [](ProviderUsageSnapshot &s) { s.resetDateText.reset(); }, true},
};

TEST(ProviderUsageSnapshotTest, AcceptsOnlyReadingsThatMayBeShown)
{
    for (const auto &testCase : kReadingCases) {
        SCOPED_TRACE(testCase.name);
        // Built anew for each case, so that an edit cannot carry over into the next one.
        ProviderUsageSnapshot snapshot = reading();
        testCase.change(snapshot);
        // Every refusal gives the same outcome, whichever field caused it, so the case name in the
        // trace is what tells them apart.
        EXPECT_EQ(outcomeOf([&] { snapshot.validate(kNow); }), testCase.accepted ? "ok" : "invalidResponse");
    }
}

// With NaN as the current time, "too far in the future" cannot be decided, so even an otherwise
// valid reading is refused.
TEST(ProviderUsageSnapshotTest, RefusesEveryReadingWhenNowIsNotANumber)
{
    EXPECT_EQ(outcomeOf([] { reading().validate(Date{kNaN}); }), "invalidResponse");
}

// The same text is judged by two checks, and the expected answers are kept apart because they can
// differ.
struct DayTextCase
{
    const char *text;
    bool reading;     // accepted in a reading
    bool observation; // accepted in a stored observation
};

// The two answers differ where a plus sign stands in for the first digit of the month or day, as
// in "2026-+1-05": a reading may carry it, a stored observation may not. Years run from 2000 to
// 9999. 2000 and 2028 are leap years, but 2100 is not, being divisible by 100 and not by 400.
// "2026-011-5" has the right length of ten but its dashes in the wrong places, and one text holds
// a full-width digit that looks like a 1.
const DayTextCase kDayTextCases[] = {
    {"2026-11-25", true, true},   {"2028-02-29", true, true},    {"2000-02-29", true, true},
    {"2000-01-01", true, true},   {"9999-12-31", true, true},    {"2026-04-30", true, true},
    {"2026-02-29", false, false}, {"2100-02-29", false, false},  {"2026-04-31", false, false},
    {"2026-02-30", false, false}, {"1999-12-31", false, false},  {"2026-00-10", false, false},
    {"2026-13-10", false, false}, {"2026-12-00", false, false},  {"2026-12-32", false, false},
    {"2026-1-05", false, false},  {"2026-011-5", false, false},  {"26-011-055", false, false},
    {"2026/11/25", false, false}, {"2026-11-25T", false, false}, {"", false, false},
    {"2026-+1-05", true, false},  {"2026-11-+5", true, false},   {"+202-11-05", false, false},
    {"2026-+-05", false, false},  {"2026- 1-05", false, false},  {"2026-１1-05", false, false},
    {"2026-11-2a", false, false}, {"2026--1-05", false, false},
};

TEST(ProviderUsageSnapshotTest, DayTextsNameARealDayInFourTwoTwoParts)
{
    for (const auto &testCase : kDayTextCases) {
        SCOPED_TRACE(testCase.text);
        ProviderUsageSnapshot snapshot = reading();
        snapshot.resetDateText = testCase.text;
        EXPECT_EQ(outcomeOf([&] { snapshot.validate(kNow); }), testCase.reading ? "ok" : "invalidResponse");
        // Needs no current time, as it judges the text alone.
        EXPECT_EQ(ProviderUsageResetObservation::isValidDateText(testCase.text), testCase.observation);
    }
}

// Both ends are inclusive, and the upper one is a whole second: half a second after 253402300799
// is already outside, although it still falls in the year 9999.
TEST(ProviderUsageSnapshotTest, StorableDatesSpanTheYears1970To9999)
{
    EXPECT_TRUE(ProviderUsageSnapshot::isStorableDate(Date::fromUnixSeconds(0)));
    EXPECT_TRUE(ProviderUsageSnapshot::isStorableDate(Date::fromUnixSeconds(253402300799.0)));
    EXPECT_FALSE(ProviderUsageSnapshot::isStorableDate(Date::fromUnixSeconds(253402300799.5)));
    EXPECT_FALSE(ProviderUsageSnapshot::isStorableDate(Date::fromUnixSeconds(-0.5)));
    EXPECT_FALSE(ProviderUsageSnapshot::isStorableDate(Date{kNaN}));
    EXPECT_FALSE(ProviderUsageSnapshot::isStorableDate(Date{-std::numeric_limits<double>::infinity()}));
}

// Overdrawn usage gives more than 100, and a limit of zero gives 0 instead of a division by zero.
// The large cases rule out simple arithmetic: 9007199254740993 is 2^53 + 1, which a double cannot
// hold, and 9e18 times 100 does not fit in 64 bits.
TEST(ProviderUsageSnapshotTest, UsedPercentIsExactAndNotClamped)
{
    const struct
    {
        const char *name;
        std::uint64_t used;
        std::uint64_t limit;
        double percent;
    } cases[] = {
        {"one of three", 1, 3, 100.0 / 3.0},
        {"overdrawn", 150, 100, 150},
        {"nothing used", 0, 100, 0},
        {"limit zero", 5, 0, 0},
        {"beyond 2^53", 9007199254740993ULL, 18014398509481986ULL, 50},
        {"product beyond 64 bits", 9'000'000'000'000'000'000ULL, 4'500'000'000'000'000'000ULL, 200},
        {"largest counts", std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max(), 100},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ProviderUsageSnapshot snapshot = reading();
        snapshot.usedBytes = testCase.used;
        snapshot.limitBytes = testCase.limit;
        // Allows a difference of a few units in the last place, which is enough for the table's
        // expected values.
        EXPECT_DOUBLE_EQ(snapshot.usedPercent(), testCase.percent);
    }
    ProviderUsageSnapshot third = reading();
    third.usedBytes = 1;
    third.limitBytes = 3;
    // Stricter than the table: the result must be the very same double as the whole percent, 33,
    // plus the fraction one third.
    EXPECT_EQ(third.usedPercent(), 33.0 + 1.0 / 3.0);
}

// The provider's figure wins whenever there is one; otherwise the result is limit minus used, and
// never less than zero.
TEST(ProviderUsageSnapshotTest, EffectiveRemainingPrefersTheProvidersFigure)
{
    ProviderUsageSnapshot snapshot = reading();
    EXPECT_EQ(snapshot.effectiveRemainingBytes(), 20 * kGB);
    // Contradicts the 20 GB that limit minus used still gives, so the result shows which of the
    // two is taken.
    snapshot.remainingBytes = 5 * kGB;
    EXPECT_EQ(snapshot.effectiveRemainingBytes(), 5 * kGB);
    snapshot.remainingBytes.reset();
    // The counts are unsigned, so 100 minus 120 would wrap round to a huge number if it were not
    // stopped at zero.
    snapshot.usedBytes = 120 * kGB;
    EXPECT_EQ(snapshot.effectiveRemainingBytes(), 0u);
    snapshot.usedBytes = snapshot.limitBytes;
    EXPECT_EQ(snapshot.effectiveRemainingBytes(), 0u);
}

// Absent optional fields are left out of the JSON altogether and not written as null, yet null is
// understood when read.
TEST(ProviderUsageSnapshotTest, JsonWritesOptionalFieldsOnlyWhenPresent)
{
    const ProviderUsageSnapshot minimal = reading();
    const Json json = minimal.toJson();
    // Compares the whole object, so an extra key would fail as surely as a missing one. The time
    // is written as seconds since the reference date, not as Unix seconds.
    EXPECT_EQ(json, (Json{{"sourceID", kSourceA.text()},
                          {"observedAt", minimal.observedAt.secondsSinceReferenceDate},
                          {"usedBytes", 80 * kGB},
                          {"limitBytes", 100 * kGB},
                          {"resetDateText", "2026-11-25"},
                          {"displayUnit", "decimalGB"},
                          {"sourceDescription", "IPRoyal 控制台 · Chrome 网页助手"}}));
    EXPECT_EQ(ProviderUsageSnapshot::fromJson(json, {}), minimal);

    ProviderUsageSnapshot full = reading();
    // Far from limit minus used, so a computed figure could not pass for the stored one.
    full.remainingBytes = 7;
    full.resetsAt = kNow.addingSeconds(86400);
    full.resetTimeZoneIdentifier = "Asia/Shanghai";
    // Changed from the decimal unit of the shared reading, so the round trip also shows that the
    // unit is really read back.
    full.displayUnit = ProviderUsageDisplayUnit::binaryGB;
    const Json fullJson = full.toJson();
    EXPECT_EQ(fullJson.at("remainingBytes"), 7);
    EXPECT_EQ(fullJson.at("resetsAt"), full.resetsAt->secondsSinceReferenceDate);
    EXPECT_EQ(fullJson.at("resetTimeZoneIdentifier"), "Asia/Shanghai");
    EXPECT_EQ(ProviderUsageSnapshot::fromJson(fullJson, {}), full);

    // An explicit null must read the same as a missing key, giving a reading equal to the minimal
    // one.
    Json withNulls = json;
    withNulls["remainingBytes"] = nullptr;
    withNulls["resetsAt"] = nullptr;
    EXPECT_EQ(ProviderUsageSnapshot::fromJson(withNulls, {}), minimal);
    Json unknownUnit = json;
    // A unit name that is not known fails the decoding and does not fall back to a default.
    unknownUnit["displayUnit"] = "GiB";
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageSnapshot::fromJson(unknownUnit, {}); }), "decoding typeMismatch");
    Json negative = json;
    // Must be refused while decoding, since -1 turned into an unsigned count would become an
    // enormous usage.
    negative["usedBytes"] = -1;
    EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageSnapshot::fromJson(negative, {}); }), "decoding typeMismatch");
}

} // namespace

} // namespace ProviderUsageSnapshotTestCases
