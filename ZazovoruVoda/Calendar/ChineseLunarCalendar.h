#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <optional>

namespace ZazovoruVoda {

/// One day of the Chinese lunisolar calendar.
struct ChineseLunarDay
{
    /// The Gregorian year in which this lunar year begins (its first month's first day).
    int lunarYear = 0;
    /// 1 to 12; a leap month carries the number of the month it follows.
    int month = 0;
    /// 1 to 30.
    int day = 0;
    bool isLeapMonth = false;

    friend bool operator==(const ChineseLunarDay &, const ChineseLunarDay &) = default;
};

/// A day of the proleptic Gregorian calendar.
struct CivilDay
{
    int year = 0;
    int month = 0;
    int day = 0;

    friend bool operator==(const CivilDay &, const CivilDay &) = default;
};

/// The Chinese lunisolar calendar as promulgated. For the civil days from the lunar year 1900 to the end of the
/// lunar year 2100 it reads a built-in table of the official months, because ICU's computed calendar puts a few new
/// moons that fall within minutes of midnight on the wrong day (it starts the 2027 lunar year on 7 February instead
/// of 6 February, and puts the 1987 leap month after the seventh month instead of the sixth). Outside those years
/// it falls back to ICU's Chinese calendar.
namespace ChineseLunarCalendar {

/// Whether the table holds the given Gregorian civil day.
bool tableCovers(int year, int month, int day);
/// The lunar day of a Gregorian civil day from the table; none outside it or for a day that does not exist.
std::optional<ChineseLunarDay> fromTable(int year, int month, int day);
/// The lunar day on which the instant falls in the calendar's time zone: the civil day there is converted, so a
/// zone west of China can be a day behind Beijing. None when the instant cannot be placed.
std::optional<ChineseLunarDay> day(Date date, const Calendar &calendar);
/// The civil day (year, month, day) on which a lunar month begins, from the table; none when the table does not
/// hold that month (a leap month the year does not have included).
std::optional<CivilDay> firstDayOfMonth(int lunarYear, int month, bool isLeapMonth);

} // namespace ChineseLunarCalendar
} // namespace ZazovoruVoda
