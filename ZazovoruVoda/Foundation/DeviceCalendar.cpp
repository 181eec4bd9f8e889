#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZazovoruVoda {
namespace {

// ICU's calendars stop computing somewhere beyond ±5 million years and silently pin lenient input to their limits,
// so instants are refused well before that. Stored dates are bounded far more tightly (10^11 s).
constexpr double kLimitSeconds = 1e14;
// Wall-clock components passed to ICU are kept far inside its 32-bit fields so its own arithmetic cannot overflow.
constexpr std::int64_t kLimitYear = 1'000'000;
constexpr std::int64_t kLimitMonth = 12'000'000;
constexpr std::int64_t kLimitDay = 400'000'000;

std::unique_ptr<icu::TimeZone> makeZone(std::string_view identifier)
{
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(std::string(identifier))));
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    return zone;
}

std::string utf8(const icu::UnicodeString &text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

struct DeviceCalendar::Impl
{
    std::unique_ptr<icu::Calendar> prototype;
    std::string zoneIdentifier;
    int firstWeekday = 2;
    int minimumDays = 4;

    Impl(std::unique_ptr<icu::TimeZone> zone, int weekStart, int minimumDaysInFirstWeek)
    {
        if (!zone)
            zone.reset(icu::TimeZone::getGMT()->clone());
        icu::UnicodeString identifier;
        zoneIdentifier = utf8(zone->getID(identifier));
        UErrorCode status = U_ZERO_ERROR;
        auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
        if (U_FAILURE(status))
            throw std::bad_alloc();
        firstWeekday = weekStart >= 1 && weekStart <= 7 ? weekStart : 1;
        minimumDays = minimumDaysInFirstWeek >= 1 && minimumDaysInFirstWeek <= 7 ? minimumDaysInFirstWeek : 1;
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
        calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(minimumDays));
        calendar->setLenient(true);
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
        prototype = std::move(calendar);
    }

    std::unique_ptr<icu::Calendar> working() const { return std::unique_ptr<icu::Calendar>(prototype->clone()); }
};

namespace {

bool setMoment(icu::Calendar &calendar, Date moment)
{
    if (!moment.isFinite() || std::fabs(moment.unixSeconds()) > kLimitSeconds)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(moment.unixSeconds() * 1000.0, status);
    return U_SUCCESS(status);
}

std::optional<Date> momentOf(icu::Calendar &calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate milliseconds = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(milliseconds) || std::fabs(milliseconds / 1000.0) > kLimitSeconds)
        return std::nullopt;
    return Date::fromUnixSeconds(milliseconds / 1000.0);
}

std::optional<std::int32_t> field(icu::Calendar &calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t value = calendar.get(which, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

/// The first instant of the wall-clock day (extended year, zero-based month, day), out-of-range parts rolling over.
std::optional<Date> wallDayStart(icu::Calendar &calendar, std::int64_t extendedYear, std::int64_t month0,
                                 std::int64_t day)
{
    if (std::llabs(extendedYear) > kLimitYear || std::llabs(month0) > kLimitMonth || std::llabs(day) > kLimitDay)
        return std::nullopt;
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, static_cast<std::int32_t>(extendedYear));
    calendar.set(UCAL_MONTH, static_cast<std::int32_t>(month0));
    calendar.set(UCAL_DATE, static_cast<std::int32_t>(day));
    return momentOf(calendar);
}

struct WallDay
{
    std::int64_t extendedYear;
    std::int64_t month0;
    std::int64_t day;
    std::int32_t weekday;
};

std::optional<WallDay> wallDayOf(icu::Calendar &calendar, Date moment)
{
    if (!setMoment(calendar, moment))
        return std::nullopt;
    const auto year = field(calendar, UCAL_EXTENDED_YEAR);
    const auto month = field(calendar, UCAL_MONTH);
    const auto day = field(calendar, UCAL_DATE);
    const auto weekday = field(calendar, UCAL_DAY_OF_WEEK);
    if (!year || !month || !day || !weekday)
        return std::nullopt;
    return WallDay{*year, *month, *day, *weekday};
}

std::optional<DeviceDateInterval> wallInterval(icu::Calendar &calendar, std::int64_t year, std::int64_t month0,
                                               std::int64_t day, std::int64_t endYear, std::int64_t endMonth0,
                                               std::int64_t endDay)
{
    const auto start = wallDayStart(calendar, year, month0, day);
    const auto end = wallDayStart(calendar, endYear, endMonth0, endDay);
    if (!start || !end || !(*start < *end))
        return std::nullopt;
    return DeviceDateInterval{*start, *end};
}

} // namespace

