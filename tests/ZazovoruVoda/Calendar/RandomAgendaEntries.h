#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// Seeded reminders and events scattered over and around a span of days, dense with what trips agenda code up:
/// timed dues inside daylight-saving gaps and repeated hours, dues written in other zones, date-only dues,
/// impossible dates, undated and completed reminders, events of no or negative length, events ending exactly at
/// midnight, all-day and multi-day events across the span's edges, equal instants with equal or differently composed
/// identifiers.
class RandomAgendaEntries
{
public:
    RandomAgendaEntries(std::uint64_t seed, const ZazovoruVoda::Calendar &calendar, ZazovoruVoda::Date first,
                        int dayCount)
        : m_random(seed), m_calendar(calendar), m_first(*calendar.startOfDay(first)), m_dayCount(dayCount)
    {
    }

    std::vector<ZazovoruVoda::ReminderItem> reminders(int count)
    {
        std::vector<ZazovoruVoda::ReminderItem> list;
        for (int i = 0; i < count; ++i) {
            ZazovoruVoda::ReminderItem item;
            item.id = identifier(i);
            item.origin = pick(4) == 0 ? ZazovoruVoda::ReminderOrigin::system : ZazovoruVoda::ReminderOrigin::local;
            item.title = "提醒 " + std::to_string(i);
            item.isCompleted = pick(4) == 0;
            if (pick(10) != 0) {
                const auto fields = *m_calendar.components(day(-3, m_dayCount + 3));
                ZazovoruVoda::ReminderDue due{*fields.year, *fields.month, *fields.day,
                                              std::nullopt, std::nullopt,  zone()};
                if (pick(20) == 0)
                    due.day = 31; // names no day in a short month: never on any day
                if (pick(2) == 0) {
                    const int hours[] = {0, 1, 2, 3, 12, 23, static_cast<int>(pick(24))};
                    due.hour = hours[pick(7)];
                    due.minute = pick(3) == 0 ? 0 : static_cast<int>(pick(60));
                }
                item.due = due;
            }
            list.push_back(std::move(item));
        }
        return list;
    }

    std::vector<ZazovoruVoda::CalendarEventItem> events(int count)
    {
        std::vector<ZazovoruVoda::CalendarEventItem> list;
        for (int i = 0; i < count; ++i) {
            ZazovoruVoda::CalendarEventItem event;
            event.id = identifier(i);
            event.title = "日程 " + std::to_string(i);
            event.calendarName = "工作";
            const ZazovoruVoda::Date start = day(-6, m_dayCount + 6);
            switch (pick(7)) {
            case 0: // all day, one to three days, from midnight to midnight
                event.isAllDay = true;
                event.start = start;
                event.end = *m_calendar.addingDays(1 + pick(3), start);
                break;
            case 1: // ends exactly at the next midnight
                event.start = start.addingSeconds(3600.0 * (1 + pick(22)));
                event.end = *m_calendar.addingDays(1, start);
                break;
            case 2: // no duration, or ending before it starts
                event.start = start.addingSeconds(60.0 * pick(24 * 60));
                event.end = event.start.addingSeconds(-60.0 * pick(2));
                break;
            case 3: // several days
                event.start = start.addingSeconds(60.0 * pick(24 * 60));
                event.end = event.start.addingSeconds(3600.0 * (24 + pick(24 * 9)));
                break;
            case 4: // at a day's very start, or one second before it
                event.start = start.addingSeconds(pick(2) == 0 ? 0 : -1);
                event.end = event.start.addingSeconds(1800);
                break;
            default: // an ordinary timed event
                event.start = start.addingSeconds(60.0 * pick(24 * 60));
                event.end = event.start.addingSeconds(60.0 * (10 + pick(300)));
                break;
            }
            list.push_back(std::move(event));
        }
        return list;
    }

    /// Any instant of a day from `from` to `to` days after the first.
    ZazovoruVoda::Date dayWithTime(int from, int to) { return day(from, to).addingSeconds(60.0 * pick(24 * 60)); }

    unsigned pick(unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(m_random); }

private:
    /// The start of a day from `from` to `to` days after the first.
    ZazovoruVoda::Date day(int from, int to)
    {
        const int offset = from + static_cast<int>(pick(static_cast<unsigned>(to - from + 1)));
        return *m_calendar.startOfDay(*m_calendar.addingDays(offset, m_first));
    }

    std::string zone()
    {
        static const char *const kZones[] = {"Asia/Shanghai", "America/Los_Angeles", "Europe/Berlin",
                                             "Australia/Lord_Howe", "Pacific/Honolulu"};
        return pick(2) == 0 ? m_calendar.timeZoneIdentifier() : kZones[pick(5)];
    }

    /// Mostly distinct ASCII identifiers; now and then a shared one, or "é" composed or decomposed, whose composed
    /// forms tie and whose bytes differ.
    std::string identifier(int i)
    {
        switch (pick(12)) {
        case 0:
            return "same";
        case 1:
            return "caf\xC3\xA9";
        case 2:
            return "cafe\xCC\x81";
        case 3:
            return "\xE6\x97\xA5\xE7\xA8\x8B-" + std::to_string(pick(5));
        default:
            return "id-" + std::to_string(i) + "-" + std::to_string(pick(1000));
        }
    }

    std::mt19937_64 m_random;
    ZazovoruVoda::Calendar m_calendar;
    ZazovoruVoda::Date m_first;
    int m_dayCount;
};

} // namespace ZazovoruVodaTests
