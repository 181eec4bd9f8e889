/*
 * Checks how a reminder draft takes its day, time, zone and deadline mode from an item, and how
 * the edited fields turn back into a due value. The tests wrap a due value in a fixture item, open
 * a draft over it with a fallback day, a calendar and a current instant, change the draft's fields
 * or its deadline switch, and read the result through makeItem. Expected instants are mostly built
 * from wall-clock fields in New York, so a lost or swapped zone shows up as a different date.
 */
#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace CalendarReminderDraftTestCases {

namespace {

const Calendar kNewYork("America/New_York");

ReminderItem reminderDueAt(std::optional<ReminderDue> due)
{
    ReminderItem item;
    item.id = "draft-fixture";
    item.title = "合成提醒";
    item.due = std::move(due);
    return item;
}

// The day is the one on which New York's clocks go back, but 09:30 lies after the change and
// occurs once. Passing nullopt for both parts gives a date-only due value.
ReminderDue newYorkDue(std::optional<std::int64_t> hour, std::optional<std::int64_t> minute)
{
    return ReminderDue{2026, 11, 1, hour, minute, "America/New_York"};
}

// The calendar's optional result is dereferenced at once, so the arguments must name a date that
// the calendar can place.
Date newYork(int year, int month, int day, int hour, int minute = 0)
{
    return *kNewYork.date(year, month, day, hour, minute);
}

} // namespace

TEST(CalendarReminderDraftTest, ADueIsEditedInItsOwnZoneWhateverCalendarTheEditorPassed)
{
    // 09:30 in New York is 14:30 UTC and 23:30 in Tokyo, so a draft that kept the passed calendar
    // would show another time of day.
    const CalendarReminderDraft draft(reminderDueAt(newYorkDue(9, 30)), false, Date{}, Calendar("Asia/Tokyo"), Date{});
    EXPECT_EQ(draft.calendar.timeZoneIdentifier(), "America/New_York");
    EXPECT_EQ(draft.deadlineMode, ReminderDeadlineMode::date);
    EXPECT_TRUE(draft.hasTime);
    EXPECT_EQ(draft.date, newYork(2026, 11, 1, 9, 30));
    EXPECT_EQ(draft.makeItem().due, newYorkDue(9, 30)) << "merely reading and saving changes nothing";
}

TEST(CalendarReminderDraftTest, WithoutADueTheFallbackDateAndNoDeadline)
{
    const Date fallback = newYork(2026, 5, 4, 15);
    const CalendarReminderDraft draft(reminderDueAt(std::nullopt), true, fallback, kNewYork, Date{});
    EXPECT_EQ(draft.deadlineMode, ReminderDeadlineMode::none);
    EXPECT_FALSE(draft.hasTime);
    // The fallback's 15:00 survives: the draft keeps the whole instant, not just its day.
    EXPECT_EQ(draft.date, fallback);
    EXPECT_EQ(draft.makeItem().due, std::nullopt);
}

