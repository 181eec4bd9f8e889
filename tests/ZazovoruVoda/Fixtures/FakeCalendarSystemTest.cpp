/*
 * Runs a fake calendar store through held reminder reads and logged event reads. Two threads park
 * inside reminders(), the test waits until the store has counted both, then one release hands each
 * of them the same list; event reads go straight through and leave their interval in a log, even
 * when they throw. A release reaches only reads that already wait, so one meant for a read has to
 * follow the await for it.
 */
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace ZazovoruVoda {
namespace {

ReminderItem heldReminder(const char *id)
{
    ReminderItem reminder;
    reminder.id = id;
    reminder.title = id;
    return reminder;
}

TEST(FakeCalendarSystemTest, HeldReminderReadsWaitUntilReleasedAndEachIsAnsweredOnce)
{
    FakeCalendarSystem store(CalendarAccess::granted);
    // Set from the start so the hold can be seen to win: no read throws while holdReminders is
    // true, and the same failure surfaces at the end once it is false.
    store.reminderReadFailure = ReminderError::unavailable("never consulted while held");
    store.holdReminders = true;
    auto first = std::async(std::launch::async, [&store] { return store.reminders(); });
    auto second = std::async(std::launch::async, [&store] { return store.reminders(); });
    // Without this wait the release could run before a thread has entered reminders(), and that
    // thread would then stay blocked and get() with it.
    store.awaitHeldReminderReads(2);
    EXPECT_EQ(store.concurrentReminderReads, 2);
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "held until released";

    store.releaseHeldReminders({heldReminder("released")});
    EXPECT_EQ(first.get().front().id, "released");
    EXPECT_EQ(second.get().front().id, "released");
    EXPECT_EQ(store.heldReminderReads(), 0);
    EXPECT_EQ(store.maximumConcurrentReminderReads, 2);
    EXPECT_EQ(store.concurrentReminderReads, 0);

    // A read after the release waits again; a second release with nothing waiting changes nothing.
    store.releaseHeldReminders({heldReminder("nobody")});
    auto third = std::async(std::launch::async, [&store] { return store.reminders(); });
    store.awaitHeldReminderReads(1);
    store.releaseHeldReminders({});
    EXPECT_TRUE(third.get().empty());
    EXPECT_EQ(store.reminderReads, 3);

    // Not held: the failure stands again.
    store.holdReminders = false;
    EXPECT_THROW(store.reminders(), ReminderError);
}

TEST(FakeCalendarSystemTest, EveryAskedIntervalIsLoggedFailedReadsIncluded)
{
    FakeCalendarSystem store(CalendarAccess::granted);
    const Calendar utc("UTC");
    const DateInterval week{*utc.date(2026, 10, 25), *utc.date(2026, 11, 1)};
    const DateInterval day{*utc.date(2026, 10, 25), *utc.date(2026, 10, 26)};
    store.events(week);
    store.setEventFailure(ReminderError::unavailable("Fixture read failure"));
    EXPECT_THROW(store.events(day, utc), ReminderError);
    const auto asked = store.askedIntervals();
    ASSERT_EQ(asked.size(), 2u);
    // Seven UTC days of 86400 seconds make 604800.
    EXPECT_EQ(asked[0].durationSeconds(), 604800);
    EXPECT_EQ(asked[1].durationSeconds(), 86400);
    store.clearAskedIntervals();
    EXPECT_TRUE(store.askedIntervals().empty());
}

} // namespace
} // namespace ZazovoruVoda
