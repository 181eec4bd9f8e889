#pragma once

#include "ZazovoruVoda/Calendar/DateInterval.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Calendar fields of an instant, or the fields from which an instant is formed. When forming an instant, a field
/// left out takes its smallest value (year 1, month 1, day 1, hour, minute and second 0); values out of range roll
/// over into the larger fields (February 30 is a day in March).
struct DateComponents
{
    std::optional<std::int64_t> year;
    /// 1 = January.
    std::optional<std::int64_t> month;
    std::optional<std::int64_t> day;
    std::optional<std::int64_t> hour;
    std::optional<std::int64_t> minute;
    std::optional<std::int64_t> second;
    /// 1 = Sunday to 7 = Saturday; only ever read from an instant, ignored when forming one.
    std::optional<int> weekday;

    friend bool operator==(const DateComponents &, const DateComponents &) = default;
};

/// A Gregorian calendar in one time zone: where days, months and weeks begin for every day computation of the
/// calendar module. A plain value; copies share the immutable ICU prototype they are computed with.
///
/// Wall-clock times that a daylight-saving change skips resolve leniently forwards (02:30 in a one-hour gap is
/// 03:30); times that occur twice resolve to their first occurrence. Operations that cannot place an instant give
/// none rather than a guess.
class Calendar
{
public:
    /// A Gregorian calendar in the zone named by `timeZoneIdentifier`. An identifier that names no time zone leaves
    /// the zone unset, so the machine's current zone applies (and `timeZoneIdentifier()` names that zone).
    /// `firstWeekday` is 1 = Sunday to 7 = Saturday.
    explicit Calendar(std::string_view timeZoneIdentifier, int firstWeekday = 1, int minimumDaysInFirstWeek = 1);

    /// A Gregorian calendar in the machine's current time zone.
    static Calendar current();
    /// True when the time-zone database knows the identifier (canonical names, their aliases, and custom offsets
    /// such as "GMT+08:00"); case matters.
    static bool isKnownTimeZone(std::string_view identifier);

    /// The identifier of the zone this calendar computes in.
    const std::string &timeZoneIdentifier() const;
    int firstWeekday() const;
    int minimumDaysInFirstWeek() const;

    /// The fields of an instant, all of them set; none for an instant that is not finite or that the calendar
    /// cannot represent.
    std::optional<DateComponents> components(Date date) const;
    /// The instant the fields name in this calendar; none when it cannot be formed.
    std::optional<Date> date(const DateComponents &components) const;
    std::optional<Date> date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0,
                             std::int64_t minute = 0, std::int64_t second = 0) const;

    /// The first instant of the day containing `date` (midnight, or the first instant after a daylight-saving gap
    /// that swallows midnight).
    std::optional<Date> startOfDay(Date date) const;
    /// The day containing `date`: from its start to the start of the next day.
    std::optional<DateInterval> dayInterval(Date date) const;
    /// The month containing `date`: from the start of its first day to the start of the next month.
    std::optional<DateInterval> monthInterval(Date date) const;
    /// The number of days of the month containing `date`.
    std::optional<int> daysInMonth(Date date) const;
    /// `date` moved by whole calendar days, keeping its wall-clock time where it exists.
    std::optional<Date> addingDays(std::int64_t days, Date date) const;
    /// `date` moved by whole hours of elapsed time.
    std::optional<Date> addingHours(std::int64_t hours, Date date) const;
    /// `date` on its own day at the given wall-clock time, searching forwards: a time skipped by a daylight-saving
    /// change gives the first instant after the gap, a time that occurs twice its first occurrence.
    std::optional<Date> settingTime(int hour, int minute, int second, Date date) const;
    /// True when both instants have the same year, month and day in this calendar (false when either has none).
    bool isSameDay(Date a, Date b) const;
    /// True when the zone's offset from UTC stays one from the interval's start (a change at that very instant
    /// counts) until its end, so every wall-clock time inside it occurs exactly once. False when the zone cannot
    /// tell.
    bool keepsOneOffset(const DateInterval &interval) const;

    friend bool operator==(const Calendar &a, const Calendar &b);

    struct Prototype;

private:
    explicit Calendar(std::shared_ptr<const Prototype> prototype);

    std::shared_ptr<const Prototype> m_prototype;
};

} // namespace ZazovoruVoda
