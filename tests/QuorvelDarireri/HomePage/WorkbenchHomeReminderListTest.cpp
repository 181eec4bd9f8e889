// The reminders card's list: open reminders with the coming week's running events in time order, identifiers
// breaking ties, undated reminders last; the count of open reminders; and which footer note wins.
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminderList.h"

#include "QuorvelDarireri/HomePage/HomeCalendarText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QuorvelDarireri;

namespace WorkbenchHomeReminderListTestCases {

namespace {

// Days and hours in these tests are read in this zone, so the results don't depend on the zone of
// the machine that runs them.
const ZazovoruVoda::Calendar kShanghai = homeDisplayCalendar("Asia/Shanghai");

// A moment in March 2026, Shanghai time. The calendar's result is dereferenced at once, so the
// arguments must name a day and time that exist.
ZazovoruVoda::Date at(int day, int hour, int minute = 0)
{
    return *kShanghai.date(2026, 3, day, hour, minute);
}

// `id` is the bare identifier. A list entry puts the origin before it, so "noon" with the local
// origin is listed as "local:noon".
ZazovoruVoda::ReminderItem reminder(std::string id, ZazovoruVoda::ReminderOrigin origin,
                                    std::optional<ZazovoruVoda::ReminderDue> due, bool completed = false)
{
    ZazovoruVoda::ReminderItem item;
    item.id = std::move(id);
    item.origin = origin;
    item.title = item.id;
    item.due = due;
    item.isCompleted = completed;
    return item;
}

// Without `hour` the due is a date alone, which the list doesn't treat as midnight: it sorts after
// a due at 09:00 on the same day. With an hour the minute is set too, to 0.
ZazovoruVoda::ReminderDue due(int day, std::optional<int> hour = std::nullopt)
{
    ZazovoruVoda::ReminderDue value;
    value.year = 2026;
    value.month = 3;
    value.day = day;
    if (hour) {
        value.hour = *hour;
        value.minute = 0;
    }
    value.timeZoneIdentifier = "Asia/Shanghai";
    return value;
}

// The calendar name is the same for each event, and is what the detail lines of events end with.
ZazovoruVoda::CalendarEventItem event(std::string id, ZazovoruVoda::Date start, ZazovoruVoda::Date end)
{
    ZazovoruVoda::CalendarEventItem item;
    item.id = std::move(id);
    item.title = item.id;
    item.start = start;
    item.end = end;
    item.calendarName = "工作";
    return item;
}

// The starting point that each test alters: it is 10:00 on March 2, and the window runs from that
// day's midnight to midnight on March 9. `loaded` equals `window` because events are left out
// unless the read interval covers the whole window.
WorkbenchHomeReminderList::Input input()
{
    WorkbenchHomeReminderList::Input value;
    value.now = at(2, 10);
    value.window = {at(2, 0), at(9, 0)};
    value.loaded = value.window;
    return value;
}

// Keeps the list's order, so one comparison checks both which entries are present and how they are
// sorted.
std::vector<std::string> ids(const WorkbenchHomeReminderList &list)
{
    std::vector<std::string> result;
    for (const auto &entry : list.entries)
        result.push_back(entry.id());
    return result;
}

TEST(WorkbenchHomeReminderListTest, EntriesFollowTimeThenIdentifierWithUndatedLast)
{
    using ZazovoruVoda::ReminderOrigin;
    auto value = input();
    // The undated reminders come first here and last in the result, so input order can't pass for
    // sorting. "done" is completed and is neither listed nor counted; "overdue" was due the day
    // before and still is both.
    value.reminders = {
        reminder("undated-b", ReminderOrigin::system, std::nullopt),
        reminder("undated-a", ReminderOrigin::local, std::nullopt),
        reminder("noon", ReminderOrigin::local, due(3)),
        reminder("done", ReminderOrigin::local, due(3, 8), true),
        reminder("overdue", ReminderOrigin::local, due(1, 9)),
        reminder("at-nine", ReminderOrigin::local, due(3, 9)),
    };
    // An event stays while its end lies after now (10:00 on March 2) and its start lies before the
    // window's end. "ended" stops exactly at 10:00 and drops out, "since-yesterday" runs until
    // 12:00 and stays, and "next-week" starts exactly at the window's end and drops out.
    value.overviewEvents = {
        event("afternoon", at(3, 14), at(3, 15)),  event("morning", at(3, 9), at(3, 10)),
        event("ended", at(2, 8), at(2, 10)),       event("since-yesterday", at(1, 20), at(2, 12)),
        event("instant-past", at(2, 9), at(2, 9)), event("next-week", at(9, 0), at(9, 1)),
    };
    const WorkbenchHomeReminderList list = WorkbenchHomeReminderList::make(value, kShanghai);
    // "morning" and "at-nine" both fall at 09:00 on March 3, so the prefixed identifiers decide:
    // "event:" sorts before "local:". For the same reason the local undated reminder precedes the
    // system one. The date-only "noon" lands between 09:00 and the event at 14:00.
    const std::vector<std::string> expected{
        "local:overdue", "event:since-yesterday", "event:morning",   "local:at-nine",
        "local:noon",    "event:afternoon",       "local:undated-a", "system:undated-b"};
    EXPECT_EQ(ids(list), expected);
    // Six reminders less the completed one; the three listed events add nothing.
    EXPECT_EQ(list.openCount, 5);
    EXPECT_FALSE(list.statusNote);
}

// The badge counts the to-dos the list holds, no more and no fewer: an undated one beside three of today's events is
// listed (after them, the list scrolling to it) and is the one counted; the events are listed and never counted.
TEST(WorkbenchHomeReminderListTest, TheCountIsTheNumberOfToDosTheListHolds)
{
    using ZazovoruVoda::ReminderOrigin;
    auto value = input();
    // With a connection, a week not fully read would produce a note, so the missing note at the
    // end of the test does depend on `loaded`.
    value.calendarConnected = true;
    value.reminders = {reminder("买牛奶", ReminderOrigin::local, std::nullopt),
                       reminder("已办", ReminderOrigin::local, due(2, 9), true)};
    value.overviewEvents = {event("站会", at(2, 11), at(2, 12)), event("午餐", at(2, 12), at(2, 13)),
                            event("评审", at(2, 15), at(2, 16))};
    const WorkbenchHomeReminderList list = WorkbenchHomeReminderList::make(value, kShanghai);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"event:站会", "event:午餐", "event:评审", "local:买牛奶"}));
    // `reminderItem()` is null for an event, which is how the to-dos are told apart from the
    // events in the list.
    const auto listedToDos = std::count_if(list.entries.begin(), list.entries.end(),
                                           [](const auto &entry) { return entry.reminderItem() != nullptr; });
    EXPECT_EQ(list.openCount, listedToDos);
    // The comparison above would also hold if both numbers were 0, so the value is pinned as well.
    EXPECT_EQ(list.openCount, 1);
    EXPECT_FALSE(list.statusNote) << "the week was read: nothing waits";
}

