#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"

#include "ZazovoruVoda/Calendar/ChineseLunarCalendar.h"
#include "ZazovoruVoda/Calendar/DayKey.h"
#include "ZazovoruVoda/Calendar/TimeZoneDatabase.h"
#include "ZazovoruVoda/Calendar/WorkbenchChinaHolidays.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateError.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace ZazovoruVoda {
namespace {

bool isAcceptedIdentifier(const std::string &identifier)
{
    return identifier == "GMT" || identifier == "UTC" || TimeZoneDatabase::isListedIdentifier(identifier);
}

Calendar calendarFor(const std::string &identifier)
{
    if (!isAcceptedIdentifier(identifier))
        throw WorkbenchDateError::invalidTimeZone();
    return Calendar(identifier, 2);
}

std::string timeOfDay(Date instant, const std::string &identifier)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icu::UnicodeString(u"HH:mm"), icu::Locale("zh_CN"), status);
    if (U_FAILURE(status))
        throw WorkbenchDateError::invalidDate();
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    icu::UnicodeString text;
    formatter.format(instant.unixSeconds() * 1000.0, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<WorkbenchLunarDate> lunarDateOf(Date instant, const Calendar &calendar)
{
    const auto lunar = ChineseLunarCalendar::day(instant, calendar);
    if (!lunar || lunar->month < 1 || lunar->month > 12 || lunar->day < 1 || lunar->day > 30)
        return std::nullopt;
    return WorkbenchLunarDate{lunar->month, lunar->day, lunar->isLeapMonth};
}

} // namespace

WorkbenchDateContext::WorkbenchDateContext(std::string timeZoneIdentifier)
    : m_timeZoneIdentifier(std::move(timeZoneIdentifier)), m_calendar(calendarFor(m_timeZoneIdentifier))
{
}

WorkbenchDateContext WorkbenchDateContext::validated() const
{
    if (!isAcceptedIdentifier(m_timeZoneIdentifier))
        throw WorkbenchDateError::invalidTimeZone();
    return *this;
}

WorkbenchDisplayDate WorkbenchDateContext::display(Date instant) const
{
    if (!instant.isFinite() || std::fabs(instant.unixSeconds()) >= 1e11)
        throw WorkbenchDateError::invalidDate();
    const auto interval = m_calendar.dayInterval(instant);
    const auto fields = m_calendar.components(instant);
    const auto offset = TimeZoneDatabase::secondsFromGMT(m_timeZoneIdentifier, instant);
    if (!interval || !fields || !fields->year || !fields->month || !fields->day || !fields->weekday || !offset)
        throw WorkbenchDateError::invalidDate();

    WorkbenchDisplayDate display;
    display.instant = instant;
    display.dayKey = formatDayKey(*fields->year, *fields->month, *fields->day);
    display.dateText = std::to_string(*fields->year) + " 年 " + std::to_string(*fields->month) + " 月 " +
                       std::to_string(*fields->day) + " 日";
    display.timeText = timeOfDay(instant, m_timeZoneIdentifier);
    display.weekdayText = WorkbenchDateText::weekdayName(*fields->weekday);
    display.timeZoneIdentifier = m_timeZoneIdentifier;
    display.timeZoneAbbreviation = TimeZoneDatabase::abbreviation(m_timeZoneIdentifier, instant);
    display.secondsFromGMT = *offset;
    display.dayInterval = *interval;
    display.lunarDate = lunarDateOf(instant, m_calendar);
    display.holiday = WorkbenchChinaHolidays::lookup(display.dayKey);
    return display;
}

bool WorkbenchDateContext::isSameDisplayDay(Date a, Date b) const
{
    return m_calendar.isSameDay(a, b);
}

std::optional<Date> WorkbenchDateContext::addingDays(long long days, Date date) const
{
    return m_calendar.addingDays(days, date);
}

WorkbenchDateContext WorkbenchDateContext::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return WorkbenchDateContext(reader.required<std::string>("timeZoneIdentifier"));
}

Json WorkbenchDateContext::toJson() const
{
    return Json{{"timeZoneIdentifier", m_timeZoneIdentifier}};
}

} // namespace ZazovoruVoda
