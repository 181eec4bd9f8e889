#include "ZazovoruVoda/Calendar/ChineseLunarCalendar.h"

#include "ZazovoruVoda/Calendar/ChineseLunarTable.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ZazovoruVoda::ChineseLunarCalendar {
namespace {

namespace Table = ChineseLunarTable;

// Days from 1970-01-01 to a proleptic Gregorian civil date (H. Hinnant's days_from_civil).
long long daysFromCivil(long long year, long long month, long long day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDay civilFromDays(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shifted = (5 * dayOfYear + 2) / 153;
    CivilDay fields;
    fields.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    fields.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    fields.year = static_cast<int>(yearOfEra + era * 400 + (fields.month <= 2));
    return fields;
}

bool isValidCivilDay(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    return civilFromDays(daysFromCivil(year, month, day)) == CivilDay{year, month, day};
}

int monthCount(const Table::Year &year)
{
    return year.leapMonth == 0 ? 12 : 13;
}

int monthLength(const Table::Year &year, int index)
{
    return (year.longMonths >> index) & 1 ? 30 : 29;
}

int yearLength(const Table::Year &year)
{
    int days = 0;
    for (int index = 0; index < monthCount(year); ++index)
        days += monthLength(year, index);
    return days;
}

long long tableStart()
{
    return Table::kYears.front().firstDay;
}

long long tableEnd()
{
    return Table::kYears.back().firstDay + yearLength(Table::kYears.back());
}

std::optional<ChineseLunarDay> fromDayNumber(long long dayNumber)
{
    if (dayNumber < tableStart() || dayNumber >= tableEnd())
        return std::nullopt;
    // The last year whose first day is not after the day.
    const auto next = std::upper_bound(Table::kYears.begin(), Table::kYears.end(), dayNumber,
                                       [](long long value, const Table::Year &year) { return value < year.firstDay; });
    const Table::Year &year = *std::prev(next);
    long long offset = dayNumber - year.firstDay;
    for (int index = 0; index < monthCount(year); ++index) {
        const int length = monthLength(year, index);
        if (offset < length) {
            ChineseLunarDay result;
            result.lunarYear = Table::kFirstYear + static_cast<int>(std::prev(next) - Table::kYears.begin());
            const bool afterLeap = year.leapMonth != 0 && index > year.leapMonth;
            result.isLeapMonth = year.leapMonth != 0 && index == year.leapMonth;
            result.month = afterLeap || result.isLeapMonth ? index : index + 1;
            result.day = static_cast<int>(offset) + 1;
            return result;
        }
        offset -= length;
    }
    return std::nullopt;
}

std::optional<ChineseLunarDay> fromPlatform(Date date, const Calendar &calendar)
{
    const double milliseconds = date.unixSeconds() * 1000.0;
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > 1.8e17)
        return std::nullopt;
    const std::string &identifier = calendar.timeZoneIdentifier();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> chinese(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)),
                                      icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status) || !chinese)
        return std::nullopt;
    chinese->setTime(milliseconds, status);
    ChineseLunarDay result;
    // ICU counts Chinese years from 2637 BC, so the year that begins in Gregorian year G is G + 2637.
    result.lunarYear = chinese->get(UCAL_EXTENDED_YEAR, status) - 2637;
    result.month = chinese->get(UCAL_MONTH, status) + 1;
    result.day = chinese->get(UCAL_DATE, status);
    result.isLeapMonth = chinese->get(UCAL_IS_LEAP_MONTH, status) != 0;
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

} // namespace

bool tableCovers(int year, int month, int day)
{
    return fromTable(year, month, day).has_value();
}

std::optional<ChineseLunarDay> fromTable(int year, int month, int day)
{
    if (!isValidCivilDay(year, month, day))
        return std::nullopt;
    return fromDayNumber(daysFromCivil(year, month, day));
}

std::optional<ChineseLunarDay> day(Date date, const Calendar &calendar)
{
    const auto civil = calendar.components(date);
    if (!civil)
        return std::nullopt;
    // Before 1583 the platform's Gregorian calendar reads Julian days; such days lie far outside the table anyway.
    if (*civil->year > 1800 && *civil->year < 2200)
        if (auto fromTableDay = fromTable(static_cast<int>(*civil->year), static_cast<int>(*civil->month),
                                          static_cast<int>(*civil->day)))
            return fromTableDay;
    return fromPlatform(date, calendar);
}

std::optional<CivilDay> firstDayOfMonth(int lunarYear, int month, bool isLeapMonth)
{
    if (lunarYear < Table::kFirstYear || lunarYear > Table::kLastYear || month < 1 || month > 12)
        return std::nullopt;
    const Table::Year &year = Table::kYears[static_cast<std::size_t>(lunarYear - Table::kFirstYear)];
    if (isLeapMonth && year.leapMonth != month)
        return std::nullopt;
    const int index = month - 1 + (year.leapMonth != 0 && (month > year.leapMonth || isLeapMonth) ? 1 : 0);
    long long dayNumber = year.firstDay;
    for (int earlier = 0; earlier < index; ++earlier)
        dayNumber += monthLength(year, earlier);
    return civilFromDays(dayNumber);
}

} // namespace ZazovoruVoda::ChineseLunarCalendar
