/*
 * Checks how a source's balance state turns into a status text, when its reading counts as stale,
 * and what its JSON holds. Times are offsets from the moment of the reading, so the tests need no
 * real clock. The status rules are ordered, and the first match hides the later ones.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace APIBalanceSourceStateTestCases {

namespace {

const Date kObserved{750000000};
const Uuid kSourceID = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");

APIBalanceSnapshot reading(bool available)
{
    return APIBalanceSnapshot{kSourceID, kObserved, available, {{"CNY", "1", "0", "1"}}};
}

// Sets the two fields that the status rules look at; the others keep their defaults.
APIBalanceSourceState state(std::optional<APIBalanceSnapshot> snapshot, std::optional<std::string> message)
{
    APIBalanceSourceState result;
    result.snapshot = std::move(snapshot);
    result.message = std::move(message);
    return result;
}

struct StatusCase
{
    const char *name;
    APIBalanceSourceState state;
    double secondsAfterReading;
    const char *status;
};

// A message wins over the age of the reading: with a reading 604800 seconds old the text still
// says the last balance was kept. Without a message, a missing reading comes first, then age, then
// availability, so a stale and unusable reading is reported as expired.
const StatusCase kStatusCases[] = {
    {"failure without a reading", state(std::nullopt, "API Key 无效"), 0, "连接需要检查"},
    {"failure with a week-old reading", state(reading(true), "超时"), 7 * 86400, "保留上次余额"},
    {"never queried", state(std::nullopt, std::nullopt), 0, "尚未查询"},
    {"fresh and usable", state(reading(true), std::nullopt), 1800, "余额可用"},
    {"fresh and unusable", state(reading(false), std::nullopt), 0, "余额不足"},
    {"one second past fresh", state(reading(true), std::nullopt), 1801, "余额读数已过期"},
    {"stale and unusable", state(reading(false), std::nullopt), 86400, "余额读数已过期"},
};

} // namespace

TEST(APIBalanceSourceStateTest, StatusTextTakesTheFirstRuleThatApplies)
{
    for (const auto &c : kStatusCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.statusText(kObserved.addingSeconds(c.secondsAfterReading)), c.status);
    }
}

TEST(APIBalanceSourceStateTest, StatusIgnoresAuthenticationAndRetryFields)
{
    APIBalanceSourceState base = state(reading(true), std::nullopt);
    APIBalanceSourceState flagged = base;
    flagged.authenticationFailed = true;
    flagged.nextRetryAt = kObserved.addingSeconds(60);
    flagged.rateLimitUntil = kObserved.addingSeconds(120);
    EXPECT_EQ(flagged.statusText(kObserved), base.statusText(kObserved));
}

TEST(APIBalanceSourceStateTest, StaleAfterExactly1800Seconds)
{
    const APIBalanceSourceState withReading = state(reading(true), std::nullopt);
    EXPECT_FALSE(withReading.isStale(kObserved.addingSeconds(1800)));
    EXPECT_TRUE(withReading.isStale(kObserved.addingSeconds(1801)));
    EXPECT_FALSE(withReading.isStale(kObserved.addingSeconds(-100))) << "a reading from the future is not stale";
    // A state with no reading is stale, though its status text says it was never queried.
    EXPECT_TRUE(APIBalanceSourceState{}.isStale(kObserved));
}

TEST(APIBalanceSourceStateTest, JsonOmitsAbsentFieldsAndRequiresTheAuthenticationFlag)
{
    // Absent optional fields leave no key at all; the flag is written even when false.
    EXPECT_EQ(APIBalanceSourceState{}.toJson(), Json::parse(R"({"authenticationFailed":false})"));

    APIBalanceSourceState full = state(reading(true), "超时");
    full.lastAttempt = Date{1};
    full.nextRetryAt = Date{2};
    full.rateLimitUntil = Date{3};
    full.authenticationFailed = true;
    EXPECT_EQ(APIBalanceSourceState::fromJson(Json::parse(full.toJson().dump()), "state"), full);

    // An explicit null is read like a missing key.
    const auto nulls = APIBalanceSourceState::fromJson(
        Json::parse(R"({"snapshot":null,"lastAttempt":null,"message":null,"nextRetryAt":null,
                        "rateLimitUntil":null,"authenticationFailed":true})"),
        "state");
    APIBalanceSourceState expected;
    expected.authenticationFailed = true;
    EXPECT_EQ(nulls, expected);

    // The flag has no default on reading, so a state without it is refused.
    EXPECT_EQ(usageOutcome([] { (void)APIBalanceSourceState::fromJson(Json::parse(R"({"message":"x"})"), "s"); }),
              "decoding keyNotFound");
    // Optional covers absence only: a value of the wrong type is an error and is not dropped.
    EXPECT_EQ(usageOutcome([] {
                  (void)APIBalanceSourceState::fromJson(
                      Json::parse(R"({"authenticationFailed":false,"lastAttempt":"yesterday"})"), "s");
              }),
              "decoding typeMismatch");
}

} // namespace APIBalanceSourceStateTestCases