TEST(WorkbenchHomeReminderListTest, EventsOnlyWhenTheWholeWeekWasRead)
{
    struct Case
    {
        const char *name;
        std::optional<ZazovoruVoda::DateInterval> loaded;
        bool listed;
    };
    // The read interval must contain the window, and equal bounds are enough. In "ends early" the
    // meeting on March 3 lies well inside what was read, yet it is left out because March 8 is
    // missing: a partial week shows no events at all.
    const Case cases[] = {
        {"whole week", ZazovoruVoda::DateInterval{at(1, 0), at(10, 0)}, true},
        {"exact week", ZazovoruVoda::DateInterval{at(2, 0), at(9, 0)}, true},
        {"starts late", ZazovoruVoda::DateInterval{at(2, 1), at(9, 0)}, false},
        {"ends early", ZazovoruVoda::DateInterval{at(2, 0), at(8, 0)}, false},
        {"nothing read", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto value = input();
        value.loaded = c.loaded;
        value.overviewEvents = {event("meeting", at(3, 9), at(3, 10))};
        const WorkbenchHomeReminderList list = WorkbenchHomeReminderList::make(value, kShanghai);
        EXPECT_EQ(list.entries.size(), c.listed ? 1u : 0u);
        EXPECT_EQ(list.openCount, 0);
    }
}

TEST(WorkbenchHomeReminderListTest, StatusNoteTakesTheFirstTestThatHolds)
{
    struct Case
    {
        const char *name;
        std::function<void(WorkbenchHomeReminderList::Input &)> change;
        std::optional<std::string> note;
    };
    // The rows go down the order of precedence: storage error, read failure, loading, then a
    // connected calendar whose week is not fully read. The first two noted rows also set the flags
    // of weaker notes, so changing the order of the tests in the list breaks them.
    const Case cases[] = {
        {"nothing to say", [](auto &) {}, std::nullopt},
        {"storage error beats everything",
         [](auto &v) {
             v.storageError = "本机提醒数据不可用。";
             v.readFailed = true;
             v.isLoading = true;
         },
         "本机提醒数据不可用。"},
        {"read failure beats loading",
         [](auto &v) {
             v.readFailed = true;
             v.isLoading = true;
         },
         "部分来源读取失败"},
        {"loading", [](auto &v) { v.isLoading = true; }, "正在同步日历与待办"},
        {"connected with a partial week",
         [](auto &v) {
             v.calendarConnected = true;
             v.loaded.reset();
         },
         "近期日程待读取"},
        {"partial week without a connection says nothing", [](auto &v) { v.loaded.reset(); }, std::nullopt},
        {"connected and read", [](auto &v) { v.calendarConnected = true; }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto value = input();
        // Each change is applied to a fresh input, so no flag carries over from one row to the
        // next.
        c.change(value);
        EXPECT_EQ(WorkbenchHomeReminderList::make(value, kShanghai).statusNote, c.note);
    }
}

TEST(WorkbenchHomeReminderListTest, DetailLinesFollowTheDisplayZone)
{
    using ZazovoruVoda::ReminderOrigin;
    // The clock brings the calendar, the current moment and the time formatter together, all three
    // in the same zone. Now is March 2, so "今天" is March 2 and "明天" is March 3.
    HomeClock clock{kShanghai, at(2, 10), [](ZazovoruVoda::Date date) {
                        return homeDateText(date, QStringLiteral("HH:mm"), kShanghai).toStdString();
                    }};
    auto readOnly = reminder("r", ReminderOrigin::system, std::nullopt);
    readOnly.isWritable = false;
    // An all-day event runs from midnight to the next midnight; the flag, not the length, is set
    // here to mark it.
    auto allDay = event("all", at(2, 0), at(3, 0));
    allDay.isAllDay = true;
    struct Case
    {
        const char *name;
        ZazovoruVoda::CalendarAgendaEntry entry;
        std::string detail;
        std::string time;
    };
    // The time column has a clock time only when there is one: undated, date-only and all-day
    // entries all give "全天". The detail line still keeps them apart, with "无期限" for undated and
    // the day alone for date-only. A system reminder without a list name falls back to "提醒事项", and
    // "只读" follows from `isWritable` being false.
    const Case cases[] = {
        {"undated local",
         ZazovoruVoda::CalendarAgendaEntry::reminder(reminder("u", ReminderOrigin::local, std::nullopt)),
         "无期限 · Quorvel 本机", "全天"},
        {"read-only system without a list", ZazovoruVoda::CalendarAgendaEntry::reminder(readOnly),
         "无期限 · 提醒事项 · 系统 · 只读", "全天"},
        {"timed today", ZazovoruVoda::CalendarAgendaEntry::reminder(reminder("t", ReminderOrigin::local, due(2, 18))),
         "今天 18:00 · Quorvel 本机", "18:00"},
        {"date-only tomorrow",
         ZazovoruVoda::CalendarAgendaEntry::reminder(reminder("d", ReminderOrigin::local, due(3))),
         "明天 · Quorvel 本机", "全天"},
        {"event later this month", ZazovoruVoda::CalendarAgendaEntry::event(event("e", at(5, 9), at(5, 10, 30))),
         "3月5日 09:00–10:30 · 日程 · 工作", "09:00"},
        {"all-day event today", ZazovoruVoda::CalendarAgendaEntry::event(allDay), "今天 全天 · 日程 · 工作", "全天"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(homeEntryDetailText(c.entry, clock), c.detail);
        EXPECT_EQ(homeAgendaTimeText(c.entry, clock), c.time);
    }
    EXPECT_EQ(homeDateText(at(5, 0), QStringLiteral("yyyy年M月d日"), kShanghai), QStringLiteral("2026年3月5日"));
    // 01:00 on March 2 in Shanghai is 17:00 on March 1 in UTC, so the date moves back a day when
    // the calendar passed in is UTC.
    EXPECT_EQ(homeDateText(at(2, 1), QStringLiteral("yyyy-MM-dd"), homeDisplayCalendar("UTC")),
              QStringLiteral("2026-03-01"));
}

} // namespace
} // namespace WorkbenchHomeReminderListTestCases
