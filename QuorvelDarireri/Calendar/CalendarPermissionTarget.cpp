/*
 * Translates the permission targets and presentation modes to identifiers and titles, and
 * identifiers back to values. Parsing compares the input with rawValue() over the constant arrays,
 * so each spelling is kept once, and a new enumerator can be parsed only after it joins its array.
 */
#include "QuorvelDarireri/Calendar/CalendarPermissionTarget.h"

namespace QuorvelDarireri {

std::string_view rawValue(CalendarPermissionTarget target)
{
    // Anything other than calendar counts as reminders, here and in the two functions below that
    // also choose by target.
    return target == CalendarPermissionTarget::calendar ? "calendar" : "reminders";
}

std::optional<CalendarPermissionTarget> calendarPermissionTarget(std::string_view raw)
{
    for (const auto target : kCalendarPermissionTargets)
        if (rawValue(target) == raw)
            return target;
    return std::nullopt;
}

std::string_view title(CalendarPermissionTarget target)
{
    return target == CalendarPermissionTarget::calendar ? "日历" : "提醒事项";
}

std::string_view privacyAnchor(CalendarPermissionTarget target)
{
    return target == CalendarPermissionTarget::calendar ? "Privacy_Calendars" : "Privacy_Reminders";
}

std::string_view rawValue(CalendarPresentationMode mode)
{
    switch (mode) {
    case CalendarPresentationMode::month:
        return "month";
    case CalendarPresentationMode::week:
        return "week";
    case CalendarPresentationMode::agenda:
        return "agenda";
    }
    // A value outside the enumerators falls back to month, as in title().
    return "month";
}

std::optional<CalendarPresentationMode> calendarPresentationMode(std::string_view raw)
{
    for (const auto mode : kCalendarPresentationModes)
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

std::string_view title(CalendarPresentationMode mode)
{
    switch (mode) {
    case CalendarPresentationMode::month:
        return "月";
    case CalendarPresentationMode::week:
        return "周";
    case CalendarPresentationMode::agenda:
        return "日程";
    }
    return "月";
}

} // namespace QuorvelDarireri
