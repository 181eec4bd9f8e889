#pragma once

#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <memory>

namespace ZazovoruVoda {
class CalendarSystemProviding;
}

namespace QuorvelDarireri {

class CalendarModel;
class SessionEvents;
class SystemClockChanges;
class UserNotificationCenter;

/// The platform services the production calendar model is built over; the entry point makes each once.
struct CalendarPlatform
{
    UserNotificationCenter *userNotifications = nullptr;
    SessionEvents *sessionEvents = nullptr;
    SystemClockChanges *clockChanges = nullptr;
    /// The system calendar store; none, or a function answering none, leaves the calendar on its local reminders
    /// with the store reported as missing.
    std::function<std::shared_ptr<ZazovoruVoda::CalendarSystemProviding>()> makeSystemProvider;
};

/// The calendar model of the running program over `folder`: the system store, the in-process reminder schedule on
/// the desktop's notification service, the settings openers of this desktop, and the wake and clock reports that
/// re-arm its timers.
std::shared_ptr<CalendarModel> makeCalendarModel(const std::filesystem::path &folder, const CalendarPlatform &platform);

} // namespace QuorvelDarireri
