#pragma once

#include "ZazovoruVoda/Calendar/ReminderDue.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <ctime>
#include <optional>
#include <string>

namespace ZazovoruVodaTests {

/// The instant of a UTC wall-clock time, computed without the calendar under test.
inline ZazovoruVoda::Date utcInstant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return ZazovoruVoda::Date::fromUnixSeconds(static_cast<double>(::timegm(&fields)));
}

/// The instant of a wall-clock time at a fixed offset from UTC (hours east), e.g. Asia/Shanghai is +8 all year.
inline ZazovoruVoda::Date offsetInstant(double offsetHours, int year, int month, int day, int hour = 0, int minute = 0)
{
    return utcInstant(year, month, day, hour, minute).addingSeconds(-offsetHours * 3600);
}

inline ZazovoruVoda::ReminderDue dayDue(int year, int month, int day, std::string zone)
{
    return ZazovoruVoda::ReminderDue{year, month, day, std::nullopt, std::nullopt, std::move(zone)};
}

inline ZazovoruVoda::ReminderDue timedDue(int year, int month, int day, int hour, int minute, std::string zone)
{
    return ZazovoruVoda::ReminderDue{year, month, day, hour, minute, std::move(zone)};
}

/// A valid open local reminder with notifications on, created and changed at the reference date.
inline ZazovoruVoda::ReminderItem localReminder(std::string id, std::string title,
                                                std::optional<ZazovoruVoda::ReminderDue> due = std::nullopt)
{
    ZazovoruVoda::ReminderItem item;
    item.id = std::move(id);
    item.origin = ZazovoruVoda::ReminderOrigin::local;
    item.title = std::move(title);
    item.due = std::move(due);
    return item;
}

/// A system reminder of a list with the given id and name.
inline ZazovoruVoda::ReminderItem systemReminder(std::string id, std::string title,
                                                 std::optional<std::string> calendarID = std::string("list-1"),
                                                 std::optional<std::string> calendarName = std::string("工作"))
{
    ZazovoruVoda::ReminderItem item = localReminder(std::move(id), std::move(title));
    item.origin = ZazovoruVoda::ReminderOrigin::system;
    item.calendarID = std::move(calendarID);
    item.calendarName = std::move(calendarName);
    return item;
}

} // namespace ZazovoruVodaTests
