#include "ZazovoruVoda/Calendar/ReminderDue.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

namespace ZazovoruVoda {
namespace {

constexpr const char *kInvalidDue = "提醒的日期或时间无效。";
constexpr const char *kNonexistentDue = "这个日期或时间不存在，请检查日期与夏令时设置。";

} // namespace

ReminderDue ReminderDue::from(Date date, bool includesTime, const Calendar &calendar)
{
    const auto fields = calendar.components(date).value_or(DateComponents{0, 0, 0, 0, 0, 0, {}});
    ReminderDue due{*fields.year, *fields.month, *fields.day,
                    std::nullopt, std::nullopt,  calendar.timeZoneIdentifier()};
    if (includesTime) {
        due.hour = fields.hour;
        due.minute = fields.minute;
    }
    return due;
}

Calendar ReminderDue::calendar() const
{
    return Calendar(timeZoneIdentifier);
}

DateComponents ReminderDue::components() const
{
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    return components;
}

std::optional<Date> ReminderDue::date() const
{
    if (hasTime())
        return calendar().date(year, month, day, *hour, *minute);
    return calendar().date(year, month, day, 12, 0);
}

bool ReminderDue::isSameDay(Date date, const Calendar &calendar) const
{
    const auto fields = calendar.components(date);
    return fields && *fields->year == year && *fields->month == month && *fields->day == day;
}

void ReminderDue::validate() const
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        throw ReminderError::invalid(kInvalidDue);
    if (!Calendar::isKnownTimeZone(timeZoneIdentifier))
        throw ReminderError::invalid(kInvalidDue);
    if (hour.has_value() != minute.has_value())
        throw ReminderError::invalid(kInvalidDue);
    if (hasTime() && (*hour < 0 || *hour > 23 || *minute < 0 || *minute > 59))
        throw ReminderError::invalid(kInvalidDue);

    const Calendar zone = calendar();
    const auto instant = date();
    if (!instant)
        throw ReminderError::invalid(kInvalidDue);
    // The lenient calendar rolls February 30 into March and a wall-clock time inside a daylight-saving gap past
    // the gap; reading the instant back shows both.
    const auto readBack = zone.components(*instant);
    if (!readBack || *readBack->year != year || *readBack->month != month || *readBack->day != day ||
        (hasTime() && (*readBack->hour != *hour || *readBack->minute != *minute)))
        throw ReminderError::invalid(kNonexistentDue);
}

ReminderDue ReminderDue::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return ReminderDue{reader.required<std::int64_t>("year"),   reader.required<std::int64_t>("month"),
                       reader.required<std::int64_t>("day"),    reader.optional<std::int64_t>("hour"),
                       reader.optional<std::int64_t>("minute"), reader.required<std::string>("timeZoneIdentifier")};
}

Json ReminderDue::toJson() const
{
    Json json = Json::object();
    json["year"] = year;
    json["month"] = month;
    json["day"] = day;
    setIfPresent(json, "hour", hour);
    setIfPresent(json, "minute", minute);
    json["timeZoneIdentifier"] = timeZoneIdentifier;
    return json;
}

} // namespace ZazovoruVoda
