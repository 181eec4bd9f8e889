#include "ZazovoruVoda/Calendar/Calendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace ZazovoruVoda {

struct Calendar::Prototype
{
    std::unique_ptr<icu::Calendar> calendar;
    std::string timeZoneIdentifier;
    int firstWeekday = 1;
    int minimumDaysInFirstWeek = 1;
    /// A copy of `calendar` that computations borrow in turn: cloning an ICU calendar (and its zone) costs more than
    /// most computations made with it, and a month grid or an agenda sort makes thousands of them.
    std::unique_ptr<icu::Calendar> working;
    mutable std::mutex workingLock;
};

namespace {

// ICU keeps instants within about 5.8 million years of 1970; beyond that it silently pins them, so they are
// refused here instead.
constexpr double kMaxMillis = 183882168921600000.0;
// Fields are combined in 32-bit arithmetic inside ICU; keeping the combined year well inside its range avoids
// overflow there for any input.
constexpr double kMaxCombinedYears = 5000000.0;

const char *const kUnknownZone = "Etc/Unknown";

std::string utf8(const icu::UnicodeString &text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isUnknownZone(const icu::TimeZone &zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    return id == icu::UnicodeString(kUnknownZone);
}

std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())))));
    if (!zone || isUnknownZone(*zone))
        return nullptr;
    return zone;
}

std::shared_ptr<const Calendar::Prototype> makePrototype(std::unique_ptr<icu::TimeZone> zone, int firstWeekday,
                                                         int minimumDaysInFirstWeek)
{
    auto prototype = std::make_shared<Calendar::Prototype>();
    icu::UnicodeString id;
    zone->getID(id);
    prototype->timeZoneIdentifier = utf8(id);
    // ICU reads a weekday outside 1...7 out of its own tables; such values fall back to Sunday and one day.
    prototype->firstWeekday = firstWeekday >= 1 && firstWeekday <= 7 ? firstWeekday : 1;
    prototype->minimumDaysInFirstWeek =
        minimumDaysInFirstWeek >= 1 && minimumDaysInFirstWeek <= 7 ? minimumDaysInFirstWeek : 1;

    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU Gregorian calendar unavailable");
    calendar->setLenient(true);
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(prototype->firstWeekday));
    calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(prototype->minimumDaysInFirstWeek));
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    prototype->working.reset(calendar->clone());
    prototype->calendar = std::move(calendar);
    return prototype;
}

/// The ICU calendar one computation works on: the prototype's working copy when no other thread holds it, else a
/// clone of its own. Every computation sets the instant or clears the fields before reading, so the only state that
/// outlives it is the skipped-wall-time option, which is put back on return. No computation borrows it twice at once
/// (a second try on one thread would be undefined for the lock).
class Scratch
{
public:
    explicit Scratch(const Calendar::Prototype &prototype) : m_hold(prototype.workingLock, std::try_to_lock)
    {
        if (m_hold.owns_lock()) {
            m_calendar = prototype.working.get();
        } else {
            m_own.reset(prototype.calendar->clone());
            m_calendar = m_own.get();
        }
    }
    ~Scratch()
    {
        if (m_hold.owns_lock())
            m_calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    icu::Calendar &operator*() const { return *m_calendar; }
    icu::Calendar *operator->() const { return m_calendar; }

private:
    std::unique_lock<std::mutex> m_hold;
    std::unique_ptr<icu::Calendar> m_own;
    icu::Calendar *m_calendar = nullptr;
};

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

std::optional<UDate> millisOf(Date date)
{
    if (!date.isFinite())
        return std::nullopt;
    const double millis = date.unixSeconds() * 1000.0;
    if (std::fabs(millis) > kMaxMillis)
        return std::nullopt;
    return millis;
}

Date dateOfMillis(UDate millis)
{
    return Date::fromUnixSeconds(millis / 1000.0);
}

struct Fields
{
    std::int64_t year, month, day, hour, minute, second;
};

Fields fieldsOf(const DateComponents &components)
{
    return {components.year.value_or(1), components.month.value_or(1),  components.day.value_or(1),
            components.hour.value_or(0), components.minute.value_or(0), components.second.value_or(0)};
}

bool isFormable(const Fields &f)
{
    for (const std::int64_t value : {f.year, f.month, f.day, f.hour, f.minute, f.second})
        if (!fitsInt32(value))
            return false;
    const double combinedYears = static_cast<double>(f.year) + static_cast<double>(f.month) / 12.0 +
                                 static_cast<double>(f.day) / 365.0 + static_cast<double>(f.hour) / 8760.0 +
                                 static_cast<double>(f.minute) / 525600.0 + static_cast<double>(f.second) / 31536000.0;
    return std::fabs(combinedYears) <= kMaxCombinedYears;
}

/// Forms an instant from the fields with the calendar's current wall-time options.
std::optional<Date> form(icu::Calendar &calendar, const Fields &f)
{
    if (!isFormable(f))
        return std::nullopt;
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(f.year));
    calendar.set(UCAL_MONTH, static_cast<int32_t>(f.month - 1));
    calendar.set(UCAL_DATE, static_cast<int32_t>(f.day));
    calendar.set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(f.hour));
    calendar.set(UCAL_MINUTE, static_cast<int32_t>(f.minute));
    calendar.set(UCAL_SECOND, static_cast<int32_t>(f.second));
    calendar.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar.getTime(status);
    if (U_FAILURE(status) || !std::isfinite(millis) || std::fabs(millis) > kMaxMillis)
        return std::nullopt;
    return dateOfMillis(millis);
}

