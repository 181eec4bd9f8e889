#pragma once

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <QtGlobal>
#include <filesystem>
#include <functional>
#include <memory>

namespace ZazovoruVoda {
class CalendarSystemProviding;
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class CalendarModel;
class CalendarSystemProviderMaking;
class DefaultApplicationOpening;
class NotificationSettingsOpening;
class SessionEvents;
class SystemClockChanges;
class UserNotificationCenter;
class WorkbenchContextModel;

/// The platform services the production calendar model is built over; the entry point makes each once.
struct CalendarPlatform
{
    UserNotificationCenter *userNotifications = nullptr;
    SessionEvents *sessionEvents = nullptr;
    SystemClockChanges *clockChanges = nullptr;
    /// Makes the system calendar store; none, or a maker answering none, leaves the calendar on its local reminders
    /// with the store reported as missing.
    CalendarSystemProviderMaking *systemProviders = nullptr;
    /// Starts the default calendar application (the calendar's settings and application links); none leaves
    /// those links opening nothing.
    const DefaultApplicationOpening *defaultApplications = nullptr;
    /// The desktop's notification settings; none (no settings program installed) hides the notifications dialog's
    /// settings button.
    NotificationSettingsOpening *notificationSettings = nullptr;
    /// The time of day the calendar and its reminders read, the program's one; none: the system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
};

/// The calendar model of the running program over `folder`: the system store, the in-process reminder schedule on
/// the desktop's notification service, the settings openers of this desktop, and the wake and clock reports that
/// re-arm its timers. Its provider calls and writes run on the executor `makeExecutor` makes (none: the model's own).
std::shared_ptr<CalendarModel> makeCalendarModel(const std::filesystem::path &folder, const CalendarPlatform &platform,
                                                 const ExecutorMaker &makeExecutor = {});

/// Keeps the calendar's display zone on the workbench context's zone (the chosen city's, else the system's), now
/// and whenever the context changes, so the agenda and the header clock read one day. The link ends with either.
void followContextTimeZone(CalendarModel &calendar, const WorkbenchContextModel &context);

} // namespace QuorvelDarireri
