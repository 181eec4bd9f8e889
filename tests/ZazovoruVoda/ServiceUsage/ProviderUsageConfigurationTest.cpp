/*
 * Tests the settings of a usage source: which values pass validation, how they are written to JSON
 * and read back, and the texts tied to the kinds and display units. Validation and decoding are
 * separate steps. Decoding checks only that keys are present and values readable, so a
 * configuration read from JSON can still break the rules until validate is called. Most tests walk
 * a table and compare the outcome text of a call, "ok" or the name of the error, with the expected
 * one.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageDisplayUnit.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"

#include "ProviderUsageTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::ProviderUsage;

namespace ProviderUsageConfigurationTestCases {

namespace {

// Infinity and NaN can get past careless range checks, so both appear in the table below for
// either interval.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PolicyCase
{
    const char *name;
    std::uint64_t byteThreshold;
    double minimumInterval;
    double maximumInterval;
    bool accepted;
};

// The limits are inclusive: a threshold from 1,000,000 to 10,000,000,000,000 bytes, and intervals
// from 60 to 604,800 seconds, which is seven days, with the minimum not above the maximum. Rows
// just outside a limit differ from it by one. The NaN rows matter because every ordered comparison
// with NaN is false: a check written as "reject if below 60" would let NaN through, so the test
// has to ask whether the value is inside the range.
const PolicyCase kPolicyCases[] = {
    {"smallest of everything", 1'000'000, 60, 60, true},
    {"largest of everything", 10'000'000'000'000ULL, 604'800, 604'800, true},
    {"usual hour and day", 500'000'000, 3600, 86400, true},
    {"threshold one byte short", 999'999, 60, 60, false},
    {"threshold zero", 0, 60, 60, false},
    {"threshold one byte over", 10'000'000'000'001ULL, 60, 60, false},
    {"minimum 59 s", 1'000'000, 59, 60, false},
    {"minimum above maximum", 1'000'000, 7200, 3600, false},
    {"minimum above seven days", 1'000'000, 604'801, 604'801, false},
    {"maximum 604,801 s", 1'000'000, 60, 604'801, false},
    {"maximum infinite", 1'000'000, 60, kInfinity, false},
    {"minimum infinite", 1'000'000, kInfinity, kInfinity, false},
    {"maximum NaN", 1'000'000, 60, kNaN, false},
    {"minimum NaN", 1'000'000, kNaN, 3600, false},
    {"negative minimum", 1'000'000, -60, 3600, false},
};

TEST(ProviderUsageRefreshPolicyTest, AcceptsOnlyPoliciesWithinTheirBounds)
{
    for (const auto &testCase : kPolicyCases) {
        // Adds the row's name to any failure message, as all rows share one test.
        SCOPED_TRACE(testCase.name);
        const ProviderUsageRefreshPolicy policy{testCase.byteThreshold, testCase.minimumInterval,
                                                testCase.maximumInterval};
        EXPECT_EQ(outcomeOf([&] { policy.validate(); }), testCase.accepted ? "ok" : "invalidConfiguration");
    }
}

TEST(ProviderUsageRefreshPolicyTest, NaNIntervalNeverEqualsItself)
{
    const ProviderUsageRefreshPolicy policy{1'000'000, kNaN, 60};
    // Equality must compare the intervals as doubles, where NaN differs from itself. A comparison
    // by address or by raw bytes would call the two equal. The next line shows that ordinary
    // policies do compare equal.
    EXPECT_FALSE(policy == policy);
    EXPECT_EQ(hourlyPolicy(), hourlyPolicy());
}

struct SourceCase
{
    const char *name;
    std::string sourceName;
    std::string resourceID;
    bool accepted;
};

// Name length is counted in characters, not bytes, and outer spaces count: 80 letters and one
// space make 81 and fail. Spaces around a name are allowed, but a name of nothing except
// whitespace is not, and neither are control or invisible formatting characters inside it.
// Resource identifiers are 1 to 20 ASCII digits without a leading zero.
const SourceCase kSourceCases[] = {
    {"plain", "住宅代理", "1234567", true},
    {"one-digit id", "VPS", "7", true},
    {"twenty-digit id", "VPS", "12345678901234567890", true},
    {"name of 80 characters", std::string(80, 'x'), "1", true},
    {"name of 80 Chinese characters",
     [] {
         // Built in a loop because std::string(80, c) can only repeat a single char, and this
         // character takes three bytes in UTF-8. The name is 240 bytes long, so a limit counted in
         // bytes would refuse it.
         std::string name;
         for (int i = 0; i < 80; ++i)
             name += "流";
         return name;
     }(),
     "1", true},
    {"name with inner spaces", "  我的 VPS  ", "1", true},
    {"empty name", "", "1", false},
    {"name of spaces only", "   ", "1", false},
    {"name of a line break and an ideographic space", "\n\u3000", "1", false},
    {"name of 81 characters", std::string(81, 'x'), "1", false},
    {"80 characters and a trailing space", std::string(80, 'x') + " ", "1", false},
    {"name with a tab", "我的\tVPS", "1", false},
    {"name with an inner line break", "我的\nVPS", "1", false},
    {"name with a zero-width space", "我的\u200bVPS", "1", false},
    {"name with a direction override", "abc\u202edef", "1", false},
    {"empty id", "VPS", "", false},
    {"id zero", "VPS", "0", false},
    {"id with a leading zero", "VPS", "0123", false},
    {"id with a letter", "VPS", "12a4", false},
    {"id with a space", "VPS", "12 4", false},
    {"id with a sign", "VPS", "+124", false},
    {"id of full-width digits", "VPS", "１２３", false},
    {"id of Arabic-Indic digits", "VPS", "\u0661\u0662", false},
    {"twenty-one-digit id", "VPS", "123456789012345678901", false},
};

TEST(ProviderUsageConfigurationTest, AcceptsOnlySourcesThatPassEveryRule)
{
    for (const auto &testCase : kSourceCases) {
        SCOPED_TRACE(testCase.name);
        // The rules do not depend on the kind of source, so each row must give the same outcome
        // for all of them.
        for (const auto kind : allCases<ProviderUsageKind>()) {
            ProviderUsageConfiguration configuration = source(kSourceA, kind);
            configuration.name = testCase.sourceName;
            configuration.resourceID = testCase.resourceID;
            // Kept to show that validate only judges. It must not trim the name or change any
            // other field, whether it accepts or throws.
            const ProviderUsageConfiguration before = configuration;
            EXPECT_EQ(outcomeOf([&] { configuration.validate(); }), testCase.accepted ? "ok" : "invalidConfiguration");
            EXPECT_EQ(configuration, before);
        }
    }
}

TEST(ProviderUsageConfigurationTest, ChecksItsRefreshPolicy)
{
    ProviderUsageConfiguration configuration = source();
    // 30 is below the 60-second floor and also below the sample's minimum of 3600. The rest of the
    // source is valid, so the error shows that validating a source also validates its policy.
    configuration.refreshPolicy.maximumInterval = 30;
    EXPECT_EQ(outcomeOf([&] { configuration.validate(); }), "invalidConfiguration");
}

TEST(ProviderUsageConfigurationTest, OmitsAnAbsentCredentialAndReadsBackEqual)
{
    const ProviderUsageConfiguration configuration = source();
    const Json json = configuration.toJson();
    // A missing credential leaves the key out altogether instead of writing null.
    EXPECT_FALSE(json.contains("credentialID"));
    EXPECT_EQ(json.at("id"), "6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2");
    EXPECT_EQ(json.at("kind"), "iproyal");
    EXPECT_EQ(json.at("refreshPolicy"),
              (Json{{"byteThreshold", 500'000'000}, {"minimumInterval", 3600.0}, {"maximumInterval", 86400.0}}));
    EXPECT_EQ(ProviderUsageConfiguration::fromJson(json, {}), configuration);

    ProviderUsageConfiguration withCredential = source(kSourceB, ProviderUsageKind::bandwagon);
    // Any identifier different from the source's own will do. It shows that the two are kept apart
    // when written and read.
    withCredential.credentialID = kSourceA;
    const Json written = withCredential.toJson();
    EXPECT_EQ(written.at("credentialID"), kSourceA.text());
    EXPECT_EQ(ProviderUsageConfiguration::fromJson(written, {}), withCredential);
}

// Separates the ways of failing: an absent key, a key holding null and an unknown text each give
// their own decoding error. The last row sets an identifier and a name that validate would refuse,
// and decoding still succeeds, so callers have to validate after reading.
TEST(ProviderUsageConfigurationTest, DecodingRefusesUnknownTextsAndMissingKeysButChecksNothingElse)
{
    const Json valid = source().toJson();
    struct Case
    {
        const char *name;
        // Changes one thing in a valid document, so the outcome can only come from that change.
        std::function<void(Json &)> damage;
        std::string outcome;
    } const cases[] = {
        {"unknown kind", [](Json &json) { json["kind"] = "vultr"; }, "decoding typeMismatch"},
        {"missing name", [](Json &json) { json.erase("name"); }, "decoding keyNotFound"},
        {"missing policy key", [](Json &json) { json["refreshPolicy"].erase("maximumInterval"); },
         "decoding keyNotFound"},
        {"null enabled", [](Json &json) { json["enabled"] = nullptr; }, "decoding valueNotFound"},
        {"lower-case id is read", [](Json &json) { json["id"] = "6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2"; }, "ok"},
        {"broken rules are not checked",
         [](Json &json) {
             json["resourceID"] = "0";
             json["name"] = "";
         },
         "ok"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each row; otherwise the damage of earlier rows would add up.
        Json json = valid;
        testCase.damage(json);
        EXPECT_EQ(outcomeOf([&] { (void)ProviderUsageConfiguration::fromJson(json, {}); }), testCase.outcome);
    }
}

TEST(ProviderUsageKindTest, NamesAndUnits)
{
    EXPECT_EQ(allCases<ProviderUsageKind>(),
              (std::vector<ProviderUsageKind>{ProviderUsageKind::iproyal, ProviderUsageKind::bandwagon}));
    EXPECT_EQ(displayName(ProviderUsageKind::iproyal), "IPRoyal");
    EXPECT_EQ(displayName(ProviderUsageKind::bandwagon), "搬瓦工");
    // Raw values are the texts stored under "kind" in JSON, unlike display names, which are for
    // people. Changing a raw value would make configurations already written unreadable.
    EXPECT_EQ(rawValue(ProviderUsageKind::bandwagon), "bandwagon");

    EXPECT_EQ(bytesPerGigabyte(ProviderUsageDisplayUnit::decimalGB), 1e9);
    // 1024 × 1024 × 1024, about 7 percent more than the decimal unit, so the same byte count shows
    // as a smaller number of GB.
    EXPECT_EQ(bytesPerGigabyte(ProviderUsageDisplayUnit::binaryGB), 1073741824.0);
    EXPECT_EQ(explanation(ProviderUsageDisplayUnit::decimalGB), "1 GB = 1,000,000,000 字节");
    EXPECT_EQ(explanation(ProviderUsageDisplayUnit::binaryGB), "按服务商后台口径，1 GB = 1,073,741,824 字节");
    EXPECT_EQ(enumFromRawValue<ProviderUsageDisplayUnit>("binaryGB"), ProviderUsageDisplayUnit::binaryGB);
    // An unknown text gives an empty optional instead of throwing, so the caller decides what to
    // do with it.
    EXPECT_EQ(enumFromRawValue<ProviderUsageDisplayUnit>("GiB"), std::nullopt);
}

} // namespace

} // namespace ProviderUsageConfigurationTestCases