/// Points the calendar at an instant; false when it cannot hold it.
bool point(icu::Calendar &calendar, Date date)
{
    const auto millis = millisOf(date);
    if (!millis)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(*millis, status);
    return U_SUCCESS(status);
}

std::optional<Fields> dayFieldsOf(icu::Calendar &calendar, Date date)
{
    if (!point(calendar, date))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    Fields f{calendar.get(UCAL_EXTENDED_YEAR, status),
             calendar.get(UCAL_MONTH, status) + 1,
             calendar.get(UCAL_DATE, status),
             0,
             0,
             0};
    if (U_FAILURE(status))
        return std::nullopt;
    return f;
}

/// Prototypes of recently used known zones. Building one loads zone rules and week data, which costs more than
/// every computation made with it; agenda queries build one per reminder, mostly in a handful of zones. Only known
/// zones are kept, because an unknown identifier stands for the machine's zone, which may change. Each thread has
/// its own, so no lock is needed.
std::shared_ptr<const Calendar::Prototype> knownPrototype(std::string_view identifier, int firstWeekday,
                                                          int minimumDaysInFirstWeek)
{
    constexpr std::size_t kMaximumEntries = 64;
    thread_local std::unordered_map<std::string, std::shared_ptr<const Calendar::Prototype>> cache;

    std::string key(identifier);
    key += '\0' + std::to_string(firstWeekday) + ',' + std::to_string(minimumDaysInFirstWeek);
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    std::unique_ptr<icu::TimeZone> zone = zoneNamed(identifier);
    if (!zone)
        return nullptr;
    auto prototype = makePrototype(std::move(zone), firstWeekday, minimumDaysInFirstWeek);
    if (cache.size() >= kMaximumEntries)
        cache.clear();
    cache.emplace(std::move(key), prototype);
    return prototype;
}

} // namespace

Calendar::Calendar(std::string_view timeZoneIdentifier, int firstWeekday, int minimumDaysInFirstWeek)
    : m_prototype(knownPrototype(timeZoneIdentifier, firstWeekday, minimumDaysInFirstWeek))
{
    if (!m_prototype)
        m_prototype = makePrototype(std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault()), firstWeekday,
                                    minimumDaysInFirstWeek);
}

Calendar::Calendar(std::shared_ptr<const Prototype> prototype) : m_prototype(std::move(prototype)) {}

Calendar Calendar::current()
{
    return Calendar(makePrototype(std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault()), 1, 1));
}

bool Calendar::isKnownTimeZone(std::string_view identifier)
{
    return knownPrototype(identifier, 1, 1) != nullptr;
}

const std::string &Calendar::timeZoneIdentifier() const
{
    return m_prototype->timeZoneIdentifier;
}

int Calendar::firstWeekday() const
{
    return m_prototype->firstWeekday;
}

int Calendar::minimumDaysInFirstWeek() const
{
    return m_prototype->minimumDaysInFirstWeek;
}

std::optional<DateComponents> Calendar::components(Date date) const
{
    Scratch calendar(*m_prototype);
    if (!point(*calendar, date))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    DateComponents components;
    components.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.day = calendar->get(UCAL_DATE, status);
    components.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    components.minute = calendar->get(UCAL_MINUTE, status);
    components.second = calendar->get(UCAL_SECOND, status);
    components.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return components;
}

