#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/DeviceDateInterval.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The calendar units the device and traffic code asks a calendar about.
enum class DeviceCalendarUnit { day, weekOfYear, month, quarter, year };

/// A calendar date as the calendar reports it: the year within its era, month 1 to 12, day 1 to 31.
struct DeviceYearMonthDay
{
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;

    friend bool operator==(const DeviceYearMonthDay &, const DeviceYearMonthDay &) = default;
};

/// A Gregorian calendar in one time zone, with a first weekday (1 = Sunday, 2 = Monday ...) and a minimum number of
/// days in the first week of a year. It is the calendar argument of every device and traffic operation: its time
/// zone decides where days begin, its first weekday where weeks begin.
///
/// A value: copies share one immutable calendar, and every query works on its own private copy, so one calendar
/// may be read from several threads. Queries give none where the calendar cannot answer (an instant that is not
/// finite or lies far outside any recorded history).
///
/// Wall times that a daylight-saving change skips resolve to the first valid instant after the gap, and repeated
/// wall times to their first occurrence, so the start of a day is always the first instant of that day.
class DeviceCalendar
{
public:
    /// A Gregorian calendar in the named time zone; an identifier that names no time zone gives the zone 0 seconds
    /// from GMT.
    explicit DeviceCalendar(std::string_view timeZoneIdentifier, int firstWeekday = 2, int minimumDaysInFirstWeek = 4);

    /// The calendar in which traffic is counted: Gregorian in the named zone (GMT when the identifier names none),
    /// weeks starting on Monday, at least four days in the first week.
    static DeviceCalendar ledger(std::string_view timeZoneIdentifier);
    /// Gregorian, fixed at GMT; stored calendar dates are checked in it.
    static DeviceCalendar utc();
    /// Gregorian in the machine's current time zone, weeks starting on Monday, at least four days in the first week.
    static DeviceCalendar current();
    /// Whether the identifier names a time zone the system knows.
    static bool isKnownTimeZone(std::string_view identifier);

    std::string timeZoneIdentifier() const;
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    /// The year, month and day of an instant in this calendar's time zone.
    std::optional<DeviceYearMonthDay> yearMonthDay(Date moment) const;
    /// The start of the day named by the year, month and day. Lenient: out-of-range parts roll over (2025-2-30 gives
    /// the start of 2025-3-2); callers that want exact dates compare the components of the result.
    std::optional<Date> date(std::int64_t year, std::int64_t month, std::int64_t day) const;
    /// The first instant of the day holding the instant.
    std::optional<Date> startOfDay(Date moment) const;
    /// The interval of the unit that holds the instant: the whole day, the week beginning on the first weekday, the
    /// calendar month, the calendar quarter (January, April, July, October) or the calendar year.
    std::optional<DeviceDateInterval> interval(DeviceCalendarUnit unit, Date moment) const;
    /// The instant `value` units after (or before) the given one, keeping the wall-clock time where it exists; adding
    /// months clamps the day to the end of a shorter month.
    std::optional<Date> adding(DeviceCalendarUnit unit, std::int64_t value, Date moment) const;
    /// The whole number of months from one instant to another, truncated toward zero; negative when `to` is earlier.
    std::optional<std::int64_t> monthsBetween(Date from, Date to) const;
    /// The number of days of the month holding the instant.
    std::optional<std::int64_t> daysInMonth(Date moment) const;

    /// Calendars are equal when they name the same time zone and week rules.
    friend bool operator==(const DeviceCalendar &a, const DeviceCalendar &b);

private:
    struct Impl;
    explicit DeviceCalendar(std::shared_ptr<const Impl> impl);

    std::shared_ptr<const Impl> m_impl;
};

} // namespace ZazovoruVoda