DeviceCalendar::DeviceCalendar(std::string_view timeZoneIdentifier, int firstWeekday, int minimumDaysInFirstWeek)
    : m_impl(std::make_shared<const Impl>(makeZone(timeZoneIdentifier), firstWeekday, minimumDaysInFirstWeek))
{
}

DeviceCalendar::DeviceCalendar(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}

DeviceCalendar DeviceCalendar::ledger(std::string_view timeZoneIdentifier)
{
    // Every traffic summary asks for the ledger's calendar, at each sample: making an ICU calendar (its zone rules
    // and week data) each time was most of what a summary cost. The calendar is immutable and shared, so the few
    // zones a ledger ever names are kept for the process.
    static std::mutex guard;
    static std::vector<std::pair<std::string, DeviceCalendar>> kept;
    constexpr std::size_t kKept = 4;
    const std::lock_guard lock(guard);
    for (auto entry = kept.begin(); entry != kept.end(); ++entry)
        if (entry->first == timeZoneIdentifier) {
            std::rotate(kept.begin(), entry, entry + 1);
            return kept.front().second;
        }
    DeviceCalendar made(timeZoneIdentifier, 2, 4);
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(), {std::string(timeZoneIdentifier), made});
    return made;
}

DeviceCalendar DeviceCalendar::utc()
{
    static const DeviceCalendar calendar(
        std::make_shared<const Impl>(std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone()), 2, 4));
    return calendar;
}

DeviceCalendar DeviceCalendar::current()
{
    // Each traffic sample is counted in the current calendar. The machine's zone can change while the program runs
    // (the default zone is then replaced), so the calendar is kept only while the default zone is the same one.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    static std::mutex guard;
    static std::optional<DeviceCalendar> kept;
    const std::lock_guard lock(guard);
    if (kept && zone && kept->m_impl->prototype->getTimeZone() == *zone)
        return *kept;
    kept = DeviceCalendar(std::make_shared<const Impl>(std::move(zone), 2, 4));
    return *kept;
}

bool DeviceCalendar::isKnownTimeZone(std::string_view identifier)
{
    return makeZone(identifier) != nullptr;
}

std::string DeviceCalendar::timeZoneIdentifier() const
{
    return m_impl->zoneIdentifier;
}

int DeviceCalendar::firstWeekday() const
{
    return m_impl->firstWeekday;
}

int DeviceCalendar::minimumDaysInFirstWeek() const
{
    return m_impl->minimumDays;
}

std::optional<DeviceYearMonthDay> DeviceCalendar::yearMonthDay(Date moment) const
{
    const auto calendar = m_impl->working();
    if (!setMoment(*calendar, moment))
        return std::nullopt;
    const auto year = field(*calendar, UCAL_YEAR);
    const auto month = field(*calendar, UCAL_MONTH);
    const auto day = field(*calendar, UCAL_DATE);
    if (!year || !month || !day)
        return std::nullopt;
    return DeviceYearMonthDay{*year, *month + 1, *day};
}