std::optional<Date> Calendar::date(const DateComponents &components) const
{
    Scratch calendar(*m_prototype);
    return form(*calendar, fieldsOf(components));
}

std::optional<Date> Calendar::date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                   std::int64_t minute, std::int64_t second) const
{
    Scratch calendar(*m_prototype);
    return form(*calendar, Fields{year, month, day, hour, minute, second});
}

std::optional<Date> Calendar::startOfDay(Date date) const
{
    Scratch calendar(*m_prototype);
    const auto day = dayFieldsOf(*calendar, date);
    if (!day)
        return std::nullopt;
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return form(*calendar, *day);
}

std::optional<DateInterval> Calendar::dayInterval(Date date) const
{
    Scratch calendar(*m_prototype);
    auto day = dayFieldsOf(*calendar, date);
    if (!day)
        return std::nullopt;
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    const auto start = form(*calendar, *day);
    ++day->day;
    const auto end = form(*calendar, *day);
    if (!start || !end)
        return std::nullopt;
    return DateInterval{*start, *end};
}

std::optional<DateInterval> Calendar::monthInterval(Date date) const
{
    Scratch calendar(*m_prototype);
    auto day = dayFieldsOf(*calendar, date);
    if (!day)
        return std::nullopt;
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    day->day = 1;
    const auto start = form(*calendar, *day);
    ++day->month;
    const auto end = form(*calendar, *day);
    if (!start || !end)
        return std::nullopt;
    return DateInterval{*start, *end};
}

std::optional<int> Calendar::daysInMonth(Date date) const
{
    Scratch calendar(*m_prototype);
    if (!point(*calendar, date))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t days = calendar->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return days;
}

std::optional<Date> Calendar::addingDays(std::int64_t days, Date date) const
{
    const auto millis = millisOf(date);
    if (!millis || !fitsInt32(days) || std::fabs(*millis + static_cast<double>(days) * 86400000.0) > kMaxMillis)
        return std::nullopt;
    Scratch calendar(*m_prototype);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(*millis, status);
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    const UDate result = calendar->getTime(status);
    if (U_FAILURE(status) || std::fabs(result) > kMaxMillis)
        return std::nullopt;
    return dateOfMillis(result);
}

std::optional<Date> Calendar::addingHours(std::int64_t hours, Date date) const
{
    const auto millis = millisOf(date);
    if (!millis)
        return std::nullopt;
    const double result = *millis + static_cast<double>(hours) * 3600000.0;
    if (std::fabs(result) > kMaxMillis)
        return std::nullopt;
    return dateOfMillis(result);
}

std::optional<Date> Calendar::settingTime(int hour, int minute, int second, Date date) const
{
    Scratch calendar(*m_prototype);
    auto day = dayFieldsOf(*calendar, date);
    if (!day)
        return std::nullopt;
    day->hour = hour;
    day->minute = minute;
    day->second = second;
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return form(*calendar, *day);
}

bool Calendar::isSameDay(Date a, Date b) const
{
    Scratch calendar(*m_prototype);
    const auto first = dayFieldsOf(*calendar, a);
    const auto second = dayFieldsOf(*calendar, b);
    return first && second && first->year == second->year && first->month == second->month && first->day == second->day;
}

bool Calendar::keepsOneOffset(const DateInterval &interval) const
{
    const auto start = millisOf(interval.start);
    const auto end = millisOf(interval.end);
    if (!start || !end)
        return false;
    const auto *zone = dynamic_cast<const icu::BasicTimeZone *>(&m_prototype->calendar->getTimeZone());
    if (zone == nullptr)
        return false;
    icu::TimeZoneTransition transition;
    return !zone->getNextTransition(*start, true, transition) || transition.getTime() >= *end;
}

bool operator==(const Calendar &a, const Calendar &b)
{
    return a.m_prototype == b.m_prototype ||
           (a.m_prototype->timeZoneIdentifier == b.m_prototype->timeZoneIdentifier &&
            a.m_prototype->firstWeekday == b.m_prototype->firstWeekday &&
            a.m_prototype->minimumDaysInFirstWeek == b.m_prototype->minimumDaysInFirstWeek);
}

} // namespace ZazovoruVoda
