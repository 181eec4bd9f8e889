/*
 * Checks which reminders and events the workspace lists for a selected day or a period, and how
 * entries are keyed and titled by source. Queries return agenda entries, which the tests reduce to
 * their ids, so one comparison covers both membership and order. An id's prefix tells where the
 * entry came from: event, local or system. Fixture instants are written as Shanghai wall-clock
 * time and the queries run with a Shanghai calendar, so day bounds line up with the dates in the
 * code.
 */
#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/ReminderTestSupport.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace CalendarWorkspaceQueriesTestCases {

namespace {

// A fixed offset of eight hours is enough, since Shanghai has no clock changes on the dates used
// here.
Date shanghai(int year, int month, int day, int hour = 0, int minute = 0)
{
    return offsetInstant(8, year, month, day, hour, minute);
}

// The calendar id is optional so that a test can pass nullopt and reach the fallback to the
// calendar's name.
CalendarEventItem event(std::string id, Date start, Date end, std::optional<std::string> calendarID = "cal-1",
                        std::string calendarName = "工作")
{
    return CalendarEventItem{std::move(id),        "日程", "", start, end, false, std::move(calendarName), "",
                             std::move(calendarID)};
}

// Keeps the order of the entries, so a wrongly sorted list fails just as a missing entry does.
std::vector<std::string> ids(const std::vector<CalendarAgendaEntry> &entries)
{
    std::vector<std::string> out;
    for (const auto &entry : entries)
        out.push_back(entry.id());
    return out;
}

const Calendar kShanghai("Asia/Shanghai");

} // namespace

