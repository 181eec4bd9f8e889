/*
 * Checks which reminders get a notification, in what order and with what content, by passing small
 * lists and a fixed present instant to `pending`. Selection and order are compared through bare
 * ids. The zone tests replace the default time zone for the length of a scope, and the last test
 * hands plans to a fake notification centre to see how a new schedule replaces an old one.
 */
#include "ZazovoruVoda/Calendar/ReminderNotificationPlan.h"

#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ReminderNotificationPlanTestCases {

namespace {

// Passed as the limit wherever the count must not shorten the result.
constexpr std::int64_t kAll = std::numeric_limits<std::int64_t>::max();

// Strips the shared prefix so that expectations can use the ids given to `at`. An id shorter than
// the prefix makes `substr` throw, which fails the test.
std::vector<std::string> ids(const std::vector<ReminderNotification> &notifications)
{
    std::vector<std::string> out;
    for (const auto &notification : notifications)
        out.push_back(notification.id.substr(ReminderNotificationPlan::prefix.size()));
    return out;
}

ReminderItem at(std::string id, int hour, int minute, std::string zone = "Asia/Shanghai")
{
    return localReminder(std::move(id), "提醒", timedDue(2026, 5, 1, hour, minute, std::move(zone)));
}

/// 10:00 on 1 May 2026 in Shanghai.
const Date kNow = offsetInstant(8, 2026, 5, 1, 10);

} // namespace

// Ahead means strictly later: 10:00 equals `kNow` and is left out, 10:01 stays. The three
// reminders at 11:00 would ring but for the one field changed on each, so each proves its own
// condition. The year 4000000000 gives no instant, and that entry is skipped without an error.
TEST(ReminderNotificationPlanTest, OnlyOpenLocalTimedRemindersStillAheadRing)
{
    ReminderItem done = at("done", 11, 0);
    done.isCompleted = true;
    ReminderItem silent = at("silent", 11, 0);
    silent.notificationsEnabled = false;
    ReminderItem system = at("system", 11, 0);
    system.origin = ReminderOrigin::system;
    const std::vector<ReminderItem> reminders = {
        at("past", 9, 59),
        at("now", 10, 0),
        at("next-minute", 10, 1),
        localReminder("day-only", "提醒", dayDue(2026, 5, 1, "Asia/Shanghai")),
        localReminder("undated", "提醒"),
        done,
        silent,
        system,
        localReminder("unformable", "提醒", timedDue(4000000000, 1, 1, 9, 0, "UTC")),
    };
    EXPECT_EQ(ids(ReminderNotificationPlan::pending(reminders, kNow, kAll)), std::vector<std::string>{"next-minute"});
}

// Noon in Tokyo is 03:00 UTC and noon in Shanghai 04:00 UTC, so "tokyo" leads. "b" stays before
// "a" because equal instants are not reordered by id.
TEST(ReminderNotificationPlanTest, EarliestFirstAndEqualMinutesInInputOrder)
{
    const std::vector<ReminderItem> reminders = {at("late", 18, 0), at("b", 12, 0), at("tokyo", 12, 0, "Asia/Tokyo"),
                                                 at("a", 12, 0)};
    EXPECT_EQ(ids(ReminderNotificationPlan::pending(reminders, kNow, kAll)),
              (std::vector<std::string>{"tokyo", "b", "a", "late"}));
}

// The limit applies after sorting: a limit of 1 gives "a", which stands second in the input.
TEST(ReminderNotificationPlanTest, TheLimitKeepsTheEarliest)
{
    const std::vector<ReminderItem> reminders = {at("c", 13, 0), at("a", 11, 0), at("b", 12, 0)};
    EXPECT_EQ(ids(ReminderNotificationPlan::pending(reminders, kNow, 1)), std::vector<std::string>{"a"});
    EXPECT_EQ(ids(ReminderNotificationPlan::pending(reminders, kNow, 2)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ReminderNotificationPlan::pending(reminders, kNow, 0).empty());
    EXPECT_TRUE(ReminderNotificationPlan::pending(reminders, kNow, -1).empty());
}

// Read on the machine's clock, 19:00 would be 02:00 UTC on the next day and still pending at 10:00
// UTC, so the second check fails if the reminder's own zone is ignored.
TEST(ReminderNotificationPlanTest, ADueRingsAtItsOwnZonesWallClock)
{
    const ScopedDefaultTimeZone machine("America/Los_Angeles");
    const std::vector<ReminderItem> reminders = {at("tokyo", 19, 0, "Asia/Tokyo")}; // 10:00 UTC
    EXPECT_EQ(ReminderNotificationPlan::pending(reminders, utcInstant(2026, 5, 1, 9, 59), kAll).size(), 1u);
    EXPECT_TRUE(ReminderNotificationPlan::pending(reminders, utcInstant(2026, 5, 1, 10, 0), kAll).empty());
}

TEST(ReminderNotificationPlanTest, AnUnknownZoneRingsOnTheMachinesClock)
{
    const std::vector<ReminderItem> reminders = {at("x", 19, 0, "Mars/Base")};
    const Date after10Utc = utcInstant(2026, 5, 1, 10, 0, 30);
    {
        const ScopedDefaultTimeZone machine("Asia/Tokyo"); // 19:00 there is 10:00 UTC: already past
        EXPECT_TRUE(ReminderNotificationPlan::pending(reminders, after10Utc, kAll).empty());
    }
    {
        const ScopedDefaultTimeZone machine("UTC"); // 19:00 UTC: still ahead
        EXPECT_EQ(ReminderNotificationPlan::pending(reminders, after10Utc, kAll).size(), 1u);
    }
}

TEST(ReminderNotificationPlanTest, ANotificationCarriesThePrefixedIdAndTheReminderTexts)
{
    ReminderItem reminder = at("abc", 11, 30);
    reminder.title = "交房租";
    reminder.notes = "转账给房东";
    const auto plan = ReminderNotificationPlan::pending({reminder}, kNow, kAll);
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0], (ReminderNotification{"quorvel.local-reminder.abc", "交房租", "转账给房东", *reminder.due}));
    // The prefix has 23 characters and "abc" adds 3.
    EXPECT_EQ(plan[0].id.size(), 26u);
}

// Replacing removes only identifiers with the full prefix. "quorvel-device-traffic" shares just
// its first word and survives, even when the new schedule is empty.
TEST(ReminderNotificationPlanTest, AReplacedScheduleLeavesOtherNotificationsAlone)
{
    ZazovoruVoda::FakeReminderNotifications centre{CalendarAccess::notDetermined, true};
    centre.pendingIdentifiers = {"quorvel-device-traffic", "quorvel.local-reminder.old"};
    centre.replaceSchedule(ReminderNotificationPlan::pending({at("a", 11, 0), at("b", 12, 0)}, kNow, kAll));
    EXPECT_EQ(centre.pendingIdentifiers, (std::vector<std::string>{"quorvel-device-traffic", "quorvel.local-reminder.a",
                                                                   "quorvel.local-reminder.b"}));
    centre.replaceSchedule({});
    EXPECT_EQ(centre.pendingIdentifiers, std::vector<std::string>{"quorvel-device-traffic"});
}

} // namespace ReminderNotificationPlanTestCases
