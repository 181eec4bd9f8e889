#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <memory>
#include <string>

namespace ZazovoruVoda {
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DefaultApplicationOpening;
class NotificationSettingsOpening;
class SessionEvents;
class UrlOpening;

/// What the calendar model needs besides its folder and its two providers. Tests hand a stepped executor, a fixed
/// clock and recording openers.
struct CalendarModelEnvironment
{
    /// The time of every "now" the model reads (the root's, which must outlive the model); the system's when none.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// Opens a system settings address and answers whether it opened. None: each address the privacy links offer
    /// opens the calendar application instead, where this desktop's user manages calendar access (its settings have
    /// no privacy pages).
    UrlOpening *openSettingsURL = nullptr;
    /// The desktop's notification settings. None where the desktop has no settings page to open: the notifications
    /// dialog then offers no settings link.
    NotificationSettingsOpening *notificationSettings = nullptr;
    /// Starts the user's calendar application (the event detail's link, and the privacy links without a settings
    /// opener). None opens nothing and answers false.
    const DefaultApplicationOpening *defaultApplications = nullptr;
    /// The one worker every provider call and every reminder-document write runs on; a threaded one when none.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor;
    /// The machine's zone, the initial display zone; the ICU default zone when empty.
    std::string systemTimeZone;
    /// Sleep and wake: the midnight timer is re-armed on wake. None leaves it to its own timer.
    SessionEvents *sessionEvents = nullptr;
    /// Installs the three observers (store changes, application activation, day change). Off in tests that count
    /// refreshes themselves.
    bool observes = true;
};

} // namespace QuorvelDarireri
