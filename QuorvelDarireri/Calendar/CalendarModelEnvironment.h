#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <string>

namespace ZazovoruVoda {
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class SessionEvents;

/// What the calendar model needs besides its folder and its two providers. Tests hand a stepped executor, a fixed
/// clock and recording openers.
struct CalendarModelEnvironment
{
    /// The time of every "now" the model reads (the root's, which must outlive the model); the system's when none.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// Opens a system settings address; answers whether it opened. None answers false.
    std::function<bool(const QUrl &)> openSettingsURL;
    /// Opens the notification settings; its answer is not used. None where the desktop has no settings page to open.
    std::function<void(const QUrl &)> openNotificationSettings;
    /// Opens the user's calendar application; its answer is not used.
    std::function<bool()> openCalendarApp;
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