std::optional<Date> DeviceCalendar::date(std::int64_t year, std::int64_t month, std::int64_t day) const
{
    if (std::llabs(month) > kLimitMonth)
        return std::nullopt;
    const auto calendar = m_impl->working();
    return wallDayStart(*calendar, year, month - 1, day);
}

std::optional<Date> DeviceCalendar::startOfDay(Date moment) const
{
    const auto calendar = m_impl->working();
    const auto wall = wallDayOf(*calendar, moment);
    if (!wall)
        return std::nullopt;
    return wallDayStart(*calendar, wall->extendedYear, wall->month0, wall->day);
}

std::optional<DeviceDateInterval> DeviceCalendar::interval(DeviceCalendarUnit unit, Date moment) const
{
    const auto calendar = m_impl->working();
    const auto wall = wallDayOf(*calendar, moment);
    if (!wall)
        return std::nullopt;
    const auto [year, month0, day, weekday] = *wall;
    switch (unit) {
    case DeviceCalendarUnit::day:
        return wallInterval(*calendar, year, month0, day, year, month0, day + 1);
    case DeviceCalendarUnit::weekOfYear: {
        const std::int64_t back = (weekday - m_impl->firstWeekday + 7) % 7;
        return wallInterval(*calendar, year, month0, day - back, year, month0, day - back + 7);
    }
    case DeviceCalendarUnit::month:
        return wallInterval(*calendar, year, month0, 1, year, month0 + 1, 1);
    case DeviceCalendarUnit::quarter: {
        const std::int64_t first = month0 - month0 % 3;
        return wallInterval(*calendar, year, first, 1, year, first + 3, 1);
    }
    case DeviceCalendarUnit::year:
        return wallInterval(*calendar, year, 0, 1, year + 1, 0, 1);
    }
    return std::nullopt;
}

std::optional<Date> DeviceCalendar::adding(DeviceCalendarUnit unit, std::int64_t value, Date moment) const
{
    UCalendarDateFields which = UCAL_DATE;
    std::int64_t factor = 1;
    std::int64_t limit = kLimitDay;
    switch (unit) {
    case DeviceCalendarUnit::day:
        break;
    case DeviceCalendarUnit::weekOfYear:
        factor = 7;
        break;
    case DeviceCalendarUnit::month:
        which = UCAL_MONTH;
        limit = kLimitMonth;
        break;
    case DeviceCalendarUnit::quarter:
        which = UCAL_MONTH;
        factor = 3;
        limit = kLimitMonth;
        break;
    case DeviceCalendarUnit::year:
        which = UCAL_EXTENDED_YEAR;
        limit = kLimitYear;
        break;
    }
    if (value > limit / factor || value < -(limit / factor))
        return std::nullopt;
    const std::int64_t amount = value * factor;
    const auto calendar = m_impl->working();
    if (!setMoment(*calendar, moment))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(which, static_cast<std::int32_t>(amount), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return momentOf(*calendar);
}

std::optional<std::int64_t> DeviceCalendar::monthsBetween(Date from, Date to) const
{
    if (!to.isFinite() || std::fabs(to.unixSeconds()) > kLimitSeconds)
        return std::nullopt;
    const auto calendar = m_impl->working();
    if (!setMoment(*calendar, from))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t months = calendar->fieldDifference(to.unixSeconds() * 1000.0, UCAL_MONTH, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return months;
}

std::optional<std::int64_t> DeviceCalendar::daysInMonth(Date moment) const
{
    const auto calendar = m_impl->working();
    if (!setMoment(*calendar, moment))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t days = calendar->getActualMaximum(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return days;
}

bool operator==(const DeviceCalendar &a, const DeviceCalendar &b)
{
    return a.m_impl == b.m_impl ||
           (a.m_impl->zoneIdentifier == b.m_impl->zoneIdentifier && a.m_impl->firstWeekday == b.m_impl->firstWeekday &&
            a.m_impl->minimumDays == b.m_impl->minimumDays);
}

} // namespace ZazovoruVoda