// The seeds of a draft: the day falls back to the given day and the time of day to now whenever the due value forms
// no moment; a due value naming no real zone is read in the machine's zone but leaves the given calendar's zone.
TEST(CalendarReminderDraftTest, TheSeedsOfDayTimeAndZone)
{
    const Date fallback = newYork(2026, 5, 4, 0);
    const Date now = newYork(2026, 5, 6, 14, 25);
    struct Row
    {
        const char *name;
        std::optional<ReminderDue> due;
        Date date;
        Date time;
        std::string zone;
    };
    // Zone and moment are settled separately. A year of 1 << 40 cannot be placed, so day and time
    // fall back, yet Tokyo stays as the draft's zone. The last row computes its expectation with
    // Calendar::current(), so it holds whatever zone the test machine uses.
    const Row rows[] = {
        {"no due value", std::nullopt, fallback, now, "America/New_York"},
        {"a due value forming no date", ReminderDue{std::int64_t{1} << 40, 2, 1, 9, 0, "Asia/Tokyo"}, fallback, now,
         "Asia/Tokyo"},
        {"a due value in its zone", ReminderDue{2026, 11, 1, 9, 30, "Asia/Tokyo"},
         *Calendar("Asia/Tokyo").date(2026, 11, 1, 9, 30), *Calendar("Asia/Tokyo").date(2026, 11, 1, 9, 30),
         "Asia/Tokyo"},
        {"a due value naming no zone", ReminderDue{2026, 11, 1, 9, 30, "Mars/Olympus_Mons"},
         *Calendar::current().date(2026, 11, 1, 9, 30), *Calendar::current().date(2026, 11, 1, 9, 30),
         "America/New_York"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const CalendarReminderDraft draft(reminderDueAt(row.due), false, fallback, kNewYork, now);
        EXPECT_EQ(draft.date, row.date);
        EXPECT_EQ(draft.time, row.time);
        EXPECT_EQ(draft.deadlineAnchor, now);
        EXPECT_EQ(draft.calendar.timeZoneIdentifier(), row.zone);
    }
}

// The outer optional says whether makeItem succeeds, the inner one whether the item has a due
// value. An empty std::optional<ReminderDue> therefore means success without a deadline, while a
// bare std::nullopt means a throw.
struct DraftEditCase
{
    const char *name;
    std::function<void(CalendarReminderDraft &)> edit;
    /// None: making the item must throw.
    std::optional<std::optional<ReminderDue>> due;
};

TEST(CalendarReminderDraftTest, MakingTheItemFollowsTheEditedFields)
{
    const DraftEditCase cases[] = {
        {"date and time come from separate fields",
         [](CalendarReminderDraft &draft) {
             // Noon here and 5 January in the next line must both be dropped: the result is 2
             // November at 18:45.
             draft.date = newYork(2026, 11, 2, 12);
             draft.time = newYork(2026, 1, 5, 18, 45);
         },
         std::optional<ReminderDue>(ReminderDue{2026, 11, 2, 18, 45, "America/New_York"})},
        {"a date-only reminder gets no invented midnight", [](CalendarReminderDraft &draft) { draft.hasTime = false; },
         std::optional<ReminderDue>(newYorkDue(std::nullopt, std::nullopt))},
        {"the date switch off leaves no due", [](CalendarReminderDraft &draft) { draft.setHasDeadline(false); },
         std::optional<ReminderDue>()},
        {"a time skipped by the daylight-saving change is refused",
         [](CalendarReminderDraft &draft) {
             // 02:30 exists on 7 March, so the time field is valid by itself. Combined with 8
             // March it names a moment that New York's clocks jump over.
             draft.date = newYork(2026, 3, 8, 12);
             draft.time = newYork(2026, 3, 7, 2, 30);
         },
         std::nullopt},
    };
    for (const DraftEditCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh draft, so no edit carries over into the next case.
        CalendarReminderDraft draft(reminderDueAt(newYorkDue(9, 30)), false, Date{}, kNewYork, Date{});
        row.edit(draft);
        if (!row.due) {
            EXPECT_THROW(draft.makeItem(), ReminderError);
            // Skips the comparison below, which would dereference an empty optional.
            continue;
        }
        EXPECT_EQ(draft.makeItem().due, *row.due);
    }
}

TEST(CalendarReminderDraftTest, TurningTheDeadlineBackOnKeepsADayCountMode)
{
    CalendarReminderDraft draft(reminderDueAt(newYorkDue(9, 30)), false, Date{}, kNewYork, Date{});
    // Switching on a deadline that is already on changes nothing, so the day count survives.
    // Switching it off forgets the day count, and the next switch-on starts in date mode.
    draft.deadlineMode = ReminderDeadlineMode::days;
    draft.setHasDeadline(true);
    EXPECT_EQ(draft.deadlineMode, ReminderDeadlineMode::days);
    draft.setHasDeadline(false);
    draft.setHasDeadline(true);
    EXPECT_EQ(draft.deadlineMode, ReminderDeadlineMode::date);
}

} // namespace CalendarReminderDraftTestCases