TEST(CalendarWorkspaceQueriesTest, TheSelectedDayListsCompletedRemindersTooUnlikeTheDayFilter)
{
    ReminderItem done = localReminder("done", "交水费", timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai"));
    done.isCompleted = true;
    const std::vector<ReminderItem> reminders = {done, localReminder("open", "买菜", dayDue(2026, 5, 1, "UTC")),
                                                 localReminder("other", "体检", dayDue(2026, 5, 2, "UTC"))};
    // The late event ends exactly at midnight on 1 May. Ends are exclusive, so it does not touch
    // that day and is missing from both lists below.
    const std::vector<CalendarEventItem> events = {
        event("late", shanghai(2026, 4, 30, 22), shanghai(2026, 5, 1)),
        event("morning", shanghai(2026, 5, 1, 8), shanghai(2026, 5, 1, 8, 30)),
    };
    // Any instant within the day selects it whole: 18:00 still lists the event at 08:00.
    const Date day = shanghai(2026, 5, 1, 18);
    // Sorted by time, 08:00 before 09:00, with the reminder that has no time of day at the end.
    EXPECT_EQ(ids(CalendarWorkspaceQueries::selectedDay(reminders, events, day, kShanghai)),
              (std::vector<std::string>{"event:morning", "local:done", "local:open"}));
    // The same input through the day filter drops the completed reminder and nothing else.
    EXPECT_EQ(ids(ReminderQueries::entries(reminders, events, ReminderFilter::day, day, "", kShanghai)),
              (std::vector<std::string>{"event:morning", "local:open"}));
}

TEST(CalendarWorkspaceQueriesTest, APeriodIncludesItsStartAndExcludesItsEnd)
{
    const DateInterval week{shanghai(2026, 5, 4), shanghai(2026, 5, 11)};
    ReminderItem done = localReminder("done", "t", dayDue(2026, 5, 5, "UTC"));
    done.isCompleted = true;
    // Timed reminders probe both bounds: 4 May 00:00 is inside and 11 May 00:00 is outside. The
    // undated and the completed reminder are left out as well, although the completed one is due
    // within the week.
    const std::vector<ReminderItem> reminders = {
        localReminder("at-start", "t", timedDue(2026, 5, 4, 0, 0, "Asia/Shanghai")),
        localReminder("at-end", "t", timedDue(2026, 5, 11, 0, 0, "Asia/Shanghai")),
        localReminder("inside", "t", dayDue(2026, 5, 6, "America/New_York")),
        localReminder("undated", "t"),
        done,
    };
    // Events count by overlap: one hour past the start is enough for the first, while the second
    // merely touches the start and is dropped. The zero-length event has the same end as the
    // second yet is kept, so a plain test for an end after the start would lose it.
    const std::vector<CalendarEventItem> events = {
        event("from-before", shanghai(2026, 5, 3, 20), shanghai(2026, 5, 4, 1)),
        event("ends-at-start", shanghai(2026, 5, 3, 20), shanghai(2026, 5, 4)),
        event("instant-at-start", shanghai(2026, 5, 4), shanghai(2026, 5, 4)),
        event("starts-at-end", shanghai(2026, 5, 11), shanghai(2026, 5, 11, 1)),
    };
    EXPECT_EQ(
        ids(CalendarWorkspaceQueries::upcoming(reminders, events, week, "all", kShanghai)),
        (std::vector<std::string>{"event:from-before", "event:instant-at-start", "local:at-start", "local:inside"}));
}

TEST(CalendarWorkspaceQueriesTest, ASourceKeyKeepsOnlyThatSourcesEntries)
{
    // The entries share one start time, so the expected order comes from the tie-break. It follows
    // the ids and not the input, where w stands before h.
    const DateInterval day{shanghai(2026, 5, 1), shanghai(2026, 5, 2)};
    ReminderItem work = systemReminder("w", "t", std::string("list-1"), std::string("工作"));
    work.due = timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai");
    ReminderItem home = systemReminder("h", "t", std::string("list-2"), std::string("家"));
    home.due = work.due;
    const std::vector<ReminderItem> reminders = {work, home,
                                                 localReminder("l", "t", timedDue(2026, 5, 1, 9, 0, "Asia/Shanghai"))};
    const std::vector<CalendarEventItem> events = {event("e", shanghai(2026, 5, 1, 9), shanghai(2026, 5, 1, 10))};
    struct Case
    {
        const char *source;
        std::vector<std::string> expected;
    };
    // A list that has an id is keyed by that id alone, so asking for it by name finds nothing. An
    // unmatched key gives an empty list, not the unfiltered one.
    const Case cases[] = {
        {"all", {"event:e", "local:l", "system:h", "system:w"}},
        {"local", {"local:l"}},
        {"reminder:list-1", {"system:w"}},
        {"event:cal-1", {"event:e"}},
        {"reminder:家", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ids(CalendarWorkspaceQueries::upcoming(reminders, events, day, c.source, kShanghai)), c.expected)
            << c.source;
}

TEST(CalendarWorkspaceQueriesTest, SourceKeysAndTitlesFallBackOnlyWhenAbsent)
{
    struct Case
    {
        const char *name;
        CalendarAgendaEntry entry;
        const char *key;
        const char *title;
    };
    const Date noon = shanghai(2026, 5, 1, 12);
    // For a system reminder the key takes the list's id, then its name, then the fixed word
    // system. The title looks at the name alone. Fallback depends on a value being absent, not on
    // its being blank. Events have the same step from calendar id to calendar name.
    const Case cases[] = {
        {"local", CalendarAgendaEntry::reminder(localReminder("a", "t")), "local", "Quorvel 本机"},
        {"list with id and name", CalendarAgendaEntry::reminder(systemReminder("a", "t", "list-1", "工作")),
         "reminder:list-1", "待办 · 工作"},
        {"list with a name only", CalendarAgendaEntry::reminder(systemReminder("a", "t", std::nullopt, "工作")),
         "reminder:工作", "待办 · 工作"},
        {"list with neither", CalendarAgendaEntry::reminder(systemReminder("a", "t", std::nullopt, std::nullopt)),
         "reminder:system", "提醒事项"},
        {"empty id and name are used", CalendarAgendaEntry::reminder(systemReminder("a", "t", "", "")),
         "reminder:", "待办 · "},
        {"event with calendar id", CalendarAgendaEntry::event(event("e", noon, noon)), "event:cal-1", "日程 · 工作"},
        {"event without calendar id", CalendarAgendaEntry::event(event("e", noon, noon, std::nullopt, "家庭")),
         "event:家庭", "日程 · 家庭"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CalendarWorkspaceQueries::sourceKey(c.entry), c.key);
        EXPECT_EQ(CalendarWorkspaceQueries::sourceTitle(c.entry), c.title);
    }
}

} // namespace CalendarWorkspaceQueriesTestCases
