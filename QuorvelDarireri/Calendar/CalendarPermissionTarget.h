#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The two system sources the calendar module connects to: the event calendars and the reminder lists.
enum class CalendarPermissionTarget { calendar, reminders };

inline constexpr std::array<CalendarPermissionTarget, 2> kCalendarPermissionTargets{
    CalendarPermissionTarget::calendar, CalendarPermissionTarget::reminders};

/// "calendar" or "reminders"; also the target's identifier.
std::string_view rawValue(CalendarPermissionTarget target);
/// The target of a raw value; none for any other text.
std::optional<CalendarPermissionTarget> calendarPermissionTarget(std::string_view raw);
/// "日历" or "提醒事项".
std::string_view title(CalendarPermissionTarget target);
/// The page of the system privacy settings that deals with the source.
std::string_view privacyAnchor(CalendarPermissionTarget target);
inline bool isReminders(CalendarPermissionTarget target)
{
    return target == CalendarPermissionTarget::reminders;
}

/// The calendar page's three views.
enum class CalendarPresentationMode { month, week, agenda };

inline constexpr std::array<CalendarPresentationMode, 3> kCalendarPresentationModes{
    CalendarPresentationMode::month, CalendarPresentationMode::week, CalendarPresentationMode::agenda};

std::string_view rawValue(CalendarPresentationMode mode);
std::optional<CalendarPresentationMode> calendarPresentationMode(std::string_view raw);
/// "月", "周" or "日程".
std::string_view title(CalendarPresentationMode mode);

} // namespace QuorvelDarireri
