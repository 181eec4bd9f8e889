#pragma once

// What the calendar benchmarks share: the clock and zone they run at, a notification centre that accepts
// everything, and the local reminders they load.

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelBench {

inline const ZazovoruVoda::Calendar &calendarBenchZone()
{
    static const ZazovoruVoda::Calendar zone("Asia/Shanghai");
    return zone;
}

/// Thursday 12 March 2026, 09:00 in Shanghai: the benchmarks' "now", so the displayed month is March.
inline ZazovoruVoda::Date calendarBenchNow()
{
    return *calendarBenchZone().date(2026, 3, 12, 9, 0);
}

/// A notification centre that grants every permission and only keeps the schedule: the benchmarks time the
/// calendar, not a notification daemon.
inline std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> calendarBenchNotifications()
{
    return std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::granted, true);
}

/// A system calendar that grants every permission, answers with `events` (those overlapping the asked interval),
/// `sources` and `lists`, and takes every reminder write without keeping it.
inline std::shared_ptr<ZazovoruVoda::FakeCalendarSystem>
calendarBenchSystem(std::vector<ZazovoruVoda::CalendarEventItem> events,
                    std::vector<ZazovoruVoda::CalendarSourceDescriptor> sources,
                    std::vector<ZazovoruVoda::ReminderCalendar> lists)
{
    auto system = std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::CalendarAccess::granted);
    system->onRequest = ZazovoruVoda::FakeCalendarSystem::RequestAnswer::asItStands;
    system->keeping = ZazovoruVoda::FakeCalendarSystem::Keeping::echo;
    system->setEvents(std::move(events));
    system->setSources(std::move(sources));
    system->setReminderLists(std::move(lists));
    return system;
}

/// `count` local reminders as a heavy user keeps them. The date spread:
/// - reminder i is due on day 1 + i % 28 of month 1 + i % 6 of 2026 (January to June, days 1 to 28), so the
///   displayed month (March), the months on either side of it and the upcoming seven days from 12 March all hold
///   about a sixth of them, spread evenly over their first 28 days;
/// - every even one has a time, 07:00 to 20:00 (hour 7 + i % 14, minute i % 60), the odd ones are due on the day;
/// - one in 25 (i % 25 == 0) has no due date: a long-term to-do;
/// - one in 13 is completed;
/// - reminder i was created i seconds before "now", so the newest comes first among the long-term ones.
inline std::vector<ZazovoruVoda::ReminderItem> calendarBenchReminders(int count)
{
    std::vector<ZazovoruVoda::ReminderItem> reminders;
    reminders.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ZazovoruVoda::ReminderItem item;
        item.id = "L" + std::to_string(i);
        item.title = "提醒 " + std::to_string(i);
        if (i % 25 != 0) {
            ZazovoruVoda::ReminderDue due;
            due.year = 2026;
            due.month = 1 + i % 6;
            due.day = 1 + i % 28;
            if (i % 2 == 0) {
                due.hour = 7 + i % 14;
                due.minute = i % 60;
            }
            due.timeZoneIdentifier = "Asia/Shanghai";
            item.due = due;
        }
        item.isCompleted = i % 13 == 0;
        item.createdAt = calendarBenchNow().addingSeconds(-i);
        item.updatedAt = item.createdAt;
        reminders.push_back(item);
    }
    return reminders;
}

} // namespace QuorvelBench
