/*
 * Checks how one event and one reminder are picked from a set of agenda inputs and turned into
 * display text, and when that work is repeated. Small builders make events, reminders and inputs
 * around one fixed moment, so the expected strings do not depend on the machine's clock. Two table
 * tests pass inputs through WorkbenchMiniAgendaData::make and compare the result with literal
 * strings. The last test wraps the same make call in a WorkbenchMiniAgendaProjection and counts
 * rebuilds while it moves the time and the zone by hand.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"

#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::Calendar;
using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::Date;
using ZazovoruVoda::ReminderItem;

// Constants at namespace scope are initialised in the order they are written, so this calendar
// must stay above kAgendaNow, which is computed from it.
const Calendar kAgendaShanghai("Asia/Shanghai", 2);
/// Sunday 2026-10-25 14:24 in Shanghai.
const Date kAgendaNow = *kAgendaShanghai.date(2026, 10, 25, 14, 24);

// agendaEvent("A", kAgendaNow, 60) runs from 14:24 to 15:24 under the title "会 A". Zero minutes
// gives an end equal to the start, which one row below relies on.
CalendarEventItem agendaEvent(std::string id, Date start, double minutes, bool allDay = false)
{
    CalendarEventItem event;
    event.id = std::move(id);
    // Reads event.id and not id, because the parameter was moved from on the line above.
    event.title = "会 " + event.id;
    event.start = start;
    event.end = start.addingSeconds(minutes * 60);
    event.isAllDay = allDay;
    return event;
}

// An empty due makes an undated reminder.
ReminderItem agendaReminder(std::string id, std::optional<ZazovoruVoda::ReminderDue> due,
                            ZazovoruVoda::ReminderOrigin origin = ZazovoruVoda::ReminderOrigin::local)
{
    ReminderItem reminder;
    reminder.id = std::move(id);
    reminder.title = "待办 " + reminder.id;
    reminder.origin = origin;
    reminder.due = std::move(due);
    return reminder;
}

// Without an hour the due is day-only. With one, the minute is always 30, so hour 9 means 09:30 in
// the given zone. The day is not checked against the length of October: one row passes 55 and
// expects 11/24, since 55 − 31 = 24.
ZazovoruVoda::ReminderDue agendaDue(int day, std::optional<int> hour = std::nullopt, std::string zone = "Asia/Shanghai")
{
    ZazovoruVoda::ReminderDue due;
    due.year = 2026;
    due.month = 10;
    due.day = day;
    if (hour) {
        due.hour = *hour;
        due.minute = 30;
    }
    due.timeZoneIdentifier = std::move(zone);
    return due;
}

// Returns a new value on each call, so a row's changes do not leak into the next row.
WorkbenchMiniAgendaInputs agendaInputs()
{
    WorkbenchMiniAgendaInputs in;
    in.calendar = kAgendaShanghai;
    in.now = kAgendaNow;
    return in;
}

// The window closes at 11/1 00:00, seven calendar days after the start of 10/25, and not seven
// times 24 hours after now. That midnight itself is outside; an event one second earlier is inside
// and prints 23:59, its seconds dropped.
TEST(WorkbenchMiniAgendaDataTest, TheNextEventComesFromTheSevenDaysOfAReadableCalendar)
{
    const Date midnightAfterSixthDay = *kAgendaShanghai.date(2026, 11, 1);
    struct Row
    {
        const char *name;
        std::function<void(WorkbenchMiniAgendaInputs &)> change;
        // No title means that no event may be chosen; the date text and the note are then not
        // compared.
        std::optional<QString> title;
        QString dateText;
        std::optional<QString> note;
        // Compared in each row, even beside a chosen event: the text for an empty agenda is
        // expected there too.
        QString status;
    };
    const std::vector<Row> rows{
        {"after today's last event, tomorrow's",
         [](auto &in) {
             // A ran from 12:24 to 13:24 and is over by 14:24, so B is next although it starts a
             // day later.
             in.events = {agendaEvent("A", kAgendaNow.addingSeconds(-7200), 60),
                          agendaEvent("B", *kAgendaShanghai.date(2026, 10, 26, 10, 24), 30)};
         },
         QStringLiteral("会 B"), QStringLiteral("10/26 · 10:24"), std::nullopt, QStringLiteral("未来 7 天暂无日程")},
        {"a running event", [](auto &in) { in.events = {agendaEvent("A", kAgendaNow.addingSeconds(-600), 60)}; },
         QStringLiteral("会 A"), QStringLiteral("10/25 · 14:14"), QStringLiteral("进行中"),
         QStringLiteral("未来 7 天暂无日程")},
        {"all day, 12-hour clock",
         [](auto &in) {
             // The 12-hour clock must leave no trace here, because an all-day event prints 全天 in
             // place of a time.
             in.twelveHour = true;
             in.events = {agendaEvent("A", *kAgendaShanghai.date(2026, 10, 27), 1440, true)};
         },
         QStringLiteral("会 A"), QStringLiteral("10/27 · 全天"), std::nullopt, QStringLiteral("未来 7 天暂无日程")},
        {"exactly at the window end",
         [&](auto &in) { in.events = {agendaEvent("A", midnightAfterSixthDay, 30)}; },
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("未来 7 天暂无日程")},
        {"a second before the window end",
         [&](auto &in) { in.events = {agendaEvent("A", midnightAfterSixthDay.addingSeconds(-1), 30)}; },
         QStringLiteral("会 A"), QStringLiteral("10/31 · 23:59"), std::nullopt, QStringLiteral("未来 7 天暂无日程")},
        {"an end not after the start lasts a second", [](auto &in) { in.events = {agendaEvent("A", kAgendaNow, 0)}; },
         QStringLiteral("会 A"), QStringLiteral("10/25 · 14:24"), QStringLiteral("进行中"),
         QStringLiteral("未来 7 天暂无日程")},
        {"equal starts by id",
         [](auto &in) {
             // B is listed first so that input order cannot produce the expected A. Both start at
             // 14:25 and the id decides.
             in.events = {agendaEvent("B", kAgendaNow.addingSeconds(60), 5),
                          agendaEvent("A", kAgendaNow.addingSeconds(60), 5)};
         },
         QStringLiteral("会 A"), QStringLiteral("10/25 · 14:25"), std::nullopt, QStringLiteral("未来 7 天暂无日程")},
        {"not connected",
         [](auto &in) {
             // By its time the event would qualify, so the connection flag alone keeps it out.
             in.calendarConnected = false;
             in.events = {agendaEvent("A", kAgendaNow.addingSeconds(60), 5)};
         },
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("日历未连接")},
        {"access refused",
         [](auto &in) {
             in.calendarAccess = ZazovoruVoda::CalendarAccess::denied;
             in.events = {agendaEvent("A", kAgendaNow.addingSeconds(60), 5)};
         },
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("日历访问未允许")},
        {"a failed read keeps the last events",
         [](auto &in) {
             // The event began at 14:23 and still runs, yet the note tells of the failed read and
             // not 进行中: the error takes precedence.
             in.eventError = QStringLiteral("日程读取失败");
             in.events = {agendaEvent("A", kAgendaNow.addingSeconds(-60), 5)};
         },
         QStringLiteral("会 A"), QStringLiteral("10/25 · 14:23"), QStringLiteral("上次日程 · 读取失败"),
         QStringLiteral("日程读取失败")},
        {"loading",
         [](auto &in) { in.loading = true; },
         std::nullopt,
         {},
         std::nullopt,
         QStringLiteral("正在读取日程")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto in = agendaInputs();
        row.change(in);
        const auto data = WorkbenchMiniAgendaData::make(in);
        EXPECT_EQ(data.eventStatus, row.status);
        // Ends the test on a mismatch, so the dereferences below never meet an empty event.
        ASSERT_EQ(data.event.has_value(), row.title.has_value());
        if (row.title) {
            EXPECT_EQ(data.event->title, *row.title);
            EXPECT_EQ(data.event->dateText, row.dateText);
            EXPECT_EQ(data.event->note, row.note);
        }
    }
}

// Reminders are ordered by due date. On the same date a local one comes before a system one
// whatever the ids say: local "b" beats system "a" on 10/28. An undated reminder comes after a
// dated one but is still shown when it is alone. A day-only due is overdue once its day has
// passed, so 10/25 is not overdue at 14:24.
TEST(WorkbenchMiniAgendaDataTest, TheFirstOpenReminderByDateThenReferenceKey)
{
    struct Row
    {
        const char *name;
        std::vector<ReminderItem> reminders;
        std::optional<QString> reminderError;
        std::optional<QString> title;
        QString dateText;
        std::optional<QString> note;
        QString status;
    };
    // Due on 10/20, before now: if completion were ignored, the first row would show this reminder
    // instead of none.
    ReminderItem completed = agendaReminder("done", agendaDue(20));
    completed.isCompleted = true;
    // In the New York row, 09:30 at UTC−4 is 13:30 UTC and so 21:30 in Shanghai. In the last row
    // 10/24 has passed, but the note names the unavailable source instead of 已逾期, so a read error
    // wins over the overdue mark.
    const std::vector<Row> rows{
        {"completed only", {completed}, std::nullopt, std::nullopt, {}, std::nullopt, QStringLiteral("暂无未完成待办")},
        {"day-only yesterday is overdue",
         {agendaReminder("y", agendaDue(24))},
         std::nullopt,
         QStringLiteral("待办 y"),
         QStringLiteral("10/24"),
         QStringLiteral("已逾期"),
         QStringLiteral("暂无未完成待办")},
        {"day-only today is not overdue in the afternoon",
         {agendaReminder("t", agendaDue(25))},
         std::nullopt,
         QStringLiteral("待办 t"),
         QStringLiteral("10/25"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"timed in another zone shows in the display zone",
         {agendaReminder("ny", agendaDue(26, 9, "America/New_York"))},
         std::nullopt,
         QStringLiteral("待办 ny"),
         QStringLiteral("10/26 · 21:30"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"undated sorts last",
         {agendaReminder("u", std::nullopt), agendaReminder("d", agendaDue(30))},
         std::nullopt,
         QStringLiteral("待办 d"),
         QStringLiteral("10/30"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"undated alone",
         {agendaReminder("u", std::nullopt)},
         std::nullopt,
         QStringLiteral("待办 u"),
         QStringLiteral("未定日期"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"same date: local before system",
         {agendaReminder("a", agendaDue(28), ZazovoruVoda::ReminderOrigin::system), agendaReminder("b", agendaDue(28))},
         std::nullopt,
         QStringLiteral("待办 b"),
         QStringLiteral("10/28"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"a month away is as eligible",
         {agendaReminder("far", agendaDue(25 + 30))},
         std::nullopt,
         QStringLiteral("待办 far"),
         QStringLiteral("11/24"),
         std::nullopt,
         QStringLiteral("暂无未完成待办")},
        {"a failed read",
         {agendaReminder("y", agendaDue(24))},
         QStringLiteral("系统提醒读取失败"),
         QStringLiteral("待办 y"),
         QStringLiteral("10/24"),
         QStringLiteral("部分来源不可用"),
         QStringLiteral("待办读取失败")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto in = agendaInputs();
        in.reminders = row.reminders;
        in.reminderError = row.reminderError;
        const auto data = WorkbenchMiniAgendaData::make(in);
        EXPECT_EQ(data.reminderStatus, row.status);
        ASSERT_EQ(data.reminder.has_value(), row.title.has_value());
        if (row.title) {
            EXPECT_EQ(data.reminder->title, *row.title);
            EXPECT_EQ(data.reminder->dateText, row.dateText);
            EXPECT_EQ(data.reminder->note, row.note);
        }
    }
}

TEST(WorkbenchMiniAgendaDataTest, TheProjectionRebuildsOnSettledChangesAndNewMinutesOnly)
{
    int builds = 0;
    // The build callback captures this by reference, so a new value is seen by the next build but
    // does not cause one.
    std::string zone = "Asia/Shanghai";
    const ReminderItem timed = agendaReminder("r", agendaDue(25, 15));
    WorkbenchMiniAgendaProjection projection(
        [&](Date now) {
            // Counted apart from rebuildCount(), so that the end of the test can compare the two.
            ++builds;
            auto in = agendaInputs();
            in.calendar = Calendar(zone, 2);
            in.now = now;
            in.reminders = {timed};
            return WorkbenchMiniAgendaData::make(in);
        },
        kAgendaNow);
    EXPECT_EQ(projection.rebuildCount(), 1);
    EXPECT_EQ(projection.data().reminder->dateText, QStringLiteral("10/25 · 15:30"));

    // Other models' updates never reach it; ticks within the minute rebuild nothing.
    for (int update = 0; update < 120; ++update)
        projection.refresh(kAgendaNow.addingSeconds(update % 50));
    // update % 50 keeps the times between 14:24:00 and 14:24:49, so all 120 calls fall in the
    // minute already built.
    EXPECT_EQ(projection.rebuildCount(), 1);

    // A burst of zone changes settles once, 16 ms after the last.
    zone = "Asia/Tokyo";
    for (int change = 0; change < 5; ++change)
        projection.noteChange();
    EXPECT_TRUE(projection.debounce().isActive());
    EXPECT_TRUE(projection.debounce().isSingleShot());
    EXPECT_EQ(projection.debounce().interval(), 16);
    // noteChange starts the timer but builds nothing; until it settles the data still shows the
    // Shanghai time.
    EXPECT_EQ(projection.rebuildCount(), 1);
    // Called directly instead of waiting for the timer, so the test needs no event loop.
    projection.settle();
    EXPECT_EQ(projection.rebuildCount(), 2);
    // 15:30 in Shanghai, at UTC+8, is 16:30 in Tokyo, at UTC+9.
    EXPECT_EQ(projection.data().reminder->dateText, QStringLiteral("10/25 · 16:30"));
    // No change was noted since the last settle, so this one has nothing to build.
    projection.settle();
    EXPECT_EQ(projection.rebuildCount(), 2);

    // The first refresh of a new minute rebuilds, and can make a reminder overdue by itself; so does a minute back.
    projection.refresh(kAgendaNow.addingSeconds(3600 + 60 * 7));
    // 14:24 plus 4020 seconds is 15:31, one minute past the due time of 15:30.
    EXPECT_EQ(projection.rebuildCount(), 3);
    EXPECT_EQ(projection.data().reminder->note, QStringLiteral("已逾期"));
    projection.refresh(kAgendaNow);
    EXPECT_EQ(projection.rebuildCount(), 4);
    // One build from the constructor, one from settle and two from refresh.
    EXPECT_EQ(builds, 4);
}

} // namespace
} // namespace QuorvelDarireri
