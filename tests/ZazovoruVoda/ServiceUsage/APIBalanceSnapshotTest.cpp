/*
 * Checks which balance readings validate() accepts and that a reading survives its JSON form. A
 * table pairs readings with the outcome word that usageOutcome reports for them against one fixed
 * current time. The JSON test then drops one key at a time, since decoding has to fail rather than
 * fill in a default.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceSnapshot.h"

#include "UsageOutcome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::usageOutcome;

namespace APIBalanceSnapshotTestCases {

namespace {

const Date kNow{750000000};
const Uuid kSourceID = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// 10.00 granted plus 100 topped up makes 110.00. The strings differ in their number of decimals,
// so the sum must be checked by value.
const APIBalanceAmount kYuan{"CNY", "110.00", "10.00", "100"};
const APIBalanceAmount kDollars{"USD", "1.5", "0", "1.5"};

APIBalanceSnapshot snapshot(Date observedAt, std::vector<APIBalanceAmount> balances, bool available = true)
{
    return APIBalanceSnapshot{kSourceID, observedAt, available, std::move(balances)};
}

struct CheckCase
{
    const char *name;
    APIBalanceSnapshot snapshot;
    const char *outcome;
};

// The time limits are inclusive: 300 seconds ahead passes and 301 fails. A reading needs one or
// two balances, in different currencies, and the last row fails because 1 + 0.5 is not 2.
const CheckCase kCheckCases[] = {
    {"one currency", snapshot(kNow, {kYuan}), "ok"},
    {"two currencies", snapshot(kNow, {kYuan, kDollars}), "ok"},
    {"balance reported unusable is still a reading", snapshot(kNow, {kYuan}, false), "ok"},
    {"300 seconds ahead", snapshot(kNow.addingSeconds(300), {kYuan}), "ok"},
    {"301 seconds ahead", snapshot(kNow.addingSeconds(301), {kYuan}), "invalidResponse"},
    {"long ago but after 1970", snapshot(Date::fromUnixSeconds(0), {kYuan}), "ok"},
    {"before 1970", snapshot(Date::fromUnixSeconds(-0.5), {kYuan}), "invalidResponse"},
    {"not a number", snapshot(Date{std::nan("")}, {kYuan}), "invalidResponse"},
    {"no balance", snapshot(kNow, {}), "invalidResponse"},
    {"three balances", snapshot(kNow, {kYuan, kDollars, kYuan}), "invalidResponse"},
    {"CNY twice", snapshot(kNow, {kYuan, kYuan}), "invalidResponse"},
    {"other currency", snapshot(kNow, {{"JPY", "1", "0", "1"}}), "invalidResponse"},
    {"second balance does not add up", snapshot(kNow, {kYuan, {"USD", "2", "1", "0.5"}}), "invalidResponse"},
};

} // namespace

TEST(APIBalanceSnapshotTest, ChecksDateCountCurrenciesAndAmounts)
{
    for (const auto &c : kCheckCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(usageOutcome([&] { c.snapshot.validate(kNow); }), c.outcome);
    }
}

TEST(APIBalanceSnapshotTest, JsonRoundTripsAndRequiresEveryKey)
{
    // The quarter second has an exact binary form, so strict equality after the trip through text
    // is fair.
    const APIBalanceSnapshot original = snapshot(Date{749999999.25}, {kYuan, kDollars}, false);
    const Json json = original.toJson();
    EXPECT_EQ(json["sourceID"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(APIBalanceSnapshot::fromJson(Json::parse(json.dump()), "snapshot"), original);

    for (const char *key : {"sourceID", "observedAt", "isAvailable", "balances"}) {
        SCOPED_TRACE(key);
        Json missing = json;
        missing.erase(key);
        EXPECT_EQ(usageOutcome([&] { (void)APIBalanceSnapshot::fromJson(missing, "snapshot"); }),
                  "decoding keyNotFound");
    }
}

} // namespace APIBalanceSnapshotTestCases
