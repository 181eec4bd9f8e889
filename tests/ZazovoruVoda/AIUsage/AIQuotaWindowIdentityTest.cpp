/*
 * Tests the alert rule, the alert level and the identity that tells one quota window from another.
 * The rule and the identity share a pattern: they can be built or decoded with bad values, and a
 * separate validate() call throws AIUsageError. The failureOf() template uses that shared method
 * to turn either into a message. An identity is made of provider, duration and optional reset
 * time, and these three drive its key, equality and hash.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaWindowIdentity.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertLevel.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertRule.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

#include <gtest/gtest.h>

#include <limits>
#include <unordered_set>

using namespace ZazovoruVoda;

namespace AIQuotaWindowIdentityTestCases {

namespace {

const std::string kRuleMessage = "请设置递增且在 1–99% 之间的额度提醒阈值。";
const std::string kIdentityMessage = "额度窗口身份无效。";
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Works for any type whose validate() takes no argument; an empty string means the value is valid.
template <class Value> std::string failureOf(const Value &value)
{
    try {
        value.validate();
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return {};
}

} // namespace

TEST(AIQuotaAlertRuleTest, ThresholdsMustRiseWithinOneToNinetyNine)
{
    struct Case
    {
        const char *name;
        bool enabled;
        std::int64_t warning;
        std::int64_t critical;
        bool valid;
    };
    // The rule is 1 <= warning < critical <= 99, so 98 and 99 pass while 75 and 75 fail. Being
    // disabled does not excuse bad thresholds: 90 and 75 are refused either way.
    const Case cases[] = {
        {"defaults", true, 75, 90, true},
        {"equal thresholds", true, 75, 75, false},
        {"top of the range", true, 98, 99, true},
        {"bottom of the range", true, 1, 2, true},
        {"warning zero", true, 0, 90, false},
        {"critical 100", true, 75, 100, false},
        {"reversed", true, 90, 75, false},
        {"disabled but reversed", false, 90, 75, false},
        {"disabled and valid", false, 75, 90, true},
        {"negative critical", true, 1, -5, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(AIQuotaAlertRule{c.enabled, c.warning, c.critical}), c.valid ? "" : kRuleMessage);
    }
    EXPECT_EQ(AIQuotaAlertRule{}, (AIQuotaAlertRule{false, 75, 90}));
}

TEST(AIQuotaAlertRuleTest, JsonRequiresAllKeysAndDoesNotValidate)
{
    // Thresholds of 0 and 100 would fail validate(), yet they must survive the round trip, since
    // decoding checks presence and type, not range.
    const AIQuotaAlertRule rule{true, 0, 100};
    EXPECT_EQ(AIQuotaAlertRule::fromJson(rule.toJson(), ""), rule);
    for (const char *key : {"enabled", "warningPercent", "criticalPercent"}) {
        SCOPED_TRACE(key);
        Json json = rule.toJson();
        json.erase(key);
        EXPECT_THROW(AIQuotaAlertRule::fromJson(json, ""), DecodingError);
    }
    Json json = rule.toJson();
    // A boolean must be refused, not read as the number 1.
    json["warningPercent"] = true;
    EXPECT_THROW(AIQuotaAlertRule::fromJson(json, ""), DecodingError);
}

TEST(AIQuotaAlertLevelTest, OrderedAndStoredAsRawInteger)
{
    EXPECT_LT(AIQuotaAlertLevel::warning, AIQuotaAlertLevel::critical);
    EXPECT_EQ(JsonCodec<AIQuotaAlertLevel>::encode(AIQuotaAlertLevel::critical), Json(2));
    EXPECT_EQ(JsonCodec<AIQuotaAlertLevel>::decode(Json(1), ""), AIQuotaAlertLevel::warning);
    // The stored numbers are 1 and 2. Neighbouring integers, a boolean, text and a fraction are
    // refused, not rounded or converted.
    for (const Json &bad : {Json(3), Json(0), Json(-1), Json(true), Json("2"), Json(1.5)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(JsonCodec<AIQuotaAlertLevel>::decode(bad, ""), DecodingError);
    }
}

TEST(AIQuotaWindowIdentityTest, Validity)
{
    struct Case
    {
        const char *name;
        std::int64_t minutes;
        std::optional<Date> reset;
        bool valid;
    };
    // The duration runs from 1 to 525600 minutes, which is 365 days of 1440 minutes. A reset is
    // optional, but if present it must be finite and strictly after 1970, so 0 fails and 0.001
    // passes.
    const Case cases[] = {
        {"no reset", 300, std::nullopt, true},
        {"one year", 525600, Date{800000000}, true},
        {"one minute more than a year", 525601, std::nullopt, false},
        {"zero minutes", 0, std::nullopt, false},
        {"one minute", 1, std::nullopt, true},
        {"reset before 1970", 300, Date::fromUnixSeconds(-1), false},
        {"reset exactly at 1970", 300, Date::fromUnixSeconds(0), false},
        {"reset just after 1970", 300, Date::fromUnixSeconds(0.001), true},
        {"infinite reset", 300, Date{kInfinity}, false},
        {"NaN reset", 300, Date{std::numeric_limits<double>::quiet_NaN()}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(AIQuotaWindowIdentity{AIProvider::claude, c.minutes, c.reset}),
                  c.valid ? "" : kIdentityMessage);
    }
}

TEST(AIQuotaWindowIdentityTest, KeyAndEquality)
{
    const AIQuotaWindowIdentity weekly{AIProvider::codex, 10080, std::nullopt};
    // A missing reset gets a fixed word in the key, so it cannot be confused with a real time.
    EXPECT_EQ(weekly.key(), "codex:10080:unknown-reset");
    EXPECT_EQ((AIQuotaWindowIdentity{AIProvider::claude, 300, Date::fromUnixSeconds(1767225600)}).key(),
              "claude:300:1767225600.0");
    EXPECT_EQ((AIQuotaWindowIdentity{AIProvider::claude, 300, Date::fromUnixSeconds(1767225600.25)}).key(),
              "claude:300:1767225600.25");

    // One second of difference in the reset makes another window, in equality and in the key
    // alike.
    const AIQuotaWindowIdentity a{AIProvider::claude, 300, Date{800000000}};
    const AIQuotaWindowIdentity b{AIProvider::claude, 300, Date{800000001}};
    EXPECT_NE(a, b);
    EXPECT_NE(a.key(), b.key());
    const AIQuotaWindowIdentity noReset{AIProvider::claude, 300, std::nullopt};
    EXPECT_EQ(noReset, (AIQuotaWindowIdentity{AIProvider::claude, 300, std::nullopt}));
    EXPECT_NE(noReset, a);
    EXPECT_NE(a, (AIQuotaWindowIdentity{AIProvider::codex, 300, Date{800000000}}));

    // The fourth element equals the first, so three remain. This holds only while equal identities
    // also hash equally.
    std::unordered_set<AIQuotaWindowIdentity> set{a, b, noReset,
                                                  AIQuotaWindowIdentity{AIProvider::claude, 300, Date{800000000}}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(AIQuotaWindowIdentityTest, Titles)
{
    // 10080 minutes has a title of its own. Other durations use hours when they divide by 60, as
    // 1440 gives 24, and minutes otherwise, as 90 does.
    const std::pair<std::int64_t, std::string> cases[] = {
        {10080, "每周额度"},   {60, "1 小时额度"},  {300, "5 小时额度"},
        {1440, "24 小时额度"}, {45, "45 分钟额度"}, {90, "90 分钟额度"},
    };
    for (const auto &[minutes, title] : cases)
        EXPECT_EQ((AIQuotaWindowIdentity{AIProvider::codex, minutes, std::nullopt}).title(), title) << minutes;
}

TEST(AIQuotaWindowIdentityTest, JsonForm)
{
    const AIQuotaWindowIdentity withReset{AIProvider::claude, 300, Date{800000000.5}};
    EXPECT_EQ(withReset.toJson(), (Json{{"provider", "claude"}, {"durationMinutes", 300}, {"resetsAt", 800000000.5}}));
    EXPECT_EQ(AIQuotaWindowIdentity::fromJson(withReset.toJson(), ""), withReset);

    // A duration of 0 fails validate() but passes through JSON unchanged.
    const AIQuotaWindowIdentity noReset{AIProvider::codex, 0, std::nullopt};
    EXPECT_FALSE(noReset.toJson().contains("resetsAt"));
    EXPECT_EQ(AIQuotaWindowIdentity::fromJson(noReset.toJson(), ""), noReset) << "decoding does not validate";
    // An explicit null means the same as a missing key, although toJson() leaves the key out.
    Json nullReset = noReset.toJson();
    nullReset["resetsAt"] = nullptr;
    EXPECT_EQ(AIQuotaWindowIdentity::fromJson(nullReset, ""), noReset);

    // The reset must be a JSON number; even digits inside a string are refused.
    for (const Json &bad : {Json(true), Json("800000000")}) {
        Json json = withReset.toJson();
        json["resetsAt"] = bad;
        EXPECT_THROW(AIQuotaWindowIdentity::fromJson(json, ""), DecodingError) << bad.dump();
    }
    Json unknownProvider = withReset.toJson();
    unknownProvider["provider"] = "gemini";
    EXPECT_THROW(AIQuotaWindowIdentity::fromJson(unknownProvider, ""), DecodingError);
}

} // namespace AIQuotaWindowIdentityTestCases
