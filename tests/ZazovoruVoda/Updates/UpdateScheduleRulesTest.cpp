#include "ZazovoruVoda/Updates/UpdateScheduleRules.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
namespace Rules = ZazovoruVoda::UpdateScheduleRules;

namespace UpdateScheduleRulesTestCases {

namespace {

const Date kNow{800000000};

Date ago(double seconds)
{
    return kNow.addingSeconds(-seconds);
}

} // namespace

TEST(UpdateScheduleRulesTest, ModesParseOnlyFromTheirExactRawValues)
{
    EXPECT_EQ(UpdateModes::parse("manual"), UpdateMode::manual);
    EXPECT_EQ(UpdateModes::parse("notify"), UpdateMode::notify);
    EXPECT_EQ(UpdateModes::parse("install"), UpdateMode::install);
    for (const char *text : {"", "Notify", "INSTALL", "manual ", "auto"})
        EXPECT_EQ(UpdateModes::parse(text), std::nullopt) << '"' << text << '"';
    for (const UpdateMode mode : UpdateModes::kAll)
        EXPECT_EQ(UpdateModes::parse(UpdateModes::rawValue(mode)), mode);
}

TEST(UpdateScheduleRulesTest, DueRuleAtItsEdges)
{
    struct Row
    {
        const char *name;
        bool confirmed;
        UpdateMode mode;
        bool online;
        UpdateRetryRecord record;
        bool reconnect;
        Rules::DueAnswer expected;
    };
    const Row rows[] = {
        {"unconfirmed never", false, UpdateMode::notify, true, {}, false, {}},
        {"manual never", true, UpdateMode::manual, true, {ago(200000)}, false, {}},
        {"offline never", true, UpdateMode::install, false, {ago(200000)}, true, {}},
        {"no success, no deadline: at once", true, UpdateMode::notify, true, {}, false, {true, false}},
        {"success exactly a day ago", true, UpdateMode::notify, true, {ago(86400)}, false, {true, false}},
        {"success a second short of a day", true, UpdateMode::notify, true, {ago(86399)}, false, {}},
        {"success a second in the future", true, UpdateMode::notify, true, {ago(-1)}, false, {true, false}},
        {"deadline now", true, UpdateMode::notify, true, {std::nullopt, kNow, 1}, false, {true, false}},
        {"deadline 14400 s ahead", true, UpdateMode::notify, true, {std::nullopt, ago(-14400), 3}, false, {}},
        {"deadline 14401 s ahead is not trusted",
         true,
         UpdateMode::notify,
         true,
         {std::nullopt, ago(-14401), 3},
         false,
         {true, false}},
        {"deadline ignores an old success", true, UpdateMode::notify, true, {ago(900000), ago(-60), 1}, false, {}},
        {"reconnect retry spent once",
         true,
         UpdateMode::notify,
         true,
         {std::nullopt, ago(-600), 1, true, false},
         true,
         {true, true}},
        {"reconnect retry already spent",
         true,
         UpdateMode::notify,
         true,
         {std::nullopt, ago(-600), 1, true, true},
         true,
         {}},
        {"no reconnect flag on the trigger",
         true,
         UpdateMode::notify,
         true,
         {std::nullopt, ago(-600), 1, true, false},
         false,
         {}},
        {"failure not retryable on reconnect",
         true,
         UpdateMode::notify,
         true,
         {std::nullopt, ago(-600), 1, false, false},
         true,
         {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Rules::isDue(row.confirmed, row.mode, row.online, row.record, kNow, row.reconnect), row.expected)
            << row.name;
}

TEST(UpdateScheduleRulesTest, FailuresBackOffAndSaturateAndASuccessClearsEveryRetryValue)
{
    UpdateRetryRecord record{ago(100)};
    const std::pair<std::int64_t, double> expected[] = {{1, 900}, {2, 3600}, {3, 14400}, {3, 14400}};
    for (const auto &[count, delay] : expected) {
        record = Rules::afterFailure(record, kNow, true);
        EXPECT_EQ(record.retryCount, count);
        EXPECT_EQ(record.retryAfter, kNow.addingSeconds(delay));
        EXPECT_TRUE(record.retryOnReconnect);
    }
    // The reconnection retry is granted once between two successes, however often the network flaps.
    const auto answer = Rules::isDue(true, UpdateMode::notify, true, record, kNow.addingSeconds(10), true);
    ASSERT_EQ(answer, (Rules::DueAnswer{true, true}));
    record.reconnectUsed = true;
    record = Rules::afterFailure(record, kNow, true);
    EXPECT_TRUE(record.reconnectUsed);
    EXPECT_FALSE(Rules::isDue(true, UpdateMode::notify, true, record, kNow.addingSeconds(10), true).due);

    record = Rules::afterSuccess(record, kNow);
    EXPECT_EQ(record, (UpdateRetryRecord{kNow}));
}

TEST(UpdateScheduleRulesTest, ADamagedCountReadsAsZeroOrSaturates)
{
    EXPECT_EQ(Rules::afterFailure({std::nullopt, std::nullopt, -7}, kNow, false).retryAfter, kNow.addingSeconds(900));
    const auto high = Rules::afterFailure({std::nullopt, std::nullopt, 99}, kNow, false);
    EXPECT_EQ(high.retryCount, 3);
    EXPECT_EQ(high.retryAfter, kNow.addingSeconds(14400));
}

} // namespace UpdateScheduleRulesTestCases
